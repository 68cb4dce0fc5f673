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

}  // namespace
