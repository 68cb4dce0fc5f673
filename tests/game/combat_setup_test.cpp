// The fight's start: enemies in kind order, what the progress removes, restarts, calming down.
#include <gtest/gtest.h>

#include <cmath>

#include "combat_fixture.h"
#include "game/combat.h"
#include "game/records.h"

namespace {

using combat_test::addBox;
using combat_test::flatSite;
using core::Vec2;
using game::Combat;
using game::Enemy;
using game::EnemyType;

// One enemy of every kind (two tanks and two soldiers), crates, loot and crystals.
game::Site busySite() {
  // Each kind goes into its own list, and init turns them into enemies at indices 0 (cannon), 1-2
  // (tanks), 3 (drone), 4-5 (soldiers) and 6 (launcher). The tests below address enemies by these
  // indices, so adding an entry here shifts them.
  game::Site site = flatSite(0);
  site.cannons.push_back({{-40, 0}, 60, 2.5, 0.4});
  site.tanks.push_back({-30, -10, 0, 3});
  site.tanks.push_back({10, 30, 0, 2});
  site.drones.push_back({{0, 20}, {8, 4}, 2});
  site.soldiers.push_back({40, 50, 1});
  site.soldiers.push_back({60, 64, 1});
  site.launchers.push_back({{-60, 0}, 3});
  site.crates.push_back({{5, 0}, 1, 30});
  site.crates.push_back({{7, 0}, 2, 40});
  site.loot.push_back({{0, 5}, core::LootKind::Fuel});
  site.loot.push_back({{9, 5}, core::LootKind::SpareShip});
  // Three decorations make 0 to 2 the valid indices for the mined list.
  site.decos.push_back({0, {1, 0}, 90, 1});
  site.decos.push_back({1, {2, 0}, 90, 1});
  site.decos.push_back({0, {3, 0}, 90, 1});
  return site;
}

TEST(CombatInit, EnemiesInKindOrderWithIds) {
  const game::Site site = busySite();
  Combat c = combat_test::initCombat(site);
  ASSERT_EQ(c.enemies.size(), 7u);
  // An id is a block of 100 per kind plus the index within that kind's list, so the second tank is
  // 100 + 1. Progress stores these ids, so a change in numbering would make saved games remove the
  // wrong enemies.
  const int ids[] = {0, 100, 101, 200, 300, 301, 400};
  const EnemyType types[] = {EnemyType::Cannon,  EnemyType::Tank,    EnemyType::Tank,
                             EnemyType::Drone,   EnemyType::Soldier, EnemyType::Soldier,
                             EnemyType::Launcher};
  for (std::size_t i = 0; i < c.enemies.size(); ++i) {
    EXPECT_EQ(c.enemies[i].id, ids[i]);
    EXPECT_EQ(c.enemies[i].type, types[i]);
    EXPECT_TRUE(c.enemies[i].alive);
    EXPECT_DOUBLE_EQ(c.enemies[i].hp, c.enemies[i].maxHp);
  }

  const Enemy& cannon = c.enemies[0];
  EXPECT_DOUBLE_EQ(cannon.barrelAngle, 60);
  // The barrel angle is in degrees and the aim is a unit vector: cos 60° = 0.5, with a tolerance
  // for the conversion to radians.
  EXPECT_NEAR(cannon.aim.x, 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(cannon.reloadTimer, 0.4);  // the level's delay
  EXPECT_DOUBLE_EQ(cannon.x0, 2.5);           // the level's reload
  EXPECT_DOUBLE_EQ(cannon.hp, 6);

  // Tanks and soldiers alternate their first direction; later ones start later.
  EXPECT_EQ(c.enemies[1].dir, 1);
  EXPECT_EQ(c.enemies[2].dir, -1);
  EXPECT_EQ(c.enemies[4].dir, 1);
  EXPECT_EQ(c.enemies[5].dir, -1);
  EXPECT_DOUBLE_EQ(c.enemies[1].reloadTimer, 1);
  // Within a kind the first shot is staggered by index: tanks by 0.7 s (1, then 1.7), soldiers by
  // 0.9 s (2, then 2.9).
  EXPECT_DOUBLE_EQ(c.enemies[2].reloadTimer, 1.7);
  EXPECT_DOUBLE_EQ(c.enemies[4].reloadTimer, 2);
  EXPECT_DOUBLE_EQ(c.enemies[5].reloadTimer, 2.9);
  EXPECT_DOUBLE_EQ(c.enemies[6].reloadTimer, 3);
  // A tank starts in the middle of its range: -30 to -10 gives x -20.
  EXPECT_EQ(c.enemies[1].pos, (Vec2{-20, 0}));
  // Tank hit points are three times the last field of its site entry: 3 gives 9, and 2 gives 6 for
  // the other tank.
  EXPECT_DOUBLE_EQ(c.enemies[1].hp, 9);
  EXPECT_DOUBLE_EQ(c.enemies[2].hp, 6);

  const Enemy& drone = c.enemies[3];
  // The position is centre plus radii times (cos, sin) of the phase, so phase 0 puts the drone at
  // x 0 + 8 and leaves y at 20.
  EXPECT_EQ(drone.pos, (Vec2{8, 20}));  // phase 0 for the first drone
  EXPECT_DOUBLE_EQ(drone.reloadTimer, 1.5);
  EXPECT_EQ(drone.radii, (Vec2{8, 4}));

  // Soldiers stand on the ground found below their column.
  EXPECT_EQ(c.enemies[4].pos, (Vec2{45, 0}));
  EXPECT_EQ(c.enemies[6].aim, (Vec2{0.6, 0.8}));
}

TEST(CombatInit, SecondDroneStartsFurtherRound) {
  game::Site site = flatSite(0);
  site.drones.push_back({{0, 20}, {6, 3}, 2});
  site.drones.push_back({{0, 20}, {6, 3}, 2});
  Combat c = combat_test::initCombat(site);
  // The second drone differs from the first by 1.3 rad of phase and 0.5 s of reload (1.5, then 2),
  // so two drones with the same orbit neither overlap nor fire together.
  EXPECT_DOUBLE_EQ(c.enemies[1].phase, 1.3);
  EXPECT_DOUBLE_EQ(c.enemies[1].pos.x, 6 * std::cos(1.3));
  EXPECT_DOUBLE_EQ(c.enemies[1].pos.y, 20 + 3 * std::sin(1.3));
  EXPECT_DOUBLE_EQ(c.enemies[1].reloadTimer, 2);
}

TEST(CombatInit, SoldierWithoutGroundStandsAtZero) {
  game::Site site = flatSite(0);
  // The first soldier's column is the middle of 400 to 410. The box top at -450 is not found from
  // there, so the height falls back to 0 and not to -450.
  addBox(site, {400, -500}, {410, -450});  // far below the probe's reach
  site.soldiers.push_back({400, 410, 1});
  site.soldiers.push_back({-5, 5, 1});
  // The second soldier's column is x 0, where the box top at 7 lies above the flat ground at 0.
  // The highest surface must win, or he would stand inside the rock.
  addBox(site, {-10, 0}, {10, 7});  // a raised step under the second
  Combat c = combat_test::initCombat(site);
  EXPECT_DOUBLE_EQ(c.enemies[0].pos.y, 0);
  EXPECT_DOUBLE_EQ(c.enemies[1].pos.y, 7);
}

TEST(CombatInit, FlakOnlyWithOutpostOnTheBaseSide) {
  struct Case {
    bool hasOutpost;
    Vec2 outpost;
    Vec2 flak;
    double aimX;
  };
  // The flak sits 18.6 m to the side of the outpost and 7.2 m above it: 100 - 18.6 = 81.4, and 5 +
  // 7.2 = 12.2. An outpost at negative x gets it on the right, others, including x 0, on the left.
  // The aim is (±0.5, 1) normalised and leans away from the outpost.
  const Case cases[] = {
      {false, {0, 0}, {0, 0}, 0},
      {true, {100, 5}, {81.4, 12.2}, -0.5 / std::sqrt(1.25)},
      {true, {0, 5}, {-18.6, 12.2}, -0.5 / std::sqrt(1.25)},
      {true, {-100, 5}, {-81.4, 12.2}, 0.5 / std::sqrt(1.25)},
  };
  for (const Case& k : cases) {
    game::Site site = flatSite(0);
    site.hasOutpost = k.hasOutpost;
    site.outpost = k.outpost;
    Combat c = combat_test::initCombat(site);
    if (!k.hasOutpost) {
      EXPECT_TRUE(c.enemies.empty());
      continue;
    }
    ASSERT_EQ(c.enemies.size(), 1u);
    const Enemy& flak = c.enemies[0];
    EXPECT_EQ(flak.type, EnemyType::Flak);
    EXPECT_EQ(flak.id, 500);
    EXPECT_NEAR(flak.pos.x, k.flak.x, 1e-9);
    EXPECT_NEAR(flak.pos.y, k.flak.y, 1e-9);
    EXPECT_NEAR(flak.aim.x, k.aimX, 1e-12);
    EXPECT_NEAR(flak.aim.y, 1 / std::sqrt(1.25), 1e-12);
    EXPECT_DOUBLE_EQ(flak.hp, 6);
    EXPECT_DOUBLE_EQ(flak.reloadTimer, 2.5);
    EXPECT_TRUE(flak.guard);
  }
}

TEST(CombatInit, SkipsWhatTheProgressRemembers) {
  game::Site site = busySite();
  site.level = 12;
  site.hasOutpost = true;
  site.outpost = {-20, 0};  // guards: tanks, drone, cannon at -40 ... and the flak

  game::Progress progress;
  progress.down[12] = {0, 101, 500};
  progress.crates[12] = {1};
  progress.mined[12] = {2, 3, -1, 99};  // indices outside the decorations are ignored
  progress.loot[12] = {0};
  progress.down[13] = {100};  // another level's memories do not matter

  Combat c;
  // init takes the lists of one level, in the order down, crates, mined, loot. The lists have
  // similar contents, so swapping two arguments would mark the wrong things as gone.
  c.init(site, progress.down[12], progress.crates[12], progress.mined[12], progress.loot[12]);

  // Seven enemies plus the flak. Remembered ones stay in the list with alive false, which keeps
  // indices stable and lets the guard total count them.
  ASSERT_EQ(c.enemies.size(), 8u);
  for (const Enemy& e : c.enemies) {
    const bool remembered = e.id == 0 || e.id == 101 || e.id == 500;
    EXPECT_EQ(e.alive, !remembered) << e.id;
  }
  ASSERT_EQ(c.crates.size(), 2u);
  EXPECT_FALSE(c.crates[0].opened);
  EXPECT_TRUE(c.crates[1].opened);
  EXPECT_EQ(c.crates[1].id, 1);
  EXPECT_EQ(c.crates[1].kind, 2);
  EXPECT_EQ(c.crates[1].amount, 40);
  // mined holds one 0 or 1 flag per decoration, so its size follows the site and not the
  // remembered list. Index 3 is the first one past the end.
  ASSERT_EQ(c.mined.size(), 3u);
  EXPECT_EQ(c.mined[0], 0);
  EXPECT_EQ(c.mined[1], 0);
  EXPECT_EQ(c.mined[2], 1);
  ASSERT_EQ(c.loot.size(), 2u);
  EXPECT_TRUE(c.loot[0].taken);
  EXPECT_FALSE(c.loot[1].taken);
  EXPECT_EQ(c.loot[1].kind, core::LootKind::SpareShip);

  // Dead guards still count in the total, not among those left.
  int guards = 0, living = 0;
  for (const Enemy& e : c.enemies) {
    guards += e.guard;
    living += e.guard && e.alive;
  }
  EXPECT_EQ(c.guardsTotal(), guards);
  EXPECT_EQ(c.guardsLeft(), living);
  // The strict comparison holds because the remembered cannon and flak are both guards.
  EXPECT_LT(c.guardsLeft(), c.guardsTotal());
  EXPECT_TRUE(c.enemies[0].guard);  // the destroyed cannon at x -40
}

TEST(CombatInit, HardcoreHitPoints) {
  game::Site site = flatSite(0);
  site.cannons.push_back({});
  site.tanks.push_back({-5, 5, 0, 3});
  site.soldiers.push_back({20, 22, 1});
  site.hasOutpost = true;
  site.outpost = {100, 0};
  // Difficulty 3 multiplies hit points by 1.75: 6 becomes 10.5, 9 becomes 15.75 and 3 becomes
  // 5.25. The order is cannon, tank, soldier, flak, as absent kinds leave no gap in the list.
  const double expected[] = {10.5, 15.75, 5.25, 10.5};
  const double normal[] = {6, 9, 3, 6};
  Combat hard = combat_test::initCombat(site, 3);
  Combat easy = combat_test::initCombat(site, 0);
  ASSERT_EQ(hard.enemies.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(hard.enemies[i].hp, expected[i]);
    EXPECT_DOUBLE_EQ(hard.enemies[i].maxHp, expected[i]);
    EXPECT_DOUBLE_EQ(easy.enemies[i].hp, normal[i]);
  }
}

TEST(CombatInit, RestartResetsTheFlightButKeepsLooks) {
  game::Site site = busySite();
  Combat c = combat_test::initCombat(site);
  // From here on, fields are moved off their starting values, so that after the second init a
  // reset field can be told from a kept one.
  c.projectiles.push_back({});
  c.ownShots.push_back({});
  c.cargo.push_back(0);
  c.minerOut = true;
  c.minerTarget = 2;
  c.armLength = 2;
  c.grabbedCrate = 1;
  c.grabbedKind = 7;
  c.laserEnergy = 3;
  c.time = 50;
  c.facing = -1;
  c.gunRounds = 33;
  c.laserAngle = 1;
  c.enemies[0].alive = false;

  // The same object is initialised again. Empty lists mean nothing is remembered, so the cannon
  // marked dead above must come back.
  c.init(site, {}, {}, {}, {});
  EXPECT_TRUE(c.projectiles.empty());
  EXPECT_TRUE(c.ownShots.empty());
  EXPECT_TRUE(c.cargo.empty());
  EXPECT_FALSE(c.minerOut);
  EXPECT_EQ(c.minerTarget, -1);
  EXPECT_EQ(c.armLength, 0);
  EXPECT_EQ(c.grabbedCrate, -1);
  EXPECT_EQ(c.laserEnergy, 100);
  EXPECT_EQ(c.time, 0);
  EXPECT_TRUE(c.enemies[0].alive);
  // Kept across restarts.
  EXPECT_EQ(c.grabbedKind, 7);
  EXPECT_EQ(c.facing, -1);
  EXPECT_EQ(c.gunRounds, 33);
  EXPECT_EQ(c.laserAngle, 1);
}

TEST(CombatCalmDown, ClearsShotsPausesEnemiesDropsCrate) {
  game::Site site = busySite();
  Combat c = combat_test::initCombat(site);
  c.projectiles.push_back({});
  c.ownShots.push_back({});
  c.enemies[0].reloadTimer = 0.5;
  c.enemies[0].charge = 0.7;
  c.enemies[6].reloadTimer = 5;
  c.armLength = 1.2;
  c.grabbedCrate = 0;
  c.crates[0].opened = true;

  c.calmDown();
  EXPECT_TRUE(c.projectiles.empty());
  EXPECT_TRUE(c.ownShots.empty());
  // Calming raises a reload timer to at least 2 s: 0.5 becomes 2, while the launcher's 5 below is
  // left alone. Setting it to 2 outright would make the launcher fire sooner.
  EXPECT_EQ(c.enemies[0].reloadTimer, 2);
  EXPECT_EQ(c.enemies[0].charge, 0);
  EXPECT_EQ(c.enemies[6].reloadTimer, 5);
  EXPECT_EQ(c.armLength, 0);
  EXPECT_EQ(c.grabbedCrate, -1);
  // Dropping the crate frees the arm but does not close the crate again.
  EXPECT_TRUE(c.crates[0].opened);
}

}  // namespace
