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
  const std::string cmd = "cd '" + (dir / "cwd").string() + "' && SDL_AUDIODRIVER=dummy " +
                          std::string(QD_BIN_DIR) + "/" + tool + " " + args + " 2>'" + err + "'";
  const qdtest::ToolRun shell = qdtest::runShell(cmd);
  ToolRun r{shell.status, shell.output, ""};
  std::ostringstream e;
  e << std::ifstream(err).rdbuf();
  r.err = e.str();
  *files = static_cast<int>(std::distance(std::filesystem::directory_iterator(dir / "cwd"),
                                          std::filesystem::directory_iterator()));
  return r;
}

const char* const kTools[] = {"qd-artsheet", "qd-sceneshot", "qd-flysim",    "qd-levelcheck",
                              "qd-levelgen", "qd-levelmap",  "qd-levelinfo", "qd-savedump",
                              "qd-musicgen", "qd-i18ngen"};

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

}  // namespace
