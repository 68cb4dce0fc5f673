// The save store: loads and saves, damaged or unreadable saves set aside or left, failed writes.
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
#include <filesystem>
#include <functional>
#include <string>

#include "support/child_process.h"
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

// The same for read, so that a save can meet an I/O error while it is read.
int g_readError = 0;

extern "C" ssize_t read(int fd, void* buf, size_t count) {
  if (g_readError != 0) {
    errno = g_readError;
    return -1;
  }
  return static_cast<ssize_t>(::syscall(SYS_read, fd, buf, count));
}

// And for renameat2, so that a save can be gone by the time the store sets it aside: when set,
// the next rename first finds its file taken away (removed, or moved aside by another program
// under the very name the store wants), as by something that ran between the read and the move.
enum class Vanish { No, Removed, MovedAside };
Vanish g_vanish = Vanish::No;

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  const Vanish vanish = g_vanish;
  g_vanish = Vanish::No;
  if (vanish == Vanish::Removed) ::unlink(from);
  if (vanish == Vanish::MovedAside) ::syscall(SYS_renameat2, fromDir, from, toDir, to, 0);
  return static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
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

// What it prints for a save that is there but cannot be read.
std::string leftAloneLine(const std::string& path) {
  return "[store] konnte " + path +
         " nicht lesen \u2014 bleibt unver\u00e4ndert und wird nicht \u00fcberschrieben\n";
}

std::string failedLine(const std::string& path) {
  return "[store] konnte " + path + " nicht schreiben\n";
}

// The notices waiting, one "kind path" line each.
std::string noticeList() {
  std::string out;
  for (const store::Notice& n : *store::notices()) {
    const char* kind = n.kind == store::NoticeKind::SaveFailed ? "failed"
                       : n.kind == store::NoticeKind::SetAside ? "aside"
                                                               : "alone";
    out += std::string(kind) + " " + n.path + "\n";
  }
  return out;
}

// Drops to the unprivileged user where the tests run as root, whom no permission stops.
bool dropRoot() {
  if (::geteuid() != 0) return true;
  return ::setgid(65534) == 0 && ::setuid(65534) == 0;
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
              expectStr(r, noticeList(), "aside " + file("saves.dat.manipuliert") + "\n",
                        "notices");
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

// A damaged save that is gone when the store comes to set it aside left nothing to keep: that is
// no reason to leave the name alone, and the run saves there as usual.
TEST_F(Store, DamagedSaveGoneBeforeItIsSetAsideIsNoFailure) {
  const std::string path = file("saves.dat");
  const std::string plain = store::encodeProgress(progressWithXp(500));
  for (const Vanish vanish : {Vanish::Removed, Vanish::MovedAside}) {
    const bool moved = vanish == Vanish::MovedAside;
    SCOPED_TRACE(moved ? "moved aside by another" : "removed");
    std::filesystem::remove_all(data());
    prepare();
    ASSERT_TRUE(fs::writeFile(path, plain));
    EXPECT_EQ(run([&]() -> std::string {
                std::string r;
                StderrCapture err;
                g_vanish = vanish;
                store::init();
                g_vanish = Vanish::No;
                if (!(*store::progress() == game::Progress{})) r += "progress not fresh\n";
                store::progress()->xp = 70;
                store::saveProgress();
                expectStr(r, err.text(),
                          "[store] " + path +
                              " war nicht lesbar und ist inzwischen verschwunden \u2014 nichts "
                              "beiseitezulegen\n",
                          "stderr");
                expectStr(r, noticeList(), "", "notices");
                if (unsealed(path).find("\nxp=70\n") == std::string::npos) r += "not saved\n";
                return r;
              }),
              "");
    // What the other program set aside is its own and stays as it was.
    EXPECT_EQ(read(path + ".manipuliert"), moved ? plain : "");
    EXPECT_FALSE(fs::isFile(path + ".manipuliert.1"));
  }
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

// Whatever stands at the temporary name: the store's own leftovers (a file, an empty folder)
// are cleared, anything else is left as it is and the copy takes the next name.
TEST_F(Store, OccupiedTemporaryNameNeverBlocksTheSave) {
  const std::string victim = root_ / "victim";
  const std::string temp = file("saves.dat.neu");
  const struct {
    const char* what;
    std::function<bool()> make;
    bool cleared;
  } cases[] = {
      {"file", [&] { return fs::writeFile(temp, "half a save"); }, true},
      {"empty folder", [&] { return fs::ensureDir(temp); }, true},
      {"folder with contents", [&] { return fs::ensureDir(temp + "/inner"); }, false},
      {"link", [&] { return ::symlink(victim.c_str(), temp.c_str()) == 0; }, false},
      {"fifo", [&] { return ::mkfifo(temp.c_str(), 0644) == 0; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(data());
    prepare();
    ASSERT_TRUE(fs::writeFile(victim, "someone else's file"));
    ASSERT_TRUE(c.make());
    EXPECT_EQ(run([&]() -> std::string {
                std::string r;
                StderrCapture err;
                store::init();
                store::progress()->credits = 3;
                store::saveProgress();
                const std::string want =
                    c.cleared
                        ? "[store] alte Zwischenkopie " + temp + " entfernt\n"
                        : "[store] " + temp + " ist belegt \u2014 neue Kopie als " + temp + ".1\n";
                expectStr(r, err.text(), want, "stderr");
                if (unsealed(file("saves.dat")).find("\ncredits=3\n") == std::string::npos) {
                  r += "new save missing\n";
                }
                if (!store::notices()->empty()) r += "a notice for a save that worked\n";
                return r;
              }),
              "");
    struct stat st;
    EXPECT_EQ(::lstat(temp.c_str(), &st) == 0, !c.cleared);
    EXPECT_NE(::lstat((temp + ".1").c_str(), &st), 0) << "the new copy stayed behind";
    EXPECT_EQ(read(victim), "someone else's file");
  }
}

// When every temporary name is taken by something not the store's, the save fails, the old
// one stays, and the player is told once.
TEST_F(Store, SaveWithNoFreeTemporaryNameFailsAndIsToldOnce) {
  prepare();
  const std::string sealed = platform::saveEncrypt(store::encodeProgress(progressWithXp(50)));
  ASSERT_TRUE(fs::writeFile(file("saves.dat"), sealed));
  const std::string temp = file("saves.dat.neu");
  ASSERT_TRUE(fs::ensureDir(temp + "/inner"));
  for (int n = 1; n < 10; ++n) ASSERT_TRUE(fs::ensureDir(temp + "." + std::to_string(n) + "/in"));
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              store::init();
              if (store::progress()->xp != 50) r += "old save not loaded\n";
              store::progress()->xp = 60;
              StderrCapture err;
              store::saveProgress();
              store::saveProgress();
              expectStr(r, err.text(),
                        failedLine(file("saves.dat")) + failedLine(file("saves.dat")), "stderr");
              expectStr(r, noticeList(), "failed " + file("saves.dat") + "\n", "notices");
              if (read(file("saves.dat")) != sealed) r += "old save changed\n";
              return r;
            }),
            "");
}

// A failed save is told, a later good save takes the notice back, and a failure after that is
// news again. The settings' notice is their own.
TEST_F(Store, SaveFailureNoticeGoesWithTheNextGoodSave) {
  EXPECT_EQ(run([&]() -> std::string {
              std::string r;
              store::init();
              const std::string saves = file("saves.dat"), settings = file("settings.dat");
              StderrCapture err;
              g_fsyncError = EIO;
              store::saveProgress();
              store::saveSettings();
              store::saveProgress();
              expectStr(r, noticeList(), "failed " + saves + "\nfailed " + settings + "\n",
                        "after the failures");
              store::notices()->clear();  // seen
              store::saveProgress();
              expectStr(r, noticeList(), "", "a failure already told");
              g_fsyncError = 0;
              store::saveProgress();
              expectStr(r, noticeList(), "", "after a good save");
              g_fsyncError = EIO;
              store::saveProgress();
              store::saveSettings();
              g_fsyncError = 0;
              expectStr(r, noticeList(), "failed " + saves + "\n", "a new failure");
              store::saveSettings();
              store::saveProgress();
              expectStr(r, noticeList(), "", "both saved");
              err.text();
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

// Only a regular file of a save's size is read: anything else would hang the start (a FIFO),
// take gigabytes or never end (a device). It is set aside and the game starts fresh.
TEST_F(Store, WhatIsNoSaveFileIsSetAsideAndTheGameStarts) {
  const std::string path = file("saves.dat");
  const struct {
    const char* what;
    std::function<bool()> make;
  } cases[] = {
      {"fifo", [&] { return ::mkfifo(path.c_str(), 0644) == 0; }},
      {"oversized file",
       [&] {
         return fs::writeFile(path, "") &&
                ::truncate(path.c_str(), static_cast<off_t>(store::kMaxSaveBytes) + 1) == 0;
       }},
      {"link to a device", [&] { return ::symlink("/dev/zero", path.c_str()) == 0; }},
      {"dangling link", [&] { return ::symlink("nowhere", path.c_str()) == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(data());
    prepare();
    ASSERT_TRUE(c.make());
    struct stat before;
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    EXPECT_EQ(run([&]() -> std::string {
                std::string r;
                StderrCapture err;
                store::init();
                expectStr(r, err.text(), setAsideLine(path), "stderr");
                expectStr(r, noticeList(), "aside " + path + ".manipuliert\n", "notices");
                if (!(*store::progress() == game::Progress{})) r += "progress not fresh\n";
                store::saveProgress();
                expectStr(r, unsealed(path), store::encodeProgress(game::Progress{}), "new save");
                return r;
              }),
              "");
    struct stat after;
    ASSERT_EQ(::lstat((path + ".manipuliert").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "set aside as it was";
  }
}

TEST_F(Store, SizeLimitIsInclusive) {
  prepare();
  std::string text = store::encodeProgress(progressWithXp(9));
  text.append(store::kMaxSaveBytes - 45 - text.size(), '#');
  const std::string sealed = platform::saveEncrypt(text);
  ASSERT_EQ(sealed.size(), store::kMaxSaveBytes);
  ASSERT_TRUE(fs::writeFile(file("saves.dat"), sealed));
  std::string plain;
  EXPECT_EQ(store::readSealedFile(file("saves.dat"), &plain), store::FileState::Unsealed);
  ASSERT_TRUE(fs::writeFile(file("saves.dat"), sealed + "#"));
  EXPECT_EQ(store::readSealedFile(file("saves.dat"), &plain), store::FileState::TooLarge);
  EXPECT_EQ(plain, "");
}

// A whole save behind wrong permissions or a passing disk fault is no damaged save: it stays
// where it is, untouched, and no save of the run replaces it, so the next run can load it.
TEST_F(Store, UnreadableSaveIsLeftAloneAndNeverOverwritten) {
  const std::string path = file("saves.dat");
  const std::string sealed = platform::saveEncrypt(store::encodeProgress(progressWithXp(50)));
  for (const char* fault : {"no permission", "I/O error"}) {
    SCOPED_TRACE(fault);
    const bool permission = std::string(fault) == "no permission";
    std::filesystem::remove_all(data());
    prepare();
    ASSERT_TRUE(fs::writeFile(path, sealed));
    if (permission) {
      ASSERT_EQ(::chmod(root_.path().c_str(), 0777), 0);
      ASSERT_EQ(::chmod(data().c_str(), 0777), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    }
    EXPECT_EQ(run([&]() -> std::string {
                std::string r;
                if (permission && !dropRoot()) return "could not drop root";
                StderrCapture err;
                g_readError = permission ? 0 : EIO;
                store::init();
                g_readError = 0;
                if (!(*store::progress() == game::Progress{})) r += "progress not fresh\n";
                store::progress()->xp = 70;
                store::saveProgress();
                store::saveSettings();
                expectStr(r, err.text(), leftAloneLine(path) + failedLine(path), "stderr");
                expectStr(r, noticeList(), "alone " + path + "\nfailed " + path + "\n", "notices");
                if (!fs::isFile(file("settings.dat"))) r += "settings not saved\n";
                return r;
              }),
              "");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(read(path), sealed);
    EXPECT_FALSE(fs::isFile(path + ".manipuliert"));
    EXPECT_EQ(run([]() -> std::string {
                store::init();
                return store::progress()->xp == 50 ? "" : "not loaded once readable";
              }),
              "");
  }
}

// A save that is a link is read through it; a save replaces the link with a file of its own
// and leaves the file it pointed to as it was.
TEST_F(Store, LinkedSaveIsReadThroughAndSavingReplacesTheLink) {
  prepare();
  const std::string elsewhere = root_ / "elsewhere.dat";
  const std::string sealed = platform::saveEncrypt(store::encodeProgress(progressWithXp(50)));
  ASSERT_TRUE(fs::writeFile(elsewhere, sealed));
  ASSERT_EQ(::symlink(elsewhere.c_str(), file("saves.dat").c_str()), 0);
  EXPECT_EQ(run([&]() -> std::string {
              store::init();
              if (store::progress()->xp != 50) return "not read through the link";
              store::progress()->xp = 60;
              store::saveProgress();
              return "";
            }),
            "");
  struct stat st;
  ASSERT_EQ(::lstat(file("saves.dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_NE(unsealed(file("saves.dat")).find("\nxp=60\n"), std::string::npos);
  EXPECT_EQ(read(elsewhere), sealed);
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

}  // namespace
