// Runs the built qd-flysim program the way play.sh and developers use it.
#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"

namespace {

using qdtest::ToolRun;

// The arguments travel as one string rather than a list, so a case that needs a blank inside a
// value has to quote it, as in --tail ' 1'.
ToolRun flysim(const std::string& args) {
  return qdtest::runTool("qd-flysim", args);
}

TEST(Flysim, DefaultDemoTakesOffAndLands) {
  const ToolRun r = flysim("");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("touchdown"), std::string::npos);
  EXPECT_NE(r.output.find("landed"), std::string::npos);
  // An undamaged shield in the closing line shows that the demo's touchdown cost nothing.
  EXPECT_NE(r.output.find("# end: Landed, shield 100.0"), std::string::npos) << r.output;
}

TEST(Flysim, RescueInALevelText) {
  // The steps run in order: out to -95, a wait for boarding, back to 0, and a wait for the
  // delivery.
  const ToolRun r = flysim(std::string("--level ") + QD_TEST_DATA_DIR +
                           "/level-sample.txt --input goto=-95,none:6,goto=0,none:10");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("boarded(1)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("delivered(1)"), std::string::npos);
  // One of three is enough for status 0, so the exit code does not tell whether the level was
  // completed.
  EXPECT_NE(r.output.find("delivered 1 of 3"), std::string::npos);
}

TEST(Flysim, BadCommandLines) {
  EXPECT_EQ(flysim("--bogus").status, 2);
  EXPECT_EQ(flysim("--input up:-1").status, 2);
  EXPECT_EQ(flysim("--input fly:2").status, 2);
  EXPECT_EQ(flysim("--world Moon").status, 2);
  // Numbers are whole words: no blank in front, nothing after.
  for (const char* args : {"--fuel 5x", "--tail ' 1'", "--start 1,2x", "--start 1,2,3",
                           "--input up:1s", "--input 'goto= 5'"}) {
    EXPECT_EQ(flysim(args).status, 2) << args;
  }
  // This command line is well formed and only the file is absent, hence status 1 instead of 2.
  const ToolRun missing = flysim("--level /nonexistent/level.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("[flysim] "), std::string::npos);
}

TEST(Flysim, LevelThatIsNoLevelFile) {
  // Reading /dev/zero to its end would never finish, so it must be refused by its kind.
  for (const char* path : {"/dev/zero", "/tmp"}) {
    const ToolRun r = flysim(std::string("--level ") + path);
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_NE(r.output.find(std::string("[flysim] ") + path + " ist ein"), std::string::npos)
        << r.output;
  }
}

TEST(Flysim, ScriptedCrashIsReported) {
  // Full thrust straight down into the ground from 30 m.
  const ToolRun r = flysim("--start 0,30 --input down:6 --tail 0");
  // A lost ship is a valid result of the simulation, not a failure of the tool.
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("destroyed"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("# end: Destroyed"), std::string::npos);
}

}  // namespace
