// Runs one of the build's tools through the shell and collects what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace qdtest {

struct ToolRun {
  int status = -1;     // the exit status, -1 when it did not exit normally
  std::string output;  // standard output and standard error together
};

// tool is a program name in the build's bin folder; args are passed through the shell.
inline ToolRun runTool(const std::string& tool, const std::string& args) {
  const std::string cmd = std::string(QD_BIN_DIR) + "/" + tool + " " + args + " 2>&1";
  ToolRun r;
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) r.output += buf;
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace qdtest
