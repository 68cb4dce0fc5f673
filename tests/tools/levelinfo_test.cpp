// qd-levelinfo run as a program: its summary, the reader's messages and what is no level file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/child_process.h"

namespace {

using qdtest::ToolRun;

ToolRun levelinfo(const std::string& args) {
  return qdtest::runTool("qd-levelinfo", args);
}

// The slash is added only where the folder's name lacks one. Binary mode keeps line ends as given,
// and the unnamed stream closes at the end of its statement, so the file is complete before the
// tool reads it.
std::string writeTemp(const std::string& name, const std::string& text) {
  const std::string dir = testing::TempDir();
  const std::string path = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const std::string kSample = std::string(QD_TEST_DATA_DIR) + "/level-sample.txt";

TEST(LevelInfo, SummarisesTheSampleLevel) {
  const ToolRun r = levelinfo("--roundtrip " + kSample);
  ASSERT_EQ(r.status, 0) << r.output;
  // A piece ending in a line break also pins the end of its line; the others leave open what
  // follows.
  for (const char* line :
       {"level: 17\n", "world: callisto", "stranded: 3 (2 + 1)\n",
        "deco: 5 (Kristalle 3, Glitzer 1, Tropfen 1, andere 0)\n",
        "Gegner: cannon 1, tank 1, drone 0, soldier 1, launcher 0\n", "Art 2  Ersatzschiff\n",
        "outpost: (110.00, 10.00)\n", "surface: 441 Proben", "roundtrip: gleich\n"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

TEST(LevelInfo, ReportsTheReadersMessage) {
  // A fraction is not taken as a number after bounds, so 10.5 already stops the reader.
  const std::string path = writeTemp("levelinfo-broken.txt", "level 1 bounds 10.5 300 end");
  const ToolRun r = levelinfo(path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("unlesbar: Zahl erwartet nach bounds"), std::string::npos) << r.output;
}

TEST(LevelInfo, NoticesATextNotInWriterForm) {
  const std::string path =
      writeTemp("levelinfo-loose.txt",
                "level 1\nbounds -1000 1000 pad -100 100 0\nloop 3 0 0 100 0 0 100\nend\n");
  // The text itself is readable, so the plain summary succeeds. Only --roundtrip turns the
  // differing form into status 1, and it names the first line that differs.
  EXPECT_EQ(levelinfo(path).status, 0);
  const ToolRun r = levelinfo("--roundtrip " + path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("roundtrip: abweichend ab Zeile 2"), std::string::npos) << r.output;
}

TEST(LevelInfo, RefusesAbsurdCoordinates) {
  // The syntax is sound and only the size of one corner's x is refused, with the same status as an
  // unreadable text.
  const std::string path =
      writeTemp("levelinfo-huge.txt",
                "level 1 bounds 0 100 pad 0 1 0 loop 3 0 0 100000000000000 0 0 100 end");
  const ToolRun r = levelinfo(path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Koordinaten"), std::string::npos) << r.output;
}

// Neither a FIFO without a writer (which would block) nor an endless device (which once read
// 16 GB and ended in bad_alloc) is opened for reading; a folder is named as one. The good file
// beside them is still summarised.
TEST(LevelInfo, NamesWhatIsNoLevelFile) {
  qdtest::TempDir dir;
  // These calls must succeed, or the cases below would meet missing paths instead of a FIFO and a
  // folder.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {dir / "fifo", "ist eine Pipe (FIFO), keine Leveldatei"},
      {"/dev/zero", "ist ein Geraet, keine Leveldatei"},
      {dir / "folder", "ist ein Ordner, keine Leveldatei"},
  };
  for (const auto& c : cases) {
    // Should the tool block or read on without end, timeout stops it after 20 seconds and the
    // status is no longer 2. Error output is merged in so that messages and summary can be
    // searched together.
    const ToolRun r = qdtest::runShell("timeout 20 " + std::string(QD_BIN_DIR) + "/qd-levelinfo " +
                                       kSample + " '" + c.path + "' 2>&1");
    EXPECT_EQ(r.status, 2) << c.path << "\n" << r.output;
    EXPECT_NE(r.output.find("[level] " + c.path + " " + c.says), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("level: 17\n"), std::string::npos) << r.output;
  }
}

// Status 2 means wrong arguments or a path that cannot be read as a file; status 1 is kept for a
// text that was read and found wanting.
TEST(LevelInfo, UsageErrors) {
  EXPECT_EQ(levelinfo("").status, 2);
  EXPECT_EQ(levelinfo("--bogus " + kSample).status, 2);
  EXPECT_EQ(levelinfo("/nonexistent/level.txt").status, 2);
  EXPECT_EQ(levelinfo("--help").status, 0);
}

}  // namespace
