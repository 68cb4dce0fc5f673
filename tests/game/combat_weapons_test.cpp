// The ship's gear in the fight: machine gun, missiles, own shots, grabber arm and mining satellite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "combat_fixture.h"
#include "game/combat.h"

namespace {

using combat_test::addBox;
using combat_test::dronesAt;
using combat_test::flatSite;
using combat_test::kDt;
using combat_test::kPi;
using combat_test::openSite;
using core::Vec2;
using game::Combat;
using game::CombatEvents;
using game::Enemy;
using game::OwnShot;

// Extends the shared fixture. A test fills in site and gear, calls start, then advances with run,
// which adds to the same events record, so counts checked after a second run include those from
// the first.
struct Flight : combat_test::Flight {
  void start(Vec2 shipPos) {
    // The base start has to come first, because the loop below works on the enemies it puts into
    // the combat state. The site must therefore be filled before this call.
    combat_test::Flight::start(shipPos);
    // Keep the enemies from shooting back; these tests are about the ship's own gear.
    for (Enemy& e : combat.enemies) e.reloadTimer = 1e9;
  }
  // Takes an index into combat.enemies, not an enemy id: the first drone has index 0 but id 200.
  // Centre and position move together so that the drone does not stay tied to its old orbit.
  void moveDrone(int i, Vec2 p) {
    combat.enemies[i].center = p;
    combat.enemies[i].pos = p;
  }
};

// Direction of a vector in radians, counterclockwise from +x, between -pi and pi. Up is pi / 2.
double angleOf(Vec2 v) {
  return std::atan2(v.y, v.x);
}

// --- machine gun -----------------------------------------------------------------------

TEST(CombatGun, HoldsFireUntilATargetThenShootsAtOnce) {
  Flight f;
  // The height of -0.48 is level with the gun of a ship at the origin, which is why the round is
  // expected to fly with no vertical part at all.
  f.site = dronesAt({{30, -0.48}});
  f.gear.gun = 1;
  f.start({0, 0});
  f.run(1);
  EXPECT_TRUE(f.combat.ownShots.empty());
  EXPECT_EQ(f.events.gunRounds, 0);
  // Waiting leaves the timer at zero instead of letting it run, so the gun can fire in the very
  // step a target comes into range.
  EXPECT_EQ(f.combat.gunTimer, 0);

  f.moveDrone(0, {10, -0.48});
  f.run(kDt);
  ASSERT_EQ(f.combat.ownShots.size(), 1u);
  const OwnShot& b = f.combat.ownShots[0];
  EXPECT_FALSE(b.missile);
  EXPECT_EQ(b.target, -1);
  // The first round of a fresh gun has no jitter.
  EXPECT_EQ(b.vel, (Vec2{45, 0}));
  EXPECT_DOUBLE_EQ(b.damage, 0.25);
  // A new round is already moved in the step that fires it, so one step is gone from its 0.55 s of
  // life. The gun timer below, by contrast, still holds the full interval of 1/7 s.
  EXPECT_NEAR(b.life, 0.55 - kDt, 1e-12);
  EXPECT_EQ(f.combat.gunRounds, 1);
  EXPECT_EQ(f.events.gunRounds, 1);
  EXPECT_DOUBLE_EQ(f.combat.gunFlash, 0.05);
  EXPECT_DOUBLE_EQ(f.combat.gunTimer, 1.0 / 7);
  EXPECT_EQ(f.combat.gunAim, (Vec2{1, 0}));
}

TEST(CombatGun, JitterFansLaterRounds) {
  Flight f;
  f.site = dronesAt({{10, -0.48}});
  f.gear.gun = 3;
  f.ship.vel = {0, 0};
  f.start({0, 0});
  // With ordinary hit points the drone could die during the test and leave the gun without a
  // target.
  f.combat.enemies[0].hp = 1e9;
  f.run(kDt);
  // The stage 3 gun fires every 1/12 s, and the extra half step keeps rounding from missing the
  // second round. In that time the first one flies about 4 m at 45 m/s, so it has not yet reached
  // the drone 10 m away and both are still in the list.
  f.run(1.0 / 12 + kDt / 2);
  ASSERT_EQ(f.combat.gunRounds, 2);
  ASSERT_EQ(f.combat.ownShots.size(), 2u);
  // Whichever order swap removal left them in, one flies straight and one is turned.
  double angles[2] = {angleOf(f.combat.ownShots[0].vel), angleOf(f.combat.ownShots[1].vel)};
  std::sort(angles, angles + 2);
  EXPECT_DOUBLE_EQ(angles[0], 0);
  // The jitter is a sideways offset to the aim direction, hence the arctangent: 0.035 * sin(2.399)
  // is about 0.0237, a turn of roughly 1.4 degrees. It is positive, so sorting puts the straight
  // round first.
  EXPECT_NEAR(angles[1], std::atan(0.035 * std::sin(2.399)), 1e-12);
  EXPECT_DOUBLE_EQ(f.combat.ownShots[0].damage, 0.4);
}

TEST(CombatGun, BulletsInheritShipVelocityAndHurt) {
  Flight f;
  f.site = dronesAt({{5, -0.48}});
  f.gear.gun = 2;
  f.start({0, 0});
  f.ship.vel = {1, 0.5};
  f.run(0.25);
  EXPECT_GE(f.events.sparks.size(), 1u);
  // Each hit gives one spark and takes 0.3 from the drone's 6 hit points. Working from the spark
  // count keeps the check independent of how many rounds arrive in 0.25 s.
  EXPECT_NEAR(f.combat.enemies[0].hp, 6 - 0.3 * f.events.sparks.size(), 1e-9);
  EXPECT_TRUE(f.events.impacts.empty());
}

// --- missiles --------------------------------------------------------------------------

TEST(CombatMissiles, StageThreeLaunchesTwo) {
  Flight f;
  f.site = dronesAt({{15, 5}});
  f.gear.missile = 3;
  f.start({0, 0});
  f.run(kDt);
  ASSERT_EQ(f.events.missileLaunches.size(), 2u);
  EXPECT_EQ(f.events.missileLaunches[0], (Vec2{1.05, -0.42}));
  EXPECT_EQ(f.events.missileLaunches[1], (Vec2{1.05, -0.42 + 0.25}));
  ASSERT_EQ(f.combat.ownShots.size(), 2u);
  for (const OwnShot& m : f.combat.ownShots) {
    EXPECT_TRUE(m.missile);
    // Targets are stored as enemy ids, and drones are numbered from 200 in site order. A missile
    // can thus hold an id whose enemy no longer exists.
    EXPECT_EQ(m.target, 200);
    EXPECT_DOUBLE_EQ(m.damage, 2);
    EXPECT_NEAR(m.life, 5 - kDt, 1e-12);
    // The throw of (2.5, 4) m/s has a length of about 4.72, and the step that launches the missile
    // already adds 18 m/s² of thrust for 1/120 s, giving about 4.87.
    EXPECT_NEAR(core::length(m.vel), std::hypot(2.5, 4) + 18 * kDt, 1e-9);
  }
  EXPECT_GT(f.combat.ownShots[0].vel.x, 0);  // thrown forward-right
  EXPECT_LT(f.combat.ownShots[1].vel.x, 0);  // and backward
  EXPECT_DOUBLE_EQ(f.combat.missileTimer, 2.6);

  f.run(1);  // the pod reloads first
  EXPECT_EQ(f.events.missileLaunches.size(), 2u);
}

TEST(CombatMissiles, LowerStagesLaunchOneAndWaitForATarget) {
  Flight f;
  f.site = dronesAt({{40, 5}});
  f.gear.missile = 2;
  f.start({0, 0});
  f.run(0.5);
  EXPECT_TRUE(f.events.missileLaunches.empty());
  // As with the gun, the pod stays ready while the drone is 40 m away, so the launch follows one
  // step after it moves to 20 m.
  EXPECT_EQ(f.combat.missileTimer, 0);
  f.moveDrone(0, {20, 5});
  f.run(kDt);
  EXPECT_EQ(f.events.missileLaunches.size(), 1u);
  EXPECT_DOUBLE_EQ(f.combat.missileTimer, 3.5);
}

TEST(CombatMissiles, SteerOnlyAfterAFifthOfASecond) {
  Flight f;
  f.site = dronesAt({{0, 200}});
  f.start({100, 100});
  OwnShot m;
  m.pos = {0, 0};
  m.vel = {5, 0};
  m.missile = true;
  m.life = 5;
  m.target = 200;
  f.combat.ownShots.push_back(m);
  // Stepping the weapons directly allows an exact age: 0.19 s is just short of the 0.2 s at which
  // steering begins, although thrust already acts.
  f.combat.stepWeapons(f.site, f.ship, f.gear, 0.19, nullptr);
  EXPECT_EQ(angleOf(f.combat.ownShots[0].vel), 0);
  f.combat.stepWeapons(f.site, f.ship, f.gear, 0.02, nullptr);
  // The age is now 0.21 s and the whole 0.02 s step counts for steering, at 4 rad/s. The drone is
  // far above, so the turn is to the left and the angle grows to 0.08.
  EXPECT_NEAR(angleOf(f.combat.ownShots[0].vel), 4 * 0.02, 1e-12);
  // 18 m/s² of thrust up to 22 m/s.
  EXPECT_NEAR(core::length(f.combat.ownShots[0].vel), 5 + 18 * 0.21, 1e-12);
  // Another second of thrust would bring the speed from 8.78 to 26.78 m/s, so this reaches the
  // limit of 22.
  for (int i = 0; i < 10; ++i) f.combat.stepWeapons(f.site, f.ship, f.gear, 0.1, nullptr);
  EXPECT_NEAR(core::length(f.combat.ownShots[0].vel), 22, 1e-12);
}

TEST(CombatMissiles, RetargetNearestWithin25) {
  struct Case {
    const char* name;
    std::initializer_list<Vec2> drones;
    int expected;
  };
  const Case cases[] = {
      {"nearest of two", {{-20, 0}, {10, 0}}, 201},
      {"none within 25 m", {{30, 0}}, 999},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Flight f;
    f.site = dronesAt(k.drones);
    f.start({100, 100});
    OwnShot m;
    m.pos = {0, 0};
    m.vel = {0, 5};
    m.missile = true;
    m.life = 5;
    m.target = 999;  // its enemy is gone
    // Old enough to steer in the first step; a fresh missile would fly straight and hide whether
    // it had found a new target.
    m.age = 1;
    f.combat.ownShots.push_back(m);
    f.combat.stepWeapons(f.site, f.ship, f.gear, kDt, nullptr);
    ASSERT_EQ(f.combat.ownShots.size(), 1u);
    EXPECT_EQ(f.combat.ownShots[0].target, k.expected);
    const double heading = angleOf(f.combat.ownShots[0].vel);
    if (k.expected == 999) {
      EXPECT_DOUBLE_EQ(heading, kPi / 2);  // straight on
    } else {
      // It flies up and the chosen drone is to its right, so one step of turning reduces the
      // angle. With no drone in reach the stale id 999 is kept and the course does not change.
      EXPECT_NEAR(heading, kPi / 2 - 4 * kDt, 1e-12);  // turning toward the new target
    }
  }
}

TEST(CombatMissiles, RunOutAfterFiveSeconds) {
  Flight f;
  f.site = openSite();
  f.start({0, 0});
  OwnShot m;
  m.vel = {0, 5};
  m.missile = true;
  m.life = 5;
  f.combat.ownShots.push_back(m);
  // At 120 steps a second, 599 steps leave about one step of the 5 s. The double step that follows
  // ends the life with a margin for rounding.
  for (int i = 0; i < 599; ++i) f.combat.stepWeapons(f.site, f.ship, f.gear, kDt, nullptr);
  EXPECT_EQ(f.combat.ownShots.size(), 1u);
  f.combat.stepWeapons(f.site, f.ship, f.gear, 2 * kDt, nullptr);
  EXPECT_TRUE(f.combat.ownShots.empty());
}

TEST(CombatOwnShots, InterceptEnemyMissilesWithin09) {
  struct Case {
    double gap;
    bool homing;
    bool intercepted;
  };
  // The limit itself still counts as a hit. The last case is well inside it but not homing, so
  // being close is not enough: ordinary enemy shots cannot be intercepted.
  const Case cases[] = {{0.9, true, true}, {0.91, true, false}, {0.5, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.gap);
    Flight f;
    f.site = openSite();
    f.start({100, 100});
    game::Projectile enemyShot;
    enemyShot.pos = {0, 50};
    enemyShot.homing = k.homing;
    enemyShot.life = 5;
    f.combat.projectiles.push_back(enemyShot);
    OwnShot b;
    b.pos = {k.gap, 50};
    b.life = 1;
    f.combat.ownShots.push_back(b);
    CombatEvents ev;
    f.combat.stepWeapons(f.site, f.ship, f.gear, kDt, &ev);
    EXPECT_EQ(ev.interceptions.size(), k.intercepted ? 1u : 0u);
    EXPECT_EQ(f.combat.projectiles.size(), k.intercepted ? 0u : 1u);
    EXPECT_EQ(f.combat.ownShots.size(), k.intercepted ? 0u : 1u);
    if (k.intercepted) {
      EXPECT_EQ(ev.interceptions[0], (Vec2{0, 50}));
    }
  }
}

TEST(CombatOwnShots, HitRadiusByKind) {
  struct Case {
    const char* name;
    bool tank;
    double offset;  // of the bullet's path from the aim point
    bool hit;
  };
  const Case cases[] = {
      {"tank at 1.4 m", true, 1.4, true},
      {"tank at 1.6 m", true, 1.6, false},
      {"drone at 1.4 m", false, 1.4, false},
      {"drone at 1.0 m", false, 1.0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Flight f;
    f.site = openSite();
    if (k.tank) {
      f.site.tanks.push_back({0, 0, 20, 3});  // aim point (0, 20.8)
    } else {
      f.site.drones.push_back({{0, 20.8}, {0, 0}, 2});
    }
    f.start({100, 100});
    OwnShot b;
    b.pos = {-1, 20.8 + k.offset};
    // The bullet goes from x = -1 to x = 1. At an offset of 1.4 both ends are about 1.72 m from
    // the aim point, farther than the 1.6 m that misses a tank, so a hit proves that the path
    // between the ends is tested and not just the end position.
    b.vel = {240, 0};  // two metres in one step, straight past the aim point
    b.damage = 0.25;
    b.life = 1;
    f.combat.ownShots.push_back(b);
    CombatEvents ev;
    f.combat.stepWeapons(f.site, f.ship, f.gear, kDt, &ev);
    EXPECT_EQ(ev.sparks.size(), k.hit ? 1u : 0u);
    EXPECT_EQ(f.combat.ownShots.empty(), k.hit);
    const Enemy& e = f.combat.enemies[0];
    EXPECT_DOUBLE_EQ(e.hp, e.maxHp - (k.hit ? 0.25 : 0));
  }
}

TEST(CombatOwnShots, MissileBlastsAtClosestPointAndOnRock) {
  Flight f;
  f.site = dronesAt({{0, 20}});
  f.start({100, 100});
  OwnShot m;
  m.pos = {-0.1, 20.5};
  // In one step the missile crosses x = 0 and ends about 0.08 m beyond it. The blast is expected
  // at the point of the path nearest the drone, (0, 20.5), and not where the step ends. It is too
  // young to steer, so the path stays level.
  m.vel = {21, 0};
  m.missile = true;
  m.damage = 2;
  m.life = 5;
  m.target = 200;
  f.combat.ownShots.push_back(m);
  CombatEvents ev;
  f.combat.stepWeapons(f.site, f.ship, f.gear, kDt, &ev);
  ASSERT_EQ(ev.missileBlasts.size(), 1u);
  EXPECT_NEAR(ev.missileBlasts[0].x, 0, 1e-12);
  EXPECT_NEAR(ev.missileBlasts[0].y, 20.5, 1e-12);
  EXPECT_DOUBLE_EQ(f.combat.enemies[0].hp, 4);
  EXPECT_TRUE(ev.impacts.empty());

  // Into rock: a missile blasts, a bullet only makes an impact.
  Flight g;
  g.site = flatSite(0);
  g.start({100, 100});
  OwnShot bullet;
  bullet.pos = {0, 0.1};
  bullet.vel = {0, -45};
  bullet.life = 1;
  OwnShot rocket = bullet;
  rocket.missile = true;
  rocket.pos = {5, 0.1};
  rocket.vel = {0, -20};
  g.combat.ownShots = {bullet, rocket};
  CombatEvents ev2;
  g.combat.stepWeapons(g.site, g.ship, g.gear, kDt, &ev2);
  EXPECT_TRUE(g.combat.ownShots.empty());
  ASSERT_EQ(ev2.impacts.size(), 1u);
  // The impact is reported where the step ends, 0.275 m below the surface, and not where the path
  // crosses the ground.
  EXPECT_NEAR(ev2.impacts[0].y, 0.1 - 45 * kDt, 1e-12);
  ASSERT_EQ(ev2.missileBlasts.size(), 1u);
  EXPECT_EQ(ev2.missileBlasts[0].x, 5);
}

TEST(CombatWeapons, NothingFiresFromAWreck) {
  Flight f;
  f.site = dronesAt({{8, 0}});
  f.gear.gun = 3;
  f.gear.missile = 3;
  f.gear.laser = 3;
  f.gear.laserAuto = true;
  f.start({0, 0});
  // Set after start, with a drone well within gun range, so the wreck is the reason nothing fires.
  f.ship.phase = core::FlightPhase::Destroyed;
  f.run(1, true);
  EXPECT_TRUE(f.combat.ownShots.empty());
  EXPECT_TRUE(f.events.beams.empty());
  EXPECT_EQ(f.events.gunRounds, 0);
}

// --- grabber arm -----------------------------------------------------------------------

TEST(CombatArm, TakesTheLaterOfTwoCrates) {
  Flight f;
  f.site = flatSite(0);
  f.site.crates.push_back({{0, 0}, 1, 10});
  f.site.crates.push_back({{0.5, 0}, 2, 25});
  f.gear.arm = 1;
  f.start({0, 3});  // mount at 2.38, crate tops at 0.9
  // The third argument of run is the request to grab. Both crates are in reach and their tops are
  // equally high; the one later in the list is taken.
  f.run(kDt, false, true);
  EXPECT_TRUE(f.events.armStarted);
  while (!f.events.crateGrabbed && f.combat.time < 2) f.run(kDt, false, true);
  // Extending at 3.5 m/s to 1.48 m, caught within 5 cm of the crate's top.
  EXPECT_NEAR(f.combat.time, 1.43 / 3.5, 2 * kDt);
  ASSERT_EQ(f.events.crateLoot.size(), 1u);
  EXPECT_TRUE(f.events.crateGrabbed);
  const CombatEvents::Loot& l = f.events.crateLoot[0];
  EXPECT_EQ(l.id, 1);
  EXPECT_EQ(l.kind, 2);
  EXPECT_EQ(l.amount, 25);
  EXPECT_EQ(l.pos, (Vec2{0.5, 0.45}));
  EXPECT_TRUE(f.combat.crates[1].opened);
  EXPECT_FALSE(f.combat.crates[0].opened);
  EXPECT_EQ(f.combat.grabbedCrate, 1);
  EXPECT_EQ(f.combat.grabbedKind, 2);

  // Holding a crate the arm extends no further: it pulls the crate up and aboard.
  const double grabbedAt = f.combat.armLength;
  EXPECT_GE(grabbedAt, 1.48 - 0.05);
  EXPECT_LE(grabbedAt, 1.48);
  f.run(0.2, false, true);
  EXPECT_EQ(f.combat.grabbedCrate, 1);
  // The request is still held, yet the arm comes in, because a held crate takes precedence over
  // reaching down.
  EXPECT_NEAR(f.combat.armLength, grabbedAt - 0.9, 1e-9);  // 4.5 m/s back up
  f.run(0.3);
  EXPECT_EQ(f.combat.armLength, 0);
  // The crate is let go once the arm is fully in. Its loot was already reported at the catch, so
  // arriving aboard adds no second entry.
  EXPECT_EQ(f.combat.grabbedCrate, -1);
  EXPECT_EQ(f.events.crateLoot.size(), 1u);
  // Reaching down again takes the other crate.
  f.run(1, false, true);
  ASSERT_EQ(f.events.crateLoot.size(), 2u);
  EXPECT_EQ(f.events.crateLoot[1].id, 0);
}

TEST(CombatArm, GroundShortensTheArm) {
  Flight f;
  f.site = flatSite(0);
  f.gear.arm = 3;  // 5.4 m of reach
  f.start({0, 3});
  f.run(2, false, true);
  // The mount is 2.38 m above the ground and the arm stops 5 cm short of it, although two seconds
  // at 3.5 m/s would be enough for the full 5.4 m.
  EXPECT_NEAR(f.combat.armLength, 2.38 - 0.05, 1e-9);

  // With nothing below in reach the full length comes out.
  f.ship.pos = {0, 20};
  f.run(2, false, true);
  EXPECT_NEAR(f.combat.armLength, 5.4, 1e-9);
}

TEST(CombatArm, NeedsASlowShip) {
  struct Case {
    const char* name;
    bool autoArm;
    bool grab;
    Vec2 vel;
    bool extends;
    bool grabs;
  };
  // The first case has a total speed of almost 2 m/s and still passes, so the 1.5 m/s limit
  // applies to the sideways and vertical parts separately. Holding the key extends the arm at
  // higher speed too, but does not let it catch a crate.
  const Case cases[] = {
      {"autopilot, slow", true, false, {1.4, -1.4}, true, true},
      {"autopilot, 1.5 m/s sideways", true, false, {1.5, 0}, false, false},
      {"autopilot, 1.5 m/s down", true, false, {0, -1.5}, false, false},
      {"held, fast", false, true, {1.6, 0}, true, false},
      {"held, slow", false, true, {0, 0}, true, true},
      {"neither", false, false, {0, 0}, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Flight f;
    f.site = flatSite(0);
    f.site.crates.push_back({{0, 0}, 0, 5});
    f.gear.arm = 1;
    f.gear.armAuto = k.autoArm;
    f.start({0, 3});
    f.ship.vel = k.vel;  // the combat never moves the ship itself
    // After 0.3 s the arm is at most 1.05 m out, short of the crate at about 1.43 m. Checking
    // later would be misleading, since by the end of the full second a caught crate has been
    // pulled in and the length is zero again.
    f.run(0.3, false, k.grab);
    EXPECT_EQ(f.combat.armLength > 0, k.extends);
    f.run(0.7, false, k.grab);
    EXPECT_EQ(f.events.crateGrabbed, k.grabs);
    EXPECT_EQ(f.combat.crates[0].opened, k.grabs);
  }
}

TEST(CombatArm, RetractsWithoutArmOrWhenDestroyed) {
  Flight f;
  f.site = flatSite(0);
  f.gear.arm = 0;
  f.start({0, 10});
  f.combat.armLength = 1;
  f.combat.grabbedCrate = 0;
  f.run(0.1, false, true);
  EXPECT_NEAR(f.combat.armLength, 1 - 0.45, 1e-9);
  // The crate stays held while any of the arm is still out. The remaining 0.55 m needs about 0.12
  // s at 4.5 m/s, so the next run brings it in and clears the index.
  EXPECT_EQ(f.combat.grabbedCrate, 0);
  f.run(0.2, false, true);
  EXPECT_EQ(f.combat.armLength, 0);
  EXPECT_EQ(f.combat.grabbedCrate, -1);
}

// --- mining satellite ------------------------------------------------------------------

TEST(CombatMiner, MinesAndDeliversCargo) {
  Flight f;
  f.site = flatSite(0);
  f.site.decos.push_back({0, {4, 0}, 90, 1});   // crystal, point (4, 0.7)
  f.site.decos.push_back({1, {2, 0}, 90, 1});   // a glimmer: not minable
  f.site.decos.push_back({0, {-8, 0}, 90, 2});  // crystal, point (-8, 1.4)
  f.site.decos.push_back({0, {40, 0}, 90, 1});  // too far
  f.gear.miner = 1;
  f.start({0, 5});
  f.run(kDt);
  EXPECT_TRUE(f.combat.minerOut);
  // The target is an index into site.decos, as are the entries in cargo; -1 means no target.
  EXPECT_EQ(f.combat.minerTarget, 0);

  f.run(8);
  ASSERT_EQ(f.events.minedCrystals.size(), 2u);
  EXPECT_NEAR(f.events.minedCrystals[0].x, 4, 1e-12);
  EXPECT_NEAR(f.events.minedCrystals[0].y, 0.7, 1e-12);
  EXPECT_NEAR(f.events.minedCrystals[1].y, 1.4, 1e-12);
  EXPECT_EQ(f.combat.cargo, (std::vector<int>{0, 2}));
  // There is one flag for each deco, including the glimmer and the distant crystal, so that the
  // flags can share the site's indices.
  EXPECT_EQ(f.combat.mined, (std::vector<std::uint8_t>{1, 0, 1, 0}));
  EXPECT_EQ(f.combat.minerTarget, -1);

  const std::vector<int> delivered = f.combat.deliverCargo();
  EXPECT_EQ(delivered, (std::vector<int>{0, 2}));
  EXPECT_TRUE(f.combat.cargo.empty());
  EXPECT_EQ(f.combat.mined[0], 1);  // delivered crystals stay mined
}

TEST(CombatMiner, DroppedCargoCanBeMinedAgain) {
  game::Site site = flatSite(0);
  site.decos.push_back({0, {4, 0}, 90, 1});
  site.decos.push_back({0, {6, 0}, 90, 1});
  Combat c = combat_test::initCombat(site);
  c.mined = {1, 1};
  c.cargo = {1, 99, -3};  // indices beyond the flags are ignored
  c.minerTarget = 0;
  c.minerProgress = 0.5;
  c.dropCargo();
  // Dropping clears the flags of the crystals in the cargo. Deco 1 becomes minable again, while
  // deco 0 is not in the cargo and stays mined.
  EXPECT_EQ(c.mined, (std::vector<std::uint8_t>{1, 0}));
  EXPECT_TRUE(c.cargo.empty());
  EXPECT_EQ(c.minerTarget, -1);
  EXPECT_EQ(c.minerProgress, 0);
}

TEST(CombatMiner, WithdrawnWithoutStageOrShip) {
  Flight f;
  f.site = flatSite(0);
  f.site.decos.push_back({0, {4, 0}, 90, 1});
  f.gear.miner = 2;
  f.start({0, 5});
  f.run(0.5);
  EXPECT_TRUE(f.combat.minerOut);
  const double progress = f.combat.minerProgress;
  f.ship.phase = core::FlightPhase::Destroyed;
  f.run(kDt);
  EXPECT_FALSE(f.combat.minerOut);
  EXPECT_EQ(f.combat.minerTarget, -1);
  // Withdrawing clears the target but leaves the progress value as it was; dropCargo, in contrast,
  // resets both.
  EXPECT_EQ(f.combat.minerProgress, progress);

  // It leaves from its home point behind the ship when it comes out again.
  f.ship.phase = core::FlightPhase::Flying;
  f.gear.view = {100, 100, 200, 200};  // no crystal in view
  // A time step of zero brings the satellite out without moving it, so its home point can be read:
  // 2 m from the ship, on the side opposite to its facing.
  f.combat.stepMiner(f.site, f.ship, f.gear, 0, nullptr);
  EXPECT_TRUE(f.combat.minerOut);
  EXPECT_NEAR(f.combat.minerPos.x, -2 * f.combat.facing, 1e-12);
  EXPECT_EQ(f.combat.minerTarget, -1);
}

TEST(CombatMiner, IgnoresCrystalsOutOfViewOrBehindRock) {
  Flight f;
  f.site = flatSite(0);
  f.site.decos.push_back({0, {4, 0}, 90, 1});
  // The line from the ship at (0, 5) to the crystal point at (4, 0.7) enters the wall at a height
  // of about 3.9 m, well below its top.
  addBox(f.site, {1, 0}, {2, 8});  // a wall between ship and crystal
  f.gear.miner = 1;
  f.start({0, 5});
  f.run(kDt);
  EXPECT_EQ(f.combat.minerTarget, -1);

  Flight g;
  g.site = flatSite(0);
  g.site.decos.push_back({0, {4, 0}, 90, 1});
  g.gear.miner = 1;
  g.gear.view = {-10, 1, 10, 20};  // the crystal point lies in the 1 m inset band
  g.start({0, 5});
  g.run(kDt);
  EXPECT_EQ(g.combat.minerTarget, -1);
}

}  // namespace
