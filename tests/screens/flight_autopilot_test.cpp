// The level checker's autopilot flies whole levels through the real flight screen: its input
// held as the player's keys, one frame of 1/60 s at a time, until the level is booked.
#include <gtest/gtest.h>

#include "game/flight_booking.h"
#include "game/level_cache.h"
#include "levelkit/autopilot.h"
#include "levelkit/campaign.h"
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
    levelkit::Autopilot pilot(*f.site, f.sim.spec, map);
    const auto run = [&](app::Ctx& c) { f.update(c); };
    for (int i = 0; i < 600 && !f.scene->introFading; ++i) h.frame(run);
    const int maxFrames = 60 * 600;
    int n = 0;
    for (; n < maxFrames && f.run().completedAt < 0; ++n) {
      unsigned bits = 0;
      ASSERT_TRUE(pilot.next(f.sim, 1.0 / 60, &bits)) << "level " << level << ": " << pilot.error();
      h.ctx().held = bits;
      h.frame(run);
    }
    ASSERT_GE(f.run().completedAt, 0)
        << "level " << level << " not completed in " << n << " frames";
    EXPECT_EQ(f.session.ships().shipsLost, 0) << level;
    const game::Progress& p = *store::progress();
    ASSERT_TRUE(p.records.count(level)) << level;
    EXPECT_TRUE(p.records.at(level).done);
    EXPECT_EQ(p.records.at(level).rescued, static_cast<int>(f.site->stranded.size()));
    EXPECT_EQ(p.current, level + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, FlightAutopilot, ::testing::Values(1, 2));

}  // namespace

namespace {

// The level proof's career and the flight screen book a flight through the same session: the
// same autopilot from the same progress, once through the proof and once through the screen,
// earns the same and leaves the same memories and level record behind. The screen's camera
// widens the view with speed, so its fight may take a moment longer: the time, the fuel and
// the shield left are the flight's own and not compared.
class FlightBookedAlike : public ::testing::TestWithParam<int> {};

TEST_P(FlightBookedAlike, ByTheProofAndByTheScreen) {
  const int level = GetParam();
  game::Progress start;
  game::giveGifts(start, level);

  const game::Site& site = game::level(level);
  const core::ShipSpec spec = levelkit::campaignShip(start, level);
  const levelkit::FreeMap map = levelkit::buildFreeMap(site);
  const levelkit::FlightResult proof = levelkit::flyLevel(site, spec, map, &start);
  ASSERT_TRUE(proof.ok) << proof.error;
  const game::Progress& p = proof.booked;

  qdtest::ScreenHarness h(640, 360, 0.7);
  *store::progress() = start;
  screens::testSwitches() = screens::TestSwitches{};
  {
    screens::Flight f(level);
    levelkit::Autopilot pilot(*f.site, f.sim.spec, map);
    const auto run = [&](app::Ctx& c) { f.update(c); };
    for (int i = 0; i < 600 && !f.scene->introFading; ++i) h.frame(run);
    for (int n = 0; n < 60 * 600 && f.run().completedAt < 0; ++n) {
      unsigned bits = 0;
      ASSERT_TRUE(pilot.next(f.sim, 1.0 / 60, &bits)) << pilot.error();
      h.ctx().held = bits;
      h.frame(run);
    }
    ASSERT_GE(f.run().completedAt, 0);
    // The seconds the completed level stays on screen.
    h.ctx().held = 0;
    for (int i = 0; i < 300; ++i) h.frame(run);
  }
  const game::Progress& s = *store::progress();

  EXPECT_EQ(s.xp, p.xp);
  EXPECT_EQ(s.xpTotal, p.xpTotal);
  EXPECT_EQ(s.credits, p.credits);
  EXPECT_EQ(s.creditsTotal, p.creditsTotal);
  EXPECT_EQ(s.consumables, p.consumables);
  EXPECT_EQ(s.crates, p.crates);
  EXPECT_EQ(s.down, p.down);
  EXPECT_EQ(s.loot, p.loot);
  EXPECT_EQ(s.mined, p.mined);
  EXPECT_EQ(s.unlocked, p.unlocked);
  EXPECT_EQ(s.current, p.current);
  ASSERT_TRUE(s.records.count(level) && p.records.count(level));
  const game::LevelRecord& rs = s.records.at(level);
  const game::LevelRecord& rp = p.records.at(level);
  EXPECT_TRUE(rs.done && rp.done);
  EXPECT_EQ(rs.lost, rp.lost);
  EXPECT_EQ(rs.rescued, rp.rescued);
  EXPECT_EQ(rs.xp, rp.xp);
  // The flight shot the outpost's guards down, or the comparison shows little.
  EXPECT_FALSE(s.down.empty());
  EXPECT_GT(s.credits, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, FlightBookedAlike, ::testing::Values(13));

}  // namespace
