// A frame runs up to 15 physics sub-steps; once a flight has started, the flight
// step, the level walls, the crystal contact and the rescue must not touch the
// heap. This program counts every allocation to prove it.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/flight.h"
#include "game/crystals.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "support/count_allocations.h"

namespace {

constexpr double kDt = 1.0 / 120;

// Climbs, drifts both ways, lets go and falls: flying, rock and crystal contact,
// bounces, landings and crashes all happen within the run.
unsigned scriptedInput(int i) {
  const int t = i % 1200;
  if (t < 150) return 1;
  if (t < 300) return 1 | 4;
  if (t < 420) return 2;
  if (t < 700) return 0;
  if (t < 900) return 1 | 2;
  return i % 3 == 0 ? 1 : 0;
}

class FlightAllocation : public testing::TestWithParam<int> {};

TEST_P(FlightAllocation, SubStepsDoNotAllocate) {
  const game::Site& site = game::level(GetParam());
  const core::ShipSpec& spec = game::baseShip();
  core::ShipState ship = core::restingOnGround(spec, 0.0, 0.0, spec.fuelCapacity);
  game::Rescue rescue;
  rescue.reset(site);
  const std::vector<std::uint8_t> mined(site.decos.size(), 0);
  core::StepEvents stepEvents;
  game::RescueEvents rescueEvents;
  const core::StepConfig config;

  const long before = g_allocations.load();
  int crashes = 0;
  for (int i = 0; i < 120 * 60; ++i) {
    const unsigned input = scriptedInput(i);
    core::step(site.body, site.terrain, spec, ship, input, kDt, config, &stepEvents);
    game::keepInside(site, ship);
    game::crystalContact(site, spec, ship, nullptr, &stepEvents, &mined);
    rescue.step(kDt, site, spec, ship, &rescueEvents, (input & 1) != 0, false);
    if (ship.phase == core::FlightPhase::Destroyed) {
      // What the flight screen does after a crash, minus the new ship's set-up.
      rescue.onCrash(ship);
      ++crashes;
      ship = core::restingOnGround(spec, 0.0, 0.0, spec.fuelCapacity);
    }
    if (i % 15 == 14) {
      stepEvents = {};
      rescueEvents = {};
    }
  }
  EXPECT_EQ(g_allocations.load() - before, 0) << "crashes during the run: " << crashes;
}

// An open level, a cave level and a crowded late one.
INSTANTIATE_TEST_SUITE_P(Levels, FlightAllocation, testing::Values(1, 9, 57, 100));

}  // namespace
