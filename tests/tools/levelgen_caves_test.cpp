// The cave widths the generator grows through, held against what the
// autopilot can fly.
#include <gtest/gtest.h>

#include <cmath>

#include "levelgen/caves.h"
#include "levelkit/autopilot.h"

namespace {

TEST(LevelgenCaves, PassagesNarrowFromWideToFlyable) {
  EXPECT_NEAR(levelgen::passageWidth(1), 20.0, 0.5);
  EXPECT_GE(levelgen::passageWidth(100), 8.0);
  EXPECT_LE(levelgen::passageWidth(100), 8.6);
  for (int n = 2; n <= 100; ++n)
    EXPECT_LE(levelgen::passageWidth(n), levelgen::passageWidth(n - 1)) << "level " << n;
  // The free map is a metre grid: a centre line read at the nearest cell may
  // sit up to half a diagonal off, and still has to find squeeze clearance.
  EXPECT_GE(0.5 * levelgen::kMinPassage - std::sqrt(0.5), levelkit::kSqueezeClearance);
  EXPECT_GE(levelgen::kMinTunnel, levelgen::kMinPassage);
}

TEST(LevelgenCaves, NoPassageIsLaidNarrowerThanASqueeze) {
  // Every world's habits at the tightest width, several seeds each: breathing
  // walls and squeezes must both stop at the floor.
  for (int decade = 0; decade < 10; ++decade) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      levelgen::Rng rng(seed * 131 + decade);
      levelgen::CavePlan plan;
      plan.people = 3;
      plan.width = levelgen::passageWidth(100);
      plan.depth = levelgen::caveDepth(91 + decade);
      plan.span = 160.0;
      const levelgen::CaveNet net = levelgen::layCave(plan, levelgen::caveStyle(decade), rng);
      ASSERT_FALSE(net.tubes.empty());
      for (const auto& t : net.tubes)
        EXPECT_GE(2.0 * t.r, levelgen::kMinPassage - 1e-9) << "decade " << decade;
    }
  }
}

// A crowd waits inside its rooms even where one long gallery leaves them short: an astronaut
// past a room's end stands on no floor, or on the floor of the way out.
TEST(LevelgenCaves, ACrowdStandsInsideItsRooms) {
  int rooms = 0;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    levelgen::Rng rng(seed * 977);
    levelgen::CavePlan plan;
    plan.people = 11;
    plan.width = levelgen::passageWidth(100);
    plan.depth = levelgen::caveDepth(100);
    plan.span = 240.0;
    plan.spread = true;
    plan.maxTiers = 1;
    plan.sink = 0.0;
    const levelgen::CaveNet net = levelgen::layCave(plan, levelgen::caveStyle(9), rng);
    rooms += static_cast<int>(net.rooms.size());
    for (const auto& p : net.people) {
      bool inside = false;
      for (const auto& r : net.rooms)
        inside = inside || (p.x >= r.x0 && p.x <= r.x1 && std::abs(p.y - r.y0) < 1.0);
      EXPECT_TRUE(inside) << "seed " << seed << " astronaut at " << p.x << " " << p.y;
    }
  }
  EXPECT_GT(rooms, 24);
}

}  // namespace
