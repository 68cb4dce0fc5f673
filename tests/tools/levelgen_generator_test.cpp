// The generator's levels: no broken rock and no cannon aimed into it, on a few levels made here,
// as the generator's own measures and the level check find them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/level.h"
#include "game/levels.h"
#include "levelgen/cannon_spots.h"
#include "levelgen/generator.h"
#include "levelgen/rock_cleanup.h"
#include "levelkit/rock_faults.h"
#include "levelkit/traits.h"

namespace {

TEST(LevelgenGenerator, LevelsHaveSoundRockAndClearCannons) {
  std::vector<int> stranded(levelkit::kLevels);
  for (int n = 1; n <= levelkit::kLevels; ++n) stranded[n - 1] = levelgen::strandedCount(n);
  // A level of several worlds with cannons, each from the first of a few seeds that makes one.
  int cannons = 0;
  for (const int n : {24, 33, 61, 96}) {
    SCOPED_TRACE("level " + std::to_string(n));
    const core::ShipSpec ship = levelkit::scheduledShip(n, stranded);
    std::string text, why;
    bool made = false;
    for (std::uint32_t seed = 1000u * n + 1; seed <= 1000u * n + 6 && !made; ++seed)
      made = levelgen::generate(n, seed, ship, &text, &why);
    ASSERT_TRUE(made) << why;
    core::LevelData d;
    std::string err;
    ASSERT_TRUE(core::parseLevel(text, &d, &err)) << err;
    for (const auto& l : d.loops)
      EXPECT_GE(std::abs(levelkit::signedArea(l)), levelgen::kMinRockArea)
          << "at " << l[0].x << " " << l[0].y;
    for (const auto& t :
         levelgen::thinRock(d.loops, levelgen::kMinRockWidth, d.boundsLeft, d.boundsRight))
      ADD_FAILURE() << "thin rock at " << t.at.x << " " << t.at.y;
    const game::Site site = game::siteFromLevel(d);
    for (const auto& c : d.cannons) {
      EXPECT_TRUE(levelgen::cannonClear(site, c.pos, c.angle))
          << "cannon at " << c.pos.x << " " << c.pos.y << " aimed " << c.angle;
    }
    // And as the level check weighs them.
    for (const std::string& e : levelkit::rockFaults(text, d, site).all()) ADD_FAILURE() << e;
    cannons += static_cast<int>(d.cannons.size());
  }
  EXPECT_GT(cannons, 0);
}

}  // namespace
