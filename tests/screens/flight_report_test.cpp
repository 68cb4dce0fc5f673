// What a flight frame reports and rewards: the tagged log lines, the XP booked at delivery
// against the counter that waits for each gain text, thanks per astronaut, the gain list.
#include <gtest/gtest.h>

#include <string>

#include "game/rescue.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"
#include "support/flight_probe.h"
#include "support/screen_harness.h"

namespace {

using qdtest::FlightProbe;
using qdtest::frameOf;
using qdtest::runOf;
using qdtest::shownOf;
using qdtest::simOf;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Most tests here build a flight directly, write the frame's event record and the ship state by
// hand, then call one reporting or booking step through FlightProbe and check the captured stdout
// or the shown state. Those steps remember earlier calls, such as a border already touched or a
// refuelling stay already logged, so the order of calls within a test matters. The event record
// stays as it was set until a test clears it. Only the held-thrust test runs whole updates, to
// show that the real simulation feeds the log the same way.
class FlightReport : public ::testing::Test {
 protected:
  // The progress and the switches are shared by the whole process; the delivery test needs the XP
  // to start at zero.
  void SetUp() override {
    *store::progress() = game::Progress{};
    screens::testSwitches() = screens::TestSwitches{};
  }
  qdtest::ScreenHarness h;
};

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(FlightReport, EventLinesOncePerFrameRecord) {
  screens::Flight f(1);
  // The log prints one decimal, so 12.34 is looked for as t=12.3.
  runOf(f).clock = 12.34;
  frameOf(f).events.clear();
  // A hit is its position and its damage; two hits in one frame must give two lines.
  frameOf(f).events.combat.hits.push_back({{3, 4}, 7.5});
  frameOf(f).events.combat.hits.push_back({{5, 6}, 2.0});
  CaptureStdout();
  FlightProbe::logFlight(f);
  std::string out = GetCapturedStdout();
  EXPECT_EQ(count(out, "[beschuss] L1 t=12.3 ("), 2) << out;
  EXPECT_NE(out.find("Treffer an (3.0|4.0), -7.5 -> Schild "), std::string::npos) << out;

  // One border line per touch, however many frames it lasts.
  frameOf(f).events.clear();
  // Three frames at the border give one line, the frame away from it ends the touch, and the next
  // touch gives the second line.
  frameOf(f).events.atBorder = true;
  // Far out on the positive x side, which the line must name as the right border.
  simOf(f).ship.pos = {500, 10};
  CaptureStdout();
  for (int i = 0; i < 3; ++i) FlightProbe::logFlight(f);
  frameOf(f).events.atBorder = false;
  FlightProbe::logFlight(f);
  frameOf(f).events.atBorder = true;
  FlightProbe::logFlight(f);
  out = GetCapturedStdout();
  EXPECT_EQ(count(out, "[grenze] "), 2) << out;
  EXPECT_EQ(count(out, " rechts erreicht (Decke "), 2) << out;

  // Pausing and unpausing write one line each.
  frameOf(f).events.clear();
  // Only a change is logged: the repeated call after each switch must add nothing.
  CaptureStdout();
  runOf(f).paused = true;
  FlightProbe::logFlight(f);
  FlightProbe::logFlight(f);
  runOf(f).paused = false;
  FlightProbe::logFlight(f);
  FlightProbe::logFlight(f);
  out = GetCapturedStdout();
  EXPECT_EQ(count(out, "[pause] "), 2) << out;
  EXPECT_NE(out.find("an\n"), std::string::npos);
  EXPECT_NE(out.find("aus\n"), std::string::npos);
}

TEST_F(FlightReport, RefuellingIsLoggedOncePerStayOnThePad) {
  screens::Flight f(1);
  const game::Site& site = f.site();
  const core::Vec2 pad{0.5 * (site.padX0 + site.padX1), f.sim().ship.pos.y};
  // Clear of the pad both ways: 40 beyond its right edge and 20 above the start height.
  const core::Vec2 away{site.padX1 + 40, f.sim().ship.pos.y + 20};
  // Each frame: is the tank refilled, is the ship landed, where is it.
  const struct {
    bool refuelled;
    core::FlightPhase phase;
    core::Vec2 pos;
  } frames[] = {
      // Thrust held on the pad refills the tank frame after frame; a frame without sub-steps
      // refills nothing.
      {true, core::FlightPhase::Landed, pad},
      {true, core::FlightPhase::Landed, pad},
      {false, core::FlightPhase::Landed, pad},
      {true, core::FlightPhase::Landed, pad},
      // Off and back on: a new stay.
      {false, core::FlightPhase::Flying, away},
      {true, core::FlightPhase::Landed, pad},
      {true, core::FlightPhase::Landed, pad},
      // Landed beside the pad, then back on it.
      {false, core::FlightPhase::Landed, away},
      {true, core::FlightPhase::Landed, pad},
  };
  CaptureStdout();
  for (const auto& fr : frames) {
    frameOf(f).events.clear();
    frameOf(f).events.rescue.refuelled = fr.refuelled;
    simOf(f).ship.phase = fr.phase;
    simOf(f).ship.pos = fr.pos;
    FlightProbe::logFlight(f);
  }
  const std::string out = GetCapturedStdout();
  // Rows 1 to 4 are one stay, since row 3 is still landed on the pad, rows 6 and 7 the second and
  // row 9 the third.
  EXPECT_EQ(count(out, "[tanken] L1 t="), 3) << out;
  EXPECT_NE(out.find(" an der Basis, Tank "), std::string::npos) << out;

  // A ship put back on the pad starts a new stay.
  FlightProbe::placeShip(f, "base");
  // The last row above already had the ship landed at this spot, so phase and position alone would
  // continue that stay; the new line has to come from placeShip.
  simOf(f).ship.phase = core::FlightPhase::Landed;
  simOf(f).ship.pos = pad;
  CaptureStdout();
  frameOf(f).events.clear();
  frameOf(f).events.rescue.refuelled = true;
  FlightProbe::logFlight(f);
  EXPECT_EQ(count(GetCapturedStdout(), "[tanken] "), 1);
}

TEST_F(FlightReport, ThrustHeldOnThePadLogsOneRefuelling) {
  screens::Flight f(1);
  // Let the cover lift, then hold the main engine a second.
  for (int i = 0; i < 240 && !f.scene().introFading(); ++i)
    h.unseenFrame([&](app::Ctx& c) { f.update(c); });
  // Under the cover the simulation stands still, so without this the second of thrust could pass
  // with no refuelling at all.
  ASSERT_TRUE(f.scene().introFading());
  CaptureStdout();
  for (int i = 0; i < 60; ++i) {
    h.ctx().held = 1;
    h.unseenFrame([&](app::Ctx& c) { f.update(c); });
  }
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(count(out, "[tanken] "), 1) << out;
}

TEST_F(FlightReport, FlightLineLettersAndItsOncePerSecondPace) {
  screens::Flight f(1);
  // The input is a bit mask: bit 0 prints U, bit 4 prints X, all six bits print UDLRXA and none
  // prints a dash.
  const struct {
    unsigned input;
    const char* letters;
  } cases[] = {{0, " Eingabe - "}, {1 | 16, " Eingabe UX "}, {63, " Eingabe UDLRXA "}};
  double t = 0;
  for (const auto& c : cases) {
    frameOf(f).input = c.input;
    // Lines fall due at 1, 2 and 3 s, so exactly one second after the last line is enough, while
    // the calls at 1.5, 2.5 and 3.5 s stay silent.
    t += 1;
    runOf(f).clock = t;
    CaptureStdout();
    FlightProbe::logFlightLine(f);
    runOf(f).clock = t + 0.5;
    FlightProbe::logFlightLine(f);  // within the second: nothing
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(count(out, "[flug] "), 1) << out;
    EXPECT_NE(out.find(c.letters), std::string::npos) << out;
  }
}

TEST_F(FlightReport, DeliveryBooksXpAtOnceButTheCounterWaitsForEachText) {
  screens::Flight f(5);
  ASSERT_GE(f.sim().rescue.people.size(), 3u);
  const int xpr = FlightProbe::xpPerAstronaut(f);
  // The first roll takes over the balance without counting up. Done here at 0 XP, it makes the
  // later rolls count from zero instead of jumping to the booked sum.
  FlightProbe::rollXpCounter(f, 1.0 / 60);
  EXPECT_EQ(shownOf(f).xpShown, 0) << "the first frame shows the balance at once";

  // Three unloaded: the first steps onto the ramp now, the others wait in the hatch.
  for (int i = 0; i < 3; ++i) {
    simOf(f).rescue.people[i].state = game::StrandedState::Leaving;
    // Delays of 0, 1 and 2: only the first astronaut is out in this frame, so only one is thanked
    // although three are booked.
    simOf(f).rescue.people[i].delay = i;
    // Facing left, which puts the credits text at a negative x offset.
    simOf(f).rescue.people[i].facing = -1;
  }
  runOf(f).clock = 20;
  // Left at 4, the combo would go on to 5; it must restart and count this one thanks.
  shownOf(f).thanksCombo = 4;  // the thanks of an earlier delivery
  frameOf(f).events.clear();
  frameOf(f).events.rescue.delivered = 3;
  FlightProbe::bookFrame(f);
  ASSERT_EQ(store::progress()->xp, 3 * xpr) << "booked at delivery";
  EXPECT_EQ(shownOf(f).thanksCombo, 1) << "a delivery chimes from the bottom again";
  ASSERT_EQ(shownOf(f).gains.size(), 2u) << "an XP text and a credits text";
  // Both references point into the gain list, so they are read before the next bookFrame gets a
  // chance to change it.
  const screens::Flight::Gain& xpText = shownOf(f).gains[0];
  const screens::Flight::Gain& credits = shownOf(f).gains[1];
  const core::Vec2 at = f.sim().rescue.people[0].pos;
  EXPECT_TRUE(xpText.xp);
  EXPECT_EQ(xpText.value, xpr);
  EXPECT_EQ(xpText.pos, (at + core::Vec2{0, 2.2}));
  EXPECT_EQ(xpText.shownAt, 20);
  EXPECT_FALSE(credits.xp);
  EXPECT_EQ(credits.value, frameOf(f).booked.thanks.at(0).credits);
  EXPECT_EQ(credits.pos, (at + core::Vec2{-2.8, 0.8})) << "on the side the astronaut walks to";
  EXPECT_EQ(credits.shownAt, 20.75) << "after the XP text";
  frameOf(f).events.clear();
  FlightProbe::bookFrame(f);
  EXPECT_EQ(shownOf(f).gains.size(), 2u) << "each astronaut is thanked once";

  // The XP text appeared at 20. At 21 it is still on its way, at 21.4 it has arrived.
  runOf(f).clock += 1.0;
  FlightProbe::rollXpCounter(f, 1.0 / 60);
  EXPECT_EQ(shownOf(f).xpShown, 0) << "nothing counted before the text arrives";
  runOf(f).clock += 0.4;
  FlightProbe::rollXpCounter(f, 1.0 / 60);
  EXPECT_GT(shownOf(f).xpShown, 0);
  // The balance already holds three shares, but with one text arrived the counter may show one at
  // most.
  EXPECT_LE(shownOf(f).xpShown, xpr);
  EXPECT_EQ(shownOf(f).xpArrivedAt, runOf(f).clock);
}

// Level 0 gets the same kind of delivery as the test above, yet neither a text nor a chime step
// may follow.
TEST_F(FlightReport, TheTestFieldShowsNothingForDeliveries) {
  screens::Flight f(0);
  ASSERT_FALSE(f.sim().rescue.people.empty());
  simOf(f).rescue.people[0].state = game::StrandedState::Leaving;
  frameOf(f).events.clear();
  frameOf(f).events.rescue.delivered = 1;
  FlightProbe::bookFrame(f);
  EXPECT_TRUE(shownOf(f).gains.empty());
  EXPECT_EQ(shownOf(f).thanksCombo, 0);
}

TEST_F(FlightReport, GainsKeepTheTwelveNewest) {
  screens::Flight f(1);
  // Values 0 to 19 go in; the eight oldest, 0 to 7, drop off the front and 8 to 19 remain.
  for (int i = 0; i < 20; ++i)
    FlightProbe::addGain(f, {{0, 0}, i, false, 0, false, game::GainKind::Amount});
  ASSERT_EQ(shownOf(f).gains.size(), 12u);
  EXPECT_EQ(shownOf(f).gains.front().value, 8);
  EXPECT_EQ(shownOf(f).gains.back().value, 19);
}

}  // namespace
