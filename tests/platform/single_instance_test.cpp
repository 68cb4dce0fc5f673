// The single-instance lock: a second copy refused, a dead holder, and the folder as fallback lock.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"
#include "platform/fs.h"

namespace {

using platform::SingleInstance;
using qdtest::TempDir;

std::string contents(const std::string& path) {
  std::string s;
  platform::fs::readFile(path, &s);
  return s;
}

TEST(SingleInstance, SecondHolderIsRefusedWithFirstPid) {
  TempDir dir;
  const std::string path = dir / "data/.lock";
  {
    SingleInstance first(path);
    EXPECT_TRUE(first.acquired);
    EXPECT_GE(first.fd, 0);
    EXPECT_EQ(first.path, path);
    EXPECT_EQ(contents(path), std::to_string(::getpid()) + "\n");

    SingleInstance second(path);
    EXPECT_FALSE(second.acquired);
    EXPECT_EQ(second.otherPid, ::getpid());
    EXPECT_EQ(second.fd, -1);
  }
  // Released by the destructor; the file stays with the last holder's id.
  EXPECT_TRUE(platform::fs::isFile(path));
  SingleInstance again(path);
  EXPECT_TRUE(again.acquired);
}

TEST(SingleInstance, HolderThatDiesReleasesTheLock) {
  TempDir dir;
  const std::string path = dir / ".lock";
  ASSERT_TRUE(platform::fs::writeFile(path, "999999999\nleftover junk"));
  const qdtest::ChildResult r = qdtest::runInChild([&path]() -> std::string {
    auto* held = new SingleInstance(path);  // never destroyed: the process just ends
    if (!held->acquired) return "child could not take the lock";
    return contents(path) == std::to_string(::getpid()) + "\n" ? "" : "child pid not written";
  });
  EXPECT_EQ(r.report, "");
  SingleInstance mine(path);
  EXPECT_TRUE(mine.acquired);
  EXPECT_EQ(contents(path), std::to_string(::getpid()) + "\n");
}

TEST(SingleInstance, UnreadablePidGivesZero) {
  TempDir dir;
  const std::string path = dir / ".lock";
  SingleInstance first(path);
  ASSERT_TRUE(first.acquired);
  ASSERT_EQ(::ftruncate(static_cast<int>(first.fd), 0), 0);
  SingleInstance second(path);
  EXPECT_FALSE(second.acquired);
  EXPECT_EQ(second.otherPid, 0);
}

// A lock file that cannot be opened (a folder, or a link, which is never followed) leaves the
// lock to the folder: the first copy runs, the second is refused, and a link's target is
// never touched.
TEST(SingleInstance, UnopenableLockFileFallsBackToTheFolder) {
  for (const char* what : {"folder", "link"}) {
    SCOPED_TRACE(what);
    TempDir dir;
    const std::string path = dir / "data/.lock";
    const std::string target = dir / "precious";
    ASSERT_TRUE(platform::fs::writeFile(target, "not a process id"));
    if (std::string(what) == "folder") {
      ASSERT_TRUE(platform::fs::ensureDir(path));
    } else {
      ASSERT_TRUE(platform::fs::ensureDir(dir / "data"));
      ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    }
    qdtest::StderrCapture err;
    {
      SingleInstance first(path);
      EXPECT_TRUE(first.acquired);
      EXPECT_EQ(first.fd, -1);
      EXPECT_GE(first.folderFd, 0);
      SingleInstance second(path);
      EXPECT_FALSE(second.acquired);
      EXPECT_EQ(second.folderFd, -1);
    }
    SingleInstance again(path);
    EXPECT_TRUE(again.acquired);
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(contents(target), "not a process id");
  }
}

// The holder of the lock file holds the folder too, so a copy that can open the file is still
// refused while another copy holds the folder in place of a file it could not open.
TEST(SingleInstance, FolderHeldByAnotherCopyRefuses) {
  TempDir dir;
  const std::string path = dir / ".lock";
  ASSERT_TRUE(platform::fs::writeFile(path, "4242\n"));
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
  {
    SingleInstance refused(path);
    EXPECT_FALSE(refused.acquired);
    EXPECT_EQ(refused.otherPid, 4242);
    EXPECT_EQ(contents(path), "4242\n");
  }
  ::close(folder);
  SingleInstance mine(path);
  EXPECT_TRUE(mine.acquired);
  EXPECT_GE(mine.fd, 0);
  EXPECT_GE(mine.folderFd, 0);
}

// With neither a lock file nor a folder to lock the game still starts, and says it is unguarded.
TEST(SingleInstance, NoLockAtAllRunsUnguardedAndSaysSo) {
  TempDir dir;
  ASSERT_TRUE(platform::fs::writeFile(dir / "file", "x"));
  const std::string path = dir / "file/.lock";
  qdtest::StderrCapture err;
  SingleInstance lock(path);
  EXPECT_TRUE(lock.acquired);
  EXPECT_EQ(lock.fd, -1);
  EXPECT_EQ(lock.folderFd, -1);
  EXPECT_EQ(err.text(), "[sperre] weder " + path +
                            " noch sein Ordner lie\u00dfen sich sperren \u2014 eine zweite Kopie "
                            "des Spiels w\u00fcrde nicht abgewiesen\n");
}

TEST(SingleInstance, BareFileNameUsesWorkingFolder) {
  TempDir dir;
  const std::string report = qdtest::inChild([&dir]() -> std::string {
    if (::chdir(dir.path().c_str()) != 0) return "chdir failed";
    SingleInstance lock("qd.lock");
    if (!lock.acquired) return "not acquired";
    return platform::fs::isFile(dir / "qd.lock") ? "" : "no lock file in the working folder";
  });
  EXPECT_EQ(report, "");
}

}  // namespace
