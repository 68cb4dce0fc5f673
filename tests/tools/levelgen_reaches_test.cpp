// Reaches: galleries that run on from a system's outer chamber, as far as the level lets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "levelgen/caves.h"
#include "levelgen/reaches.h"

namespace {

// An outer chamber at x 100 whose reach runs towards smaller x.
levelgen::GalleryEnd endAt100() {
  levelgen::GalleryEnd e;
  e.at = {100.0, -80.0};
  e.half = 20.0;
  e.r = 5.0;
  e.out = -1;
  return e;
}

// The farthest x any of the reach's air comes to on its side, in x towards e.out.
double farthest(const levelgen::Reach& r, int out) {
  double x = out > 0 ? -1e9 : 1e9;
  for (const auto& t : r.tubes) {
    for (const core::Vec2 p : {t.a, t.b})
      x = out > 0 ? std::max(x, p.x + t.r) : std::min(x, p.x - t.r);
  }
  for (const auto& b : r.blobs) x = out > 0 ? std::max(x, b.c.x + b.rx) : std::min(x, b.c.x - b.rx);
  return x;
}

TEST(LevelgenReaches, RunOutAsFarAsWantedInOpenRock) {
  for (int decade = 2; decade < 10; ++decade) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
      levelgen::Rng rng(seed * 31 + decade);
      const levelgen::GalleryEnd e = endAt100();
      const levelgen::Reach r = levelgen::reachOut(
          e, levelgen::caveStyle(decade), 150.0, [](core::Vec2, double) { return true; }, rng);
      ASSERT_FALSE(r.tubes.empty()) << "decade " << decade;
      EXPECT_NEAR(r.length, 150.0, levelgen::kMinReach) << "decade " << decade;
      // It starts inside its chamber, so the two are one cave, and leads away from it.
      EXPECT_LT(std::abs(r.tubes.front().a.x - e.at.x), e.half);
      EXPECT_LT(farthest(r, e.out), e.at.x - e.half - 120.0) << "decade " << decade;
      for (const auto& t : r.tubes) {
        EXPECT_GE(2.0 * t.r, levelgen::kMinPassage) << "decade " << decade;
        EXPECT_LE(t.b.x, t.a.x) << "a reach never turns back";
      }
    }
  }
}

TEST(LevelgenReaches, StopWhereTheLevelHasNoRoom) {
  // The level has room only down to x 0: nothing of the reach may be asked past it, and its air
  // ends short of it by no more than the last piece's radius.
  levelgen::Rng rng(7);
  const levelgen::GalleryEnd e = endAt100();
  double asked = 1e9;
  const auto room = [&](core::Vec2 p, double r) {
    asked = std::min(asked, p.x - r);
    return p.x - r >= 0.0;
  };
  const levelgen::Reach r = levelgen::reachOut(e, levelgen::caveStyle(5), 300.0, room, rng);
  ASSERT_FALSE(r.tubes.empty());
  EXPECT_LT(r.length, 100.0);
  EXPECT_GE(farthest(r, e.out), -1e-9);
  EXPECT_LT(asked, 0.0) << "the reach went on without asking";
}

TEST(LevelgenReaches, TooShortAReachIsNoneAtAll) {
  levelgen::Rng rng(3);
  const levelgen::GalleryEnd e = endAt100();
  // Room for barely a piece past the chamber.
  const auto room = [&](core::Vec2 p, double r) { return p.x - r >= e.at.x - e.half - 30.0; };
  const levelgen::Reach r = levelgen::reachOut(e, levelgen::caveStyle(3), 200.0, room, rng);
  EXPECT_TRUE(r.tubes.empty());
  EXPECT_TRUE(r.blobs.empty());
  EXPECT_EQ(r.length, 0.0);
}

}  // namespace
