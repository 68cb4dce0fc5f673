#include "platform/store.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/child_process.h"
#include "platform/fs.h"
#include "platform/save_crypt.h"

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

// What the store prints when it sets a save aside.
std::string setAsideLine(const std::string& path) {
  return "[store] " + path + " war nicht lesbar \u2014 als .manipuliert beiseitegelegt\n";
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

TEST_F(Store, OlderSetAsideFileIsReplaced) {
  prepare();
  ASSERT_TRUE(fs::writeFile(file("settings.dat.manipuliert"), "old"));
  ASSERT_TRUE(fs::writeFile(file("settings.dat"), "TQDW\x01 cut short"));
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              StderrCapture err;
              store::init();
              if (err.text().find("settings.dat war nicht lesbar") == std::string::npos) {
                r += "no line\n";
              }
              expectStr(r, read(file("settings.dat.manipuliert")), "TQDW\x01 cut short", "aside");
              return r;
            }),
            "");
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

// Something that exists under the save's name but cannot be read (here a
// socket) and cannot be set aside either must survive every later save.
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
  // A non-empty folder under the set-aside name makes the rename fail.
  ASSERT_TRUE(fs::ensureDir(file("saves.dat.manipuliert/older")));
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              StderrCapture err;
              store::init();
              store::saveProgress();
              store::saveSettings();
              expectStr(r, err.text(),
                        setAsideLine(path) + "[store] konnte " + path + " nicht schreiben\n",
                        "stderr");
              struct stat st;
              if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) r += "overwritten\n";
              if (!fs::isFile(file("settings.dat"))) r += "settings not saved\n";
              return r;
            }),
            "");
  ::close(sock);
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
