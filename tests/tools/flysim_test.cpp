// Runs the built qd-flysim program the way play.sh and developers use it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ToolRun {
  int status = -1;
  std::string out;
};

ToolRun flysim(const std::string& args) {
  ToolRun r;
  const std::string cmd = std::string(QD_BIN_DIR) + "/qd-flysim " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(Flysim, DefaultDemoTakesOffAndLands) {
  const ToolRun r = flysim("");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("touchdown"), std::string::npos);
  EXPECT_NE(r.out.find("landed"), std::string::npos);
  EXPECT_NE(r.out.find("# end: Landed, shield 100.0"), std::string::npos) << r.out;
}

TEST(Flysim, RescueInALevelText) {
  const ToolRun r = flysim(std::string("--level ") + QD_TEST_DATA_DIR +
                           "/level-sample.txt --input goto=-95,none:6,goto=0,none:10");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("boarded(1)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("delivered(1)"), std::string::npos);
  EXPECT_NE(r.out.find("delivered 1 of 3"), std::string::npos);
}

TEST(Flysim, BadCommandLines) {
  EXPECT_EQ(flysim("--bogus").status, 2);
  EXPECT_EQ(flysim("--input up:-1").status, 2);
  EXPECT_EQ(flysim("--input fly:2").status, 2);
  EXPECT_EQ(flysim("--world Moon").status, 2);
  const ToolRun missing = flysim("--level /nonexistent/level.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("[flysim] "), std::string::npos);
}

TEST(Flysim, ScriptedCrashIsReported) {
  // Full thrust straight down into the ground from 30 m.
  const ToolRun r = flysim("--start 0,30 --input down:6 --tail 0");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("destroyed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# end: Destroyed"), std::string::npos);
}

}  // namespace
