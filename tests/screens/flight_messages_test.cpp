// The flight's banners and hint pill: which show when, how strongly, with what text, and what
// reaches the overlay.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/frame_rules.h"
#include "app/nav.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"
#include "screens/flight/messages.h"
#include "support/flight_probe.h"
#include "support/screen_harness.h"

namespace {

using qdtest::FlightProbe;
using qdtest::frameOf;
using qdtest::runOf;
using qdtest::ScreenHarness;
using qdtest::shownOf;
using qdtest::simOf;
using screens::Banner;

// Tests set clocks and event times directly and then ask which banners or hint follow, so no
// frames need to run. The language is fixed to English because titles are compared as text, and
// navigation is reset on both sides of each test since it is shared by the program.
class FlightMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    nav::reset();
    *store::progress() = game::Progress{};
    screens::testSwitches() = screens::TestSwitches{};
    i18n::setLanguage("en");
  }
  void TearDown() override { nav::reset(); }

  // The banners of the flight's present state, as (kind, top, fade) for comparison.
  static std::vector<screens::ShownBanner> banners(const screens::Flight& f) {
    // One slot for each kind of banner is enough room; only the first n are filled, and only those
    // are copied out.
    screens::ShownBanner out[screens::kBannerKinds];
    const int n = screens::shownBanners(f, out);
    return {out, out + n};
  }
  static std::string hint(const screens::Flight& f) {
    const char* key = screens::hintKey(f);
    // A null key means that no hint is due. The dash stands for it, so that the tables can compare
    // plain strings.
    return key != nullptr ? key : "-";
  }
  // Overlay alpha of one pixel after drawing only the messages of the flight.
  int alphaAt(screens::Flight& f, int x, int y) {
    // Draws the messages without the rest of the flight, so any alpha found comes from a banner or
    // the pill. Alpha is the top byte of the pixel.
    h.frame([&](app::Ctx& c) { FlightProbe::drawMessages(f, c); });
    return static_cast<int>(h.pixel(x, y) >> 24);
  }

  ScreenHarness h;
};

// The rows sit on both sides of each change. The intro is full at 2.7 s, half gone at 3.1 and over
// at 3.5, which fits a fade of 0.8 s: (3.5 - 3.1) / 0.8 = 0.5. A toast is measured by its age: 10
// - 7.8 = 2.2 s gives 0.5, and at 2.5 s it is gone.
TEST_F(FlightMessages, BannerTimingAndStrength) {
  // The flight's clock and the times of its events; -1 for an event that has not happened.
  struct State {
    double clock;
    double toastAt = -1;
    double outpostFreeAt = -1;
    // Far in the past instead of -1. Measured by age, -1 would be only one second old at clock 0,
    // and this banner is still at full strength after three seconds.
    double allLostAt = -100;
    double completedAt = -1;
    bool paused = false;
  };
  const struct {
    const char* what;
    int level;
    State at;
    int count;  // banners shown
    // This and the two values below describe the first banner shown; they are not looked at when
    // the count is 0.
    Banner which;
    double top;
    double fade;
  } cases[] = {
      {"intro at start", 1, {0}, 1, Banner::Intro, 0.22, 1},
      {"intro still full", 1, {2.7}, 1, Banner::Intro, 0.22, 1},
      {"intro half gone", 1, {3.1}, 1, Banner::Intro, 0.22, 0.5},
      {"intro over", 1, {3.5}, 0, Banner::Intro, 0, 0},
      {"intro hidden while paused", 1, {.clock = 1, .paused = true}, 0, Banner::Intro, 0, 0},
      {"no intro on the test field", 0, {1}, 0, Banner::Intro, 0, 0},
      {"arm gift after the intro", 3, {3.7}, 1, Banner::NewArm, 0.22, 1},
      {"arm gift not yet", 3, {3.55}, 0, Banner::NewArm, 0, 0},
      {"arm gift fading", 3, {7.1}, 1, Banner::NewArm, 0.22, 0.5},
      {"laser gift", 13, {12.6}, 1, Banner::NewLaser, 0.22, 0.5},
      {"toast 2.2 s old", 1, {.clock = 10, .toastAt = 7.8}, 1, Banner::Toast, 0.32, 0.5},
      {"toast gone after 2.5 s", 1, {.clock = 10, .toastAt = 7.5}, 0, Banner::Toast, 0, 0},
      {"banners wait under the pause menu",
       3,
       {.clock = 5, .toastAt = 4, .allLostAt = 4, .paused = true},
       0,
       Banner::Toast,
       0,
       0},
      {"outpost open", 1, {.clock = 10, .outpostFreeAt = 7.3}, 1, Banner::OutpostOpen, 0.3, 0.5},
      {"all ships lost", 1, {.clock = 12, .allLostAt = 9}, 1, Banner::AllLost, 0.4, 1},
      {"completion hides the gift and outpost banners",
       3,
       {.clock = 5, .outpostFreeAt = 4.5, .completedAt = 4},
       1,
       Banner::Complete,
       0.5,
       1},
  };
  for (const auto& c : cases) {
    *store::progress() = game::Progress{};
    // The arm and laser gifts come from creating the flight on levels 3 and 13 with empty
    // progress; no row sets them by hand.
    screens::Flight f(c.level);
    runOf(f).clock = c.at.clock;
    // A toast needs both a key and a time, so the key is set only in rows that give it a time.
    if (c.at.toastAt >= 0) shownOf(f).toastKey = "co.tank_used";
    shownOf(f).toastAt = c.at.toastAt;
    shownOf(f).outpostFreeAt = c.at.outpostFreeAt;
    shownOf(f).allLostAt = c.at.allLostAt;
    runOf(f).completedAt = c.at.completedAt;
    runOf(f).paused = c.at.paused;
    const auto shown = banners(f);
    ASSERT_EQ(static_cast<int>(shown.size()), c.count) << c.what;
    if (c.count == 0) continue;
    EXPECT_EQ(shown[0].which, c.which) << c.what;
    EXPECT_DOUBLE_EQ(shown[0].top, c.top) << c.what;
    // The fade comes out of subtracted times, so it is compared with a small tolerance, while the
    // top is a fixed number.
    EXPECT_NEAR(shown[0].fade, c.fade, 1e-9) << c.what;
  }
}

TEST_F(FlightMessages, ANewerToastReplacesTheOlderAndBannersStackInOrder) {
  screens::Flight f(1);
  runOf(f).clock = 2;
  shownOf(f).toastKey = "co.shield";
  shownOf(f).toastAt = 1;
  // There is a single place for a toast, its key and its time, so the second pair simply
  // overwrites the first and no queue forms.
  shownOf(f).toastKey = "co.jammer_used";
  shownOf(f).toastAt = 1.9;
  // At clock 2 the intro is still up as well, which makes three banners. They come in the order of
  // their tops: 0.22, 0.32 and 0.4.
  shownOf(f).allLostAt = 1.5;
  const auto shown = banners(f);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].which, Banner::Intro);
  EXPECT_EQ(shown[1].which, Banner::Toast);
  EXPECT_EQ(shown[2].which, Banner::AllLost);
  // Filled beforehand to prove that bannerText empties the subtitle of a banner that has none.
  std::string title, subtitle = "stale";
  screens::bannerText(f, Banner::Toast, title, subtitle);
  EXPECT_EQ(title, "Jammer active");
  EXPECT_EQ(subtitle, "");
}

// The text depends on the flight and the kind asked for, not on whether that banner is showing:
// level 1 is asked for the arm gift and the completion without either having happened.
TEST_F(FlightMessages, BannerTexts) {
  screens::Flight one(1);
  screens::Flight field(0);
  const struct {
    const char* what;
    const screens::Flight& flight;
    Banner which;
    std::string title, subtitle;
  } cases[] = {
      {"intro", one, Banner::Intro, "Level 1", "Moon"},
      {"completion", one, Banner::Complete, "Level complete!", "Level 1  \u00b7  Moon"},
      {"the test field has no level or world to name", field, Banner::Complete, "Level complete!",
       ""},
      {"arm gift", one, Banner::NewArm, i18n::T("eq.arm_new"), i18n::T("eq.arm_new_hint")},
  };
  // Shared by all rows on purpose. The test field's row follows one that fills the subtitle, so a
  // text left standing would be noticed.
  std::string title, subtitle;
  for (const auto& c : cases) {
    screens::bannerText(c.flight, c.which, title, subtitle);
    EXPECT_EQ(title, c.title) << c.what;
    EXPECT_EQ(subtitle, c.subtitle) << c.what;
  }
}

// What reaches the overlay at one pixel: the intro box's top rim above its title, filled at 0.6
// of the fade, and the hint pill hanging 70 px above the bottom; neither under the pause menu.
TEST_F(FlightMessages, BannerAndPillAlphaOnTheOverlay) {
  // 0.22 * 720 = 158.4, cut to 158, plus 4 gives row 162, inside the box but above the letters.
  const int boxRim = static_cast<int>(0.22 * 720) + 4;
  // Row 653, three pixels below the upper edge of the pill.
  const int pill = 720 - 70 + 3;
  const struct {
    const char* what;
    double clock;
    bool paused;
    int y;
    double alpha;
  } cases[] = {
      {"intro box full", 2.7, false, boxRim, 0.6 * 255},
      {"intro box half faded", 3.1, false, boxRim, 0.3 * 255},
      {"intro box under the pause menu", 3.1, true, boxRim, 0},
      {"hint pill after the intro", 5, false, pill, 0.65 * 255},
      {"hint pill under the pause menu", 5, true, pill, 0},
  };
  for (const auto& c : cases) {
    screens::Flight f(1);
    runOf(f).clock = c.clock;
    runOf(f).paused = c.paused;
    const int alpha = alphaAt(f, 640, c.y);
    // Under the pause menu nothing at all may be drawn, so zero is exact. The others may be off by
    // 2 for rounding: the full box is 0.6 * 255 = 153, half faded 76.5.
    if (c.alpha == 0) {
      EXPECT_EQ(alpha, 0) << c.what;
    } else {
      EXPECT_NEAR(alpha, c.alpha, 2) << c.what;
    }
  }
}

// Every banner's box and texts stay inside a small window in every language: the outermost
// columns of the overlay stay clear.
TEST(FlightBanners, StayOnASmallScreenInEveryLanguage) {
  // This test stands outside the fixture, so it remembers the language itself and puts it back at
  // the end.
  const std::string before = i18n::language();
  const int w = 820, hgt = 460;
  ScreenHarness h(w, hgt, app::uiScale(w, hgt));
  const struct {
    const char* what;
    std::function<void(screens::Flight&)> set;
  } states[] = {
      {"gift with its hint",
       [](screens::Flight& f) {
         runOf(f).clock = 4;
         // Sets the flag by hand, since this is level 1, and picks a clock at which the gift is
         // due after the intro.
         shownOf(f).armGifted = true;
       }},
      {"laser with its hint",
       [](screens::Flight& f) {
         runOf(f).clock = 9;
         shownOf(f).laserGifted = true;
       }},
      {"completion and toast",
       [](screens::Flight& f) {
         runOf(f).clock = 20;
         runOf(f).completedAt = 19;
         shownOf(f).toastKey = "co.shield_used";
         shownOf(f).toastAt = 19.5;
       }},
      {"outpost open and all lost",
       [](screens::Flight& f) {
         runOf(f).clock = 20;
         shownOf(f).outpostFreeAt = 19.5;
         shownOf(f).allLostAt = 19.5;
       }},
  };
  *store::progress() = game::Progress{};
  screens::Flight f(1);
  for (const i18n::Language& lang : i18n::languages()) {
    i18n::setLanguage(lang.code);
    for (const auto& st : states) {
      // One flight serves all languages and states, so everything a state may set is returned to
      // "not happened" first; otherwise banners of the state before would be drawn too.
      shownOf(f).armGifted = shownOf(f).laserGifted = false;
      runOf(f).completedAt = shownOf(f).toastAt = shownOf(f).outpostFreeAt = -1;
      shownOf(f).allLostAt = -100;
      shownOf(f).toastKey.clear();
      st.set(f);
      h.frame([&](app::Ctx& c) { FlightProbe::drawMessages(f, c); });
      int edge = 0;
      for (int y = 0; y < hgt; ++y) {
        // Counts touched pixels in the three outermost columns on either side. Text or a box that
        // runs too wide reaches them first.
        for (int x : {0, 1, 2, w - 3, w - 2, w - 1}) edge += (h.pixel(x, y) >> 24) > 0 ? 1 : 0;
      }
      EXPECT_EQ(edge, 0) << lang.code << ": " << st.what;
    }
  }
  i18n::setLanguage(before);
}

TEST_F(FlightMessages, HintPillRules) {
  // The first level with an outpost whose guards stand.
  int outpostLevel = 0;
  // Ends at the first level that has an outpost; the number stays 0 if there is none.
  for (int n = 1; n <= game::levelCount() && outpostLevel == 0; ++n) {
    if (game::level(n).hasOutpost) outpostLevel = n;
  }
  // The outpost rows need a level beyond the early ones, whose teaching hints could otherwise be
  // the answer in their place.
  ASSERT_GT(outpostLevel, 5);

  // Without any input the climb hint is the answer on level 1, so rows about later hints mark the
  // input as used first.
  auto used = [](screens::Flight& f) { runOf(f).inputUsed = true; };
  auto fullCabin = [](screens::Flight& f) {
    runOf(f).inputUsed = true;
    // As many passengers as seats, whatever number of seats the ship has.
    simOf(f).ship.passengers = f.sim().spec.seats;
  };
  auto crate = [](bool autopilot) {
    // Captured by value because the returned function runs long after the call to crate() has
    // ended.
    return [autopilot](screens::Flight& f) {
      runOf(f).inputUsed = true;
      simOf(f).gear.arm = 1;
      simOf(f).gear.armAuto = autopilot;
      // The hint goes by what the HUD state says about the crate, so no crate has to be placed
      // near the ship.
      shownOf(f).hud.crateInReach = true;
    };
  };
  const struct {
    const char* what;
    int level;
    std::function<void(screens::Flight&)> set;
    const char* want;
  } cases[] = {
      {"climb before any input", 1, [](screens::Flight&) {}, "level.hint_climb"},
      {"nothing above the cave", 1,
       [&](screens::Flight& f) {
         used(f);
         // Together with the row below, which uses -8.1, this puts the cave's limit between 7.9
         // and 8.1 m under the ground line.
         simOf(f).ship.pos.y = -7.9;
       },
       "-"},
      {"land inside the cave", 1,
       [&](screens::Flight& f) {
         used(f);
         simOf(f).ship.pos.y = -8.1;
       },
       "level.hint_land"},
      {"no landing hint once somebody is home", 1,
       [&](screens::Flight& f) {
         used(f);
         simOf(f).ship.pos.y = -20;
         frameOf(f).events.clear();
         // The delivery goes through a real booking, so the row also covers the path from the
         // rescue event to the hint.
         frameOf(f).events.rescue.delivered = 1;
         FlightProbe::bookFrame(f);
       },
       "-"},
      {"bring them back", 2,
       [&](screens::Flight& f) {
         used(f);
         // Three seats for one passenger keep the cabin from being full, which has a message of
         // its own.
         simOf(f).spec.seats = 3;
         simOf(f).ship.passengers = 1;
         simOf(f).ship.pos.y = -20;
       },
       "level.hint_deliver"},
      {"no teaching once complete", 1, [](screens::Flight& f) { runOf(f).completedAt = 0; }, "-"},
      {"no teaching on level 3", 3, [](screens::Flight&) {}, "-"},
      {"cabin full while someone waits", 6, fullCabin, "level.cabin_full"},
      {"cabin full with nobody left waiting", 6,
       [&](screens::Flight& f) {
         fullCabin(f);
         // People already aboard no longer wait, so a full cabin turns nobody away and needs no
         // message.
         for (game::Stranded& s : simOf(f).rescue.people) s.state = game::StrandedState::Aboard;
       },
       "-"},
      {"a wreck has no full cabin", 6,
       [&](screens::Flight& f) {
         fullCabin(f);
         simOf(f).ship.phase = core::FlightPhase::Destroyed;
       },
       "-"},
      {"crate in reach on level 3", 3, crate(false), "level.hint_arm"},
      {"the arm autopilot needs no hint", 3, crate(true), "-"},
      {"level 6 teaches no crate", 6, crate(false), "-"},
      {"level 6 teaches no climb", 6, [](screens::Flight&) {}, "-"},
      {"outpost locked", outpostLevel,
       [&](screens::Flight& f) {
         used(f);
         // 44 to the side still counts as near, while 46 in the next row does not, even at a lower
         // height.
         simOf(f).ship.pos = f.site().outpost + core::Vec2{44, 39};
       },
       "outpost.locked"},
      {"beside the outpost, too far out", outpostLevel,
       [&](screens::Flight& f) {
         used(f);
         simOf(f).ship.pos = f.site().outpost + core::Vec2{46, 10};
       },
       "-"},
      {"below the outpost", outpostLevel,
       [&](screens::Flight& f) {
         used(f);
         simOf(f).ship.pos = f.site().outpost + core::Vec2{0, -6.1};
       },
       "-"},
      {"outpost open", outpostLevel,
       [&](screens::Flight& f) {
         used(f);
         simOf(f).ship.pos = f.site().outpost + core::Vec2{0, 10};
         // The outpost is open once no guard is alive, so the ship can hover right above it
         // without the locked message.
         for (auto& e : simOf(f).combat.enemies) e.alive = false;
       },
       "-"},
  };
  for (const auto& c : cases) {
    *store::progress() = game::Progress{};
    // Progress is emptied before and a new flight made for each row, so the deliveries and dead
    // guards of one row cannot reach the next.
    screens::Flight f(c.level);
    c.set(f);
    EXPECT_EQ(hint(f), c.want) << c.what;
  }
}

}  // namespace
