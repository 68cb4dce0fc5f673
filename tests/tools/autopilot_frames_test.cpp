// The level checker's autopilot flown the way the flight screen runs: one input per
// 60 Hz frame, held over the frame's sub-steps of the player's own sub-step.
#include <gtest/gtest.h>

#include "game/flight_frame.h"
#include "game/flight_substep.h"
#include "game/level_cache.h"
#include "game/ship.h"
#include "levelkit/autopilot.h"

namespace {

// The parameter is the level number, so each level flies as a test of its own with a fresh
// simulation.
class AutopilotFrames : public testing::TestWithParam<int> {};

TEST_P(AutopilotFrames, CompletesTheLevelAtSixtyFrames) {
  const int n = GetParam();
  const game::Site& site = game::level(n);
  game::FlightSim sim;
  sim.site = &site;
  sim.level = n;
  sim.spec = game::baseShip();
  // The ship starts at the middle of the pad with full tanks.
  sim.ship = core::restingOnGround(sim.spec, 0.5 * (site.padX0 + site.padX1), site.padY,
                                   sim.spec.fuelCapacity);
  sim.rescue.reset(site);
  sim.combat.init(site, {}, {}, {}, {});
  const levelkit::FreeMap map = levelkit::buildFreeMap(site);
  levelkit::Autopilot pilot(site, sim.spec, map);
  game::FrameEvents events;
  events.reserve(64);

  const double dt = 1.0 / 60;
  // Lives outside the loop so that time left over from one frame's sub-steps can count towards the
  // next.
  double accumulator = 0;
  double clock = 0;
  bool complete = false;
  // The limit is in simulated seconds: 900 s is about 54,000 frames, so a pilot that never
  // finishes still ends the loop.
  while (!complete && clock < 900) {
    unsigned input = 0;
    ASSERT_TRUE(pilot.next(sim, dt, &input)) << pilot.error();
    // Emptied once a frame, not once a sub-step, because the delivery check below comes after the
    // whole batch.
    events.clear();
    const int steps = game::takeSubSteps(accumulator, dt);
    for (int i = 0; i < steps; ++i) {
      game::flightSubStep(sim, input, game::kPlayerRules, events);
    }
    clock += dt;
    ASSERT_NE(sim.ship.phase, core::FlightPhase::Destroyed) << "at " << clock << " s";
    complete = events.rescue.allDelivered;
  }
  // Running out of time also lands here, with complete still false.
  EXPECT_TRUE(complete) << "delivered " << sim.rescue.delivered << " of "
                        << sim.rescue.people.size() << " in " << clock << " s";
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotFrames, testing::Values(1, 2, 5));

}  // namespace
