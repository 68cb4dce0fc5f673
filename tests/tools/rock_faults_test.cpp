// Broken rock is found by kind: crumbs, rock too thin where the ship can reach it, and cannons
// whose barrel, muzzle or field of fire is in or against the rock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/level.h"
#include "game/levels.h"
#include "levelkit/rock_faults.h"
#include "levelkit/traits.h"

namespace {

using core::Vec2;

std::vector<Vec2> box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Ground from -150 to 150, its top at 0, with a room of 120 x 40 m under a shaft from the
// surface, and a sealed bubble to the right that no ship gets into.
core::LevelData room() {
  core::LevelData d;
  d.boundsLeft = -150;
  d.boundsRight = 150;
  d.loops.push_back({{-150, -100},
                     {150, -100},
                     {150, 0},
                     {6, 0},
                     {6, -20},
                     {60, -20},
                     {60, -60},
                     {-60, -60},
                     {-60, -20},
                     {-6, -20},
                     {-6, 0},
                     {-150, 0}});
  auto bubble = box(100, -80, 130, -60);
  std::reverse(bubble.begin(), bubble.end());
  d.loops.push_back(bubble);
  return d;
}

// The line of the text where the k-th outline is written.
int loopLine(const std::string& text, size_t k) {
  int line = 1;
  size_t seen = 0;
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1, ++line) {
    if (text.compare(at, 5, "loop ") == 0 && seen++ == k) return line;
    if (text.find('\n', at) == std::string::npos) break;
  }
  return 0;
}

levelkit::RockFaults faultsOf(const core::LevelData& d, std::string* text = nullptr) {
  const std::string t = core::serializeLevel(d);
  if (text) *text = t;
  core::LevelData back;
  EXPECT_TRUE(core::parseLevel(t, &back, nullptr));
  return levelkit::rockFaults(t, back, game::siteFromLevel(back));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(RockFaults, ASoundRoomHasNone) {
  core::LevelData d = room();
  // A rock stood in the room, with tips of 60°: sharp, but thick a hand's breadth in.
  d.loops.push_back({{30, -40}, {35, -42.89}, {40, -40}, {35, -37.11}});
  d.cannons.push_back({{-50, -60}, 90, 3, 0});
  d.cannons.push_back({{-40, -60}, 60, 3, 0});
  const levelkit::RockFaults f = faultsOf(d);
  EXPECT_FALSE(f.any()) << joined(f.all());
}

TEST(RockFaults, CrumbsAreOutlinesUnderFourSquareMetres) {
  core::LevelData d = room();
  d.loops.push_back(box(-30, -40, -29, -39));  // 1 m²
  d.loops.push_back(box(0, -40, 2.5, -38.5));  // 3.75 m²
  d.loops.push_back(box(20, -40, 22, -38));    // 4 m²: no crumb
  std::string text;
  const levelkit::RockFaults f = faultsOf(d, &text);
  ASSERT_EQ(f.crumbs.size(), 2u) << joined(f.all());
  EXPECT_NE(f.crumbs[0].find("Zeile " + std::to_string(loopLine(text, 2))), std::string::npos)
      << f.crumbs[0];
  EXPECT_NE(f.crumbs[1].find("Zeile " + std::to_string(loopLine(text, 3))), std::string::npos)
      << f.crumbs[1];
  // A crumb is one fault, not a crumb and thin rock as well.
  EXPECT_TRUE(f.thin.empty()) << joined(f.thin);
}

TEST(RockFaults, ThinRockWithinReachButNotInASealedBubble) {
  struct Case {
    const char* name;
    std::vector<Vec2> rock;
    bool thin;
  } cases[] = {
      {"blade 0.3 m thick in the room", box(-40, -40, -25, -39.7), true},
      {"blade 0.8 m thick in the room", box(-40, -40, -25, -39.2), false},
      {"blade 0.3 m thick in the sealed bubble", box(105, -70, 125, -69.7), false},
      // Spikes: one with a tip of 25° is thinner than 0.5 m over its last metre only, a needle
      // of 8° over its last 3.5 m.
      {"spike of 25 degrees", {{-2.2, -30}, {0, -40}, {2.2, -30}}, false},
      {"needle of 8 degrees", {{-0.7, -30}, {0, -40}, {0.7, -30}}, true},
      // A blade 0.3 m thick standing on a thick foot: the foot is no fault, the blade is.
      {"blade on a foot",
       {{-40, -45},
        {-30, -45},
        {-30, -42},
        {-34, -42},
        {-34, -39},
        {-34.3, -39},
        {-34.3, -42},
        {-40, -42}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::LevelData d = room();
    std::vector<Vec2> rock = c.rock;
    if (levelkit::signedArea(rock) < 0) std::reverse(rock.begin(), rock.end());
    d.loops.push_back(rock);
    std::string text;
    const levelkit::RockFaults f = faultsOf(d, &text);
    EXPECT_TRUE(f.crumbs.empty()) << joined(f.all());
    ASSERT_EQ(f.thin.size(), c.thin ? 1u : 0u) << joined(f.all());
    if (c.thin) {
      EXPECT_NE(f.thin[0].find("Zeile " + std::to_string(loopLine(text, 2))), std::string::npos)
          << f.thin[0];
    }
  }
}

TEST(RockFaults, CannonsNeedAFreeBarrelAClearMuzzleAndAnOpenField) {
  struct Case {
    const char* name;
    core::LevelCannon cannon;
    bool overhang;
    const char* fault;  // null: none
  } cases[] = {
      {"upright on the floor", {{-50, -60}, 90, 3, 0}, false, nullptr},
      {"aimed low along the floor", {{-50, -60}, 7, 3, 0}, false, "Muendung nur"},
      {"aimed into the floor", {{-50, -60}, 270, 3, 0}, false, "im Fels"},
      {"upright under an overhang", {{-50, -60}, 90, 3, 0}, true, "Schussfeld"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::LevelData d = room();
    d.cannons.push_back(c.cannon);
    // A slab 2.4 m over the muzzle and 6 m wide hides most of the field.
    if (c.overhang) d.loops.push_back(box(-53, -56.2, -47, -55.2));
    const levelkit::RockFaults f = faultsOf(d);
    if (!c.fault) {
      EXPECT_TRUE(f.cannons.empty()) << joined(f.cannons);
      continue;
    }
    ASSERT_FALSE(f.cannons.empty());
    EXPECT_NE(joined(f.cannons).find(c.fault), std::string::npos) << joined(f.cannons);
    EXPECT_NE(joined(f.cannons).find("Kanone Zeile"), std::string::npos) << joined(f.cannons);
  }
}

}  // namespace
