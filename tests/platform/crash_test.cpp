// The crash report: written by a dying child, its folder, links and paths too long to use.
#include "platform/crash.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "platform/fs.h"

namespace {

using qdtest::TempDir;

#if defined(__SANITIZE_ADDRESS__)
// Checks the crash report by letting child processes die and reading what they left behind. Each
// test builds its folders in the parent, then the child sets the environment, installs the handler
// and raises a signal. The parent next checks that the child died of that same signal and compares
// the report byte for byte with header(), the signal's lines and closing(). The runtime folder is
// tried first and the data folder second. Builds with the address sanitizer skip the fixture's
// tests, as this constant tells them.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Reports are compared whole, so a new version or build number has to be entered here too.
std::string header() {
  return "Quorvale Delvewick 1.0.1 (Build 1088)\n" + std::string(41, '-') + "\n";
}

// The address comes from the platform code, so a change of address needs no change here.
std::string closing() {
  return "\nDiese Datei wird NICHT verschickt. Wenn du magst, schick sie an\n" +
         std::string(platform::crashSupportAddress()) +
         " \u2014 daraus laesst sich der Fehler finden.\n";
}

// Runs body in a child that must die of sig; returns the child's status.
int crashInChild(const std::function<void()>& body) {
  return qdtest::runInChild([&body]() -> std::string {
           // Crashing on purpose should leave no core files lying about, so their size limit is
           // set to 0 in the child.
           const rlimit noCore{0, 0};
           ::setrlimit(RLIMIT_CORE, &noCore);
           body();
           // Reached only if body returns. The child then ends without a signal, and the
           // WIFSIGNALED check in the parent fails.
           return "survived";
         })
      .status;
}

// Gives each test an empty runtime folder and an empty data folder. Skipping in SetUp keeps the
// test body from running.
class CrashReport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kSanitized) GTEST_SKIP() << "the sanitizer owns the fatal signals";
  }
  TempDir runtime_;
  TempDir data_;
};

TEST_F(CrashReport, FpeWithStateLineInRuntimeFolder) {
  // 23 characters of text and 300 of filling. The report keeps the first 120, that is the text and
  // 97 times 'z', which shows that an overlong state line is cut and not dropped.
  const std::string longLine = "Level 3: x=12.5 y=-4.0 " + std::string(300, 'z');
  const int status = crashInChild([&] {
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
    // The environment is set before the handler is installed, so the folders are in place whether
    // they are read now or at the crash.
    platform::installCrashHandler();
    platform::setCrashContext(longLine.c_str());
    std::raise(SIGFPE);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  // The handler must not swallow the signal: the parent has to see the original cause of death.
  EXPECT_EQ(WTERMSIG(status), SIGFPE);
  std::string report;
  ASSERT_TRUE(platform::fs::readFile(runtime_ / "tqQuorvaleDelvewick_crash.txt", &report));
  EXPECT_EQ(report, header() + "Signal: SIGFPE (Rechenfehler)\nZuletzt: " +
                        longLine.substr(0, 120) + "\n" + closing());
}

TEST_F(CrashReport, NoStateLineFallsBackToDataFolder) {
  const int status = crashInChild([&] {
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    ::setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
    platform::installCrashHandler();
    platform::setCrashContext("Level 1: x=0.0");
    // Clearing removes the whole "Zuletzt:" line from the report, not just its text.
    platform::setCrashContext(nullptr);  // cleared again
    std::abort();
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  std::string report;
  // In the data folder the report lies in a folder of the program's own. The test does not create
  // that folder, so the crashing program has to.
  ASSERT_TRUE(
      platform::fs::readFile(data_ / "tqQuorvaleDelvewick/tqQuorvaleDelvewick_crash.txt", &report));
  EXPECT_EQ(report, header() + "Signal: SIGABRT (abgebrochen)\n" + closing());
  EXPECT_FALSE(platform::fs::isFile(runtime_ / "tqQuorvaleDelvewick_crash.txt"));
}

// A relative runtime folder would follow the working folder; it is ignored like an unset one.
TEST_F(CrashReport, RelativeRuntimeFolderFallsBackToDataFolder) {
  TempDir work;
  // The folder exists below the child's working folder, so a handler that followed "run" could
  // write there. The empty listing at the end shows that it did not.
  ASSERT_TRUE(platform::fs::ensureDir(work / "run"));
  for (const char* runtime : {"run", "./run", "../run", "run/"}) {
    SCOPED_TRACE(runtime);
    // New for each case, so a report left by the case before cannot pass for this one.
    TempDir data;
    const int status = crashInChild([&] {
      // Changes the folder of the child alone. If that fails, the early return lets the child
      // survive and the test fails.
      if (::chdir(work.path().c_str()) != 0) return;
      ::setenv("XDG_RUNTIME_DIR", runtime, 1);
      ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
      platform::installCrashHandler();
      std::raise(SIGFPE);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGFPE);
    std::string report;
    EXPECT_TRUE(platform::fs::readFile(data / "tqQuorvaleDelvewick/tqQuorvaleDelvewick_crash.txt",
                                       &report));
    EXPECT_EQ(report, header() + "Signal: SIGFPE (Rechenfehler)\n" + closing());
    EXPECT_TRUE(platform::fs::listDir(work / "run").empty());
  }
}

TEST_F(CrashReport, UnwritableFolderStillEndsBySignal) {
  const int status = crashInChild([&] {
    ::setenv("XDG_RUNTIME_DIR", (runtime_ / "missing/deeper").c_str(), 1);
    platform::installCrashHandler();
    std::raise(SIGSEGV);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  // The missing folders are not created for a report either.
  EXPECT_TRUE(platform::fs::listDir(runtime_.path()).empty());
}

// The old file of 5000 bytes is longer than the new report, so any of it left at the end would
// show in the comparison.
TEST_F(CrashReport, LaterCrashOverwritesEarlierReport) {
  ASSERT_TRUE(
      platform::fs::writeFile(runtime_ / "tqQuorvaleDelvewick_crash.txt", std::string(5000, 'x')));
  const int status = crashInChild([&] {
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    platform::installCrashHandler();
    std::raise(SIGBUS);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  std::string report;
  ASSERT_TRUE(platform::fs::readFile(runtime_ / "tqQuorvaleDelvewick_crash.txt", &report));
  EXPECT_EQ(report, header() + "Signal: SIGBUS (Busfehler)\n" + closing());
}

// A link under the report's name, or under the name its new copy is written at first, to a file
// of the player's, or to one that does not exist yet: the report replaces the link with a file of
// its own and leaves what the link pointed to as it was, in either report folder.
TEST_F(CrashReport, LinkAtTheReportsNameIsReplacedNeverFollowed) {
  const struct {
    const char* what;
    bool inData;
    const char* linkName;
    bool victimExists;
  } cases[] = {
      {"link in the runtime folder", false, "tqQuorvaleDelvewick_crash.txt", true},
      {"link in the data folder", true, "tqQuorvaleDelvewick_crash.txt", true},
      {"link to nothing yet", false, "tqQuorvaleDelvewick_crash.txt", false},
      {"link at the new copy's name", false, "tqQuorvaleDelvewick_crash.txt.neu", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir runtime, data, home;
    // The folder is made beforehand because the link has to stand in it before the crash.
    const std::string folder = c.inData ? data / "tqQuorvaleDelvewick" : runtime.path();
    ASSERT_TRUE(platform::fs::ensureDir(folder));
    const std::string victim = home / "notes.txt";
    if (c.victimExists) {
      ASSERT_TRUE(platform::fs::writeFile(victim, "the player's own notes"));
    }
    // symlink does not look at its target, so the case without a victim gets a link that leads
    // nowhere.
    ASSERT_EQ(::symlink(victim.c_str(), (folder + "/" + c.linkName).c_str()), 0);
    const int status = crashInChild([&] {
      ::setenv("XDG_RUNTIME_DIR", c.inData ? "" : runtime.path().c_str(), 1);
      ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
      platform::installCrashHandler();
      std::raise(SIGSEGV);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    std::string kept;
    // With no victim the file must still be missing: writing through the link would have created
    // it.
    EXPECT_EQ(platform::fs::readFile(victim, &kept), c.victimExists);
    if (c.victimExists) {
      EXPECT_EQ(kept, "the player's own notes");
    }
    const std::string path = folder + "/tqQuorvaleDelvewick_crash.txt";
    struct stat st;
    // lstat looks at the name itself. stat would follow a link that was still there and report the
    // regular file behind it.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the report is a file of its own";
    std::string report;
    ASSERT_TRUE(platform::fs::readFile(path, &report));
    EXPECT_EQ(report, header() + "Signal: SIGSEGV (Zugriff auf fremden Speicher)\n" + closing());
    // The exact listing also covers the link planted under the ".neu" name, which has to be gone.
    EXPECT_EQ(platform::fs::listDir(folder),
              std::vector<std::string>{"tqQuorvaleDelvewick_crash.txt"})
        << "no new copy left behind";
  }
}

// A folder path so long that a report path inside it would be cut at 512 bytes
// within the file name.
std::string deepFolder(const TempDir& root) {
  // Adds folders of at most 100 letters, below the usual limit for one name, until the path has
  // 490 or 491 bytes. With a slash and the 29 bytes of the report's name that makes at least 520,
  // too long for 512.
  std::string path = root.path();
  while (path.size() < 490)
    path += "/" + std::string(std::min<size_t>(100, 490 - path.size()), 'd');
  EXPECT_TRUE(platform::fs::ensureDir(path));
  return path;
}

// The cut path would name another file ("tqQuorvaleD..."): the report goes to the
// data folder instead, or nowhere when that is too deep as well.
TEST_F(CrashReport, PathThatWouldBeCutIsNotUsed) {
  const std::string deepRuntime = deepFolder(runtime_);
  for (const bool deepData : {false, true}) {
    SCOPED_TRACE(deepData);
    TempDir data;
    const std::string dataHome = deepData ? deepFolder(data) : data.path();
    const int status = crashInChild([&] {
      ::setenv("XDG_RUNTIME_DIR", deepRuntime.c_str(), 1);
      ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
      platform::installCrashHandler();
      std::raise(SIGILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGILL);
    // A cut path would have left a file with a shortened name here.
    EXPECT_TRUE(platform::fs::listDir(deepRuntime).empty());
    std::string report;
    const std::string inData = dataHome + "/tqQuorvaleDelvewick/tqQuorvaleDelvewick_crash.txt";
    EXPECT_EQ(platform::fs::readFile(inData, &report), !deepData);
    if (deepData) {
      // An empty list is also what a missing folder gives, so it does not matter whether the
      // program's folder was created.
      EXPECT_TRUE(platform::fs::listDir(dataHome + "/tqQuorvaleDelvewick").empty());
    } else {
      EXPECT_EQ(report, header() + "Signal: SIGILL (unerlaubter Befehl)\n" + closing());
    }
  }
}

}  // namespace
