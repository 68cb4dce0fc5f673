// The figures of how far a level's caves spread: systems, entrances, loops,
// the fill of the rock box and the sideways share of a route under rock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "levelkit/cave_figures.h"

namespace {

using core::Vec2;

// Ground from -100 to 100, its top at 0 and its bottom at -60, with a gallery
// of 80 x 10 m at -30..-20 reached by slanting ramps from the surface: the
// right one always, the left one when asked. Between two ramps the land over
// the gallery is an outline of its own.
core::LevelData gallery(bool leftRamp, bool pillar) {
  core::LevelData d;
  d.boundsLeft = -100;
  d.boundsRight = 100;
  // Round from the bottom left to the gallery's floor and up its left end.
  std::vector<Vec2> ground{{-100, -60}, {100, -60}, {100, 0},   {50, 0},
                           {40, -20},   {40, -30},  {-40, -30}, {-40, -20}};
  if (leftRamp) {
    ground.insert(ground.end(), {{-50, 0}, {-100, 0}});
    d.loops.push_back(ground);
    d.loops.push_back({{-30, -20}, {30, -20}, {40, 0}, {-40, 0}});
  } else {
    ground.insert(ground.end(), {{30, -20}, {40, 0}, {-100, 0}});
    d.loops.push_back(ground);
  }
  if (pillar) d.loops.push_back({{-5, -27}, {5, -27}, {5, -23}, {-5, -23}});
  // A floating rock high up: the sky under it is not cave.
  d.loops.push_back({{-20, 20}, {20, 20}, {20, 25}, {-20, 25}});
  return d;
}

TEST(CaveFigures, EntrancesLoopsAndSpanOfAGallery) {
  struct Case {
    bool leftRamp, pillar;
    int entrances, loops;
    bool branching;
  } cases[] = {
      {false, false, 1, 0, false},  // one way in to a dead end
      {true, false, 2, 0, true},    // two ways in
      {false, true, 1, 1, true},    // a rock mass with a way round both sides
      {true, true, 2, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.leftRamp << c.pillar);
    const levelkit::CaveFigures f = levelkit::caveFigures(gallery(c.leftRamp, c.pillar));
    EXPECT_EQ(f.systems, 1);
    EXPECT_EQ(f.entrances, c.entrances);
    EXPECT_EQ(f.loops, c.loops);
    EXPECT_EQ(f.branching, c.branching);
    // The gallery spans 80 of the 200 m, the ramps' roofed parts a little more.
    EXPECT_GE(f.span, 0.4);
    EXPECT_LE(f.span, 0.5);
    // 800 m² of gallery and some ramp in a rock box of 200 x 30 m.
    EXPECT_GT(f.fill, 780.0 / 6000.0);
    EXPECT_LT(f.fill, 1100.0 / 6000.0);
  }
}

TEST(CaveFigures, SidewaysShareOfTheRouteUnderRock) {
  const std::vector<Vec2> route{{0, 10},   {0, 30},      // in the sky: not counted
                                {35, -12}, {35, -28},    // 16 m down under rock
                                {35, -25}, {-35, -25}};  // 70 m along the gallery
  const levelkit::CaveFigures f = levelkit::caveFigures(gallery(false, false), route);
  EXPECT_NEAR(f.underRock, 16.0 + 3.0 + 70.0, 1e-9);
  EXPECT_NEAR(f.sideways, 70.0 / 89.0, 1e-9);
}

TEST(CaveFigures, NoCavesNoFigures) {
  core::LevelData d;
  d.boundsLeft = -50;
  d.boundsRight = 50;
  // The rock's bottom off the metre grid leaves no sliver of cave under it.
  d.loops.push_back({{-50, -20.4}, {50, -20.4}, {50, 0}, {-50, 0}});
  const levelkit::CaveFigures f = levelkit::caveFigures(d, {{0, 5}, {10, 5}});
  EXPECT_EQ(f.systems, 0);
  EXPECT_EQ(f.span, 0.0);
  EXPECT_EQ(f.fill, 0.0);
  EXPECT_EQ(f.underRock, 0.0);
}

// The report holds the later worlds together: their means, and the first worlds left out.
TEST(CaveFigures, ReportHoldsTheWorldsFromTheThirdOnTogether) {
  std::vector<std::string> texts(31);
  texts[0] = core::serializeLevel(gallery(false, false));   // the moon: one way in
  texts[20] = core::serializeLevel(gallery(true, false));   // europa: two ways in
  texts[30] = core::serializeLevel(gallery(false, false));  // titania: one way in
  char* buf = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buf, &size);
  ASSERT_NE(out, nullptr);
  levelkit::reportCaves(out, texts, {}, 1, 31);
  std::fclose(out);
  const std::string report(buf, size);
  std::free(buf);
  const size_t at = report.find("  ab europa");
  ASSERT_NE(at, std::string::npos) << report;
  const std::string line = report.substr(at, report.find('\n', at) - at);
  EXPECT_NE(line.find(" 1/2 "), std::string::npos) << line;
  const levelkit::CaveFigures one = levelkit::caveFigures(gallery(true, false));
  const levelkit::CaveFigures other = levelkit::caveFigures(gallery(false, false));
  char span[16];
  std::snprintf(span, sizeof span, "%5.1f%%", 50.0 * (one.span + other.span));
  EXPECT_EQ(line.find(span), std::string("  ab europa ").size()) << line;
}

}  // namespace
