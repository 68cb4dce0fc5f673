// The flight screen through the screen harness: the intro freeze, restart while paused, lost
// ships and the level restart, completion with AUTOWIN, and the test field that books nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/nav.h"
#include "game/equipment.h"
#include "platform/paths.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/flight/flight.h"
#include "support/flight_probe.h"
#include "support/screen_harness.h"

namespace {

using qdtest::FlightProbe;
using qdtest::runOf;
using qdtest::ScreenHarness;
using qdtest::sessionOf;
using qdtest::shownOf;
using qdtest::simOf;

// Flights run here frame by frame, either as a bare Flight updated through the harness or as the
// root of the navigation stack when a test has to see which screen follows. On the stack,
// recordingFactory notes every screen other than a flight in g_made and puts a Blank in its place.
// A flight holds ship and clock still under its intro cover, so tests call untilRunning before
// they time anything, and again after a respawn or restart, which brings the cover back. Losses
// and damage are written straight into the simulation, and the next frames must react to them.
struct Made {
  nav::Id id;
  int arg;
};
// Global because the factory is handed over as a plain function and has no object to write to;
// SetUp empties it.
std::vector<Made> g_made;

// Does nothing on update and so never navigates: what g_made holds was asked for by the flight.
class Blank : public app::Screen {
 public:
  void update(app::Ctx&) override {}
};

// Flights are real; every other screen is recorded and stands in as a blank one.
std::unique_ptr<app::Screen> recordingFactory(nav::Id id, int arg) {
  if (id == nav::Id::Flight) return screens::makeFlight(arg);
  g_made.push_back({id, arg});
  return std::make_unique<Blank>();
}

// Deleted before each test, so finding it afterwards proves that the flight saved.
std::string savesFile() {
  return paths::dataDir() + "/saves.dat";
}

class FlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nav::reset();
    g_made.clear();
    *store::progress() = game::Progress{};
    screens::testSwitches() = screens::TestSwitches{};
    // With an error code the removal does not throw, and a file that is not there is no error
    // either.
    std::error_code ec;
    std::filesystem::remove(savesFile(), ec);
  }
  // The switches are put back here too, so that autoWin or a spawn place does not reach tests
  // outside this fixture.
  void TearDown() override {
    nav::reset();
    screens::testSwitches() = screens::TestSwitches{};
  }
  // Each frame is 1/60 s and updates the flight directly, without the navigation stack.
  void frames(screens::Flight& f, int n) {
    for (int i = 0; i < n; ++i) h.frame([&](app::Ctx& c) { f.update(c); });
  }
  // Frames until the intro cover fades and the simulation runs.
  void untilRunning(screens::Flight& f) {
    frames(f, 1);  // a pending scene reset restarts the cover
    // Capped at 600 frames, 10 s, so that a cover that never lifts fails the assertion below
    // instead of hanging.
    for (int i = 0; i < 600 && !f.scene().introFading(); ++i) frames(f, 1);
    // A failed ASSERT in a helper leaves only the helper; the calling test still goes on.
    ASSERT_TRUE(f.scene().introFading());
    frames(f, 1);
  }
  ScreenHarness h;
};

TEST_F(FlightTest, ShipAndClockWaitForTheIntroThenTheClockRunsOnFrameTime) {
  screens::Flight f(1);
  const core::Vec2 start = f.sim().ship.pos;
  // Held from the very first frame, so a ship that stays put shows the freeze and not a lack of
  // input.
  h.ctx().held = 1;  // main engine
  frames(f, 1);
  ASSERT_FALSE(f.scene().introFading()) << "the first frame still shows the cover";
  EXPECT_EQ(runOf(f).clock, 0);
  EXPECT_EQ(f.sim().ship.pos, start) << "frozen until the tiles are painted";
  untilRunning(f);
  const double c0 = runOf(f).clock;
  frames(f, 30);
  EXPECT_NEAR(runOf(f).clock - c0, 30.0 / 60, 1e-9) << "the clock is the frames' time";
  EXPECT_GT(f.sim().ship.pos.y, start.y) << "the engine lifts the ship once the intro fades";
  EXPECT_GT(f.sim().fuelUsed, 0);
}

TEST_F(FlightTest, RestartWhilePausedUnpausesAndTheNextFrameResetsTheScene) {
  screens::Flight f(1);
  untilRunning(f);
  h.ctx().pause = true;
  frames(f, 1);
  ASSERT_TRUE(runOf(f).paused);
  const double c = runOf(f).clock;
  frames(f, 10);
  EXPECT_EQ(runOf(f).clock, c) << "the clock stands while paused";
  // No frame time may pile up during the pause, or resuming would simulate it in one go.
  EXPECT_EQ(runOf(f).accumulator, 0);
  // Lowered first, so that the 3 checked below proves the restart refilled the ships.
  sessionOf(f).ships().shipsLeft = 1;
  h.ctx().restart = true;
  frames(f, 1);
  EXPECT_FALSE(runOf(f).paused);
  EXPECT_EQ(f.session().ships().shipsLeft, 3);
  // The restart only marks the scene as stale; the next update sets it up again.
  EXPECT_FALSE(runOf(f).sceneReady);
  frames(f, 1);
  EXPECT_TRUE(runOf(f).sceneReady) << "the frame after the restart snapped the scene on the ship";
  EXPECT_FALSE(f.scene().introFading()) << "and started its intro again";
}

TEST_F(FlightTest, WreckRespawnsAfterItsDelayAndTheThirdLossRestartsTheLevel) {
  screens::Flight f(1);
  untilRunning(f);
  for (int loss = 1; loss <= 3; ++loss) {
    simOf(f).ship.phase = core::FlightPhase::Destroyed;
    frames(f, 1);
    // Negative as long as no crash has been noticed; the frame above must have stamped it.
    const double seen = f.session().ships().crashAt;
    ASSERT_GE(seen, 0);
    // 165 frames are 2.75 s. The loop below allows 20 more, up to about 3.08 s, and the loss must
    // be booked within them.
    frames(f, 165);  // 2.75 s: not yet
    EXPECT_EQ(f.session().ships().shipsLost, loss - 1);
    for (int i = 0; i < 20 && f.session().ships().shipsLost < loss; ++i) frames(f, 1);
    ASSERT_EQ(f.session().ships().shipsLost, loss);
    // The first two losses are stamped in shipLostAt, the third in allLostAt, because it restarts
    // the level.
    EXPECT_GT((loss < 3 ? f.session().ships().shipLostAt : shownOf(f).allLostAt) - seen, 2.8);
    EXPECT_EQ(f.sim().ship.phase, core::FlightPhase::Landed) << "back on the pad";
    if (loss < 3) {
      EXPECT_EQ(f.session().ships().shipsLeft, 3 - loss);
      EXPECT_LT(shownOf(f).allLostAt, 0);
    } else {
      EXPECT_EQ(f.session().ships().shipsLeft, 3) << "the level starts again with three ships";
      EXPECT_EQ(shownOf(f).allLostAt, runOf(f).clock);
      // Three waits of more than 2.8 s add up to over 8.4 s, which a clock reset on the way could
      // not show.
      EXPECT_GT(runOf(f).clock, 8) << "the restart keeps the flight clock";
    }
    untilRunning(f);
  }
}

// The HUD's shield-hit glow: only a real loss of shield counts, never the start of a flight with
// damage carried in, a wreck or the ship set up again after a loss.
TEST_F(FlightTest, OnlyARealLossOfShieldShowsAsAHit) {
  // The shield starts below its maximum, which a comparison with the full shield would mistake for
  // a hit.
  store::progress()->shieldMissing = 20;  // left by the last flight
  screens::Flight f(1);
  ASSERT_LT(f.sim().ship.shield, f.sim().spec.maxShield);
  // Runs exactly one frame per call, so no frame goes unchecked; -1 stands for no hit.
  const auto noHit = [&](const char* when) {
    frames(f, 1);
    EXPECT_EQ(shownOf(f).hud.shieldHitAgo, -1) << when << ", clock " << runOf(f).clock;
  };
  noHit("first frame, under the cover");
  for (int i = 0; i < 600 && !f.scene().introFading(); ++i) noHit("under the cover");
  ASSERT_TRUE(f.scene().introFading());
  for (int i = 0; i < 60; ++i) noHit("after the cover");

  simOf(f).ship.phase = core::FlightPhase::Destroyed;
  // The drop to zero comes together with the wreck and must not count as a hit either.
  simOf(f).ship.shield = 0;
  // Up to 300 frames, 5 s, which is well past the respawn delay.
  for (int i = 0; i < 300 && f.session().ships().shipsLost == 0; ++i) noHit("wrecked");
  ASSERT_EQ(f.session().ships().shipsLost, 1);
  ASSERT_EQ(f.sim().ship.phase, core::FlightPhase::Landed) << "respawned on the pad";
  noHit("respawned, the scene set on the new ship");
  for (int i = 0; i < 600 && !f.scene().introFading(); ++i) noHit("respawned, under the cover");
  ASSERT_TRUE(f.scene().introFading());
  for (int i = 0; i < 60; ++i) noHit("respawned");

  simOf(f).ship.shield -= 5;
  frames(f, 1);
  EXPECT_NEAR(shownOf(f).hud.shieldHitAgo, 0, 1e-9) << "a real hit shows at once";
  // A rise must leave the age alone: after 12 more frames it reads 12/60 = 0.2 s, still counted
  // from the real hit.
  simOf(f).ship.shield = f.sim().spec.maxShield;  // regained shield is no new hit
  frames(f, 12);
  EXPECT_NEAR(shownOf(f).hud.shieldHitAgo, 12.0 / 60, 1e-9) << "and ages with the clock";
}

TEST_F(FlightTest, AutowinBooksLevelOneAndLeavesForTheHangar) {
  screens::testSwitches().autoWin = true;
  nav::setFactory(&recordingFactory);
  nav::root(nav::Id::Flight, 1);
  h.navFrame();
  // At most 1800 frames, 30 s, ending as soon as the flight asks for another screen.
  for (int i = 0; i < 60 * 30 && g_made.empty(); ++i) h.navFrame();
  ASSERT_EQ(g_made.size(), 1u);
  EXPECT_EQ(g_made[0].id, nav::Id::Hangar);
  EXPECT_EQ(g_made[0].arg, 1);
  const game::Progress& p = *store::progress();
  ASSERT_TRUE(p.records.count(1));
  EXPECT_TRUE(p.records.at(1).done);
  EXPECT_FALSE(p.records.at(1).path.empty());
  EXPECT_EQ(p.current, 2);
  EXPECT_EQ(p.unlocked, 2);
  EXPECT_GT(p.xp, 0);
  EXPECT_TRUE(std::filesystem::exists(savesFile()));
  EXPECT_EQ(screens::lastResult().level, 1);
}

TEST_F(FlightTest, ACompletedLevelIsNotRestartedByTheLossOfTheLastShip) {
  screens::testSwitches().autoWin = true;
  screens::Flight f(1);
  untilRunning(f);
  while (runOf(f).completedAt < 0 && runOf(f).clock < 10) frames(f, 1);
  // completedAt is negative until the level is completed; the loop above gives up at 10 s on the
  // flight clock.
  ASSERT_GE(runOf(f).completedAt, 0);
  // With one ship left, this loss would restart an uncompleted level.
  sessionOf(f).ships().shipsLeft = 1;
  simOf(f).ship.phase = core::FlightPhase::Destroyed;
  // 180 frames are 3 s, longer than the delay of about 2.8 s after which a wreck is replaced.
  frames(f, 60 * 3);
  EXPECT_GE(runOf(f).completedAt, 0) << "the booked level stays complete";
  EXPECT_GE(f.session().ships().shipsLeft, 1);
  EXPECT_LT(shownOf(f).allLostAt, 0);
}

TEST_F(FlightTest, TestFieldGivesNothingSavesNothingAndNeverLeaves) {
  screens::testSwitches().autoWin = true;
  nav::setFactory(&recordingFactory);
  nav::root(nav::Id::Flight, 0);
  // 840 frames, 14 s on the stack, leave time to complete the field and to show whether it would
  // leave.
  for (int i = 0; i < 60 * 14; ++i) h.navFrame();
  EXPECT_TRUE(g_made.empty()) << "the test field stays on screen after completion";
  const game::Progress& p = *store::progress();
  EXPECT_EQ(p, game::Progress{}) << "no gift, no current level, no record, no XP";
  EXPECT_FALSE(std::filesystem::exists(savesFile()));
}

TEST_F(FlightTest, SpawnSwitchOnlyPlacesTheFirstStartAndARestartKeepsTheRun) {
  // The spawn text gives x and y, and the ship begins there in flight instead of landed on the
  // pad.
  screens::testSwitches().spawn = "at:12.5,30";
  screens::Flight f(1);
  EXPECT_EQ(f.sim().ship.phase, core::FlightPhase::Flying);
  EXPECT_EQ(f.sim().ship.pos, (core::Vec2{12.5, 30}));
  untilRunning(f);
  frames(f, 30);
  const double clock = runOf(f).clock;
  const double fuel = f.sim().fuelUsed;
  sessionOf(f).ships().shipsLost = 2;
  // Called directly with no frame after it, so clock and fuel can be compared exactly.
  FlightProbe::restartLevel(f);
  EXPECT_EQ(f.sim().ship.phase, core::FlightPhase::Landed) << "a restart starts on the pad";
  EXPECT_EQ(f.sim().ship.pos.x, 0);
  EXPECT_EQ(runOf(f).clock, clock);
  EXPECT_EQ(f.sim().fuelUsed, fuel);
  EXPECT_EQ(f.session().ships().shipsLost, 2);
  EXPECT_EQ(f.session().ships().shipsLeft, 3);
}

TEST_F(FlightTest, GiftsByLevel) {
  // The levels sit on both sides of each threshold: 2 and 3 for the arm, 12 and 13 for the laser,
  // plus the test field.
  const struct {
    int level;
    bool arm, laser;
  } cases[] = {
      {0, false, false}, {2, false, false}, {3, true, false}, {12, true, false}, {13, true, true}};
  for (const auto& c : cases) {
    *store::progress() = game::Progress{};
    // Constructing the flight is enough to hand out the gifts; no frame is run.
    screens::Flight f(c.level);
    const game::Progress& p = *store::progress();
    EXPECT_EQ(shownOf(f).armGifted, c.arm) << c.level;
    EXPECT_EQ(shownOf(f).laserGifted, c.laser) << c.level;
    // The gift must also reach the stored progress as stage 1, not just the flag on the flight.
    EXPECT_EQ(p.equipment[static_cast<int>(game::Equip::Arm)], c.arm ? 1 : 0) << c.level;
    EXPECT_EQ(p.equipment[static_cast<int>(game::Equip::Laser)], c.laser ? 1 : 0) << c.level;
  }
}

}  // namespace
