// The flight step: thrust and fuel, drag, hits, touchdowns, slopes, bounces and bit-identical runs.
#include "core/flight.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using core::CrashCause;
using core::FlightPhase;
using core::ShipSpec;
using core::ShipState;
using core::StepEvents;
using core::Terrain;
using core::Vec2;

constexpr double kDt = core::kSubStep;

// The hangar's base lander.
ShipSpec baseSpec() {
  ShipSpec s;
  s.dryMass = 900;
  s.fuelCapacity = 250;
  s.personMass = 80;
  s.seats = 1;
  s.thrusters = {
      {{{0, 1}, 3800, 280}, {{-1, 0}, 1200, 250}, {{1, 0}, 1200, 250}, {{0, -1}, 1000, 250}}};
  s.hull = {{-1.5, -0.6}, {-0.3, -0.6}, {-0.46, -1}, {0.46, -1},   {0.3, -0.6},   {1.5, -0.6},
            {1.7, 0.15},  {1.25, 1.05}, {0.55, 1.5}, {-0.55, 1.5}, {-1.25, 1.05}, {-1.7, 0.15}};
  s.hips = {{{-1.3, -0.5}, {1.3, -0.5}}};
  s.feet = {{{-2, -1.7}, {2, -1.7}}};
  s.legStiffness = 60000;
  s.legDamping = 8200;
  s.legTravel = 0.5;
  s.groundFriction = 0.8;
  s.limits = {3.5, 2.0};
  s.maxShield = 100;
  s.landingDamage = 20;
  s.crashDamageBase = 8;
  s.crashDamagePerSpeed = 11;
  s.fatalSpeed = 9;
  s.dragCoefficient = 1.1;
  s.dragArea = 8.5;
  return s;
}

Terrain make(const std::vector<std::vector<Vec2>>& outlines) {
  Terrain t;
  for (const auto& o : outlines) t.polygons.push_back({o, {}, {}});
  t.finish();
  return t;
}

Terrain flatGround() {
  return make({{{-200, -20}, {200, -20}, {200, 0}, {-200, 0}}});
}

const core::WorldBody kMoon = core::kWorlds[0];

class Flight : public ::testing::Test {
 protected:
  ShipSpec spec = baseSpec();
  Terrain ground = flatGround();
  core::StepConfig config;
  StepEvents ev;

  void run(ShipState& s, unsigned bits, int steps, const Terrain& t) {
    for (int i = 0; i < steps; ++i) core::step(kMoon, t, spec, s, bits, kDt, config, &ev);
  }
  // In the air with the feet `gap` above the flat ground (negative: below it).
  ShipState above(double gap, Vec2 vel) {
    return core::inFlight(spec, {0, gap - spec.feet[0].y}, vel, 100);
  }
};

TEST(FlightRules, SmallHelpers) {
  const ShipSpec spec = baseSpec();
  EXPECT_NEAR(core::fuelFlow(spec.thrusters[0]), 1.3839, 1e-4);
  EXPECT_NEAR(core::fuelFlow(spec.thrusters[1]), 0.4895, 1e-4);
  EXPECT_NEAR(core::fuelFlow(spec.thrusters[3]), 0.4079, 1e-4);
  EXPECT_EQ(core::fuelFlow({{0, 1}, 1000, 0}), 0.0);
  ShipState s = core::inFlight(spec, {1, 2}, {3, 4}, -5);
  s.passengers = 2;
  EXPECT_DOUBLE_EQ(core::shipMass(spec, s), 900 + 160);
  EXPECT_TRUE(core::touchdownWithinLimits({2.0, -3.5}, spec.limits));
  EXPECT_TRUE(core::touchdownWithinLimits({-2.0, 10}, spec.limits));  // rising: no sink
  EXPECT_FALSE(core::touchdownWithinLimits({2.01, 0}, spec.limits));
  EXPECT_FALSE(core::touchdownWithinLimits({0, -3.51}, spec.limits));

  EXPECT_EQ(s.phase, FlightPhase::Flying);
  EXPECT_EQ(s.shield, 100);
  EXPECT_EQ(s.pos, Vec2(1, 2));
  const ShipState r = core::restingOnGround(spec, 5, 2, 80);
  EXPECT_EQ(r.pos, Vec2(5, 2 + 1.7 - 0.001));
  EXPECT_EQ(r.phase, FlightPhase::Landed);
  EXPECT_TRUE(core::isLanded(r));
  EXPECT_TRUE(core::isCalmOnBothLegs(r));

  ShipState a = core::inFlight(spec, {0, 0}, {0, -2}, 10);
  EXPECT_TRUE(core::isLandingApproach(a, 7.9));
  EXPECT_FALSE(core::isLandingApproach(a, 8.0));  // 4 s away
  a.vel.y = -0.3;
  EXPECT_FALSE(core::isLandingApproach(a, 0.5));
}

struct HitCase {
  const char* name;
  double shield, invulnerable;
  int emergency;
  double cooldown, damage, speed;
  // expected
  bool destroyed;
  double shieldAfter;
  int hits;
  double eventDamage;
  int saves;
  double invulnerableAfter;
  int emergencyAfter;
};

TEST(FlightRules, TakeHitTable) {
  const ShipSpec spec = baseSpec();
  const HitCase cases[] = {
      {"plain hit", 100, 0, 0, 0, 30, 3, false, 70, 1, 30, 0, 0.5, 0},
      {"exact shield is lethal", 30, 0, 0, 0, 30, 3, true, 0, 1, 30, 0, 0, 0},
      {"lethal counts the shield left", 20, 0, 0, 0, 50, 3, true, 0, 1, 20, 0, 0, 0},
      {"emergency save", 30, 0, 2, 0, 30, 3, false, 50, 1, 30, 1, 1.0, 1},
      {"emergency cooling down", 30, 0, 2, 5, 30, 3, true, 0, 1, 30, 0, 0, 2},
      {"invulnerable ignores", 40, 0.2, 0, 0, 50, 3, false, 40, 0, 0, 0, 0.2, 0},
      {"fatal speed beats invulnerable", 40, 0.2, 3, 0, 1, 9, true, 0, 0, 0, 0, 0.2, 3},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShipState s = core::inFlight(spec, {0, 0}, {0, 0}, 10);
    s.shield = c.shield;
    s.invulnerableTime = c.invulnerable;
    s.emergencyShields = c.emergency;
    s.emergencyCooldown = c.cooldown;
    s.thrusterOn = {true, true, false, false};
    StepEvents ev;
    const bool dead =
        core::takeHit(spec, s, CrashCause::HullOnRock, c.damage, c.speed, {4, 5}, &ev);
    EXPECT_EQ(dead, c.destroyed);
    EXPECT_EQ(ev.destroyed, c.destroyed);
    EXPECT_EQ(s.phase == FlightPhase::Destroyed, c.destroyed);
    EXPECT_DOUBLE_EQ(s.shield, c.shieldAfter);
    EXPECT_EQ(ev.hits, c.hits);
    EXPECT_DOUBLE_EQ(ev.damage, c.eventDamage);
    EXPECT_EQ(ev.shieldSaves, c.saves);
    EXPECT_DOUBLE_EQ(s.invulnerableTime, c.invulnerableAfter);
    EXPECT_EQ(s.emergencyShields, c.emergencyAfter);
    if (c.hits > 0) {
      EXPECT_EQ(ev.cause, CrashCause::HullOnRock);
      EXPECT_EQ(ev.hitPos, Vec2(4, 5));
    } else {
      EXPECT_EQ(ev.cause, CrashCause::None);
    }
    if (c.destroyed) {
      EXPECT_EQ(s.cause, CrashCause::HullOnRock);
      EXPECT_EQ(s.thrusterOn, (std::array<bool, 4>{}));
    }
    if (c.saves > 0) {
      EXPECT_DOUBLE_EQ(s.emergencyCooldown, 120);
    }
  }
  // A null event record changes the state all the same.
  ShipState s = core::inFlight(spec, {0, 0}, {0, 0}, 10);
  EXPECT_FALSE(core::takeHit(spec, s, CrashCause::EnemyFire, 10, 0, {}, nullptr));
  EXPECT_DOUBLE_EQ(s.shield, 90);
  EXPECT_EQ(s.cause, CrashCause::EnemyFire);
}

TEST_F(Flight, SecondLethalHitInsideCooldownDestroys) {
  ShipState s = core::inFlight(spec, {0, 50}, {0, 0}, 100);
  s.emergencyShields = 2;
  EXPECT_FALSE(core::takeHit(spec, s, CrashCause::EnemyFire, 500, 1, {}, &ev));
  EXPECT_DOUBLE_EQ(s.shield, 50);
  // While invulnerable the next hit is ignored.
  EXPECT_FALSE(core::takeHit(spec, s, CrashCause::EnemyFire, 500, 1, {}, &ev));
  EXPECT_DOUBLE_EQ(s.shield, 50);
  run(s, 1, 130, ground);  // a little over a second in the air
  EXPECT_DOUBLE_EQ(s.invulnerableTime, 0);
  EXPECT_NEAR(s.emergencyCooldown, 120 - 130 * kDt, 1e-9);
  EXPECT_TRUE(core::takeHit(spec, s, CrashCause::EnemyFire, 500, 1, {}, &ev));
  EXPECT_EQ(s.emergencyShields, 1);
  EXPECT_EQ(ev.shieldSaves, 1);
}

TEST_F(Flight, DestroyedShipIsLeftAlone) {
  ShipState s = above(5, {1, -2});
  s.invulnerableTime = 0.7;
  s.emergencyCooldown = 3;
  core::takeHit(spec, s, CrashCause::HullOnRock, 0, 100, {}, nullptr);
  const ShipState before = s;
  run(s, 15, 50, ground);
  EXPECT_EQ(s, before);
  EXPECT_EQ(ev.hits, 0);
  EXPECT_FALSE(ev.landed);
}

TEST_F(Flight, TouchdownAtTheLimitsAndJustBeyond) {
  struct Case {
    Vec2 vel;
    int hits;
    double damage;
  };
  const Case cases[] = {
      {{2.0, -3.5}, 0, 0},
      {{-2.0, -3.5}, 0, 0},
      {{0, -3.51}, 1, (0.01 + 0.5) * 20},
      {{2.01, -1}, 1, (0.01 + 0.5) * 20},
      {{-2.5, -4.5}, 1, (1.0 + 0.5) * 20},  // the larger excess counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vel.x);
    SCOPED_TRACE(c.vel.y);
    ev = {};
    ShipState s = above(-0.01, c.vel);
    run(s, 0, 1, ground);
    EXPECT_EQ(ev.touchdowns, 1);
    EXPECT_DOUBLE_EQ(ev.maxTouchdownSpeed, core::length(c.vel));
    EXPECT_EQ(s.touchdownVel, c.vel);
    EXPECT_EQ(ev.hits, c.hits);
    EXPECT_NEAR(ev.damage, c.damage, 1e-9);
    if (c.hits) {
      EXPECT_EQ(ev.cause, CrashCause::HardLanding);
    }
    EXPECT_NE(s.phase, FlightPhase::Destroyed);
    // Touching on: no second touchdown.
    run(s, 0, 3, ground);
    EXPECT_EQ(ev.touchdowns, 1);
  }
}

TEST_F(Flight, FatalTouchdownDestroysWithoutAHit) {
  ShipState s = above(-0.01, {0, -9.2});
  run(s, 0, 1, ground);
  EXPECT_EQ(s.phase, FlightPhase::Destroyed);
  EXPECT_TRUE(ev.destroyed);
  EXPECT_EQ(ev.hits, 0);
  EXPECT_EQ(ev.damage, 0);
  EXPECT_EQ(s.cause, CrashCause::HardLanding);
}

TEST_F(Flight, ThrustAndFuel) {
  // Fuel for less than one sub-step: the main engine empties the tank, the
  // right jet after it finds it empty.
  ShipState s = above(20, {0, 0});
  s.fuel = 0.005;
  run(s, 1 | 4, 1, ground);
  EXPECT_EQ(s.fuel, 0);
  EXPECT_EQ(s.thrusterOn, (std::array<bool, 4>{true, false, false, false}));
  EXPECT_EQ(s.vel.x, 0);
  EXPECT_GT(s.vel.y, 0);

  // Empty: nothing fires.
  const double vyEmpty = (s = above(20, {0, 0}), s.fuel = 0, run(s, 15, 1, ground), s.vel.y);
  EXPECT_EQ(s.thrusterOn, (std::array<bool, 4>{}));
  EXPECT_NEAR(vyEmpty, -1.62 * kDt, 1e-12);

  // Infinite fuel pushes and burns nothing, also from an empty tank.
  config.infiniteFuel = true;
  s = above(20, {0, 0});
  s.fuel = 0;
  run(s, 1, 1, ground);
  EXPECT_EQ(s.fuel, 0);
  EXPECT_TRUE(s.thrusterOn[0]);
  EXPECT_NEAR(s.vel.y, (3800.0 / 900 - 1.62) * kDt, 1e-12);

  // Normal burn: each thruster its own flow, mass taken before the burn.
  config.infiniteFuel = false;
  s = above(20, {0, 0});
  run(s, 1 | 2, 1, ground);
  EXPECT_NEAR(s.fuel,
              100 - (core::fuelFlow(spec.thrusters[0]) + core::fuelFlow(spec.thrusters[1])) * kDt,
              1e-12);
  EXPECT_NEAR(s.vel.x, -1200.0 / 1000 * kDt, 1e-12);
}

TEST_F(Flight, DragOnlyWithAir) {
  core::WorldBody titan = core::kWorlds[6];
  ShipState s = above(50, {10, 0});
  core::step(titan, ground, spec, s, 0, kDt, config, nullptr);
  const double m = 1000;
  EXPECT_NEAR(s.vel.x, 10 - 0.5 * 5.3 * 1.1 * 8.5 * 10 * 10 / m * kDt, 1e-9);
  s = above(50, {10, 0});
  run(s, 0, 1, ground);
  EXPECT_EQ(s.vel.x, 10);
}

TEST_F(Flight, SettlesAndReportsLandedOnce) {
  ShipState s = above(0.05, {0, -0.5});
  int landedEvents = 0;
  for (int i = 0; i < 600; ++i) {
    StepEvents e;
    core::step(kMoon, ground, spec, s, 0, kDt, config, &e);
    if (e.landed) ++landedEvents;
  }
  EXPECT_EQ(landedEvents, 1);
  EXPECT_EQ(s.phase, FlightPhase::Landed);
  EXPECT_EQ(s.shield, 100);
  // Resting on legs: the feet a little into the ground, compression holding the weight.
  EXPECT_NEAR(s.legCompression[0], 1000 * 1.62 / 2 / 60000, 1e-4);
  EXPECT_NEAR(s.footOffset[1], s.legCompression[1], 1e-12);
  // Lifting off makes it fly again in the same sub-step.
  StepEvents e;
  for (int i = 0; i < 30 && s.phase == FlightPhase::Landed; ++i) {
    core::step(kMoon, ground, spec, s, 1, kDt, config, &e);
  }
  EXPECT_EQ(s.phase, FlightPhase::Flying);
  EXPECT_FALSE(e.landed);
}

TEST_F(Flight, RestingShipStaysLanded) {
  ShipState s = core::restingOnGround(spec, 0, 0, 50);
  int landedEvents = 0;
  for (int i = 0; i < 240; ++i) {
    StepEvents e;
    core::step(kMoon, ground, spec, s, 0, kDt, config, &e);
    EXPECT_EQ(s.phase, FlightPhase::Landed) << i;
    if (e.landed) ++landedEvents;
  }
  EXPECT_EQ(landedEvents, 0);
  EXPECT_EQ(s.bounceCount, 0);
}

// One foot on a slope rising to the right at the given angle.
ShipState onSlope(const ShipSpec& spec, double degrees, Terrain* t) {
  const double k = std::tan(degrees * M_PI / 180);
  *t = make({{{-100, -100 * k - 50}, {100, -100 * k - 50}, {100, 100 * k}, {-100, -100 * k}}});
  // The right foot 5 cm into the ground at x = 2.
  return core::inFlight(spec, {0, 2 * k - 0.05 - spec.feet[1].y}, {0, 0}, 50);
}

TEST_F(Flight, ShallowSlopeHoldsWithFriction) {
  Terrain slope;
  ShipState s = onSlope(spec, 30, &slope);
  s.vel.x = 0.3;
  run(s, 0, 360, slope);
  EXPECT_EQ(s.vel.x, 0);  // friction ate the sideways speed, no force pushes it downhill
  EXPECT_GT(s.pos.x, 0);
  EXPECT_LT(s.pos.x, 0.05);
  const Vec2 held = s.pos;
  run(s, 0, 240, slope);
  EXPECT_NEAR(s.pos.x, held.x, 1e-12);
  EXPECT_TRUE(s.legTouching[1]);
  EXPECT_FALSE(s.legNear[0]);
  EXPECT_EQ(s.phase, FlightPhase::Flying);  // not calm on both legs
  EXPECT_EQ(ev.hits, 0);
}

TEST_F(Flight, SteepSlopeSlides) {
  Terrain slope;
  ShipState s = onSlope(spec, 45, &slope);
  run(s, 0, 120, slope);
  EXPECT_LT(s.vel.x, -0.2);  // pushed along the normal, away from the slope
  EXPECT_LT(s.pos.x, -0.1);
}

TEST_F(Flight, SlideAlongAWall) {
  // A wall to the right; the right foot is about to enter it.
  const Terrain wall = make({{{10, -50}, {30, -50}, {30, 50}, {10, 50}}});
  ShipState s = core::inFlight(spec, {7.99, 20}, {3, -0.5}, 50);
  run(s, 0, 1, wall);
  EXPECT_EQ(s.pos.x, 7.99);  // x undone
  EXPECT_LT(s.pos.y, 20);    // y kept
  EXPECT_DOUBLE_EQ(s.vel.x, -1.05);
  EXPECT_EQ(ev.hits, 1);
  EXPECT_EQ(ev.cause, CrashCause::LegOnRock);
  EXPECT_DOUBLE_EQ(ev.damage, 11 * 3 + 8);
  EXPECT_EQ(s.bounceCount, 0);
}

TEST_F(Flight, BounceWithNoFreeSpotStaysPut) {
  // Deep inside a rock block: nothing within 2.5 m is free.
  const Terrain block = make({{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}});
  ShipState s = core::inFlight(spec, {0, 0}, {0, -2}, 50);
  run(s, 0, 1, block);
  EXPECT_EQ(s.pos, Vec2(0, 0));
  EXPECT_NEAR(s.vel.x, 0, 1e-12);
  EXPECT_NEAR(s.vel.y, 1.2, 1e-12);  // -0.35 * -2 = 0.7, raised to leave at 1.2 m/s
  EXPECT_EQ(s.bounceCount, 1);
  EXPECT_EQ(ev.cause, CrashCause::LegOnRock);
  EXPECT_DOUBLE_EQ(ev.damage, 11 * 2 + 8);
  // The following bounces fall within the invulnerability and cost nothing more.
  run(s, 0, 20, block);
  EXPECT_EQ(s.bounceCount, 21);
  EXPECT_EQ(s.pos, Vec2(0, 0));
  EXPECT_EQ(ev.hits, 1);
  EXPECT_EQ(s.phase, FlightPhase::Flying);
}

TEST_F(Flight, BounceStraightUpLeavesAtLeastAtOneMetrePerSecond) {
  // Sunk so far that the legs have bottomed out; the nearest free spot is 0.25 m up.
  ShipState s = above(-0.73, {0, -0.2});
  const Vec2 p0 = s.pos;
  run(s, 0, 1, ground);
  EXPECT_NEAR(s.pos.x, p0.x, 1e-12);
  EXPECT_NEAR(s.pos.y, p0.y + 0.25, 1e-9);
  EXPECT_NEAR(s.vel.y, 1.2, 1e-12);
  EXPECT_EQ(ev.cause, CrashCause::LegBottomedOut);
  EXPECT_EQ(s.phase, FlightPhase::Flying);
  EXPECT_TRUE(core::shipFits(ground, spec, s.pos));
  EXPECT_FALSE(core::shipFits(ground, spec, p0));
}

TEST_F(Flight, BounceSearchRadiiGrowByAdding) {
  // Ground top at -0.92 puts the ship at the origin with its legs 0.78 m compressed:
  // the first free spot is the sixth ring straight up. Its radius is 0.05 added six
  // times (exactly 0.3), not 6 * 0.05 (0.30000000000000004).
  const Terrain low = make({{{-200, -20}, {200, -20}, {200, -0.92}, {-200, -0.92}}});
  ShipState s = core::inFlight(spec, {0, 0}, {0, -0.2}, 100);
  run(s, 0, 1, low);
  double r = 0.05;
  for (int i = 1; i < 6; ++i) r += 0.05;
  ASSERT_NE(r, 6 * 0.05);
  EXPECT_EQ(s.pos, Vec2(0, r));
  EXPECT_EQ(ev.cause, CrashCause::LegBottomedOut);
}

TEST_F(Flight, IdenticalRunsAreBitIdentical) {
  // Rough ground with a cave roof, a scripted pilot with pseudo-random jets.
  std::vector<Vec2> floor = {{-150, -40}, {150, -40}};
  for (int i = 15; i >= -15; --i) floor.push_back({i * 10.0, 3 * std::sin(i * 1.7)});
  const Terrain cave = make({floor, {{-150, 30}, {150, 30}, {150, 60}, {-150, 60}}});
  auto fly = [&](ShipState s) {
    std::uint32_t h = 2463534242u;
    config.infiniteFuel = true;
    for (int i = 0; i < 10000; ++i) {
      h ^= h << 13;
      h ^= h >> 17;
      h ^= h << 5;
      unsigned bits = (h >> 8) & 6u;
      if (s.vel.y < (i % 600 < 300 ? -3.0 : 2.0)) bits |= 1;
      core::step(kMoon, cave, spec, s, bits, kDt, config, &ev);
      if (s.phase == FlightPhase::Destroyed) s = core::inFlight(spec, {0, 15}, {0, 0}, 50);
    }
    return s;
  };
  const ShipState start = core::inFlight(spec, {0, 15}, {0, 0}, 50);
  const ShipState a = fly(start);
  const StepEvents evA = ev;
  ev = {};
  const ShipState b = fly(start);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.pos.x), std::bit_cast<std::uint64_t>(b.pos.x));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.pos.y), std::bit_cast<std::uint64_t>(b.pos.y));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.vel.x), std::bit_cast<std::uint64_t>(b.vel.x));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.vel.y), std::bit_cast<std::uint64_t>(b.vel.y));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.shield), std::bit_cast<std::uint64_t>(b.shield));
  EXPECT_EQ(a, b);
  EXPECT_EQ(evA.hits, ev.hits);
  EXPECT_EQ(evA.touchdowns, ev.touchdowns);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(evA.damage), std::bit_cast<std::uint64_t>(ev.damage));
  EXPECT_GT(ev.touchdowns + ev.hits, 0);  // the run met the rock, not just empty air
}

}  // namespace
