// The level checker's autopilot flies whole levels through the real flight screen: its input
// held as the player's keys, one frame of 1/60 s at a time, until the level is booked.
#include <gtest/gtest.h>

#include <string>

#include "core/level.h"
#include "game/equipment.h"
#include "game/flight_booking.h"
#include "game/flight_start.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "levelkit/autopilot.h"
#include "levelkit/campaign.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"
#include "support/flight_probe.h"
#include "support/screen_harness.h"

namespace {

using qdtest::FlightProbe;

// Waits out the intro, then holds the pilot's input for one frame at a time until the level is
// booked, a ship is lost or `frames` have passed. Empty, or the pilot's reason for giving up.
// Each frame is drawn, or with `seen` false run with its drawing dropped before rasterising.
std::string flyThrough(qdtest::ScreenHarness& h, screens::Flight& f, levelkit::Autopilot& pilot,
                       int frames, bool seen = true) {
  const auto run = [&](app::Ctx& c) { f.update(c); };
  for (int i = 0; i < 600 && !f.scene().introFading(); ++i) h.frame(run);
  for (int n = 0; n < frames && f.run().completedAt < 0 && f.session().ships().shipsLost == 0;
       ++n) {
    unsigned bits = 0;
    if (!pilot.next(f.sim(), 1.0 / 60, &bits)) return pilot.error();
    h.ctx().held = bits;
    if (seen) {
      h.frame(run);
    } else {
      h.unseenFrame(run);
    }
  }
  return {};
}

class FlightAutopilot : public ::testing::TestWithParam<int> {};

TEST_P(FlightAutopilot, CompletesTheLevelThroughTheScreen) {
  {
    const int level = GetParam();
    qdtest::ScreenHarness h(640, 360, 0.7);
    *store::progress() = game::Progress{};
    screens::testSwitches() = screens::TestSwitches{};
    screens::Flight f(level);
    const levelkit::FreeMap map = levelkit::buildFreeMap(f.site());
    levelkit::Autopilot pilot(f.site(), f.sim().spec, map);
    const std::string error = flyThrough(h, f, pilot, 60 * 600);
    ASSERT_EQ(error, "") << "level " << level;
    EXPECT_EQ(f.session().ships().shipsLost, 0) << level;
    ASSERT_GE(f.run().completedAt, 0) << "level " << level << " not completed";
    const game::Progress& p = *store::progress();
    ASSERT_TRUE(p.records.count(level)) << level;
    EXPECT_TRUE(p.records.at(level).done);
    EXPECT_EQ(p.records.at(level).rescued, static_cast<int>(f.site().stranded.size()));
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
  const core::ShipSpec spec = game::flightShip(start, level);
  const levelkit::FreeMap map = levelkit::buildFreeMap(site);
  const levelkit::FlightResult proof = levelkit::flyLevel(site, spec, map, &start);
  ASSERT_TRUE(proof.ok) << proof.error;
  const game::Progress& p = proof.booked;

  qdtest::ScreenHarness h(640, 360, 0.7);
  *store::progress() = start;
  screens::testSwitches() = screens::TestSwitches{};
  {
    screens::Flight f(level);
    levelkit::Autopilot pilot(f.site(), f.sim().spec, map);
    // As long as a level's flight may take: the screen flies this one from a fresh career's
    // ship, slower than the proof's estimate.
    ASSERT_EQ(flyThrough(h, f, pilot, 60 * 900), "");
    ASSERT_GE(f.run().completedAt, 0);
    // The seconds the completed level stays on screen.
    const auto run = [&](app::Ctx& c) { f.update(c); };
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

namespace {

// A chamber under the base with a cannon hanging from its ceiling by the far wall, over a
// ledge; the astronaut waits on the deep floor, where the cannon fires at the landed ship.
// Every post in the laser's reach lies just under the ceiling, below the cannon. Over the deep
// floor the screen's camera looks down to keep the ground in sight, which leaves the cannon in
// the screen's top strip, where the laser picks no target; only over the ledge does the view
// come up far enough.
game::Site ceilingCannonCave() {
  core::LevelData d;
  d.level = 1;
  d.world = "moon";
  d.boundsLeft = -60;
  d.boundsRight = 100;
  d.padX0 = -9;
  d.padX1 = 9;
  d.padY = 0;
  d.shelterX = -25.5;
  d.stranded = {{22, -62}};
  d.cannons.push_back({{57, -42}, -90.0, 3.0, 0.0});
  d.loops.push_back({{-70, 0},
                     {25, 0},
                     {25, -42},
                     {15, -42},
                     {15, -62},
                     {49.5, -62},
                     {49.5, -51.4},
                     {59, -51.4},
                     {59, -42},
                     {37, -42},
                     {37, 0},
                     {110, 0},
                     {110, -90},
                     {-70, -90}});
  return game::siteFromLevel(d);
}

// The proof and the flight screen fly the cave alike: the pilot fights the cannon from a post
// where the screen's laser can pick it, beats it and brings the astronaut home.
TEST(FlightAutopilotAim, ProofAndScreenBeatACannonTheCameraLooksPast) {
  const game::Site site = ceilingCannonCave();
  game::Progress start;
  start.equipment[static_cast<int>(game::Equip::Laser)] = 1;
  const core::ShipSpec spec = game::flightShip(start, site.level);
  const levelkit::FreeMap map = levelkit::buildFreeMap(site);

  const levelkit::FlightResult proof = levelkit::flyLevel(site, spec, map, &start);
  ASSERT_TRUE(proof.ok) << proof.error;
  EXPECT_EQ(proof.kills, 1) << "the proof beats the cannon";

  qdtest::ScreenHarness h(640, 360, 0.7);
  *store::progress() = start;
  screens::testSwitches() = screens::TestSwitches{};
  screens::Flight f(site.level);
  // The flight screen over the fixture in place of the level's own site.
  FlightProbe::flyOver(f, site);
  levelkit::Autopilot pilot(site, f.sim().spec, map);
  ASSERT_EQ(flyThrough(h, f, pilot, 60 * 300, false), "");
  EXPECT_EQ(f.session().ships().shipsLost, 0);
  ASSERT_GE(f.run().completedAt, 0);
  const auto& enemies = f.sim().combat.enemies;
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_FALSE(enemies[0].alive) << "the screen's laser beats the cannon";
  // The proof's weapons see what the screen shows: the cannon falls as late, after as many
  // hits, in both.
  EXPECT_DOUBLE_EQ(f.sim().ship.shield, proof.shieldLeft);
}

}  // namespace
