// Enemies in the fight: sight and firing, hits on the ship, shots, loot, the jammer and the laser.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat_fixture.h"
#include "game/combat.h"

namespace {

using combat_test::addBox;
using combat_test::dronesAt;
using combat_test::kDt;
using combat_test::kPi;
using combat_test::openSite;
using combat_test::shipAt;
using combat_test::toughSpec;
using core::Vec2;
using game::Combat;
using game::CombatEvents;
using game::Enemy;
using game::EnemyType;

struct Flight : combat_test::Flight {
  // Call this after start, which fills the enemy list. It removes the staggered first reloads (3 s
  // for a launcher, for example), which would use up the short runs below.
  void readyAll() {
    for (Enemy& e : combat.enemies) e.reloadTimer = 0;
  }
};

// --- sight and firing limits ---------------------------------------------------------

enum class Kind { Cannon, Tank, Drone, Soldier, Launcher, Flak };

// The two defaulted fields come last so that most rows can omit them. A row that sets the wall has
// to spell out the gravity too.
struct SightCase {
  const char* name;
  Kind setup;
  Vec2 ship;
  bool fires;
  double gravity = 1.62;
  bool wall = false;  // a slab between y 8 and 10 over x -5..5
};

// Ranges and radii of zero width pin the enemy to the origin, so a case's ship position is also
// its offset from the enemy. The flak is the exception, because its place follows from the
// outpost.
void place(game::Site& site, Kind s) {
  switch (s) {
    case Kind::Cannon:
      site.cannons.push_back({{0, 0}, 90, 3, 0});
      break;
    case Kind::Tank:
      site.tanks.push_back({0, 0, 0, 3});
      break;
    case Kind::Drone:
      site.drones.push_back({{0, 0}, {0, 0}, 2});
      break;
    case Kind::Soldier:
      site.soldiers.push_back({0, 0, 1});
      break;
    case Kind::Launcher:
      site.launchers.push_back({{0, 0}, 3});
      break;
    case Kind::Flak:
      site.hasOutpost = true;
      site.outpost = {100, 0};  // flak at (81.4, 7.2), muzzle near (79.9, 10.2)
      break;
  }
}

TEST(CombatEnemies, SightAndFiringLimits) {
  // The cannon points straight up with a 75 degree half arc: (20, 3) lies about 81 degrees off and
  // is refused. At gravity 20 a shell of 12 m/s carries at most 144 / 20 = 7.2 m, far short of a
  // ship 25 m away. The tank's (1.4, 20) appears twice to show that the steep shot is refused
  // under gravity and allowed without it.
  const SightCase cases[] = {
      {"cannon, ship above", Kind::Cannon, {0, 20}, true},
      {"cannon, 60 degrees off its barrel", Kind::Cannon, {10, 8}, true},
      {"cannon, beyond its arc", Kind::Cannon, {20, 3}, false},
      {"cannon, below its arc close by", Kind::Cannon, {4, 0.5}, false},
      {"cannon, just in range", Kind::Cannon, {0, 39.5}, true},
      {"cannon, out of range", Kind::Cannon, {0, 42}, false},
      {"cannon, rock between", Kind::Cannon, {0, 20}, false, 1.62, true},
      {"tank, ship in reach", Kind::Tank, {20, 5}, true},
      {"tank, ship almost straight above", Kind::Tank, {1.4, 20}, false},
      {"tank, shell too slow for gravity", Kind::Tank, {25, 1.25}, false, 20},
      {"tank, zero gravity aims directly", Kind::Tank, {1.4, 20}, true, 0},
      {"drone, in range", Kind::Drone, {0, 20}, true},
      {"drone, out of range", Kind::Drone, {0, 30}, false},
      {"soldier, in range", Kind::Soldier, {10, 10}, true},
      {"soldier, out of range", Kind::Soldier, {0, 40}, false},
      {"launcher, in range", Kind::Launcher, {10, 30}, true},
      {"launcher, out of range", Kind::Launcher, {0, 50}, false},
      {"flak, ship above", Kind::Flak, {70, 30}, true},
      {"flak, ship more than 8 m below", Kind::Flak, {79.9, 1}, false},
  };
  for (const SightCase& k : cases) {
    SCOPED_TRACE(k.name);
    Flight f;
    f.site = openSite();
    f.site.body.gravity = k.gravity;
    if (k.wall) addBox(f.site, {-5, 8}, {5, 10});
    // The site must be complete before start, which builds the enemies from it.
    place(f.site, k.setup);
    f.start(k.ship);
    f.readyAll();
    // Three seconds leave room for turning and for the aiming time of 0.95 s.
    f.run(3);
    if (k.fires) {
      ASSERT_FALSE(f.events.shots.empty());
      EXPECT_FALSE(f.events.charging.empty());
    } else {
      EXPECT_TRUE(f.events.shots.empty());
      // A refused target must not even begin a charge, so the charging report and the charge
      // itself are checked besides the shots.
      EXPECT_TRUE(f.events.charging.empty());
      EXPECT_EQ(f.combat.enemies[0].charge, 0);
    }
  }
}

TEST(CombatEnemies, ShotsCarryTheirKindsNumbers) {
  struct Case {
    Kind setup;
    Vec2 ship;
    double speed, damage, life;
    bool ballistic, bolt, homing;
  };
  const Case cases[] = {
      {Kind::Cannon, {0, 20}, 9, 10, 6, false, false, false},
      {Kind::Tank, {20, 5}, 12, 13, 6, true, false, false},
      {Kind::Drone, {0, 20}, 9, 8, 6, false, false, false},
      {Kind::Soldier, {10, 10}, 9, 11, 4.5, false, true, false},
      {Kind::Launcher, {10, 30}, 7, 14, 7, false, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.setup));
    Flight f;
    f.site = openSite();
    place(f.site, k.setup);
    f.start(k.ship);
    f.readyAll();
    while (f.events.shots.empty() && f.combat.time < 3) f.run(kDt);
    // The loop stops in the very step that fired, so the projectile is seen before it can hit
    // anything. Its 3 s limit ends the loop if nothing fires, and this check then fails.
    ASSERT_EQ(f.combat.projectiles.size(), 1u);
    const game::Projectile& p = f.combat.projectiles[0];
    // The cast works because Kind lists its values in the same order as EnemyType. A new kind must
    // go into the same place in both.
    EXPECT_EQ(p.type, static_cast<EnemyType>(k.setup));
    EXPECT_EQ(f.events.shots[0].type, p.type);
    // A ballistic shell has already been bent by gravity in the step it flew, so its launch speed
    // can no longer be read from the velocity.
    if (!k.ballistic && !k.homing) {
      EXPECT_NEAR(core::length(p.vel), k.speed, 1e-9);
    }
    EXPECT_DOUBLE_EQ(p.damage, k.damage);
    EXPECT_NEAR(p.life, k.life - kDt, 1e-12);  // it already flew this step
    EXPECT_EQ(p.ballistic, k.ballistic);
    EXPECT_EQ(p.bolt, k.bolt);
    EXPECT_EQ(p.homing, k.homing);
  }
}

TEST(CombatEnemies, FlakSalvoIsThreeShellsAndOneShot) {
  Flight f;
  f.site = openSite();
  place(f.site, Kind::Flak);
  f.start({70, 30});
  f.readyAll();
  while (f.events.shots.empty() && f.combat.time < 3) f.run(kDt);
  // A salvo counts as one shot event although it adds three projectiles, so the number of shots
  // and the number of projectiles can differ.
  ASSERT_EQ(f.events.shots.size(), 1u);
  EXPECT_EQ(f.events.shots[0].type, EnemyType::Flak);
  ASSERT_EQ(f.combat.projectiles.size(), 3u);
  const Vec2 aim = f.combat.enemies[0].aim;
  const double a = std::atan2(aim.y, aim.x);
  // Angles in radians relative to the aim, in the order the shells are added: the two outer ones
  // first, the centre one last.
  const double offsets[] = {-0.07, 0.07, 0};
  for (int i = 0; i < 3; ++i) {
    const game::Projectile& p = f.combat.projectiles[i];
    // The remainder folds the difference into -pi to pi. Without it, two nearly equal directions
    // on either side of the atan2 jump would seem a full turn apart.
    EXPECT_NEAR(std::remainder(std::atan2(p.vel.y, p.vel.x) - a, 2 * kPi), offsets[i], 1e-9);
    EXPECT_NEAR(core::length(p.vel), 15, 1e-9);
    EXPECT_DOUBLE_EQ(p.damage, 5);
    EXPECT_NEAR(p.life, 4 - kDt, 1e-12);
  }
  // The reload starts in the firing step and loses nothing to that step.
  EXPECT_NEAR(f.combat.enemies[0].reloadTimer, 3.6, 1e-12);
}

TEST(CombatEnemies, ChargeTimingReloadAndDifficulty) {
  struct Case {
    int difficulty;
    double damage;
    double secondShot;  // aim, reload (scaled), aim again
  };
  // Difficulty 3 scales damage by 1.8 (10 to 18) and reload by 0.7 (3 to 2.1), but leaves the
  // aiming time at 0.95. The second shots are therefore due at 4.9 s and 4.0 s.
  const Case cases[] = {{0, 10, 0.95 + 3 + 0.95}, {3, 18, 0.95 + 2.1 + 0.95}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.difficulty);
    Flight f;
    f.site = openSite();
    f.site.cannons.push_back({{0, 0}, 90, 3, 0});
    f.start({0, 20}, k.difficulty);
    std::vector<double> shotTimes;
    std::size_t seen = 0;
    // Six seconds fit two shots and no third charge: at difficulty 3 the next charge starts at
    // about 4.0 + 2.1 = 6.1 s. A longer run would break the comparison of charging reports with
    // shots below.
    while (f.combat.time < 6) {
      f.run(kDt);
      if (f.events.shots.size() > seen) {
        seen = f.events.shots.size();
        shotTimes.push_back(f.combat.time);
      }
    }
    ASSERT_GE(shotTimes.size(), 2u);
    EXPECT_NEAR(shotTimes[0], 0.95, kDt + 1e-9);
    // Timers end on whole steps, so each wait can overrun a little. The second shot gets two steps
    // of tolerance where the first gets one.
    EXPECT_NEAR(shotTimes[1], k.secondShot, 2 * kDt + 1e-9);
    // One charging report per shot, at the moment the charge leaves 0.
    EXPECT_EQ(f.events.charging.size(), shotTimes.size());
    // The first shot covers at most 20 m at 9 m/s, about 2.2 s, so it lands well before the loop
    // ends.
    ASSERT_FALSE(f.events.hits.empty());
    EXPECT_DOUBLE_EQ(f.events.hits[0].damage, k.damage);
  }
}

TEST(CombatEnemies, ReloadingEnemyTurnsButDoesNotCharge) {
  Flight f;
  f.site = openSite();
  f.site.cannons.push_back({{0, 0}, 90, 3, 2});  // two seconds of delay
  f.start({10, 8});
  f.run(1);
  const Enemy& c = f.combat.enemies[0];
  // The barrel starts straight up with aim.x at 0. A value above 0.5 means it has swung more than
  // 30 degrees toward the ship while still reloading.
  EXPECT_GT(c.aim.x, 0.5);  // turned toward the ship at 1.6 rad/s
  EXPECT_EQ(c.charge, 0);
  EXPECT_TRUE(f.events.charging.empty());

  // Charging, then losing sight drains the charge at 2 per second.
  f.run(1.5);
  const double charged = f.combat.enemies[0].charge;
  // The 2 s delay leaves about half a second of charging out of 2.5 s. That is more than the 0.2
  // drained below, so the drain cannot be cut off at 0.
  EXPECT_GT(charged, 0.4);
  // Moving the ship 100 m up puts it out of range without touching the enemy's state.
  f.ship.pos = {0, 100};
  f.run(0.1);
  EXPECT_NEAR(f.combat.enemies[0].charge, charged - 0.2, 1e-9);
}

TEST(CombatEnemies, TanksPatrolAndSoldiersStandWhileAiming) {
  game::Site site = combat_test::flatSite(0);
  addBox(site, {5, 0}, {40, 0.5});  // a step the tank climbs onto
  site.tanks.push_back({0, 10, 0, 3});
  site.soldiers.push_back({-20, -10, 1});
  Flight f;
  f.site = site;
  f.start({100, 40});  // out of everyone's sight
  f.run(2);
  // The reference is used again after the next run, so the enemy list must not move its elements
  // during a step.
  Enemy& tank = f.combat.enemies[0];
  // 5 + 1.4 × 2 = 7.8.
  EXPECT_NEAR(tank.pos.x, 7.8, 1e-6);  // from 5 at 1.4 m/s
  // At x 7.8 the tank is over the step, so its height follows the ground.
  EXPECT_DOUBLE_EQ(tank.pos.y, 0.5);
  f.run(2);
  EXPECT_EQ(tank.dir, -1);  // turned at the end of its range
  // It reaches 10 after about 3.57 s and drives back for the remaining 0.43 s, which puts it near
  // 9.4.
  EXPECT_GT(tank.pos.x, 9);
  EXPECT_LT(tank.pos.x, 10);
  const Enemy& soldier = f.combat.enemies[1];
  // -15 + 4 × 1 = -11, still short of the range's end at -10, so no turn is involved.
  EXPECT_NEAR(soldier.pos.x, -11, 1e-6);  // from -15 at 1 m/s
}

// --- hits on the ship ------------------------------------------------------------------

TEST(CombatHits, TwoDronesRamInOneStep) {
  Flight f;
  f.site = openSite();
  f.site.drones.push_back({{0, 10}, {1, 1}, 2});
  f.site.drones.push_back({{0, 10}, {1, 1}, 2});
  f.spec = toughSpec(100);
  f.start({0, 10});
  // Less than the ram damage of 25, so the first ram uses up the shield and the hit reports the 20
  // actually taken.
  f.ship.shield = 20;
  f.run(kDt);

  // The first ram destroys the ship; the second still rams (the ship was flying when
  // the step began) but costs nothing more, so only the first is a hit.
  EXPECT_EQ(f.ship.phase, core::FlightPhase::Destroyed);
  EXPECT_TRUE(f.events.shipDestroyed);
  ASSERT_EQ(f.events.hits.size(), 1u);
  EXPECT_DOUBLE_EQ(f.events.hits[0].damage, 20);
  ASSERT_EQ(f.events.downs.size(), 2u);
  for (const CombatEvents::Down& d : f.events.downs) {
    EXPECT_EQ(d.type, EnemyType::Drone);
    // Ramming pays half of the 30 XP that a drone is worth when shot down.
    EXPECT_EQ(d.xp, 15);
  }
  EXPECT_EQ(f.events.downs[0].id, 200);
  EXPECT_EQ(f.events.downs[1].id, 201);
  EXPECT_FALSE(f.combat.enemies[0].alive);
  EXPECT_FALSE(f.combat.enemies[1].alive);
  // Rams kill without the sparks that damage through hurt produces.
  EXPECT_TRUE(f.events.sparks.empty());
  // Each ram pushes the ship 3 m/s away from the drone.
  EXPECT_GT(core::length(f.ship.vel), 3);

  // A wreck is not rammed again and nothing more happens to it.
  f.events.clear();
  f.site.drones.push_back({{0, 10}, {1, 1}, 2});
  // init rebuilds the drones alive but leaves the ship alone, so it is still destroyed when they
  // meet again. Events pile up over runs, which is why they were cleared first.
  f.combat.init(f.site, {}, {}, {}, {});
  f.run(kDt);
  EXPECT_TRUE(f.events.downs.empty());
}

TEST(CombatHits, RamDamageScalesWithDifficulty) {
  Flight f;
  f.site = openSite();
  f.site.drones.push_back({{0, 10}, {1, 1}, 2});
  f.spec = toughSpec(100);
  f.start({0, 10}, 3);
  f.ship.shield = 100;
  f.run(kDt);
  ASSERT_EQ(f.events.hits.size(), 1u);
  EXPECT_DOUBLE_EQ(f.events.hits[0].damage, 45);  // 25 x 1.8
  EXPECT_DOUBLE_EQ(f.ship.shield, 55);
  EXPECT_EQ(f.ship.cause, core::CrashCause::DroneRam);
}

TEST(CombatHits, InvulnerableShipShotButNotRammed) {
  Flight f;
  f.site = openSite();
  f.site.drones.push_back({{0, 10}, {0.5, 0.5}, 2});
  f.start({0, 10});
  f.ship.shield = 50;
  f.ship.invulnerableTime = 10;
  game::Projectile p;
  // The shot is placed within reach of the ship, so it hits in the first step, the same step in
  // which the drone rams.
  p.pos = {1, 10};
  p.damage = 10;
  p.life = 1;
  f.combat.projectiles.push_back(p);
  f.run(kDt);
  ASSERT_EQ(f.events.hits.size(), 1u);  // the shot; the ram reports no hit
  // The position is the shot's own, which tells this hit apart from one by the ram.
  EXPECT_EQ(f.events.hits[0].pos, (Vec2{1, 10}));
  // Invulnerability does not hide the hit: it is reported with damage 0 and the shot is used up,
  // while the shield stays at 50.
  EXPECT_EQ(f.events.hits[0].damage, 0);
  EXPECT_EQ(f.events.downs.size(), 1u);  // the drone still dies
  EXPECT_EQ(f.ship.shield, 50);
  EXPECT_TRUE(f.combat.projectiles.empty());
}

TEST(CombatHits, EnemyShotHitsShip) {
  Flight f;
  f.site = openSite();
  f.spec = toughSpec(100);
  f.start({0, 10});
  f.ship.shield = 100;
  game::Projectile p;
  // A step is 1/120 s, so at 120 m/s the shot moves 1 m, from -2.4 to -1.4. The hit position
  // checked below shows that contact is tested after the move.
  p.pos = {-2.4, 10};
  p.vel = {120, 0};
  p.damage = 12;
  p.life = 1;
  f.combat.projectiles.push_back(p);
  f.run(kDt);
  ASSERT_EQ(f.events.hits.size(), 1u);
  EXPECT_NEAR(f.events.hits[0].pos.x, -1.4, 1e-12);
  EXPECT_DOUBLE_EQ(f.events.hits[0].damage, 12);
  EXPECT_DOUBLE_EQ(f.ship.shield, 88);
  EXPECT_EQ(f.ship.cause, core::CrashCause::EnemyFire);
  EXPECT_FALSE(f.events.shipDestroyed);
}

TEST(CombatHits, ShotsOverAWreckFlyOn) {
  Flight f;
  f.site = openSite();
  f.start({0, 10});
  f.ship.phase = core::FlightPhase::Destroyed;
  game::Projectile p;
  // The shot lies exactly on the wreck, so distance cannot be the reason that it flies on.
  p.pos = {0, 10};
  p.life = 1;
  f.combat.projectiles.push_back(p);
  f.run(kDt);
  EXPECT_TRUE(f.events.hits.empty());
  EXPECT_EQ(f.combat.projectiles.size(), 1u);
}

TEST(CombatShots, RockAndLifetime) {
  struct Case {
    const char* name;
    double life;
    bool impact;
    bool kept;
  };
  // In the second row the shot would also end in the rock, but its life of half a step runs out
  // first. Lifetime must be checked before rock, or the expiry would report an impact.
  const Case cases[] = {
      {"strikes rock", 1, true, false},
      {"life ends in the same step: silent", kDt / 2, false, false},
      {"free flight", 1, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Flight f;
    f.site = combat_test::flatSite(0);
    // The ship is parked far away so that it cannot take the shot.
    f.start({100, 30});
    game::Projectile p;
    p.pos = {0, k.kept ? 20 : 0.1};
    p.vel = {0, -60};
    p.life = k.life;
    f.combat.projectiles.push_back(p);
    f.run(kDt);
    EXPECT_EQ(f.events.impacts.size(), k.impact ? 1u : 0u);
    EXPECT_EQ(f.combat.projectiles.size(), k.kept ? 1u : 0u);
    if (k.impact) {
      // The impact is reported where the step ends, 0.4 m below the surface, and not where the
      // path crosses it: 60 m/s × 1/120 s = 0.5 m.
      EXPECT_EQ(f.events.impacts[0], (Vec2{0, 0.1 - 0.5}));
    }
  }
}

TEST(CombatShots, BallisticFallsAndHomingSteers) {
  Flight f;
  f.site = openSite();
  f.start({20, 0});
  game::Projectile shell;
  shell.pos = {0, 0};
  shell.vel = {1, 0};
  shell.ballistic = true;
  shell.life = 5;
  // The copy takes over the shell's lifetime, so just the flags, place and velocity need changing.
  game::Projectile missile = shell;
  missile.ballistic = false;
  missile.homing = true;
  missile.pos = {0, 10};
  missile.vel = {7, 0};
  f.combat.projectiles = {shell, missile};
  f.run(kDt);
  EXPECT_NEAR(f.combat.projectiles[0].vel.y, -1.62 * kDt, 1e-12);
  // The ship lies below: the missile turns down at 1 rad/s, keeping its speed.
  const Vec2 v = f.combat.projectiles[1].vel;
  EXPECT_NEAR(core::length(v), 7, 1e-12);
  // The ship is about 27 degrees below the missile's course, far more than one step of turning, so
  // the rate limit decides the new angle and not the target.
  EXPECT_NEAR(std::atan2(v.y, v.x), -kDt, 1e-12);
}

TEST(CombatLoot, TokensWithinThreeMetres) {
  Flight f;
  f.site = openSite();
  f.site.loot.push_back({{2.9, 0}, core::LootKind::Fuel});
  f.site.loot.push_back({{0, 3}, core::LootKind::SpareShip});  // exactly 3 m: not yet
  f.start({0, 0});
  f.run(kDt);
  ASSERT_EQ(f.events.pickups.size(), 1u);
  EXPECT_EQ(f.events.pickups[0].id, 0);
  EXPECT_EQ(f.events.pickups[0].pos, (Vec2{2.9, 0}));
  EXPECT_TRUE(f.combat.loot[0].taken);
  EXPECT_FALSE(f.combat.loot[1].taken);
  f.run(kDt);
  EXPECT_EQ(f.events.pickups.size(), 1u);  // taken once

  f.ship.phase = core::FlightPhase::Destroyed;
  // Two metres from the remaining token, well within reach, so only the ship's phase can prevent
  // the pickup.
  f.ship.pos = {0, 1};
  f.run(kDt);
  EXPECT_FALSE(f.combat.loot[1].taken);  // a wreck collects nothing
}

TEST(CombatLoot, TokensKeepTheirSiteIndexAsId) {
  // The progress remembers taken tokens by their index in the site's list, so a token
  // must report that index even when others before it are gone.
  Flight f;
  f.site = openSite();
  f.site.loot.push_back({{1, 0}, core::LootKind::Fuel});
  f.site.loot.push_back({{-1, 0}, core::LootKind::Shield});
  f.site.loot.push_back({{0, 1}, core::LootKind::SpareShip});
  // init is called directly because the list of taken tokens has to be passed. The ship must then
  // be placed by hand.
  f.combat.init(f.site, {}, {}, {}, {0});
  f.ship = shipAt({0, 0});
  f.run(kDt);
  ASSERT_EQ(f.events.pickups.size(), 2u);
  EXPECT_EQ(f.events.pickups[0].id, 1);
  EXPECT_EQ(f.events.pickups[0].kind, core::LootKind::Shield);
  EXPECT_EQ(f.events.pickups[1].id, 2);
  EXPECT_EQ(f.events.pickups[1].kind, core::LootKind::SpareShip);
}

// --- jammer ----------------------------------------------------------------------------

TEST(CombatJammer, FiresOnlyWhenInDangerAndLow) {
  // The cases vary the conditions one by one: jammers aboard, shield below 40 percent, an enemy
  // ready to fire and a ship still flying. The jammer goes off when these hold together, and 40
  // percent exactly is not low enough.
  struct Case {
    const char* name;
    int jammers;
    double shield;
    double cannonDelay;
    bool down;
    bool fires;
  };
  const Case cases[] = {
      {"danger and low shield", 3, 39, 0, false, true},
      {"shield at 40 percent", 1, 40, 0, false, false},
      {"no jammers aboard", 0, 10, 0, false, false},
      {"enemy still reloading", 1, 10, 5, false, false},
      {"ship destroyed", 1, 10, 0, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Flight f;
    f.site = openSite();
    f.site.cannons.push_back({{0, 0}, 90, 3, k.cannonDelay});
    f.spec = toughSpec(100);
    f.start({0, 20});
    f.ship.shield = k.shield;
    if (k.down) f.ship.phase = core::FlightPhase::Destroyed;
    f.gear.jammers = k.jammers;
    f.run(kDt);
    const Enemy& c = f.combat.enemies[0];
    if (k.fires) {
      EXPECT_EQ(f.events.jammersUsed, 1);  // at most one per step
      EXPECT_EQ(f.gear.jammers, k.jammers - 1);
      // Jamming puts 8 s of delay on the enemy and wipes its charge, so it has to aim from the
      // start afterwards.
      EXPECT_EQ(c.delay, 8);
      EXPECT_EQ(c.charge, 0);
    } else {
      EXPECT_EQ(f.events.jammersUsed, 0);
      EXPECT_EQ(f.gear.jammers, k.jammers);
      EXPECT_EQ(c.delay, 0);
    }
  }
}

TEST(CombatJammer, SilencesNearbyEnemiesOnly) {
  Flight f;
  f.site = openSite();
  f.site.cannons.push_back({{0, 0}, 90, 3, 0});
  f.site.launchers.push_back({{0, -26}, 3});  // 46 m from the ship, its muzzle within 45
  f.spec = toughSpec(100);
  f.start({0, 20});
  f.readyAll();
  f.ship.shield = 30;
  // With a single jammer none is left for the longer run below, so the delays measured there come
  // from this one use.
  f.gear.jammers = 1;
  f.run(kDt);
  EXPECT_EQ(f.events.jammersUsed, 1);
  EXPECT_EQ(f.combat.enemies[0].delay, 8);
  EXPECT_EQ(f.combat.enemies[1].delay, 0);

  // The jammed cannon stays silent (and its reload stands still); the launcher fires.
  f.ship.invulnerableTime = 100;
  f.run(3);
  // The launcher reloads for 6 s, so it can fire once at most in this time.
  ASSERT_EQ(f.events.shots.size(), 1u);
  EXPECT_EQ(f.events.shots[0].type, EnemyType::Launcher);
  // A reload timer may run below 0: it was set to 0 and the step that triggered the jammer still
  // counted it down.
  EXPECT_NEAR(f.combat.enemies[0].reloadTimer, -kDt, 1e-12);  // only the first step counted
  // 8 s of delay minus the 3 s run.
  EXPECT_NEAR(f.combat.enemies[0].delay, 5, 1e-6);
}

// --- laser -----------------------------------------------------------------------------

TEST(CombatLaser, TargetStrictlyWithinRange) {
  {
    const game::Site site = dronesAt({{24, 0}});
    const Combat c = combat_test::initCombat(site);
    // A null gear skips the view limit, so range and sight alone decide here.
    EXPECT_EQ(c.laserTarget(site, {0, 0}, 24, nullptr), nullptr);
  }
  {
    const game::Site site = dronesAt({{23.99, 0}});
    const Combat c = combat_test::initCombat(site);
    EXPECT_EQ(c.laserTarget(site, {0, 0}, 24, nullptr), &c.enemies[0]);
  }
}

TEST(CombatLaser, TargetChoice) {
  // Nearest wins; at equal distance the first in the list.
  game::Site site = dronesAt({{0, 10}, {10, 0}, {6, 0}, {-6, 0}});
  Combat c = combat_test::initCombat(site);
  // Drones 2 and 3 are both 6 m away, and the earlier one wins. Killing it must hand the choice to
  // the other.
  EXPECT_EQ(c.laserTarget(site, {0, 0}, 24, nullptr), &c.enemies[2]);
  c.enemies[2].alive = false;
  EXPECT_EQ(c.laserTarget(site, {0, 0}, 24, nullptr), &c.enemies[3]);

  // The view with its 15 % margin: x within -7 .. 7 for a 20 m wide view.
  game::Gear gear;
  gear.view = {-10, -10, 10, 10};
  c.enemies[3].alive = false;
  EXPECT_EQ(c.laserTarget(site, {0, 0}, 24, &gear), nullptr);
  // A 24 m wide view has a margin of 3.6 m and so reaches x 10.4, which lets in the drone at x 10.
  // The height is unchanged, so the drone at (0, 10) stays outside -7 to 7.
  gear.view = {-10, -10, 14, 10};
  EXPECT_EQ(c.laserTarget(site, {0, 0}, 24, &gear), &c.enemies[1]);

  // Rock in the way hides an enemy; rock right at its aim point does not.
  game::Site walled = dronesAt({{10, 0}, {-10, 0}});
  // This box lies between the origin and the first drone, so the equally distant second one is
  // chosen although it comes later in the list.
  addBox(walled, {4, -2}, {5, 2});
  addBox(walled, {-10.5, -2}, {-9.5, 2});  // the second drone sits in this rock
  Combat w = combat_test::initCombat(walled);
  EXPECT_EQ(w.laserTarget(walled, {0, 0}, 24, nullptr), &w.enemies[1]);
  EXPECT_FALSE(w.lineOfSight(walled, {0, 0}, {10, 0}));
  EXPECT_TRUE(w.lineOfSight(walled, {0, 0}, {0, 10}));
}

TEST(CombatLaser, AutopilotShootsTargetsAndHurts) {
  Flight f;
  // The beam leaves 1.42 m above the ship's position, so a drone at that height lies on a level
  // line from the muzzle.
  f.site = dronesAt({{10, 1.42}});
  f.gear.laser = 1;
  f.gear.laserAuto = true;
  f.start({0, 0});
  // Keeps the drone from firing, so that its shots cannot disturb the checks.
  f.combat.enemies[0].reloadTimer = 100;
  f.run(kDt);  // the target lies straight ahead: no turn needed
  ASSERT_EQ(f.events.beams.size(), 1u);
  EXPECT_TRUE(f.events.beams[0].hit);
  EXPECT_EQ(f.events.beams[0].to, (Vec2{10, 1.42}));
  EXPECT_NEAR(f.events.beams[0].from.x, 0.78 + 0.55, 1e-12);
  ASSERT_EQ(f.events.sparks.size(), 1u);
  EXPECT_EQ(f.events.sparks[0], (Vec2{10, 1.42}));
  EXPECT_DOUBLE_EQ(f.combat.enemies[0].hp, 5);
  EXPECT_DOUBLE_EQ(f.combat.enemies[0].hitFlash, 0.15);
  // A beam costs 25 energy: 100 - 25.
  EXPECT_DOUBLE_EQ(f.combat.laserEnergy, 75);
  EXPECT_DOUBLE_EQ(f.combat.laserCooldown, 0.55);  // the autopilot's slower rate
  f.run(1.1);
  // Beams leave at about 0, 0.55 and 1.1 s. Three hits of 1 leave the drone at 3 of its 6 hit
  // points, so there is a target throughout.
  EXPECT_EQ(f.events.beams.size(), 3u);
  EXPECT_LT(f.combat.laserEnergy, 100 - 25);
}

TEST(CombatLaser, AutopilotWithoutTargetTurnsToFacingAndHolds) {
  Flight f;
  f.site = openSite();
  f.gear.laser = 1;
  f.gear.laserAuto = true;
  f.start({0, 0});
  // With no target the laser turns to the side the ship faces, and moving left sets that side to
  // -1.
  f.ship.vel = {-1, 0};
  f.run(1);
  EXPECT_EQ(f.combat.facing, -1);
  // Half a turn may come out as +pi or -pi, and the absolute value accepts both.
  EXPECT_NEAR(std::abs(std::remainder(f.combat.laserAngle, 2 * kPi)), kPi, 1e-9);
  EXPECT_TRUE(f.events.beams.empty());
  EXPECT_EQ(f.combat.laserEnergy, 100);
}

TEST(CombatLaser, HeldFireWithoutTargetStopsAtRock) {
  Flight f;
  f.site = openSite();
  addBox(f.site, {6, -5}, {8, 10});
  f.gear.laser = 3;
  f.start({0, 0});
  // Stage 3 holds up to 150, but a fresh fight starts with 100. Filling it by hand makes the
  // result after one beam 125.
  f.combat.laserEnergy = 150;
  // The second argument holds the trigger down, which fires even without a target.
  f.run(kDt, true);
  ASSERT_EQ(f.events.beams.size(), 1u);
  const CombatEvents::Beam& b = f.events.beams[0];
  EXPECT_FALSE(b.hit);
  EXPECT_NEAR(b.from.x, 1.33, 1e-12);
  // The last free half-metre step starts at 5.83 and crosses the face at x 6.
  EXPECT_NEAR(b.to.x, 5.83, 1e-9);
  EXPECT_NEAR(b.to.y, 1.42, 1e-12);
  EXPECT_NEAR(f.combat.laserEnergy, 125, 1e-9);
  EXPECT_DOUBLE_EQ(f.combat.laserCooldown, 0.28);
  EXPECT_DOUBLE_EQ(f.combat.beamTime, 0.14);

  // Into open sky the beam runs its full 24 m; out of energy it does not fire.
  f.site = openSite();
  // The 0.28 s cooldown from the first beam would otherwise block this step.
  f.combat.laserCooldown = 0;
  f.run(kDt, true);
  ASSERT_EQ(f.events.beams.size(), 2u);
  EXPECT_NEAR(f.events.beams[1].to.x, 1.33 + 24, 1e-9);
  f.combat.laserCooldown = 0;
  // One short of the 25 a beam costs.
  f.combat.laserEnergy = 24;
  f.run(kDt, true);
  EXPECT_EQ(f.events.beams.size(), 2u);
}

TEST(CombatLaser, KillReportsDownWithFullXp) {
  const game::Site site = dronesAt({{5, 0}});
  Combat c = combat_test::initCombat(site);
  CombatEvents ev;
  // A drone has 6 hit points, so 5.5 leaves it alive and the next 0.5 brings it to exactly 0,
  // which already counts as dead.
  c.hurt(c.enemies[0], 5.5, &ev);
  EXPECT_TRUE(c.enemies[0].alive);
  c.hurt(c.enemies[0], 0.5, &ev);
  EXPECT_FALSE(c.enemies[0].alive);
  c.hurt(c.enemies[0], 1, &ev);  // the dead take no more
  // The third call adds neither sparks nor a second down, so XP cannot be earned twice for one
  // enemy.
  EXPECT_EQ(ev.sparks.size(), 2u);
  ASSERT_EQ(ev.downs.size(), 1u);
  EXPECT_EQ(ev.downs[0].xp, 30);
  EXPECT_EQ(ev.downs[0].id, 200);
  // Events are optional: a null pointer must be accepted.
  c.hurt(c.enemies[0], 1, nullptr);
}

}  // namespace
