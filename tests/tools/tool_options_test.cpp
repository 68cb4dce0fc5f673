// Every tool's command line: --help prints its usage on standard output and ends with 0,
// writing nothing; an unknown option is refused with 2 and a message on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/child_process.h"

namespace {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

// Runs the tool with args in an empty folder of its own; files says what it left there.
ToolRun run(const std::string& tool, const std::string& args, int* files) {
  // A folder per test and tool: ctest runs the tests of this file side by side.
  const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("tool-options-" + test + "-" + tool);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "cwd");
  const std::string err = (dir / "stderr").string();
  // A tool that took a bad command line for a good one could work for minutes: cut it short.
  const std::string cmd = "cd '" + (dir / "cwd").string() +
                          "' && SDL_AUDIODRIVER=dummy timeout 120 " + std::string(QD_BIN_DIR) +
                          "/" + tool + " " + args + " 2>'" + err + "'";
  const qdtest::ToolRun shell = qdtest::runShell(cmd);
  ToolRun r{shell.status, shell.output, ""};
  std::ostringstream e;
  e << std::ifstream(err).rdbuf();
  r.err = e.str();
  *files = static_cast<int>(std::distance(std::filesystem::directory_iterator(dir / "cwd"),
                                          std::filesystem::directory_iterator()));
  return r;
}

const char* const kTools[] = {"qd-artsheet", "qd-sceneshot", "qd-flysim",     "qd-levelcheck",
                              "qd-levelgen", "qd-levelmap",  "qd-levelinfo",  "qd-savedump",
                              "qd-musicgen", "qd-i18ngen",   "qd-levelhabits"};

TEST(ToolOptions, HelpPrintsTheUsageAndWritesNothing) {
  for (const char* tool : kTools) {
    SCOPED_TRACE(tool);
    for (const char* help : {"--help", "-h"}) {
      int files = -1;
      const ToolRun r = run(tool, help, &files);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out.find(tool), std::string::npos) << r.out;  // the usage names the tool
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(files, 0);
    }
  }
}

TEST(ToolOptions, UnknownOptionIsRefused) {
  for (const char* tool : kTools) {
    SCOPED_TRACE(tool);
    // Alone, and after what would otherwise be a valid start of a command line.
    for (const char* args : {"--no-such-option", "out.png --frobnicate"}) {
      int files = -1;
      const ToolRun r = run(tool, args, &files);
      EXPECT_EQ(r.status, 2) << args << "\n" << r.out << r.err;
      EXPECT_NE(r.err, "") << args;
      EXPECT_EQ(files, 0) << args;
    }
  }
}

TEST(ToolOptions, OptionWithoutItsValueIsRefused) {
  const struct {
    const char* tool;
    const char* args;
  } cases[] = {{"qd-sceneshot", "out.png --level"},
               {"qd-levelcheck", "levels --jobs"},
               {"qd-levelmap", "--all"},
               {"qd-savedump", "--seal"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    int files = -1;
    const ToolRun r = run(c.tool, c.args, &files);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err, "");
    EXPECT_EQ(files, 0);
  }
}

// A number is taken only when the whole word is one and lies in its range; anything else is
// refused with 2 and named on standard error, and nothing is drawn or written.
TEST(ToolOptions, NumbersThatDoNotParseOrFitAreRefused) {
  const struct {
    const char* tool;
    const char* args;
    const char* named;  // what standard error quotes
  } cases[] = {
      {"qd-sceneshot", "--level abc out.png", "\"abc\""},
      {"qd-sceneshot", "--level 1x out.png", "\"1x\""},
      {"qd-sceneshot", "--level '' out.png", "\"\""},
      {"qd-sceneshot", "--level ' 1' out.png", "\" 1\""},
      {"qd-sceneshot", "--level 101 out.png", "\"101\", erwartet eine ganze Zahl 0..100"},
      {"qd-sceneshot", "--level -1 out.png", "\"-1\""},
      {"qd-sceneshot", "--level 4294967297 out.png", "\"4294967297\""},
      {"qd-sceneshot", "--size 640x360x out.png", "\"640x360x\""},
      {"qd-sceneshot", "--size 640 out.png", "\"640\""},
      {"qd-sceneshot", "--size 0x360 out.png", "\"0x360\""},
      {"qd-sceneshot", "--size 64ax360 out.png", "\"64ax360\""},
      {"qd-sceneshot", "--scale 1.5x out.png", "\"1.5x\""},
      {"qd-sceneshot", "--scale 0 out.png", "\"0\""},
      {"qd-sceneshot", "--scale nan out.png", "\"nan\""},
      {"qd-sceneshot", "--effects 3 out.png", "\"3\""},
      {"qd-sceneshot", "--effects 1.5 out.png", "\"1.5\""},
      {"qd-sceneshot", "--upgrades 0,0,0,0,0,0,0 out.png", "\"0,0,0,0,0,0,0\""},
      {"qd-sceneshot", "--upgrades 0,0,0,0,0,0,0,x out.png", "\"x\""},
      {"qd-sceneshot", "--upgrades 0,0,0,0,0,0,0,99 out.png", "\"99\""},
      {"qd-sceneshot", "--combat 1s out.png", "\"1s\""},
      {"qd-sceneshot", "--seconds abc out.png", "\"abc\""},
      {"qd-sceneshot", "--at 1,2x out.png", "unbekannter Ort: 1,2x"},
      {"qd-levelmap", "0 out.png", "\"0\", erwartet eine ganze Zahl 1..100"},
      {"qd-levelmap", "abc out.png", "\"abc\""},
      {"qd-levelmap", "101 out.png", "\"101\""},
      {"qd-levelmap", "1x out.png", "\"1x\""},
      {"qd-levelmap", "'' out.png", "\"\""},
      {"qd-levelcheck", "levels --jobs abc", "\"abc\""},
      {"qd-levelcheck", "levels --levels 1-x", "\"1-x\""},
      {"qd-levelcheck", "levels --levels ''", "\"\""},
      {"qd-levelcheck", "levels --difficulties 2x", "\"2x\""},
      {"qd-levelgen", "out --levels 1-x --jobs 1", "\"1-x\""},
      {"qd-levelgen", "out --levels 1-1 --jobs 1x", "\"1x\""},
      {"qd-levelhabits", "0", "\"0\", erwartet eine ganze Zahl 1..50"},
      {"qd-levelhabits", "2x --jobs 1", "\"2x\""},
      {"qd-levelhabits", "2 --levels 1-x", "\"1-x\""},
      {"qd-flysim", "--fuel 5x", "\"5x\""},
      {"qd-flysim", "--tail ' 1'", "\" 1\""},
      {"qd-flysim", "--start 1,2x", "\"1,2x\""},
      {"qd-flysim", "--input up:1s", "up:1s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args);
    int files = -1;
    const ToolRun r = run(c.tool, c.args, &files);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(files, 0);
  }
}

TEST(ToolOptions, SceneshotUsageNamesEveryPlace) {
  int files = -1;
  const ToolRun r = run("qd-sceneshot", "--help", &files);
  EXPECT_NE(r.out.find("--at pad|astronaut|outpost|X,Y"), std::string::npos) << r.out;
}

}  // namespace
