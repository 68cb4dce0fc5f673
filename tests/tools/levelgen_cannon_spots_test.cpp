// Cannon spots: a cannon's barrel and fire point clear of the rock, its fire open, or no cannon.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/level.h"
#include "game/levels.h"
#include "levelgen/cannon_spots.h"

namespace {

game::Site siteOf(const std::vector<std::vector<core::Vec2>>& loops) {
  core::LevelData d;
  d.boundsLeft = -50;
  d.boundsRight = 50;
  d.loops = loops;
  return game::siteFromLevel(d);
}

// Flat ground at y 0 from -50 to 50.
const std::vector<core::Vec2> kGround{{-50, -20}, {50, -20}, {50, 0}, {-50, 0}};

// Ground with a V-notch down to (0, 0), its faces rising to the ground at y 10 at `slope`
// degrees.
std::vector<core::Vec2> notch(double slope) {
  const double run = 10.0 / std::tan(core::radians(slope));
  return {{-50, -20}, {50, -20}, {50, 10}, {run, 10}, {0, 0}, {-run, 10}, {-50, 10}};
}

// The foot of a cannon `up` metres up the right face of a notch, and that face's outward normal.
core::Vec2 onRightFace(double slope, double up) {
  const double a = core::radians(slope);
  return {up * std::cos(a), up * std::sin(a)};
}
core::Vec2 rightFaceNormal(double slope) {
  const double a = core::radians(slope);
  return {-std::sin(a), std::cos(a)};
}

TEST(LevelgenCannonSpots, ClearanceIsTheDistanceToTheNearestFace) {
  const game::Site site = siteOf({kGround});
  const core::Terrain& rock = site.terrain;
  EXPECT_NEAR(levelgen::rockClearance(rock, {3.0, 2.5}, 10.0), 2.5, 1e-9);
  EXPECT_NEAR(levelgen::rockClearance(rock, {3.0, 2.5}, 1.0), 1.0, 1e-9);
  EXPECT_NEAR(levelgen::rockClearance(rock, {-52.0, -21.0}, 10.0), std::hypot(2.0, 1.0), 1e-9);
}

TEST(LevelgenCannonSpots, WhatBlocksACannon) {
  struct Spot {
    std::string name;
    std::vector<std::vector<core::Vec2>> rock;
    core::Vec2 pos;
    double angle;
    bool clear;
  };
  const core::Vec2 low = onRightFace(60.0, 1.0);
  const double lowAim = core::degrees(std::atan2(rightFaceNormal(60.0).y, rightFaceNormal(60.0).x));
  const std::vector<Spot> spots{
      {"open ground, aimed up", {kGround}, {0, 0}, 90, true},
      {"open ground, aimed up at a slant", {kGround}, {0, 0}, 50, true},
      {"aimed along the ground", {kGround}, {0, 0}, 15, false},
      {"under a low ceiling",
       {kGround, {{-20, 3.0}, {20, 3.0}, {20, 8.0}, {-20, 8.0}}},
       {0, 0},
       90,
       false},
      {"facing a wall 2.5 m off",
       {{{-50, -20}, {50, -20}, {50, 0}, {6, 0}, {6, 30}, {2.5, 30}, {2.5, 0}, {-50, 0}}},
       {0, 0},
       60,
       false},
      {"a notch's far face across its fire", {notch(60.0)}, low, lowAim, false},
  };
  for (const Spot& s : spots) {
    EXPECT_EQ(levelgen::cannonClear(siteOf(s.rock), s.pos, s.angle), s.clear) << s.name;
  }
}

TEST(LevelgenCannonSpots, TurnsTheAimOutOfANotchOrDropsTheSpot) {
  // In a wide notch the aim along a face's normal looks into the other face; turned up it
  // looks out.
  {
    const game::Site rock = siteOf({notch(40.0)});
    const core::Vec2 pos = onRightFace(40.0, 3.0), nrm = rightFaceNormal(40.0);
    const double face = core::degrees(std::atan2(nrm.y, nrm.x));
    const double want = face + 40.0;
    ASSERT_FALSE(levelgen::cannonClear(rock, pos, want));
    double angle = 0.0;
    ASSERT_TRUE(levelgen::aimCannon(rock, pos, nrm, want, &angle));
    EXPECT_TRUE(levelgen::cannonClear(rock, pos, angle));
    EXPECT_LT(angle, want);
    EXPECT_LE(std::abs(angle - face), levelgen::kCannonTurn);
    EXPECT_EQ(angle, std::round(angle)) << "whole degrees, as the level text holds them";
  }
  // At the bottom of a narrow notch no aim is clear.
  {
    const game::Site rock = siteOf({notch(70.0)});
    const core::Vec2 pos = onRightFace(70.0, 0.5), nrm = rightFaceNormal(70.0);
    double angle = -1.0;
    EXPECT_FALSE(levelgen::aimCannon(rock, pos, nrm, 90.0, &angle));
    EXPECT_EQ(angle, -1.0);
  }
  // Where the wanted aim is clear it is kept.
  {
    const game::Site rock = siteOf({kGround});
    double angle = 0.0;
    ASSERT_TRUE(levelgen::aimCannon(rock, {0, 0}, {0, 1}, 110.0, &angle));
    EXPECT_EQ(angle, 110.0);
  }
}

}  // namespace
