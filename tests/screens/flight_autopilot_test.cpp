// The level checker's autopilot flies whole levels through the real flight screen: its input
// held as the player's keys, one frame of 1/60 s at a time, until the level is booked.
#include <gtest/gtest.h>

#include "game/level_cache.h"
#include "levelkit/autopilot.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"
#include "support/screen_harness.h"

namespace {

class FlightAutopilot : public ::testing::TestWithParam<int> {};

TEST_P(FlightAutopilot, CompletesTheLevelThroughTheScreen) {
  {
    const int level = GetParam();
    qdtest::ScreenHarness h(640, 360, 0.7);
    *store::progress() = game::Progress{};
    screens::testSwitches() = screens::TestSwitches{};
    screens::Flight f(level);
    const levelkit::FreeMap map = levelkit::buildFreeMap(*f.site);
    levelkit::Autopilot pilot(*f.site, f.spec, map);
    const auto run = [&](app::Ctx& c) { f.update(c); };
    for (int i = 0; i < 600 && !f.scene->introFading; ++i) h.frame(run);
    const int maxFrames = 60 * 600;
    int n = 0;
    for (; n < maxFrames && f.completedAt < 0; ++n) {
      unsigned bits = 0;
      ASSERT_TRUE(pilot.next(f.sim, 1.0 / 60, &bits)) << "level " << level << ": " << pilot.error();
      h.ctx().held = bits;
      h.frame(run);
    }
    ASSERT_GE(f.completedAt, 0) << "level " << level << " not completed in " << n << " frames";
    EXPECT_EQ(f.ships.shipsLost, 0) << level;
    const game::Progress& p = *store::progress();
    ASSERT_TRUE(p.records.count(level)) << level;
    EXPECT_TRUE(p.records.at(level).done);
    EXPECT_EQ(p.records.at(level).rescued, static_cast<int>(f.site->stranded.size()));
    EXPECT_EQ(p.current, level + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, FlightAutopilot, ::testing::Values(1, 2));

}  // namespace
