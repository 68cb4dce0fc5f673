// The difficulty table: its factors, clamped indices, the hardcore ship and the damage per level.
#include "game/difficulty.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/flight.h"
#include "game/ship.h"

namespace game {
namespace {

// Checks the difficulty table against numbers written out here, then the functions built on it:
// the lookups by index, the scaling of a ship and the damage factor of a level. The expected
// values are literals, so a change of balance in the table has to be made here as well. The ship
// tests start from baseShip(), so their literals depend on its figures too, not on the factors
// alone.
TEST(Difficulty, FactorTable) {
  const double rows[4][9] = {
      {1, 1, 1, 1, 1, 1, 1, 1, 1},
      {0.8, 0.9, 0.9, 1.35, 0.9, 1.25, 1.25, 0.9, 1.25},
      {0.65, 0.85, 0.85, 1.7, 0.8, 1.5, 1.5, 0.8, 1.5},
      {0.5, 0.8, 0.8, 2, 0.7, 1.8, 1.75, 0.7, 2},
  };
  for (int d = 0; d < 4; ++d) {
    const DifficultyParams& p = difficultyParams(d);
    // The order of these fields has to match the columns of `rows`; after a swap, one factor would
    // be compared with another's value.
    const double got[9] = {p.shieldFactor,  p.fuelFactor,        p.limitsFactor,
                           p.damageFactor,  p.fatalSpeedFactor,  p.enemyDamageFactor,
                           p.enemyHpFactor, p.enemyReloadFactor, p.xpFactor};
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(got[i], rows[d][i]) << d << " " << i;
  }
}

TEST(Difficulty, OutOfRangeIndicesClamp) {
  // Comparing addresses asks for the very same table entry, not just one with equal numbers.
  EXPECT_EQ(&difficultyParams(-1), &difficultyParams(0));
  EXPECT_EQ(&difficultyParams(7), &difficultyParams(3));
  const char* keys[] = {"difficulty.normal", "difficulty.hard", "difficulty.pro",
                        "difficulty.hardcore"};
  for (int d = 0; d < 4; ++d) EXPECT_STREQ(difficultyKey(d), keys[d]);
  EXPECT_STREQ(difficultyKey(-1), "difficulty.normal");
  EXPECT_STREQ(difficultyKey(7), "difficulty.hardcore");
  EXPECT_EQ(applyDifficulty(baseShip(), -1), baseShip());
  EXPECT_EQ(applyDifficulty(baseShip(), 7), applyDifficulty(baseShip(), 3));
}

TEST(Difficulty, HardcoreBaseShip) {
  const core::ShipSpec s = applyDifficulty(baseShip(), 3);
  EXPECT_DOUBLE_EQ(s.maxShield, 50);
  EXPECT_DOUBLE_EQ(s.fuelCapacity, 200);
  EXPECT_DOUBLE_EQ(s.limits.maxDown, 2.8);
  EXPECT_DOUBLE_EQ(s.limits.maxSide, 1.6);
  EXPECT_DOUBLE_EQ(s.landingDamage, 40);
  EXPECT_DOUBLE_EQ(s.crashDamageBase, 16);
  EXPECT_DOUBLE_EQ(s.crashDamagePerSpeed, 22);
  EXPECT_DOUBLE_EQ(s.fatalSpeed, 6.3);
  // Everything else is carried over.
  core::ShipSpec rest = s;
  // Putting the scaled fields back and comparing whole specs reveals a change to a field that the
  // difficulty should leave alone.
  rest.maxShield = baseShip().maxShield;
  rest.fuelCapacity = baseShip().fuelCapacity;
  rest.limits = baseShip().limits;
  rest.landingDamage = baseShip().landingDamage;
  rest.crashDamageBase = baseShip().crashDamageBase;
  rest.crashDamagePerSpeed = baseShip().crashDamagePerSpeed;
  rest.fatalSpeed = baseShip().fatalSpeed;
  EXPECT_EQ(rest, baseShip());
}

TEST(Difficulty, LevelRaisesTheDamage) {
  const core::ShipSpec s = applyDifficulty(baseShip(), 3, 100);
  // Level 100 multiplies the hardcore damage by 1.5: 40 becomes 60, 16 becomes 24 and 22 becomes
  // 33, while the shield stays at 50.
  EXPECT_DOUBLE_EQ(s.landingDamage, 60);
  EXPECT_DOUBLE_EQ(s.crashDamageBase, 24);
  EXPECT_DOUBLE_EQ(s.crashDamagePerSpeed, 33);
  EXPECT_DOUBLE_EQ(s.maxShield, 50);
  for (int d = 0; d < 4; ++d)
    EXPECT_EQ(applyDifficulty(baseShip(), d, 1), applyDifficulty(baseShip(), d));
}

TEST(Difficulty, LevelDamageFactor) {
  EXPECT_DOUBLE_EQ(levelDamageFactor(0), 1.0);
  EXPECT_DOUBLE_EQ(levelDamageFactor(1), 1.0);
  // The factor rises in a straight line from 1 at level 1 to 1.5 at level 100, so level 50 gives 1
  // + 0.5 * 49 / 99.
  EXPECT_NEAR(levelDamageFactor(50), 1.2474747, 1e-6);
  EXPECT_DOUBLE_EQ(levelDamageFactor(100), 1.5);
  EXPECT_DOUBLE_EQ(levelDamageFactor(250), 1.5);
  // Taking 1 from INT_MIN would overflow, so the level has to be clamped before such a step.
  EXPECT_DOUBLE_EQ(levelDamageFactor(INT_MIN), 1.0);
}

}  // namespace
}  // namespace game
