// The flight's shared sub-step and its order of rules.
#include "game/flight_substep.h"

#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "game/ship.h"

namespace {

using core::Vec2;

// Flat ground at y 0 from -300 to 300 with the base pad from -10 to 10.
class SubStep : public ::testing::Test {
 protected:
  SubStep() {
    site = combat_test::flatSite(0);
    site.padX0 = -10;
    site.padX1 = 10;
    site.level = 1;
    // The simulation keeps a pointer to the fixture's site, so what a test adds to the site later
    // is seen without setting it again.
    sim.site = &site;
    sim.level = 1;
    sim.spec = game::baseShip();
    events.reserve(64);
  }
  // Builds the rescue and the fight from the site as it is now, so a test must add people, drones
  // or an outpost before calling this. It replaces the gear but leaves the events, fuelUsed and
  // the safe landing alone; tests that run several cases reset those themselves.
  void start(core::ShipState ship) {
    sim.ship = ship;
    sim.rescue.reset(site);
    sim.combat.init(site, {}, {}, {}, {});
    sim.gear = combat_test::wideGear();
  }
  core::ShipState landedAt(double x, double fuel) {
    return core::restingOnGround(sim.spec, x, 0, fuel);
  }
  // Holds one input for all steps. Events are not cleared here, so they gather over the whole run
  // and over later runs too.
  void run(int steps, unsigned input, const game::SubStepRules& rules = game::kPlayerRules) {
    for (int i = 0; i < steps; ++i) game::flightSubStep(sim, input, rules, events);
  }

  game::Site site;
  game::FlightSim sim;
  game::FrameEvents events;
};

TEST_F(SubStep, OpenRampKeepsTheShipDownUntilItIsClosed) {
  start(landedAt(50, sim.spec.fuelCapacity));
  sim.ship.phase = core::FlightPhase::Landed;
  sim.rescue.ramp = 1.0;
  const double y0 = sim.ship.pos.y;
  run(1, 1);
  EXPECT_NEAR(sim.ship.pos.y, y0, 1e-3);
  EXPECT_FALSE(sim.ship.thrusterOn[0]);
  // Holding up closes the ramp; the engine fires only once it is shut.
  for (int i = 0; i < 240 && sim.ship.pos.y < y0 + 0.05; ++i) {
    // The ramp is read before the step: the engine may fire only in a step that began with the
    // ramp fully shut. Read afterwards, a step that closed the ramp and fired at once would pass
    // unnoticed.
    const double ramp = sim.rescue.ramp;
    run(1, 1);
    if (sim.ship.thrusterOn[0]) {
      EXPECT_EQ(ramp, 0.0) << "sub-step " << i;
    }
  }
  // Shows that the loop ended by lifting off and not by its limit of 240 steps, in which case the
  // check inside might never have run.
  EXPECT_GT(sim.ship.pos.y, y0 + 0.05);
  EXPECT_EQ(sim.rescue.ramp, 0.0);
}

TEST_F(SubStep, ReserveTankTapsOnlyInFlightOnARealLevelWithATankAboard) {
  // A tank is tapped at 0.01 fuel but not at 0.05, so the limit lies between them. Tapping adds
  // 0.4 of the capacity to what is left instead of replacing it.
  struct Case {
    const char* name;
    bool flying;
    int level;
    int tanks;
    double fuel;
    bool taps;
  } cases[] = {
      {"dry in flight", true, 1, 2, 0.0, true},     {"at the limit", true, 1, 1, 0.01, true},
      {"still some fuel", true, 1, 2, 0.05, false}, {"dry on the ground", false, 1, 2, 0.0, false},
      {"test field", true, 0, 2, 0.0, false},       {"no tank aboard", true, 1, 0, 0.0, false},
  };
  for (const Case& c : cases) {
    start(c.flying ? core::inFlight(sim.spec, {50, 30}, {0, 0}, c.fuel) : landedAt(50, c.fuel));
    if (!c.flying) sim.ship.phase = core::FlightPhase::Landed;
    // Level and tanks are set after start(), which would overwrite the gear. The site still says
    // level 1, so the test field row depends on the simulation's own level.
    sim.level = c.level;
    sim.gear.tanks = c.tanks;
    events.clear();
    // No engine runs in this single step, so the fuel can change only by the tapped tank.
    game::flightSubStep(sim, 0, game::kPlayerRules, events);
    if (c.taps) {
      EXPECT_NEAR(sim.ship.fuel, c.fuel + 0.4 * sim.spec.fuelCapacity, 1e-9) << c.name;
      EXPECT_EQ(sim.gear.tanks, c.tanks - 1) << c.name;
      EXPECT_EQ(events.tanksUsed, 1) << c.name;
    } else {
      EXPECT_NEAR(sim.ship.fuel, c.fuel, 1e-9) << c.name;
      EXPECT_EQ(sim.gear.tanks, c.tanks) << c.name;
      EXPECT_EQ(events.tanksUsed, 0) << c.name;
    }
  }
}

TEST_F(SubStep, FuelUsedCountsBurnNotRefuelling) {
  start(landedAt(0, 0.5 * sim.spec.fuelCapacity));
  sim.ship.phase = core::FlightPhase::Landed;
  // The tank gains half its capacity here while fuelUsed stays 0, so refuelling must not be
  // counted as negative use.
  run(2, 0);
  EXPECT_DOUBLE_EQ(sim.ship.fuel, sim.spec.fuelCapacity);  // filled on the pad
  EXPECT_EQ(sim.fuelUsed, 0.0);
  EXPECT_FALSE(sim.hasSafeLanding);  // the pad is no safe landing for the beacon

  start(core::inFlight(sim.spec, {50, 30}, {0, 0}, sim.spec.fuelCapacity));
  // start() does not reset the counter. From here on nothing refuels the ship, so the burn must
  // equal the drop from a full tank.
  sim.fuelUsed = 0;
  run(120, 1);
  EXPECT_GT(sim.fuelUsed, 0.0);
  EXPECT_NEAR(sim.fuelUsed, sim.spec.fuelCapacity - sim.ship.fuel, 1e-9);
}

TEST_F(SubStep, CalmLandingAwayFromThePadIsRemembered) {
  start(core::inFlight(sim.spec, {60, 3}, {0, -0.5}, 30));
  run(600, 0);
  ASSERT_EQ(sim.ship.phase, core::FlightPhase::Landed);
  EXPECT_TRUE(sim.hasSafeLanding);
  // The remembered place and fuel are those of the ship at rest, not those of the first touch.
  EXPECT_EQ(sim.safePos, sim.ship.pos);
  EXPECT_DOUBLE_EQ(sim.safeFuel, sim.ship.fuel);
}

TEST_F(SubStep, CrystalStrikeJoinsTheFrameRecord) {
  site.decos.push_back({static_cast<int>(core::DecoKind::Crystal), {50, 0}, 90, 3});
  // The ship starts 6 to the right of the crystal and flies left at 8, low enough to strike it.
  // The loop stops at the first strike, so both records describe the same hit.
  start(core::inFlight(sim.spec, {56, 3}, {-8, 0}, 30));
  for (int i = 0; i < 120 && !events.crystalHit; ++i) run(1, 0);
  ASSERT_TRUE(events.crystalHit);
  EXPECT_GE(events.step.hits, 1);
  EXPECT_EQ(events.step.hitPos, events.crystalHitPos);
  EXPECT_EQ(events.step.cause, core::CrashCause::HullOnRock);
  EXPECT_NEAR(events.crystalHitPos.x, 50, 2.0);
}

// What qd-flysim runs with --no-combat --cage-open.
constexpr game::SubStepRules kUnarmed{false, true};

TEST_F(SubStep, UnarmedRulesStopTheFightAndOpenTheCage) {
  site.drones.push_back({{60, 8}, {0, 0}, 2});
  start(landedAt(50, sim.spec.fuelCapacity));
  // Keeps the ship alive through both runs, so the second still has a target for the drone.
  sim.ship.invulnerableTime = 1e9;
  run(600, 0, kUnarmed);
  EXPECT_TRUE(events.combat.shots.empty());
  EXPECT_TRUE(sim.combat.projectiles.empty());
  // The same fight goes on with the player's rules. The events need no clearing, since the first
  // run left no shots in them.
  run(600, 0, game::kPlayerRules);
  EXPECT_FALSE(events.combat.shots.empty());
}

TEST_F(SubStep, GuardedCageKeepsItsPrisonerUnlessOpen) {
  site.hasOutpost = true;
  site.outpost = {100, 0};
  site.stranded = {{115, 0}};
  // Combat is off in both rule sets, so the guards stay alive and only the open cage makes the
  // difference.
  for (const game::SubStepRules rules : {game::SubStepRules{false, false}, kUnarmed}) {
    start(landedAt(108, sim.spec.fuelCapacity));
    sim.ship.phase = core::FlightPhase::Landed;
    // Without living guards the closed case would prove nothing.
    ASSERT_GT(sim.combat.guardsLeft(), 0);
    events.clear();
    run(1200, 0, rules);
    EXPECT_EQ(events.rescue.boarded, rules.cageOpen ? 1 : 0) << game::rulesName(rules);
  }
}

TEST_F(SubStep, CrashSendsPassengersHome) {
  site.stranded = {{-100, 0}};
  start(core::inFlight(sim.spec, {50, 20}, {0, -40}, 30));
  // The person's state and the ship's count describe the same passenger and are set together,
  // after start() has reset the rescue.
  sim.rescue.people[0].state = game::StrandedState::Aboard;
  sim.ship.passengers = 1;
  run(240, 0);
  ASSERT_EQ(sim.ship.phase, core::FlightPhase::Destroyed);
  EXPECT_TRUE(events.step.destroyed);
  EXPECT_EQ(sim.ship.passengers, 0);
  EXPECT_EQ(sim.rescue.people[0].state, game::StrandedState::Waiting);
}

// A ship wrecked by a crystal or by enemy fire, not by the flight step, still sends
// its passengers home: lost with the wreck, the level could never be completed.
TEST_F(SubStep, WreckFromCrystalOrFireSendsPassengersHome) {
  for (const bool byFire : {false, true}) {
    // A fresh site keeps the crystal of the first pass out of the second. It is assigned to the
    // same object, so the simulation's pointer stays valid.
    site = combat_test::flatSite(0);
    site.stranded = {{-100, 0}};
    if (byFire) {
      site.drones.push_back({{60, 12}, {0, 0}, 2});
      start(core::inFlight(sim.spec, {60, 25}, {0, 0}, 30));
      // The engine is held on for up to 1200 steps. With a dry tank the ship would fall and be
      // wrecked by the ground instead of by fire.
      sim.stepConfig.infiniteFuel = true;
    } else {
      site.decos.push_back({static_cast<int>(core::DecoKind::Crystal), {50, 0}, 90, 3});
      start(core::inFlight(sim.spec, {56, 3}, {-8, 0}, 30));
    }
    // So little shield is left that a single hit can wreck the ship.
    sim.ship.shield = 0.5;
    sim.rescue.people[0].state = game::StrandedState::Aboard;
    sim.ship.passengers = 1;
    for (int i = 0; i < 1200 && sim.ship.phase != core::FlightPhase::Destroyed; ++i) {
      // Cleared before each step, so after the loop the events belong to the very step that
      // destroyed the ship.
      events.clear();
      run(1, byFire ? 1 : 0);
    }
    ASSERT_EQ(sim.ship.phase, core::FlightPhase::Destroyed) << (byFire ? "fire" : "crystal");
    EXPECT_FALSE(events.step.destroyed && byFire);  // the step record never saw it
    EXPECT_EQ(sim.ship.passengers, 0) << (byFire ? "fire" : "crystal");
    EXPECT_EQ(sim.rescue.people[0].state, game::StrandedState::Waiting);
  }
}

}  // namespace
