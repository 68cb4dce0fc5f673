#include "platform/store.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/child_process.h"
#include "platform/fs.h"
#include "platform/save_crypt.h"

// The error the next fsync calls report, 0 for the real flush. This program's
// fsync stands in for the C library's, so the store's flush can be made to fail.
int g_fsyncError = 0;

extern "C" int fsync(int fd) {
  if (g_fsyncError != 0) {
    errno = g_fsyncError;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

namespace fs = platform::fs;
using qdtest::expectStr;
using qdtest::StderrCapture;
using qdtest::TempDir;

// The store keeps its records and the data folder in statics, so every case
// runs in a child of its own with XDG_DATA_HOME pointing into a fresh folder.
class Store : public ::testing::Test {
 protected:
  std::string data() const { return root_ / "tqQuorvaleDelvewick"; }
  std::string file(const std::string& name) const { return data() + "/" + name; }
  void prepare() const { ASSERT_TRUE(fs::ensureDir(data())); }
  std::string run(const std::function<std::string()>& body) const {
    return qdtest::inChild([this, &body]() -> std::string {
      ::setenv("XDG_DATA_HOME", root_.path().c_str(), 1);
      return body();
    });
  }
  TempDir root_;
};

std::string read(const std::string& path) {
  std::string s;
  fs::readFile(path, &s);
  return s;
}

std::string unsealed(const std::string& path) {
  std::string plain;
  return platform::saveDecrypt(read(path), &plain) == platform::kUnsealed ? plain : "<not sealed>";
}

// What the store prints when it sets a save aside under path + suffix.
std::string setAsideLine(const std::string& path, const std::string& suffix = ".manipuliert") {
  return "[store] " + path + " war nicht lesbar \u2014 als " + suffix + " beiseitegelegt\n";
}

// What it prints when the save can be set aside under no free name.
std::string stuckLine(const std::string& path) {
  return "[store] " + path +
         " war nicht lesbar \u2014 konnte nicht beiseitegelegt werden, bleibt unver\u00e4ndert\n";
}

// Takes every name a save could be set aside under.
void takeAllSetAsideNames(const std::string& path) {
  ASSERT_TRUE(fs::ensureDir(path + ".manipuliert/older"));
  for (int n = 1; n <= 999; ++n) {
    ASSERT_TRUE(fs::writeFile(path + ".manipuliert." + std::to_string(n), "older"));
  }
}

game::Progress progressWithXp(std::int64_t xp) {
  game::Progress p;
  p.xp = p.xpTotal = xp;
  return p;
}

TEST_F(Store, FreshStartHasDefaultsAndWritesNothing) {
  EXPECT_EQ(run([this]() -> std::string {
              std::string r;
              game::Settings* s = store::settings();
              game::Progress* p = store::progress();
              StderrCapture err;
              store::init();
              expectStr(r, err.text(), "", "stderr");
              if (s != store::settings() || p != store::progress()) r += "pointers changed\n";
              if (!(*s == game::Settings{})) r += "settings not default\n";
              if (!(*p == game::Progress{})) r += "progress not default\n";
              if (!fs::isDir(data())) r += "data folder not created\n";
              if (!fs::listDir(data()).empty()) r += "files written\n";
              return r;
            }),
            "");
}

TEST_F(Store, SavesLoadBackAndEachSaveIsFresh) {
  EXPECT_EQ(run([this]() -> std::string {
              std::string r;
              store::init();
              store::settings()->language = "de";
              store::settings()->hasWindowPos = true;
              store::progress()->xp = 42;
              store::progress()->records[1].done = true;
              store::saveSettings();
              store::saveProgress();
              const std::string first = read(file("saves.dat"));
              store::saveProgress();
              const std::string second = read(file("saves.dat"));
              if (first == second) r += "two saves gave the same bytes\n";
              expectStr(r, unsealed(file("saves.dat")), store::encodeProgress(*store::progress()),
                        "saves.dat");
              expectStr(r, unsealed(file("settings.dat")),
                        store::encodeSettings(*store::settings()), "settings.dat");
              if (fs::isFile(file("saves.dat.neu"))) r += "temporary file left\n";
              return r;
            }),
            "");
  // A later run reads both back.
  EXPECT_EQ(run([]() -> std::string {
              store::init();
              std::string r;
              if (store::settings()->language != "de") r += "language lost\n";
              if (store::progress()->xp != 42) r += "xp lost\n";
              if (!store::progress()->records[1].done) r += "record lost\n";
              return r;
            }),
            "");
}

TEST_F(Store, PlainTextSaveIsSetAside) {
  prepare();
  const std::string plain = store::encodeProgress(progressWithXp(500));
  ASSERT_TRUE(fs::writeFile(file("saves.dat"), plain));
  game::Settings s;
  s.language = "fr";
  ASSERT_TRUE(fs::writeFile(file("settings.dat"), platform::saveEncrypt(store::encodeSettings(s))));
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              StderrCapture err;
              store::init();
              expectStr(r, err.text(), setAsideLine(file("saves.dat")), "stderr");
              if (!(*store::progress() == game::Progress{})) r += "progress not fresh\n";
              expectStr(r, store::settings()->language, "fr", "settings affected");
              if (fs::isFile(file("saves.dat"))) r += "saves.dat still there\n";
              expectStr(r, read(file("saves.dat.manipuliert")), plain, "set-aside bytes");
              store::saveProgress();
              expectStr(r, unsealed(file("saves.dat")), store::encodeProgress(game::Progress{}),
                        "new saves.dat");
              expectStr(r, read(file("saves.dat.manipuliert")), plain, "set-aside after save");
              return r;
            }),
            "");
}

// Two builds with different save keys take turns setting each other's save aside:
// every set-aside file must survive, under the next free numbered name.
TEST_F(Store, OlderSetAsideFilesAreKept) {
  prepare();
  ASSERT_TRUE(fs::writeFile(file("settings.dat.manipuliert"), "first"));
  ASSERT_TRUE(fs::writeFile(file("settings.dat.manipuliert.2"), "third"));
  const std::string other = "TQDW\x01 sealed by another build";
  for (const char* suffix : {".manipuliert.1", ".manipuliert.3"}) {
    SCOPED_TRACE(suffix);
    ASSERT_TRUE(fs::writeFile(file("settings.dat"), other + suffix));
    EXPECT_EQ(run([&]() -> std::string {
                std::string r;
                StderrCapture err;
                store::init();
                expectStr(r, err.text(), setAsideLine(file("settings.dat"), suffix), "stderr");
                store::saveSettings();
                return r;
              }),
              "");
  }
  EXPECT_EQ(read(file("settings.dat.manipuliert")), "first");
  EXPECT_EQ(read(file("settings.dat.manipuliert.1")), other + ".manipuliert.1");
  EXPECT_EQ(read(file("settings.dat.manipuliert.2")), "third");
  EXPECT_EQ(read(file("settings.dat.manipuliert.3")), other + ".manipuliert.3");
  EXPECT_EQ(unsealed(file("settings.dat")), store::encodeSettings(game::Settings{}));
}

TEST_F(Store, FailedWriteKeepsOldFile) {
  prepare();
  const std::string sealed = platform::saveEncrypt(store::encodeProgress(progressWithXp(50)));
  ASSERT_TRUE(fs::writeFile(file("saves.dat"), sealed));
  ASSERT_TRUE(fs::ensureDir(file("saves.dat.neu")));  // blocks the temporary file
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              store::init();
              if (store::progress()->xp != 50) r += "old save not loaded\n";
              store::progress()->xp = 60;
              StderrCapture err;
              store::saveProgress();
              expectStr(r, err.text(), "[store] konnte " + file("saves.dat") + " nicht schreiben\n",
                        "stderr");
              if (read(file("saves.dat")) != sealed) r += "old save changed\n";
              return r;
            }),
            "");
}

TEST_F(Store, FolderInPlaceOfSaveIsSetAsideNotOverwritten) {
  prepare();
  ASSERT_TRUE(fs::ensureDir(file("saves.dat")));
  ASSERT_TRUE(fs::writeFile(file("saves.dat/keep"), "precious"));
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              StderrCapture err;
              store::init();
              expectStr(r, err.text(), setAsideLine(file("saves.dat")), "stderr");
              expectStr(r, read(file("saves.dat.manipuliert/keep")), "precious", "set aside");
              store::saveProgress();
              expectStr(r, unsealed(file("saves.dat")), store::encodeProgress(game::Progress{}),
                        "new save");
              return r;
            }),
            "");
}

// A save that cannot be read or unsealed and cannot be set aside either (every
// set-aside name is taken) must survive every later save of the run.
TEST_F(Store, SaveThatCannotBeSetAsideIsNeverOverwritten) {
  prepare();
  const std::string path = file("saves.dat");
  takeAllSetAsideNames(path);
  // Sealed by a build with another key: it does not unseal here.
  const std::string foreign = "TQDW\x01 sealed with another key";
  ASSERT_TRUE(fs::writeFile(path, foreign));
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              StderrCapture err;
              store::init();
              store::progress()->xp = 70;
              store::saveProgress();
              store::saveProgress();
              store::saveSettings();
              const std::string failed = "[store] konnte " + path + " nicht schreiben\n";
              expectStr(r, err.text(), stuckLine(path) + failed + failed, "stderr");
              if (!fs::isFile(file("settings.dat"))) r += "settings not saved\n";
              return r;
            }),
            "");
  EXPECT_EQ(read(path), foreign);
  EXPECT_EQ(read(path + ".manipuliert.999"), "older");
}

// The same for something under the save's name that cannot be read at all (a socket).
TEST_F(Store, UnreadableSaveThatCannotBeSetAsideIsNeverOverwritten) {
  prepare();
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = file("saves.dat");
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  takeAllSetAsideNames(path);
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              StderrCapture err;
              store::init();
              store::saveProgress();
              expectStr(r, err.text(),
                        stuckLine(path) + "[store] konnte " + path + " nicht schreiben\n",
                        "stderr");
              struct stat st;
              if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) r += "overwritten\n";
              return r;
            }),
            "");
  ::close(sock);
}

// A flush that reports a write error is a failed save: the old file stays. A file
// system that cannot flush at all is no reason to keep the old file.
TEST_F(Store, SyncErrorsThatLoseDataFailTheSave) {
  struct Case {
    int error;
    bool saved;
  };
  const Case cases[] = {{EIO, false},   {ENOSPC, false}, {EDQUOT, false},
                        {EINVAL, true}, {ENOTSUP, true}, {0, true}};
  prepare();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string old = platform::saveEncrypt(store::encodeProgress(progressWithXp(50)));
    ASSERT_TRUE(fs::writeFile(file("saves.dat"), old));
    EXPECT_EQ(run([&]() -> std::string {
                std::string r;
                store::init();
                store::progress()->xp = 60;
                StderrCapture err;
                g_fsyncError = c.error;
                store::saveProgress();
                g_fsyncError = 0;
                expectStr(
                    r, err.text(),
                    c.saved ? "" : "[store] konnte " + file("saves.dat") + " nicht schreiben\n",
                    "stderr");
                return r;
              }),
              "");
    if (c.saved) {
      EXPECT_NE(unsealed(file("saves.dat")).find("\nxp=60\n"), std::string::npos);
    } else {
      EXPECT_EQ(read(file("saves.dat")), old);
    }
  }
}

TEST_F(Store, EmptyFileGivesDefaultsSilently) {
  prepare();
  ASSERT_TRUE(fs::writeFile(file("settings.dat"), ""));
  ASSERT_TRUE(fs::writeFile(file("saves.dat"), ""));
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              store::settings()->language = "xx";
              StderrCapture err;
              store::init();
              expectStr(r, err.text(), "", "stderr");
              if (!(*store::settings() == game::Settings{})) r += "settings not default\n";
              if (fs::fileSize(file("settings.dat")) != 0) r += "settings.dat touched\n";
              if (fs::isFile(file("settings.dat.manipuliert"))) r += "empty file set aside\n";
              return r;
            }),
            "");
}

TEST_F(Store, LeftoverTemporaryFileIsIgnoredThenOverwritten) {
  prepare();
  ASSERT_TRUE(fs::writeFile(file("saves.dat.neu"), "half a save"));
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              StderrCapture err;
              store::init();
              expectStr(r, err.text(), "", "stderr");
              if (!(*store::progress() == game::Progress{})) r += "progress not default\n";
              store::progress()->credits = 3;
              store::saveProgress();
              if (fs::isFile(file("saves.dat.neu"))) r += "temporary file left\n";
              if (unsealed(file("saves.dat")).find("\ncredits=3\n") == std::string::npos) {
                r += "new save missing\n";
              }
              return r;
            }),
            "");
}

}  // namespace
