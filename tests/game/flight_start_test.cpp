// Starting a flight from the progress: gear, fight, magnet, shield and respawn.
#include "game/flight_start.h"

#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "game/equipment.h"
#include "game/ship.h"
#include "game/upgrades.h"

namespace {

using core::Vec2;

// Returns a reference, so a test sets a stage by assigning to the call. The enum's value is the
// index into the array.
int& equip(game::Progress& p, game::Equip e) {
  return p.equipment[static_cast<int>(e)];
}
// Works like equip(). The tests also read through it afterwards to see what a start has spent.
int& consumable(game::Progress& p, game::Consumable c) {
  return p.consumables[static_cast<int>(c)];
}

// The flight, the hangar and the level proof fly this one ship: upgrades, then the difficulty,
// with damage growing by level while the shield, the tank and the seats stay as the hangar shows.
TEST(FlightShip, UpgradesThenDifficultyWithDamageGrowingByLevel) {
  game::Progress p;
  p.upgrades[static_cast<int>(game::Upgrade::Shield)] = 2;
  p.upgrades[static_cast<int>(game::Upgrade::Tank)] = 1;
  p.upgrades[static_cast<int>(game::Upgrade::Cabin)] = 1;
  p.difficulty = 1;
  // The yardstick has the upgrades but no difficulty, so the factors 0.8, 0.9 and 1.35 below come
  // from difficulty 1 alone.
  const core::ShipSpec upgraded = game::applyUpgrades(game::baseShip(), p.upgrades);
  const core::ShipSpec first = game::flightShip(p, 1);
  const core::ShipSpec last = game::flightShip(p, 100);
  EXPECT_DOUBLE_EQ(first.maxShield, 0.8 * upgraded.maxShield);
  EXPECT_DOUBLE_EQ(first.fuelCapacity, 0.9 * upgraded.fuelCapacity);
  EXPECT_EQ(first.seats, upgraded.seats);
  EXPECT_GT(upgraded.seats, game::baseShip().seats);
  // Level 1 adds no growth, so this is the bare difficulty factor. At level 100 the growth of 1.5
  // multiplies it: 1.35 * 1.5 = 2.025 times the upgraded damage.
  EXPECT_DOUBLE_EQ(first.landingDamage, 1.35 * upgraded.landingDamage);
  EXPECT_DOUBLE_EQ(last.maxShield, first.maxShield);
  EXPECT_DOUBLE_EQ(last.fuelCapacity, first.fuelCapacity);
  EXPECT_DOUBLE_EQ(last.landingDamage, 1.5 * first.landingDamage);
  EXPECT_DOUBLE_EQ(last.crashDamageBase, 1.5 * first.crashDamageBase);
  // With no upgrades, difficulty 0 and level 1, every step must leave the ship exactly as it was,
  // since the specs are compared for equality.
  EXPECT_EQ(game::flightShip(game::Progress{}, 1), game::baseShip());
}

TEST(GearFromProgress, TakesStagesJammersAndReserveTanks) {
  game::Progress p;
  // Most stages and counts differ from each other, so a value copied into the wrong member shows
  // up. ArmAuto is set and the laser's counterpart is not, which tells the two flags apart.
  equip(p, game::Equip::Laser) = 2;
  equip(p, game::Equip::Arm) = 1;
  equip(p, game::Equip::ArmAuto) = 1;
  equip(p, game::Equip::Gun) = 3;
  equip(p, game::Equip::Missile) = 1;
  equip(p, game::Equip::Miner) = 4;
  consumable(p, game::Consumable::Jammer) = 5;
  consumable(p, game::Consumable::Tank) = 2;
  consumable(p, game::Consumable::Magnet) = 3;
  const game::Gear g = game::gearFromProgress(p);
  EXPECT_EQ(g.laser, 2);
  EXPECT_FALSE(g.laserAuto);
  EXPECT_EQ(g.arm, 1);
  EXPECT_TRUE(g.armAuto);
  EXPECT_EQ(g.gun, 3);
  EXPECT_EQ(g.missile, 1);
  EXPECT_EQ(g.miner, 4);
  EXPECT_EQ(g.jammers, 5);
  EXPECT_EQ(g.tanks, 2);
  // Three magnets in the progress do not set the flag. startCombat() decides whether one is used,
  // because that depends on the site's crates and on the level.
  EXPECT_FALSE(g.magnet);
  // The view starts out practically unbounded, so gear taken from the progress does not limit the
  // fight to a screen.
  EXPECT_LT(g.view.minX, -1e8);
  EXPECT_GT(g.view.maxY, 1e8);
}

TEST(StartCombat, MagnetIsSpentOnlyForAClosedCrateWithAnArm) {
  game::Site site = combat_test::flatSite(0);
  site.crates = {{{30, 0}, 0, 20}};
  // Each row after the first changes one condition of the first, so a failing row names the
  // condition that was missed. Level 0 is the test field.
  struct Case {
    const char* name;
    int level, arm, magnets;
    bool crateOpened;
    bool spends;
  } cases[] = {
      {"closed crate", 3, 1, 2, false, true},        {"no arm", 3, 0, 2, false, false},
      {"no magnet", 3, 1, 0, false, false},          {"test field", 0, 1, 2, false, false},
      {"crate opened before", 3, 1, 2, true, false},
  };
  for (const Case& c : cases) {
    game::Progress p;
    p.difficulty = 2;
    equip(p, game::Equip::Arm) = c.arm;
    consumable(p, game::Consumable::Magnet) = c.magnets;
    // Opened crates are remembered per level by their index; 0 is the site's single crate.
    if (c.crateOpened) p.crates[c.level] = {0};
    game::Combat combat;
    game::Gear gear;
    EXPECT_EQ(game::startCombat(combat, gear, site, p, c.level), c.spends) << c.name;
    EXPECT_EQ(gear.magnet, c.spends) << c.name;
    // A spent magnet leaves the progress at once: 2 becomes 1. In the other rows the count stays
    // at 2, or at 0 where there was none.
    EXPECT_EQ(consumable(p, game::Consumable::Magnet), c.magnets - (c.spends ? 1 : 0)) << c.name;
    EXPECT_EQ(combat.difficulty, 2) << c.name;
    ASSERT_EQ(combat.crates.size(), 1u);
    EXPECT_EQ(combat.crates[0].opened, c.crateOpened) << c.name;
  }
}

TEST(StartCombat, UsesTheLevelsMemoriesWithoutCreatingAny) {
  game::Site site = combat_test::flatSite(0);
  site.cannons.push_back({{40, 0}, 90, 1, 0});
  site.cannons.push_back({{60, 0}, 90, 1, 0});
  game::Progress p;
  // One of the two cannons is remembered as destroyed on level 5, so one enemy must be left alive.
  p.down[5] = {1};
  game::Combat combat;
  game::Gear gear;
  game::startCombat(combat, gear, site, p, 5);
  int alive = 0;
  for (const game::Enemy& e : combat.enemies) alive += e.alive;
  EXPECT_EQ(alive, 1);  // the cannon destroyed on an earlier flight stays down

  // Level 6 has no entry in any of the four maps. Reading them with operator[] would insert empty
  // entries and change the progress merely by starting a flight, so the counts below must stay 0.
  game::startCombat(combat, gear, site, p, 6);
  EXPECT_EQ(p.down.count(6), 0u);
  EXPECT_EQ(p.crates.count(6), 0u);
  EXPECT_EQ(p.mined.count(6), 0u);
  EXPECT_EQ(p.loot.count(6), 0u);
}

// The start value is the full shield less the missing part, with a floor of 1: 130 - 60 = 70,
// while 130 - 130 = 0 and 130 - 500 = -370 both become 1.
TEST(StartShield, CarriesDamageButNeverBelowOne) {
  core::ShipSpec spec;
  spec.maxShield = 130;
  game::Progress p;
  EXPECT_EQ(game::startShield(spec, p), 130);
  p.shieldMissing = 60;
  EXPECT_EQ(game::startShield(spec, p), 70);
  p.shieldMissing = 130;
  EXPECT_EQ(game::startShield(spec, p), 1);
  p.shieldMissing = 500;
  EXPECT_EQ(game::startShield(spec, p), 1);
}

TEST(RespawnShip, BeaconNeedsASafeLandingWithMoreThanHalfATank) {
  game::Site site = combat_test::flatSite(0);
  site.padY = 0;
  game::FlightSim sim;
  sim.site = &site;
  sim.spec = game::baseShip();
  const double cap = sim.spec.fuelCapacity;
  // The expected places come from the same resting helper, so the test does not depend on how high
  // the ship's centre stands above the ground.
  const core::ShipState pad = core::restingOnGround(sim.spec, 0, 0, cap);
  const core::ShipState safe = core::restingOnGround(sim.spec, 80, 0, 0.6 * cap);
  // The first five values describe the remembered landing and the beacon, the last three what the
  // respawn must give. Half a tank is the limit, so 0.6 passes and 0.4 falls back to the pad with
  // a full tank. The point {80, 30} hangs 30 above the ground and is refused as well.
  struct Case {
    const char* name;
    int level, beacon;
    bool hasSafe;
    Vec2 safePos;
    double safeFuel;
    Vec2 pos;
    double fuel;
    int shields;
  } cases[] = {
      {"no beacon", 4, 0, true, safe.pos, 0.6 * cap, pad.pos, cap, 2},
      {"beacon", 4, 1, true, safe.pos, 0.6 * cap, safe.pos, 0.6 * cap, 2},
      {"only 40 per cent", 4, 1, true, safe.pos, 0.4 * cap, pad.pos, cap, 2},
      {"no safe landing", 4, 1, false, safe.pos, 0.6 * cap, pad.pos, cap, 2},
      {"no ground below", 4, 1, true, {80, 30}, 0.6 * cap, pad.pos, cap, 2},
      {"test field", 0, 0, true, safe.pos, 0.6 * cap, pad.pos, cap, 0},
  };
  for (const Case& c : cases) {
    game::Progress p;
    p.upgrades[static_cast<int>(game::Upgrade::Beacon)] = c.beacon;
    // Both emergency shields come aboard on a real level; the test field row expects 0 although
    // the progress holds two.
    consumable(p, game::Consumable::Shield) = 2;
    sim.level = c.level;
    sim.hasSafeLanding = c.hasSafe;
    sim.safePos = c.safePos;
    sim.safeFuel = c.safeFuel;
    const core::ShipState s = game::respawnShip(sim, p);
    EXPECT_NEAR(s.pos.x, c.pos.x, 1e-9) << c.name;
    EXPECT_NEAR(s.pos.y, c.pos.y, 1e-6) << c.name;
    EXPECT_DOUBLE_EQ(s.fuel, c.fuel) << c.name;
    EXPECT_EQ(s.phase, core::FlightPhase::Landed) << c.name;
    EXPECT_EQ(s.emergencyShields, c.shields) << c.name;
    // The shield is full after every respawn, also at the beacon's place, where only the fuel is
    // carried over.
    EXPECT_EQ(s.shield, sim.spec.maxShield) << c.name;
  }
}

}  // namespace
