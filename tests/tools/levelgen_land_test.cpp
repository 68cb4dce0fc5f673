// The land a level is built on: the base stays level where the pad and the
// buildings stand, while shoulders and bound walls differ from level to level.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "levelgen/land.h"

namespace {

levelgen::Land landOf(int decade, std::uint64_t seed, bool gentle = false) {
  levelgen::Rng rng(seed);
  return levelgen::makeLand(decade, -400.0, 380.0, gentle, 1.0, rng);
}

TEST(Land, TheBaseStaysLevelAndSmoothInEveryWorld) {
  for (int decade = 0; decade < 10; ++decade) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(::testing::Message() << "world " << decade << " seed " << seed);
      const levelgen::Land land = landOf(decade, seed * 977 + decade, seed % 7 == 0);
      for (double x = levelgen::kBaseFlatLeft; x <= levelgen::kBaseFlatRight; x += 0.25) {
        ASSERT_EQ(land.level(x), 0.0) << x;
        ASSERT_EQ(land.smooth(x), 1.0) << x;
        ASSERT_EQ(land.walls(x), 0.0) << x;
      }
      // Features start past the shoulders and the walls leave them room.
      EXPECT_GE(land.featureStart(1), land.right.edge + land.right.width);
      EXPECT_LE(land.featureStart(-1), land.left.edge - land.left.width);
      EXPECT_LT(land.featureStart(1), land.boundR - land.wallFoot(1));
      EXPECT_GT(land.featureStart(-1), land.boundL + land.wallFoot(-1));
    }
  }
}

TEST(Land, ShouldersReachTheSideLevelAndWallsStandAtTheBounds) {
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    const levelgen::Land land = landOf(static_cast<int>(seed % 10), seed);
    const double outR = land.right.edge + land.right.width + 1.0;
    const double outL = land.left.edge - land.left.width - 1.0;
    EXPECT_NEAR(land.level(outR), land.sideLevel(1), 1e-9);
    EXPECT_NEAR(land.level(outL), land.sideLevel(-1), 1e-9);
    // Full height at the bound, none beyond the foot.
    EXPECT_GT(land.walls(land.boundR - 1.0), 0.5 * land.wallR.height);
    EXPECT_GT(land.walls(land.boundL + 1.0), 0.5 * land.wallL.height);
    EXPECT_EQ(land.walls(land.boundR - land.wallR.width - 0.01), 0.0);
    EXPECT_EQ(land.walls(land.boundL + land.wallL.width + 0.01), 0.0);
  }
}

TEST(Land, DiffersFromLevelToLevel) {
  // Over a world's worth of levels the base meets its land and the bounds
  // in many ways, not in one template.
  for (int decade = 0; decade < 10; ++decade) {
    SCOPED_TRACE(decade);
    std::set<int> shoulders, walls;
    std::set<std::tuple<long, long, long, long>> profiles;
    std::set<int> settings;  // mesa, valley, terrace, shelf
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
      const levelgen::Land land = landOf(decade, 1000 * (decade * 10 + seed));
      shoulders.insert(static_cast<int>(land.left.kind));
      shoulders.insert(static_cast<int>(land.right.kind));
      walls.insert(static_cast<int>(land.wallL.kind));
      walls.insert(static_cast<int>(land.wallR.kind));
      // Heights 60 m out from the base and 20 m in from each bound.
      profiles.insert({std::lround(land.level(100.0)), std::lround(land.level(-110.0)),
                       std::lround(land.walls(land.boundR - 20.0)),
                       std::lround(land.walls(land.boundL + 20.0))});
      const double l = land.sideLevel(-1), r = land.sideLevel(1);
      settings.insert(l < -3 && r < -3 ? 0 : l > 3 && r > 3 ? 1 : l * r < -9 ? 2 : 3);
    }
    EXPECT_GE(shoulders.size(), 2u);
    EXPECT_GE(walls.size(), 3u);
    EXPECT_EQ(profiles.size(), 10u);
    EXPECT_GE(settings.size(), 3u);
  }
}

TEST(Land, TheFirstLevelStaysGentle) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const levelgen::Land land = landOf(0, seed, true);
    EXPECT_EQ(land.left.kind, levelgen::ShoulderKind::Slope);
    EXPECT_EQ(land.right.kind, levelgen::ShoulderKind::Slope);
    EXPECT_LE(std::abs(land.sideLevel(-1)), 3.0);
    EXPECT_LE(std::abs(land.sideLevel(1)), 3.0);
    EXPECT_EQ(land.wallL.kind, levelgen::WallKind::Ramp);
  }
}

TEST(Land, OverhangsHangFromTheirWallWithAirBelow) {
  int seen = 0;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    const levelgen::Land land = landOf(3, seed);
    for (const levelgen::Box& b : land.overhangs(0.5, 0.3)) {
      ++seen;
      const int dir = b.x1 > land.boundR ? 1 : -1;
      const levelgen::Wall& w = dir > 0 ? land.wallR : land.wallL;
      EXPECT_EQ(w.kind, levelgen::WallKind::Overhang);
      // It reaches into the wall and juts out past its foot...
      const double bound = dir > 0 ? land.boundR : land.boundL;
      EXPECT_TRUE(dir > 0 ? b.x1 > bound : b.x0 < bound);
      EXPECT_NEAR(std::abs((dir > 0 ? b.x0 : b.x1) - bound), w.width + w.reach, 1e-9);
      // ...below the wall's top and well above the land at its foot.
      EXPECT_LT(b.y1, land.sideLevel(dir) + w.height);
      EXPECT_GT(b.y0, land.sideLevel(dir) + 15.0);
    }
  }
  EXPECT_GT(seen, 10);
}

}  // namespace
