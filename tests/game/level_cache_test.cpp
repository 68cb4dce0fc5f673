// The built-in levels: a hundred of them, clamped numbers, one site each, worlds and spare ships.
#include "game/level_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "core/world.h"
#include "game/bounty.h"
#include "game/levels.h"

namespace {

TEST(LevelCache, CountsOneHundredLevels) {
  EXPECT_EQ(game::levelCount(), 100);
}

TEST(LevelCache, ClampsLevelNumbers) {
  // Addresses are compared, so a clamped number must give the cached site itself and not an equal
  // copy.
  EXPECT_EQ(&game::level(0), &game::level(1));
  EXPECT_EQ(&game::level(-5), &game::level(1));
  EXPECT_EQ(&game::level(101), &game::level(100));
  EXPECT_EQ(&game::level(1000), &game::level(100));
}

TEST(LevelCache, SecondRequestReturnsTheSameSite) {
  const game::Site& a = game::level(37);
  const game::Site& b = game::level(37);
  EXPECT_EQ(&a, &b);
}

TEST(LevelCache, EveryLevelIsItsDecadesWorldWithTheBase) {
  for (int n = 1; n <= game::levelCount(); ++n) {
    SCOPED_TRACE(n);
    const game::Site& s = game::level(n);
    EXPECT_EQ(s.level, n);  // 0 would be the test field fallback
    // Ten levels share a world: levels 1 to 10 give index 0 and 91 to 100 give index 9. The
    // strings make this a comparison of text, not of pointers.
    EXPECT_EQ(std::string(s.body.name), std::string(core::kWorlds[(n - 1) / 10].name));
    EXPECT_EQ(s.padX0, -9.0);
    EXPECT_EQ(s.padX1, 9.0);
    EXPECT_EQ(s.padY, 0.0);
    EXPECT_EQ(s.shelterX, -25.5);
    EXPECT_FALSE(s.stranded.empty());
    EXPECT_FALSE(s.loot.empty());
  }
}

TEST(LevelCache, SpareShipLootOncePerDecade) {
  for (int n = 1; n <= game::levelCount(); ++n) {
    SCOPED_TRACE(n);
    int spare = 0;
    for (const auto& l : game::level(n).loot) spare += l.kind == game::LootKind::SpareShip ? 1 : 0;
    // The decade index runs from 0 to 9; level 37 asks for decade 3. Checking every level finds a
    // missing spare ship as well as one too many.
    EXPECT_EQ(spare, n == game::shipLootLevel((n - 1) / 10) ? 1 : 0);
  }
}

}  // namespace
