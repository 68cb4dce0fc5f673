// Pieces of a long play-through, each in a fresh child process that reads the save from the
// harness's data folder, so that no progress, settings or screen carries over in memory between
// them (the parent loads none; read-only level data may be shared): a piece ends by
// finishing, or stops at a point where the parent kills it outright (no destructors, no
// flushing, nothing written on the way out), as a crash or a pulled plug would.
//
//   qdtest::Segment s = qdtest::runSegment([](qdtest::SegmentPipe& out) { ... return true; });
//   // s.lines: what the child reported; s.killed: whether it was stopped by SIGKILL
//
// Call it only while the test program has started no thread: a child of a threaded process may
// inherit a lock nobody will release.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/progress_text.h"
#include "platform/store.h"
#include "support/child_process.h"
#include "support/screen_harness.h"

namespace qdtest {

// The child's side of the pipe: one line per report.
class SegmentPipe {
 public:
  explicit SegmentPipe(int fd) : fd_(fd) {}
  void line(const std::string& text) { writeAll(fd_, text + "\n"); }
  // Reports "kill me" and waits for the parent's SIGKILL.
  [[noreturn]] void awaitKill() {
    line("kill");
    for (;;) ::pause();
  }

 private:
  int fd_;
};

struct Segment {
  std::vector<std::string> lines;  // the child's reports, "kill" and "ok" included
  bool killed = false;
  int exitCode = -1;
  bool ok() const { return !lines.empty() && lines.back() == "ok" && exitCode == 0; }
  // The reports for a failure message, long progress lines cut short.
  std::string text() const {
    std::string t;
    for (const std::string& l : lines) t += "\n  " + l.substr(0, 120);
    return t;
  }
};

// The sealed progress file of the harness's data folder. The folder is made first: paths fixes
// its folders on first use, and a test that asked for them earlier would aim every child at the
// user's own data folder.
inline std::string segmentSavePath() {
  harnessDataDir();
  return paths::dataDir() + "/saves.dat";
}

// Where the children's standard output goes: the game's log lines of every piece in one file.
inline std::string segmentLogPath() {
  return harnessDataDir() + "/stdout.log";
}

// Everything the pieces wrote to standard output so far.
inline std::string segmentLog() {
  std::ifstream in(segmentLogPath());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs body in a child process; body returns true when its piece went as planned.
inline Segment runSegment(const std::function<bool(SegmentPipe&)>& body) {
  Segment seg;
  if (segmentSavePath().rfind(harnessDataDir() + "/", 0) != 0) {
    seg.lines.push_back("error the data folder is not the harness's: " + paths::dataDir());
    return seg;
  }
  const ChildResult child = forkChild(
      [&](int fd) {
        // A child waiting for its kill must not outlive a parent that was stopped first.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == 1) return 1;
        const int log = ::open(segmentLogPath().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) ::dup2(log, STDOUT_FILENO);
        SegmentPipe out(fd);
        const bool ok = body(out);
        out.line(ok ? "ok" : "failed");
        return ok ? 0 : 1;
      },
      [](const std::string& report) {
        return ("\n" + report).find("\nkill\n") != std::string::npos;
      });
  if (child.report == "pipe failed" || child.report == "fork failed") return seg;
  // Complete lines only: what stood after the kill request is not the child's word.
  std::istringstream lines(child.report);
  for (std::string l; std::getline(lines, l) && !lines.eof();) {
    seg.lines.push_back(l);
    if (l == "kill") break;
  }
  seg.killed = child.killed;
  seg.exitCode = WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1;
  return seg;
}

// The progress as the sealed file on disk holds it; xp is -12345 when there is none.
inline game::Progress savedProgress() {
  std::string text;
  game::Progress p;
  p.xp = -12345;
  if (store::readSealedFile(segmentSavePath(), &text) == store::FileState::Unsealed)
    store::decodeProgress(text, &p);
  return p;
}

}  // namespace qdtest
