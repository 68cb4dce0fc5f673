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
#include "support/screen_harness.h"

namespace qdtest {

// The child's side of the pipe: one line per report.
class SegmentPipe {
 public:
  explicit SegmentPipe(int fd) : fd_(fd) {}
  void line(const std::string& text) {
    const std::string l = text + "\n";
    size_t done = 0;
    while (done < l.size()) {
      const ssize_t n = ::write(fd_, l.data() + done, l.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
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
  int fds[2];
  if (::pipe(fds) != 0) return seg;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return seg;
  if (pid == 0) {
    ::close(fds[0]);
    // A child waiting for its kill must not outlive a parent that was stopped first.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1) ::_exit(1);
    const int log = ::open(segmentLogPath().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (log >= 0) ::dup2(log, STDOUT_FILENO);
    SegmentPipe out(fds[1]);
    const bool ok = body(out);
    out.line(ok ? "ok" : "failed");
    std::fflush(nullptr);
    // Never back into the test framework, and none of the parent's clean-ups at exit.
    ::_exit(ok ? 0 : 1);
  }
  ::close(fds[1]);
  std::string pending;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    pending.append(buf, static_cast<size_t>(n));
    size_t nl;
    bool kill = false;
    while ((nl = pending.find('\n')) != std::string::npos) {
      seg.lines.push_back(pending.substr(0, nl));
      pending.erase(0, nl + 1);
      if (seg.lines.back() == "kill") kill = true;
    }
    if (kill) {
      ::kill(pid, SIGKILL);
      seg.killed = true;
      break;
    }
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  seg.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
