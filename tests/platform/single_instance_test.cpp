#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/child_process.h"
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

TEST(SingleInstance, UnopenablePathDoesNotBlock) {
  TempDir dir;
  SingleInstance lock(dir.path());  // a folder cannot be opened for writing
  EXPECT_TRUE(lock.acquired);
  EXPECT_EQ(lock.fd, -1);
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
