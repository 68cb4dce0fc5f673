// A frame runs up to 15 physics sub-steps; once a flight has started, the player's
// whole sub-step (flight step, level walls, crystals, rescue and combat) must not
// touch the heap. This program counts every allocation to prove it.

#include <gtest/gtest.h>

#include "core/flight.h"
#include "game/flight_substep.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "game/ship.h"
#include "support/count_allocations.h"

namespace {

// Climbs, drifts both ways, lets go and falls, firing and grabbing now and then:
// flying, rock and crystal contact, bounces, landings and crashes all happen.
unsigned scriptedInput(int i) {
  const int t = i % 1200;
  unsigned bits = 0;
  if (t < 150)
    bits = 1;
  else if (t < 300)
    bits = 1 | 4;
  else if (t < 420)
    bits = 2;
  else if (t < 700)
    bits = 0;
  else if (t < 900)
    bits = 1 | 2;
  else
    bits = i % 3 == 0 ? 1 : 0;
  if (i % 100 < 30) bits |= 16;
  if (i % 300 < 50) bits |= 32;
  return bits;
}

class FlightAllocation : public testing::TestWithParam<int> {};

TEST_P(FlightAllocation, SubStepsDoNotAllocate) {
  game::FlightSim sim;
  sim.site = &game::level(GetParam());
  sim.level = GetParam();
  sim.spec = game::baseShip();
  sim.ship = core::restingOnGround(sim.spec, 0.0, 0.0, sim.spec.fuelCapacity);
  sim.rescue.reset(*sim.site);
  sim.combat.init(*sim.site, {}, {}, {}, {});
  sim.gear.laser = 3;
  sim.gear.laserAuto = true;
  sim.gear.arm = 2;
  sim.gear.gun = 3;
  sim.gear.missile = 2;
  sim.gear.miner = 2;
  sim.gear.tanks = 9;
  game::FrameEvents events;
  events.reserve(256);

  const long before = g_allocations.load();
  int crashes = 0;
  for (int i = 0; i < 120 * 60; ++i) {
    const core::Vec2 p = sim.ship.pos;
    sim.gear.view = {p.x - 30, p.y - 17, p.x + 30, p.y + 17};
    game::flightSubStep(sim, scriptedInput(i), game::kPlayerRules, events);
    if (sim.ship.phase == core::FlightPhase::Destroyed) {
      // What the flight screen does at a respawn, minus the new ship's set-up.
      ++crashes;
      sim.combat.calmDown();
      sim.ship = core::restingOnGround(sim.spec, 0.0, 0.0, sim.spec.fuelCapacity);
    }
    if (i % 15 == 14) events.clear();
  }
  EXPECT_EQ(g_allocations.load() - before, 0) << "crashes during the run: " << crashes;
}

// An open level, a cave level and two crowded late ones with enemies.
INSTANTIATE_TEST_SUITE_P(Levels, FlightAllocation, testing::Values(1, 9, 57, 100));

}  // namespace
