// File helpers: reading, regular files up to a limit, new and replaced files, and folders.
#include "platform/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"

namespace {

namespace fs = platform::fs;
using qdtest::TempDir;

// Exercises the file helpers on real files in a temporary folder that is new for each test. The
// tests write with one helper and read back with another, so writing and reading are checked
// against each other, while links, a pipe and a device are made with system calls. Much of the
// checking is about failure: which result is reported and what happens to the output text or to
// files already there.
std::string bytes(size_t n) {
  std::string s(n, '\0');
  // 131 is odd, so each run of 256 bytes holds every byte value once, zero included. i / 256
  // shifts each run by one: byte 0 is 0 and byte 256 is 1.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
  return s;
}

TEST(FsRead, MissingFileLeavesOutputUntouched) {
  TempDir dir;
  std::string out = "before";
  EXPECT_FALSE(fs::readFile(dir / "nope", &out));
  // A caller can put a default into the output and keep it when the file is missing.
  EXPECT_EQ(out, "before");
}

TEST(FsRead, EmptyFileGivesEmptyText) {
  TempDir dir;
  ASSERT_TRUE(fs::writeFile(dir / "empty", ""));
  std::string out = "old";
  EXPECT_TRUE(fs::readFile(dir / "empty", &out));
  // An empty file is a success, so the old text has to go.
  EXPECT_EQ(out, "");
  EXPECT_EQ(fs::fileSize(dir / "empty"), 0);
}

TEST(FsRead, ChunkBoundariesAndZeroBytesSurvive) {
  TempDir dir;
  // One byte below, at and above 64 KiB, then 200000 bytes: three times 64 KiB and a rest of 3392.
  for (size_t n : {size_t{65535}, size_t{65536}, size_t{65537}, size_t{200000}}) {
    const std::string data = bytes(n);
    ASSERT_TRUE(fs::writeFile(dir / "f", data));
    std::string out;
    ASSERT_TRUE(fs::readFile(dir / "f", &out)) << n;
    EXPECT_EQ(out, data) << n;
    EXPECT_EQ(fs::fileSize(dir / "f"), static_cast<std::int64_t>(n));
  }
}

TEST(FsRead, FolderIsAReadError) {
  TempDir dir;
  std::string out = "x";
  // On Linux a folder can be opened for reading and fails at the first read, so read errors must
  // be reported and not taken for an empty file.
  EXPECT_FALSE(fs::readFile(dir.path(), &out));
}

TEST(FsReadRegular, OnlyRegularFilesUpToTheLimit) {
  TempDir dir;
  ASSERT_TRUE(fs::writeFile(dir / "ten", "0123456789"));
  // One byte over the limit of 10 used below; the file of exactly ten bytes is still accepted.
  ASSERT_TRUE(fs::writeFile(dir / "eleven", "0123456789A"));
  ASSERT_TRUE(fs::ensureDir(dir / "folder"));
  // Opening a pipe with no writer would normally block, so a reader that does not guard against it
  // would hang here.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink((dir / "ten").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
  // The link points at itself, so following it ends in an error. Like the dangling link it counts
  // as NotAFile, since something does stand at that name; Missing is for names where nothing
  // stands.
  ASSERT_EQ(::symlink((dir / "loop").c_str(), (dir / "loop").c_str()), 0);
  using R = fs::ReadResult;
  const struct {
    std::string path;
    R result;
    std::string text;
  } cases[] = {
      {dir / "ten", R::Read, "0123456789"}, {dir / "link", R::Read, "0123456789"},
      {dir / "eleven", R::TooLarge, ""},    {dir / "folder", R::NotAFile, ""},
      {dir / "fifo", R::NotAFile, ""},      {"/dev/zero", R::NotAFile, ""},
      {dir / "dangling", R::NotAFile, ""},  {dir / "loop", R::NotAFile, ""},
      {dir / "none", R::Missing, ""},       {dir / "ten/below", R::Missing, ""},
  };
  for (const auto& c : cases) {
    std::string out = "before";
    EXPECT_EQ(fs::readRegularFile(c.path, 10, &out), c.result) << c.path;
    // Unlike readFile, this one empties the output whenever it does not deliver the file.
    EXPECT_EQ(out, c.text) << c.path;
  }
}

TEST(FsWriteNew, CreatesOnlyWhereNothingStands) {
  TempDir dir;
  ASSERT_TRUE(fs::writeFile(dir / "victim", "keep"));
  ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "absent").c_str(), (dir / "dangling").c_str()), 0);
  EXPECT_EQ(fs::writeNewFile(dir / "link", "sealed"), fs::WriteResult::Exists);
  // A link counts as existing even if its target does not. Following it would create the target,
  // which the isFile check below rules out.
  EXPECT_EQ(fs::writeNewFile(dir / "dangling", "sealed"), fs::WriteResult::Exists);
  EXPECT_EQ(fs::writeNewFile(dir / "victim", "sealed"), fs::WriteResult::Exists);
  EXPECT_FALSE(fs::isFile(dir / "absent")) << "created through a dangling link";
  std::string out;
  ASSERT_TRUE(fs::readFile(dir / "victim", &out));
  EXPECT_EQ(out, "keep");
  // The length is given because the text holds a zero byte, at which a plain string literal would
  // end.
  EXPECT_EQ(fs::writeNewFile(dir / "new", std::string("a\0b", 3)), fs::WriteResult::Written);
  ASSERT_TRUE(fs::readFile(dir / "new", &out));
  EXPECT_EQ(out, std::string("a\0b", 3));
  EXPECT_EQ(fs::writeNewFile(dir / "missing/new", "x"), fs::WriteResult::Failed);
  EXPECT_TRUE(fs::syncDir(dir.path()));
  // The file exists, so this fails because it is not a folder.
  EXPECT_FALSE(fs::syncDir(dir / "new"));
}

TEST(FsWrite, TruncatesAndFailsWithoutFolder) {
  TempDir dir;
  ASSERT_TRUE(fs::writeFile(dir / "f", "long contents"));
  // The second text is shorter, so a file that was not cut first would still end in "ng contents".
  ASSERT_TRUE(fs::writeFile(dir / "f", "ab"));
  std::string out;
  ASSERT_TRUE(fs::readFile(dir / "f", &out));
  EXPECT_EQ(out, "ab");
  EXPECT_FALSE(fs::writeFile(dir / "missing/f", "x"));
}

TEST(FsReplace, MovesOverTargetAndSyncs) {
  TempDir dir;
  ASSERT_TRUE(fs::writeFile(dir / "new", "fresh"));
  ASSERT_TRUE(fs::writeFile(dir / "old", "stale"));
  // Syncing the file before it is moved is the order for a durable replacement: the contents are
  // on disk before the name points to them.
  EXPECT_TRUE(fs::syncFile(dir / "new"));
  EXPECT_TRUE(fs::replaceAtomic(dir / "new", dir / "old"));
  std::string out;
  ASSERT_TRUE(fs::readFile(dir / "old", &out));
  EXPECT_EQ(out, "fresh");
  EXPECT_FALSE(fs::isFile(dir / "new"));
  // The move used the source up, so a second one fails and leaves the target as it is.
  EXPECT_FALSE(fs::replaceAtomic(dir / "new", dir / "old"));
  EXPECT_FALSE(fs::syncFile(dir / "new"));
}

TEST(FsDirs, EnsureDirRules) {
  TempDir dir;
  // An existing folder is a success, so callers need not check first. An empty path or a file in
  // the way is a failure, and missing parents are created.
  EXPECT_TRUE(fs::ensureDir(dir.path()));
  EXPECT_FALSE(fs::ensureDir(""));
  ASSERT_TRUE(fs::writeFile(dir / "file", "x"));
  EXPECT_FALSE(fs::ensureDir(dir / "file"));
  EXPECT_TRUE(fs::ensureDir(dir / "a/b/c"));
  EXPECT_TRUE(fs::isDir(dir / "a/b/c"));
  EXPECT_FALSE(fs::isFile(dir / "a/b/c"));
  EXPECT_TRUE(fs::isFile(dir / "file"));
  EXPECT_FALSE(fs::isDir(dir / "file"));
  EXPECT_FALSE(fs::isDir(""));
  EXPECT_FALSE(fs::isFile(""));
  // -1 stands for anything that is not a file, folders included, so it cannot be mistaken for the
  // 0 of an empty file.
  EXPECT_EQ(fs::fileSize(dir / "a"), -1);
  EXPECT_EQ(fs::fileSize(dir / "none"), -1);
  EXPECT_EQ(fs::fileSize(""), -1);
}

TEST(FsDirs, RemoveAndList) {
  TempDir dir;
  for (const char* name : {"b", "a", "C"}) ASSERT_TRUE(fs::writeFile(dir / name, name));
  ASSERT_TRUE(fs::ensureDir(dir / "sub"));
  // The list is sorted by bytes, so the capital "C" comes before "a", and it holds folders as well
  // as files.
  EXPECT_EQ(fs::listDir(dir.path()), (std::vector<std::string>{"C", "a", "b", "sub"}));
  EXPECT_TRUE(fs::listDir(dir / "missing").empty());
  EXPECT_TRUE(fs::remove(dir / "b"));
  EXPECT_TRUE(fs::remove(dir / "sub"));
  EXPECT_FALSE(fs::remove(dir / "b"));
  ASSERT_TRUE(fs::ensureDir(dir / "full/inner"));
  // remove takes files and empty folders; a folder with contents stays, as the last listing
  // confirms.
  EXPECT_FALSE(fs::remove(dir / "full"));  // not empty
  EXPECT_EQ(fs::listDir(dir.path()), (std::vector<std::string>{"C", "a", "full"}));
}

}  // namespace
