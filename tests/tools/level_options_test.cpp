// The level tools' shared options: the range and the jobs, wherever a tool's own options
// stand among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelkit/options.h"

namespace {

// Takes args by value because argv points into these strings. The program name and folder must be
// inserted before the pointers are collected, since inserting can move the strings.
levelkit::LevelOptions parse(std::vector<std::string> args) {
  args.insert(args.begin(), {"qd-tool", "DIR"});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return levelkit::parseLevelOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(LevelOptions, RangeAndJobsAmongTheToolsOwnOptions) {
  struct Case {
    std::vector<std::string> args;
    int first, last, jobs;
  };
  // A single number sets both ends, so 90 gives 90 to 90. Numbers out of range are clamped: 0-500
  // becomes 1 to kLevels, and 0 jobs becomes 1. A trailing --levels without a value keeps the full
  // range and still counts as ok.
  const Case cases[] = {
      {{"--levels", "90", "--jobs", "3"}, 90, 90, 3},
      {{"--levels", "21-30", "--remake", "--jobs", "4"}, 21, 30, 4},
      {{"--remake", "--levels", "5-7", "--jobs", "2"}, 5, 7, 2},
      {{"--plot", "curve.png", "--levels", "0-500", "--jobs", "0"}, 1, levelkit::kLevels, 1},
      {{"--jobs", "2", "--levels"}, 1, levelkit::kLevels, 2},
  };
  for (const Case& c : cases) {
    const levelkit::LevelOptions o = parse(c.args);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(o.first, c.first);
    EXPECT_EQ(o.last, c.last);
    EXPECT_EQ(o.jobs, c.jobs);
    EXPECT_TRUE(o.ok);
  }
}

TEST(LevelOptions, ValuesThatAreNoNumbersAreNotTaken) {
  // Unlike a number out of range, text that is not wholly a number clears ok, even after a valid
  // start such as 5x or 1-2-3.
  const std::vector<std::vector<std::string>> cases = {
      {"--levels", "abc"}, {"--levels", "1-x"},   {"--levels", "5x"},
      {"--levels", ""},    {"--levels", "1-2-3"}, {"--jobs", "4x"},
      {"--jobs", " 4"},    {"--jobs", ""},        {"--remake", "--jobs", "two"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    EXPECT_FALSE(parse(args).ok);
  }
}

}  // namespace
