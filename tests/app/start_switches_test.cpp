// The start-screen switch and the switches that write into the progress.
#include "app/start_switches.h"

#include <gtest/gtest.h>

#include "game/equipment.h"
#include "game/upgrades.h"
#include "platform/progress_text.h"

namespace {

// Runs the text of each start switch through its parser and checks the answer or the changed
// progress. A screen row gives the switch text and the current level, then the expected outcome;
// the level cap handed in is 100. The other tests build a Progress in memory, apply one switch and
// read the fields back, so no test depends on another. Bad text is expected to leave the progress
// as it was, while numbers too large are held at a limit.
struct ScreenCase {
  const char* value;
  int current;
  bool push;
  bool unknown;
  nav::Id id;
  int arg;
};

TEST(StartScreen, Table) {
  // Names match whole and by letter case, so "flightx" and "Menu" are unknown. A level is held
  // within 1 to 100 and text that is no number gives 1; an ending is held within 0 to 3.
  const ScreenCase cases[] = {
      {nullptr, 5, false, false, nav::Id::Menu, 0},
      {"", 5, false, false, nav::Id::Menu, 0},
      {"menu", 5, false, false, nav::Id::Menu, 0},
      {"flight", 5, true, false, nav::Id::Flight, 0},
      {"flightx", 5, false, true, nav::Id::Menu, 0},
      {"playing", 5, true, false, nav::Id::Flight, 5},
      {"playing", 0, true, false, nav::Id::Flight, 1},
      {"playing:0", 5, true, false, nav::Id::Flight, 1},
      {"playing:-4", 5, true, false, nav::Id::Flight, 1},
      {"playing:37", 5, true, false, nav::Id::Flight, 37},
      {"playing:150", 5, true, false, nav::Id::Flight, 100},
      {"playing:abc", 5, true, false, nav::Id::Flight, 1},
      {"hangar", 5, true, false, nav::Id::Hangar, 0},
      {"hangar:12", 5, true, false, nav::Id::Hangar, 12},
      {"settings", 5, true, false, nav::Id::Settings, 0},
      {"about", 5, true, false, nav::Id::About, 0},
      {"licenses", 5, true, false, nav::Id::Licenses, 0},
      {"levels", 5, true, false, nav::Id::Levels, 0},
      {"gallery", 5, true, false, nav::Id::Gallery, 0},
      {"ending", 5, true, false, nav::Id::Ending, 0},
      {"ending:2", 5, true, false, nav::Id::Ending, 2},
      {"ending:7", 5, true, false, nav::Id::Ending, 3},
      {"ending:-1", 5, true, false, nav::Id::Ending, 0},
      {"bogus", 5, false, true, nav::Id::Menu, 0},
      {"Menu", 5, false, true, nav::Id::Menu, 0},
  };
  for (const ScreenCase& c : cases) {
    const char* what = c.value != nullptr ? c.value : "(unset)";
    const app::StartScreen s = app::startScreenFor(c.value, c.current, 100);
    EXPECT_EQ(s.push, c.push) << what;
    EXPECT_EQ(s.unknown, c.unknown) << what;
    // Without a push there is no screen to open, so id and arg are filler in those rows and are
    // not compared.
    if (c.push) {
      EXPECT_EQ(s.id, c.id) << what;
      EXPECT_EQ(s.arg, c.arg) << what;
    }
  }
}

// Off means unset, empty or exactly "0". The text is compared, not its number, so "00" and "no"
// are on.
TEST(Switches, OnRule) {
  EXPECT_FALSE(app::switchOn(nullptr));
  EXPECT_FALSE(app::switchOn(""));
  EXPECT_FALSE(app::switchOn("0"));
  EXPECT_TRUE(app::switchOn("1"));
  EXPECT_TRUE(app::switchOn("00"));
  EXPECT_TRUE(app::switchOn("no"));
}

TEST(Switches, ShowDelay) {
  const struct {
    const char* value;
    // Milliseconds from the leading digits: "90ms" gives 90, text without a number and negatives
    // give 0, and a huge value stops at 3600000, one hour.
    int want;
  } cases[] = {{nullptr, 0}, {"", 0},      {"0", 0},    {"-5", 0},
               {"250", 250}, {"90ms", 90}, {"soon", 0}, {"99999999999", 3600000}};
  for (const auto& c : cases) EXPECT_EQ(app::showDelayFor(c.value), c.want) << c.want;
}

TEST(Switches, Unlock) {
  // A value that is not a whole number of at least 0 would lock open difficulties again, or
  // open others than meant: it is left out, and the caller is told.
  const struct {
    const char* value;
    int start, want;
    // Unset counts as applied, since there is nothing to refuse, but an empty text is refused.
    // Numbers above 3 are held at 3, even when they overflow an integer.
    bool applied;
  } cases[] = {
      {nullptr, 2, 2, true}, {"9", 0, 3, true},    {"1", 3, 1, true},
      {"0", 2, 0, true},     {"+2", 0, 2, true},   {"99999999999999999999", 1, 3, true},
      {"-2", 2, 2, false},   {"-3", 3, 3, false},  {"word", 2, 2, false},
      {"abc", 1, 1, false},  {"", 2, 2, false},    {"-99999999999999999999", 3, 3, false},
      {"2x", 0, 0, false},   {"0x3", 2, 2, false}, {"1e9", 3, 3, false},
      {"3abc", 1, 1, false}, {" 3", 1, 1, false},  {"3 ", 1, 1, false},
      {"2.5", 1, 1, false},  {"+", 2, 2, false},   {"+-2", 2, 2, false},
  };
  for (const auto& c : cases) {
    game::Progress p;
    p.maxDifficulty = c.start;
    p.difficulty = c.start;
    EXPECT_EQ(app::applyUnlockSwitch(c.value, p), c.applied) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(p.maxDifficulty, c.want) << (c.value ? c.value : "(unset)");
    // An applied value may lower the active difficulty too, so only a refused one must leave it
    // alone.
    if (!c.applied) {
      EXPECT_EQ(p.difficulty, c.start) << c.value;
    }
  }
}

TEST(Switches, UnlockBelowTheActiveDifficultyKeepsEveryTrack) {
  game::Progress p;
  p.maxDifficulty = 3;
  p.difficulty = 2;
  p.unlocked = 6;
  p.current = 6;
  p.records[5].done = true;  // a hard-won level of the active (pro) track
  // The active track lives in the fields of Progress itself; the others wait in tracks under their
  // difficulty.
  game::Track normal;
  normal.unlocked = 40;
  normal.current = 40;
  normal.records[39].done = true;
  p.tracks[0] = normal;

  // Capping at 0 takes the active difficulty from 2 to 0, so the two tracks must change places:
  // the fields go to tracks[2] and tracks[0] moves into the fields.
  app::applyUnlockSwitch("0", p);
  EXPECT_EQ(p.maxDifficulty, 0);
  EXPECT_EQ(p.difficulty, 0);
  EXPECT_EQ(p.unlocked, 40) << "the normal track is the active one now";
  EXPECT_TRUE(p.records.count(39));
  ASSERT_TRUE(p.tracks.count(2));
  EXPECT_TRUE(p.tracks[2].records.count(5)) << "the pro track is kept";

  // And the saved text reads back the same, both tracks intact.
  game::Progress back;
  ASSERT_TRUE(store::decodeProgress(store::encodeProgress(p), &back));
  EXPECT_EQ(back.unlocked, 40);
  ASSERT_TRUE(back.tracks.count(2));
  EXPECT_TRUE(back.tracks[2].records.count(5));
}

TEST(Switches, GearAllAndManual) {
  for (const char* value : {"all", "manual"}) {
    game::Progress p;
    p.credits = 50;
    app::applyGearSwitch(value, p);
    const bool manual = std::string(value) == "manual";
    for (int i = 0; i < game::kEquipCount; ++i) {
      const auto e = static_cast<game::Equip>(i);
      // "manual" differs from "all" in these two pieces alone, which stay at 0.
      const bool autopilot = e == game::Equip::LaserAuto || e == game::Equip::ArmAuto;
      EXPECT_EQ(p.equipment[i], manual && autopilot ? 0 : game::equipMax(e)) << value << i;
    }
    for (int i = 0; i < game::kUpgradeCount; ++i) {
      EXPECT_EQ(p.upgrades[i], game::maxLevel(static_cast<game::Upgrade>(i))) << value << i;
    }
    for (int c : p.consumables) EXPECT_EQ(c, 3) << value;
    EXPECT_EQ(p.credits, 999);
    EXPECT_GE(p.creditsTotal, p.credits);
  }
  // The switch lifts credits to 999 but must not lower a larger sum.
  game::Progress rich;
  rich.credits = 5000;
  rich.creditsTotal = 6000;
  app::applyGearSwitch("all", rich);
  EXPECT_EQ(rich.credits, 5000);
  EXPECT_EQ(rich.creditsTotal, 6000);

  // The cast gives the list one element type; a bare nullptr beside string literals would not
  // deduce.
  for (const char* value : {static_cast<const char*>(nullptr), "", "ALL", "full"}) {
    game::Progress p;
    app::applyGearSwitch(value, p);
    EXPECT_EQ(p, game::Progress{}) << (value ? value : "(unset)");
  }
}

}  // namespace
