// Runs the real game program for end-to-end tests: a fresh home, data and runtime folder per
// run, output collected into files, and waits on log lines or exit with a time-out.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/records.h"
#include "platform/progress_text.h"
#include "platform/settings_text.h"
#include "platform/store.h"
// Relative, so that the benchmarks of the program reach it too.
#include "../support/child_process.h"

namespace qdtest {

// How much longer a program test waits for what it expects in the sanitizer tree, where the
// game starts several times slower while the tree's other tests run beside it.
#ifdef QD_SANITIZED
inline constexpr double kWaitScale = 3;
#else
inline constexpr double kWaitScale = 1;
#endif

inline bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// The folders one run of the game sees.
class GameHome {
 public:
  GameHome() {
    for (const char* sub : {"home", "data", "run"}) std::filesystem::create_directory(dir_ / sub);
    ::chmod(runtime().c_str(), 0700);
  }

  const std::string& root() const { return dir_.path(); }
  std::string home() const { return dir_ / "home"; }
  std::string xdgData() const { return dir_ / "data"; }
  std::string runtime() const { return dir_ / "run"; }
  // The game's own data folder inside XDG_DATA_HOME.
  std::string dataDir() const { return xdgData() + "/tqQuorvaleDelvewick"; }
  std::string settingsFile() const { return dataDir() + "/settings.dat"; }
  std::string progressFile() const { return dataDir() + "/saves.dat"; }
  std::string crashFile() const { return runtime() + "/tqQuorvaleDelvewick_crash.txt"; }

 private:
  TempDir dir_{"qd-e2e"};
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

// The environment of one run: the test's own without switches, language settings and folders of
// its own, the run's folders, mute and dummy audio, then env on top (an empty value unsets).
inline std::vector<std::string> gameEnvironment(const GameHome& home,
                                                const std::map<std::string, std::string>& env) {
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
  // A bus that is not there: with no address at all, SDL's start has libdbus fork the game to
  // launch a session bus, and under the sanitizers that child can hang in the allocator a
  // paint or font thread held at the fork, the game waiting on it for good. A developer's own
  // session bus is kept out of the runs too.
  vars["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + home.runtime() + "/bus";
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
  std::vector<std::string> out;
  for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
  return out;
}

// A pipe whose reader is gone before the child writes; ends[1] is for the child.
struct ClosedPipe {
  ClosedPipe() {
    if (::pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
  }
  ~ClosedPipe() {
    for (int fd : ends)
      if (fd >= 0) ::close(fd);
  }
  int ends[2];
};

// One running copy of the game.
class GameRun {
 public:
  // env: variables set on top of the test's environment (an empty value unsets the variable).
  // Switches and language settings the test itself inherited are always removed first.
  GameRun(const GameHome& home, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& env = {}, const std::string& tag = "run",
          Stdout stdoutTo = Stdout::File)
      : out_(home.root() + "/" + tag + ".out"),
        err_(home.root() + "/" + tag + ".err"),
        env_(gameEnvironment(home, env)),
        process_(start(args, stdoutTo)) {}

  bool started() const { return process_->started(); }
  pid_t pid() const { return process_->pid(); }
  std::string out() const { return readFile(out_); }
  std::string err() const { return readFile(err_); }
  Clock::time_point startedAt() const { return process_->startedAt(); }

  bool waitOut(const std::string& text, double seconds = 20) {
    return waitFor([&] { return out().find(text) != std::string::npos || !alive(); },
                   seconds * kWaitScale) &&
           out().find(text) != std::string::npos;
  }
  bool waitErr(const std::string& text, int times = 1, double seconds = 20) {
    return waitFor([&] { return countOf(err(), text) >= times || !alive(); },
                   seconds * kWaitScale) &&
           countOf(err(), text) >= times;
  }
  void signal(int sig) { process_->signal(sig); }
  // True while the process runs; reaps it once it has ended.
  bool alive() { return process_->alive(); }
  // Waits for the end; false on time-out.
  bool waitExit(double seconds = 20) { return process_->waitExit(seconds * kWaitScale); }
  // The exit code, -1 when it did not exit normally.
  int exitCode() const { return process_->exitCode(); }
  // The signal that ended it, 0 when it exited.
  int termSignal() const { return process_->termSignal(); }

 private:
  std::unique_ptr<Process> start(const std::vector<std::string>& args, Stdout stdoutTo) {
    if (stdoutTo == Stdout::ClosedPipe) {
      // Both ends close when this returns (the child has only its duplicate): the reader is gone.
      ClosedPipe pipe;
      if (pipe.ends[1] >= 0)
        return std::make_unique<Process>(gameProgram(), args, Sink::to(pipe.ends[1]),
                                         Sink::file(err_), &env_);
    }
    return std::make_unique<Process>(gameProgram(), args, Sink::file(out_), Sink::file(err_),
                                     &env_);
  }

  std::string out_, err_;
  std::vector<std::string> env_;
  std::unique_ptr<Process> process_;
};

// End-to-end cases that open a window need a display.
inline bool haveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && d[0] != '\0';
}

}  // namespace qdtest
