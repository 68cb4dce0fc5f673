// Child processes of the tests, in their three uses: a function run in a forked child (for code
// that keeps lazily built statics: the folders, the store's records, the crash handler), each case
// with its own environment and reporting back through a pipe; a program started with its own
// arguments, environment and output files, waited on with a time-out; and a tool run through the
// shell with its output captured.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qdtest {

using Clock = std::chrono::steady_clock;

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Polls cond every few milliseconds until it holds or the time-out passes.
inline bool waitFor(const std::function<bool()>& cond, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!cond()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "qd-test") {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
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
  int status = 0;  // as waitpid reports it
  std::string
      report;  // what the child wrote to its pipe: for runInChild, empty when every check held
  bool killed = false;  // stopped by SIGKILL because the reader asked for it
};

// Writes all of text to fd; false when the other end has gone.
inline bool writeAll(int fd, const std::string& text) {
  size_t off = 0;
  while (off < text.size()) {
    const ssize_t n = ::write(fd, text.data() + off, text.size() - off);
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

// Runs body in a forked child, which then ends with _exit of what body returns (no test teardown,
// none of the parent's clean-ups at exit). body gets the write end of a pipe, and what it writes
// there is the report. killWhen, when given, sees the report after each read and returns true to
// have the child killed at once.
inline ChildResult forkChild(const std::function<int(int fd)>& body,
                             const std::function<bool(const std::string&)>& killWhen = {}) {
  ChildResult result;
  int fds[2];
  if (::pipe(fds) != 0) {
    result.report = "pipe failed";
    return result;
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    result.report = "fork failed";
    return result;
  }
  if (pid == 0) {
    ::close(fds[0]);
    const int code = body(fds[1]);
    ::close(fds[1]);
    std::fflush(nullptr);
    ::_exit(code);
  }
  ::close(fds[1]);
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    result.report.append(buf, static_cast<size_t>(n));
    if (killWhen && killWhen(result.report)) {
      ::kill(pid, SIGKILL);
      result.killed = true;
      break;
    }
  }
  ::close(fds[0]);
  ::waitpid(pid, &result.status, 0);
  return result;
}

// Runs fn in a forked child; its report is what fn returned.
inline ChildResult runInChild(const std::function<std::string()>& fn) {
  return forkChild([&](int fd) {
    writeAll(fd, fn());
    return 0;
  });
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

// Where a started program's standard output or error goes.
struct Sink {
  enum Kind { Inherit, File, DevNull, Fd } kind = Inherit;
  std::string path;  // File: created or emptied
  int fd = -1;       // Fd: this descriptor of ours, duplicated into the child
  static Sink file(std::string path) { return {File, std::move(path), -1}; }
  static Sink devNull() { return {DevNull, "", -1}; }
  static Sink to(int fd) { return {Fd, "", fd}; }
};

// One started program; killed and reaped when it still runs at the end of its owner.
class Process {
 public:
  // program is looked up in PATH when it holds no '/'. envp null: the test's own environment.
  // closeInChild: descriptors of ours the child must not keep (a pipe's other end).
  Process(const std::string& program, const std::vector<std::string>& args, Sink out = {},
          Sink err = {}, const std::vector<std::string>* env = nullptr,
          const std::vector<int>& closeInChild = {}) {
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    std::vector<char*> envp;
    if (env != nullptr) {
      envStrings = *env;
      for (auto& e : envStrings) envp.push_back(e.data());
      envp.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : closeInChild) posix_spawn_file_actions_addclose(&actions, fd);
    for (auto [sink, target] : {std::pair{&out, 1}, std::pair{&err, 2}}) {
      if (sink->kind == Sink::File) {
        posix_spawn_file_actions_addopen(&actions, target, sink->path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
      } else if (sink->kind == Sink::DevNull) {
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0);
      } else if (sink->kind == Sink::Fd) {
        posix_spawn_file_actions_adddup2(&actions, sink->fd, target);
      }
    }
    started_ = Clock::now();
    const bool search = program.find('/') == std::string::npos;
    char** e = env != nullptr ? envp.data() : environ;
    const int rc = search ? posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), e)
                          : posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), e);
    if (rc != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  Clock::time_point startedAt() const { return started_; }
  void signal(int sig) {
    if (pid_ > 0 && !exited_) ::kill(pid_, sig);
  }
  // True while the process runs; reaps it once it has ended.
  bool alive() {
    if (pid_ <= 0 || exited_) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
    return !exited_;
  }
  // Waits for the end; false on time-out.
  bool waitExit(double seconds = 20) {
    return waitFor([&] { return !alive(); }, seconds);
  }
  // Asks it to end and waits for it, however long that takes.
  void stop(int sig = SIGTERM) {
    if (pid_ <= 0 || exited_) return;
    ::kill(pid_, sig);
    ::waitpid(pid_, &status_, 0);
    exited_ = true;
  }
  // The exit code, -1 when it did not exit normally.
  int exitCode() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
  // The signal that ended it, 0 when it exited.
  int termSignal() const { return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
  Clock::time_point started_;
};

struct ToolRun {
  int status = -1;     // the exit status, -1 when it did not exit normally
  std::string output;  // what the command printed on its standard output
};

// Runs a command line through the shell (quoting and redirections are the caller's).
inline ToolRun runShell(const std::string& cmd) {
  ToolRun r;
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

#ifdef QD_BIN_DIR
// tool is a program name in the build's bin folder; args are passed through the shell. The output
// holds standard output and standard error together.
inline ToolRun runTool(const std::string& tool, const std::string& args) {
  return runShell(std::string(QD_BIN_DIR) + "/" + tool + " " + args + " 2>&1");
}
#endif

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
