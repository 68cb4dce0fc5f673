// Runs the real game program for end-to-end tests: a fresh home, data and runtime folder per
// run, output collected into files, and waits on log lines or exit with a time-out.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/records.h"
#include "platform/progress_text.h"
#include "platform/settings_text.h"
#include "platform/store.h"

extern char** environ;

namespace qdtest {

using Clock = std::chrono::steady_clock;

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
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

// The folders one run of the game sees.
class GameHome {
 public:
  GameHome() {
    std::string templ = (std::filesystem::temp_directory_path() / "qd-e2e-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) root_ = templ;
    for (const char* sub : {"home", "data", "run"})
      std::filesystem::create_directory(root_ + "/" + sub);
    ::chmod((root_ + "/run").c_str(), 0700);
  }
  ~GameHome() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  GameHome(const GameHome&) = delete;
  GameHome& operator=(const GameHome&) = delete;

  const std::string& root() const { return root_; }
  std::string home() const { return root_ + "/home"; }
  std::string xdgData() const { return root_ + "/data"; }
  std::string runtime() const { return root_ + "/run"; }
  // The game's own data folder inside XDG_DATA_HOME.
  std::string dataDir() const { return xdgData() + "/tqQuorvaleDelvewick"; }
  std::string settingsFile() const { return dataDir() + "/settings.dat"; }
  std::string progressFile() const { return dataDir() + "/saves.dat"; }
  std::string crashFile() const { return runtime() + "/tqQuorvaleDelvewick_crash.txt"; }

 private:
  std::string root_;
};

// Test-only readers of the sealed save files, through the store's own file functions.
inline bool readSettingsFile(const std::string& path, game::Settings* out) {
  std::string text;
  return store::readSealedFile(path, &text) == store::FileState::Unsealed &&
         store::decodeSettings(text, out);
}
inline bool readProgressFile(const std::string& path, game::Progress* out) {
  std::string text;
  return store::readSealedFile(path, &text) == store::FileState::Unsealed &&
         store::decodeProgress(text, out);
}

inline std::string gameProgram() {
  return std::string(QD_BIN_DIR) + "/quorvale-delvewick";
}

// Where a run's standard output goes: a file out() reads, or a pipe whose reader has gone
// before the game writes its first line.
enum class Stdout { File, ClosedPipe };

// One running copy of the game.
class GameRun {
 public:
  // env: variables set on top of the test's environment (an empty value unsets the variable).
  // Switches and language settings the test itself inherited are always removed first.
  GameRun(const GameHome& home, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& env = {}, const std::string& tag = "run",
          Stdout stdoutTo = Stdout::File)
      : out_(home.root() + "/" + tag + ".out"), err_(home.root() + "/" + tag + ".err") {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string kv = *e;
      const size_t eq = kv.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = kv.substr(0, eq);
      if (key.rfind("TQDELVEWICK_", 0) == 0 || key == "LANGUAGE" || key == "LC_ALL" ||
          key == "LC_MESSAGES" || key.rfind("XDG_", 0) == 0 || key == "SDL_RENDER_DRIVER") {
        continue;
      }
      vars[key] = kv.substr(eq + 1);
    }
    vars["HOME"] = home.home();
    vars["XDG_DATA_HOME"] = home.xdgData();
    vars["XDG_RUNTIME_DIR"] = home.runtime();
    vars["TQDELVEWICK_MUTE"] = "1";
    vars["SDL_AUDIODRIVER"] = "dummy";
    vars["LANG"] = "en";
    // In the sanitizer build the GL driver's allocations outlive its unloaded module and system
    // font caches live until exit; leaks are the unit tests' business, not these runs'.
    vars["ASAN_OPTIONS"] = vars["ASAN_OPTIONS"].empty() ? std::string("detect_leaks=0")
                                                        : vars["ASAN_OPTIONS"] + ":detect_leaks=0";
    for (const auto& [k, v] : env) {
      if (v.empty()) {
        vars.erase(k);
      } else {
        vars[k] = v;
      }
    }
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string program = gameProgram();
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    if (stdoutTo == Stdout::ClosedPipe && ::pipe2(pipeEnds, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    started_ = Clock::now();
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Both ends close here (the child has only its duplicate): the reader is gone.
    for (int fd : pipeEnds) {
      if (fd >= 0) ::close(fd);
    }
  }

  ~GameRun() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
    }
  }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  std::string out() const { return readFile(out_); }
  std::string err() const { return readFile(err_); }
  Clock::time_point startedAt() const { return started_; }

  bool waitOut(const std::string& text, double seconds = 20) {
    return waitFor([&] { return out().find(text) != std::string::npos || !alive(); }, seconds) &&
           out().find(text) != std::string::npos;
  }
  bool waitErr(const std::string& text, int times = 1, double seconds = 20) {
    return waitFor([&] { return countOf(err(), text) >= times || !alive(); }, seconds) &&
           countOf(err(), text) >= times;
  }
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
  // The exit code, -1 when it did not exit normally.
  int exitCode() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
  // The signal that ended it, 0 when it exited.
  int termSignal() const { return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
  Clock::time_point started_;
};

// End-to-end cases that open a window need a display.
inline bool haveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && d[0] != '\0';
}

}  // namespace qdtest
