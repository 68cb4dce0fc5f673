// The fight's rule tables: per-world parameters, kill XP, the gear stages and crystal credits.
#include "game/combat_tables.h"

#include <gtest/gtest.h>

#include "core/world.h"
#include "game/combat.h"

namespace {

using game::combatParams;

// Row 0 gives the base values, and the others change linearly with the row. Cannon damage grows by
// 0.8 a row, so row 9 has 10 + 7.2 = 17.2, while shot speed grows by 5 percent of its base, giving
// 9 × 1.45 = 13.05.
TEST(CombatParams, FirstAndLastWorld) {
  const game::CombatParams moon = combatParams(core::kWorlds[0]);
  EXPECT_DOUBLE_EQ(moon.shotSpeed, 9);
  EXPECT_DOUBLE_EQ(moon.shellSpeed, 12);
  EXPECT_DOUBLE_EQ(moon.aimTime, 0.95);
  EXPECT_DOUBLE_EQ(moon.cannonDamage, 10);
  EXPECT_DOUBLE_EQ(moon.tankDamage, 13);
  EXPECT_DOUBLE_EQ(moon.droneDamage, 8);
  EXPECT_DOUBLE_EQ(moon.soldierDamage, 11);
  EXPECT_DOUBLE_EQ(moon.missileDamage, 14);
  EXPECT_DOUBLE_EQ(moon.flakDamage, 5);

  const game::CombatParams io = combatParams(core::kWorlds[9]);
  // Ties the expected numbers to the world they belong to, so a reordered table shows up here
  // first.
  EXPECT_STREQ(core::kWorlds[9].name, "io");
  EXPECT_DOUBLE_EQ(io.shotSpeed, 13.05);
  EXPECT_DOUBLE_EQ(io.shellSpeed, 15.6);
  // Aiming shortens by 0.025 s a row: 0.95 - 9 × 0.025 = 0.725.
  EXPECT_DOUBLE_EQ(io.aimTime, 0.725);  // the 0.7 floor is not reached yet
  EXPECT_DOUBLE_EQ(io.cannonDamage, 17.2);
  EXPECT_DOUBLE_EQ(io.tankDamage, 21.1);
  EXPECT_DOUBLE_EQ(io.droneDamage, 13.4);
  EXPECT_DOUBLE_EQ(io.soldierDamage, 17.3);
  EXPECT_DOUBLE_EQ(io.missileDamage, 21.2);
  EXPECT_DOUBLE_EQ(io.flakDamage, 8.6);
}

TEST(CombatParams, FixedValuesDoNotGrow) {
  // Running through the whole table catches a value that starts to depend on the row by mistake.
  for (const core::WorldBody& body : core::kWorlds) {
    const game::CombatParams p = combatParams(body);
    EXPECT_DOUBLE_EQ(p.ramDamage, 25);
    EXPECT_DOUBLE_EQ(p.cannonRange, 38);
    EXPECT_DOUBLE_EQ(p.tankRange, 32);
    EXPECT_DOUBLE_EQ(p.droneRange, 26);
    EXPECT_DOUBLE_EQ(p.tankReload, 3.6);
    EXPECT_DOUBLE_EQ(p.droneReload, 3);
    EXPECT_DOUBLE_EQ(p.cannonHalfFov, 75);
    EXPECT_DOUBLE_EQ(p.soldierShotSpeed, 9);
    EXPECT_DOUBLE_EQ(p.soldierRange, 30);
    EXPECT_DOUBLE_EQ(p.soldierReload, 4.5);
    EXPECT_DOUBLE_EQ(p.missileSpeed, 7);
    EXPECT_DOUBLE_EQ(p.missileTurnRate, 1);
    EXPECT_DOUBLE_EQ(p.launcherRange, 45);
    EXPECT_DOUBLE_EQ(p.launcherReload, 6);
    EXPECT_DOUBLE_EQ(p.flakShotSpeed, 15);
    EXPECT_DOUBLE_EQ(p.flakRange, 40);
    EXPECT_DOUBLE_EQ(p.flakReload, 3.6);
  }
}

TEST(CombatParams, WorldIsFoundByNameNotByAddress) {
  // A copy of the titan row with its own string still finds row 6.
  static const char kTitan[] = "titan";
  // The array has its own address, so a lookup that compared pointers would miss it and return the
  // base values.
  const core::WorldBody titan{kTitan, 1.354, 5.3};
  EXPECT_DOUBLE_EQ(combatParams(titan).cannonDamage, 10 + 0.8 * 6);

  // A name that is not in the table falls back to row 0 and is not an error. The null name below
  // takes the same path, so the lookup must test for null before comparing strings.
  const core::WorldBody unknown{"Moon", 3, 0};  // case matters
  EXPECT_DOUBLE_EQ(combatParams(unknown).cannonDamage, 10);
  const core::WorldBody unnamed{nullptr, 3, 0};
  EXPECT_DOUBLE_EQ(combatParams(unnamed).shotSpeed, 9);
}

TEST(CombatTables, KillXp) {
  using game::EnemyType;
  EXPECT_EQ(game::killXp(static_cast<int>(EnemyType::Cannon)), 20);
  EXPECT_EQ(game::killXp(static_cast<int>(EnemyType::Tank)), 45);
  EXPECT_EQ(game::killXp(static_cast<int>(EnemyType::Drone)), 30);
  EXPECT_EQ(game::killXp(static_cast<int>(EnemyType::Soldier)), 15);
  EXPECT_EQ(game::killXp(static_cast<int>(EnemyType::Launcher)), 35);
  EXPECT_EQ(game::killXp(static_cast<int>(EnemyType::Flak)), 40);
  // -1 and 6 lie just outside the six kinds. They must give 0 and not read past the table.
  EXPECT_EQ(game::killXp(-1), 0);
  EXPECT_EQ(game::killXp(6), 0);
}

// Expected values for one stage. The last two columns are the arm's reach without and with the
// magnet, which adds 1.5 at each stage listed.
struct StageRow {
  int stage;
  double laserDamage, laserEnergyMax, gunRate, gunDamage, missileCooldown;
  int missileSalvo;
  double reach, reachMagnet;
};

TEST(CombatTables, StageTables) {
  const StageRow rows[] = {
      {-3, 1, 100, 0, 0.25, 4.5, 1, 3, 4.5},   {0, 1, 100, 0, 0.25, 4.5, 1, 3, 4.5},
      {1, 1, 100, 7, 0.25, 4.5, 1, 3, 4.5},    {2, 1.5, 100, 9, 0.3, 3.5, 1, 4.2, 5.7},
      {3, 2, 150, 12, 0.4, 2.6, 2, 5.4, 6.9},  {4, 2, 150, 12, 0.4, 2.6, 2, 5.4, 6.9},
      {99, 2, 150, 12, 0.4, 2.6, 2, 5.4, 6.9},
  };
  // Stages are clamped to 0 to 3: -3 gives the same as 0, while 4 and 99 give the same as 3.
  // Stages 0 and 1 differ in the gun rate alone, where 0 means that there is no gun to fire.
  for (const StageRow& r : rows) {
    SCOPED_TRACE(r.stage);
    EXPECT_DOUBLE_EQ(game::laserDamage(r.stage), r.laserDamage);
    EXPECT_DOUBLE_EQ(game::laserEnergyMax(r.stage), r.laserEnergyMax);
    EXPECT_DOUBLE_EQ(game::gunRate(r.stage), r.gunRate);
    EXPECT_DOUBLE_EQ(game::gunDamage(r.stage), r.gunDamage);
    EXPECT_DOUBLE_EQ(game::missileCooldown(r.stage), r.missileCooldown);
    EXPECT_EQ(game::missileSalvo(r.stage), r.missileSalvo);
    EXPECT_DOUBLE_EQ(game::armReach(r.stage, false), r.reach);
    EXPECT_DOUBLE_EQ(game::armReach(r.stage, true), r.reachMagnet);
  }
  EXPECT_DOUBLE_EQ(game::armCatch(false), 0.9);
  EXPECT_DOUBLE_EQ(game::armCatch(true), 2);
  EXPECT_DOUBLE_EQ(game::minerMineTime(), 1.5);
}

TEST(CombatTables, CrystalCredits) {
  EXPECT_EQ(game::crystalCredits(core::kWorlds[0], 0), 0);
  // The first factor is 4 plus the world's row: 4 for row 0, 6 for row 2 and 13 for row 9.
  EXPECT_EQ(game::crystalCredits(core::kWorlds[0], 1), 4);
  EXPECT_EQ(game::crystalCredits(core::kWorlds[9], 4), 46);  // 13 * 3.5 = 45.5 rounds up
  // Results round to the nearest whole credit, with halves going up. Cutting off the fraction
  // would give 9 here and 45 above.
  EXPECT_EQ(game::crystalCredits(core::kWorlds[2], 2), 10);  // 6 * 1.6 = 9.6
}

}  // namespace
