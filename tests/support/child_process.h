#pragma once

// Helpers for tests whose code keeps lazily built statics (the folders, the
// store's records, the crash handler): each case runs in a forked child with
// its own environment, and reports back through a pipe.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace qdtest {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "qd-test-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

struct ChildResult {
  int status = 0;      // as waitpid reports it
  std::string report;  // what fn returned: empty when every check held
};

// Runs fn in a forked child, which then ends with _exit(0) (no test teardown).
inline ChildResult runInChild(const std::function<std::string()>& fn) {
  ChildResult result;
  int fds[2];
  if (::pipe(fds) != 0) {
    result.report = "pipe failed";
    return result;
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.report = "fork failed";
    return result;
  }
  if (pid == 0) {
    ::close(fds[0]);
    const std::string report = fn();
    size_t off = 0;
    while (off < report.size()) {
      const ssize_t n = ::write(fds[1], report.data() + off, report.size() - off);
      if (n <= 0) break;
      off += static_cast<size_t>(n);
    }
    ::close(fds[1]);
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(fds[1]);
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    result.report.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  ::waitpid(pid, &result.status, 0);
  return result;
}

// The child's report, plus a note when it did not end normally.
inline std::string inChild(const std::function<std::string()>& fn) {
  const ChildResult r = runInChild(fn);
  std::string report = r.report;
  if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) {
    report += "\nchild ended abnormally, status " + std::to_string(r.status);
  }
  return report;
}

// Collects everything written to one of the standard streams (its descriptor fd) between
// construction and text().
class StreamCapture {
 public:
  explicit StreamCapture(int fd) : target_(fd) {
    std::fflush(nullptr);
    std::snprintf(path_, sizeof path_, "%s", "/tmp/qd-capture-XXXXXX");
    fd_ = ::mkstemp(path_);
    saved_ = ::dup(target_);
    if (fd_ >= 0) ::dup2(fd_, target_);
  }
  ~StreamCapture() {
    restore();
    ::unlink(path_);
  }
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;
  std::string text() {
    restore();
    std::string out;
    if (std::FILE* f = std::fopen(path_, "rb")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      std::fclose(f);
    }
    return out;
  }

 private:
  void restore() {
    std::fflush(nullptr);
    if (saved_ >= 0) {
      ::dup2(saved_, target_);
      ::close(saved_);
      saved_ = -1;
    }
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  int target_;
  char path_[64];
  int fd_ = -1;
  int saved_ = -1;
};

struct StderrCapture : StreamCapture {
  StderrCapture() : StreamCapture(2) {}
};
struct StdoutCapture : StreamCapture {
  StdoutCapture() : StreamCapture(1) {}
};

inline void expectStr(std::string& report, const std::string& got, const std::string& want,
                      const char* what) {
  if (got != want) report += std::string(what) + ": got \"" + got + "\", want \"" + want + "\"\n";
}

}  // namespace qdtest
