// The tools' shared reading of numbers: a word is a number only when all of it is one.
#include "toolargs/toolargs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The accepted cases end at 2147483647, the largest 32-bit int; one more is refused, not wrapped
// or clamped. A leading zero does not mean octal: "007" is 7.
TEST(ToolArgs, IntegersAreWholeWords) {
  const struct {
    const char* word;
    bool ok;
    int value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-7", true, -7},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"", false, 0},
      {"abc", false, 0},
      {"1x", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"+1", false, 0},
      {"1.0", false, 0},
      {"0x10", false, 0},
      {"2147483648", false, 0},
      {"-", false, 0},
  };
  for (const auto& c : cases) {
    // 123 is a marker: a refused word must leave the output untouched, so after "1x" v still holds
    // 123.
    int v = 123;
    EXPECT_EQ(toolargs::parseInt(c.word, &v), c.ok) << '"' << c.word << '"';
    EXPECT_EQ(v, c.ok ? c.value : 123) << '"' << c.word << '"';
  }
}

// "1e999" has the form of a number but overflows a double, so it is refused like "inf" and "nan".
TEST(ToolArgs, NumbersAreWholeFiniteWords) {
  const struct {
    const char* word;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5}, {"-2", true, -2},   {"3e2", true, 300},  {".25", true, 0.25},
      {"", false, 0},     {"1.5x", false, 0}, {" 1", false, 0},    {"1,5", false, 0},
      {"inf", false, 0},  {"nan", false, 0},  {"1e999", false, 0}, {"0x1p3", false, 0},
  };
  for (const auto& c : cases) {
    double v = 123;
    EXPECT_EQ(toolargs::parseNumber(c.word, &v), c.ok) << '"' << c.word << '"';
    // Comparing doubles exactly works because 1.5, -2, 300 and 0.25 have exact binary forms.
    EXPECT_EQ(v, c.ok ? c.value : 123) << '"' << c.word << '"';
  }
}

TEST(ToolArgs, RangesAndLists) {
  int n = 0;
  EXPECT_TRUE(toolargs::intValue("N", "100", 1, 100, &n));
  EXPECT_EQ(n, 100);
  EXPECT_FALSE(toolargs::intValue("N", "101", 1, 100, &n));
  EXPECT_FALSE(toolargs::intValue("N", "0", 1, 100, &n));
  // Both bounds belong to the range, and the refused 101 and 0 have not overwritten the earlier
  // 100.
  EXPECT_EQ(n, 100);
  double x = 0;
  EXPECT_TRUE(toolargs::numberValue("--scale", "4", 0, 4, &x));
  EXPECT_FALSE(toolargs::numberValue("--scale", "4.01", 0, 4, &x));
  EXPECT_EQ(x, 4);
  // Empty pieces are kept, so two commas give three pieces, and an empty text gives one empty
  // piece instead of an empty list.
  EXPECT_EQ(toolargs::split("1,,2", ','), (std::vector<std::string_view>{"1", "", "2"}));
  EXPECT_EQ(toolargs::split("", ','), (std::vector<std::string_view>{""}));
  EXPECT_EQ(toolargs::split("640x360", 'x'), (std::vector<std::string_view>{"640", "360"}));
}

}  // namespace
