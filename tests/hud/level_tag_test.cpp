// The level tag and the guidance marker: the tag's text in every language, its rectangle, the
// choice of target and where the marker goes around the HUD panels and the pad.
#include "hud/level_tag.h"

#include <gtest/gtest.h>

#include <string>

#include "hud/guidance_marker.h"
#include "hud_flight.h"
#include "platform/i18n.h"

namespace {

using hudtest::HudFlight;
using qdtest::ScreenHarness;

// Covers the two HUD pieces that tell the player where they are and where to go. The tag is
// checked as text from levelTagText and as the rectangle and pixels of drawLevelTag. Guidance is
// checked in its two steps, chooseTarget picking a world point and placeMarker fitting a screen
// point inside the border and around the HUD, and then through drawTarget as a whole. The
// interface language is shared by the whole process, so tests that compare texts set it first.
TEST(LevelTag, TestFieldShowsNoTag) {
  ScreenHarness h;
  HudFlight f;
  f.info.level = 0;
  // Starts non-zero, so the zero size below must come from drawLevelTag.
  gfx::Rect r{1, 1, 1, 1};
  h.frame([&](app::Ctx& c) { r = gfx::drawLevelTag(c, f.info, f.caches); });
  EXPECT_EQ(r.w, 0);
  EXPECT_EQ(r.h, 0);
  EXPECT_EQ(hudtest::drawnPixels(h), 0);
}

TEST(LevelTag, TextAndPill) {
  i18n::setLanguage("en");
  HudFlight f;
  f.site.body.name = "europa";
  // Without a difficulty key the last part and its separator are left out together.
  EXPECT_EQ(gfx::levelTagText(f.info), "Level 12  \u00b7  Europa");
  f.info.difficultyKey = "difficulty.hard";
  EXPECT_EQ(gfx::levelTagText(f.info), "Level 12  \u00b7  Europa  \u00b7  Hard");

  ScreenHarness h;
  gfx::Rect r;
  h.frame([&](app::Ctx& c) { r = gfx::drawLevelTag(c, f.info, f.caches); });
  EXPECT_DOUBLE_EQ(r.y, 10);
  EXPECT_NEAR(r.x + r.w / 2, 640, 1e-9);  // centred
  EXPECT_GT(r.w, 200);
  EXPECT_NE(hudtest::alpha(h.pixel(static_cast<int>(r.x + 20), static_cast<int>(r.y + r.h / 2))),
            0);
  EXPECT_EQ(hudtest::alpha(h.pixel(static_cast<int>(r.x - 3), static_cast<int>(r.y + r.h / 2))), 0);
}

// The title is a printf pattern from the language files: each must hold exactly one %d and
// no other conversion, and the filled text must keep the whole number.
TEST(LevelTag, TitleFormatsTheNumberInEveryLanguage) {
  HudFlight f;
  f.info.level = 100;
  for (const i18n::Language& lang : i18n::languages()) {
    SCOPED_TRACE(lang.code);
    i18n::setLanguage(lang.code);
    const std::string fmt = i18n::T("level.title");
    int conversions = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
      if (fmt[i] != '%') continue;
      ++conversions;
      ASSERT_LT(i + 1, fmt.size());
      EXPECT_EQ(fmt[i + 1], 'd') << fmt;
      // Steps over the conversion letter. A doubled percent sign thus counts as one conversion and
      // fails the check for 'd'.
      ++i;
    }
    EXPECT_EQ(conversions, 1) << fmt;
    EXPECT_NE(gfx::levelTagText(f.info).find("100"), std::string::npos);
  }
  // Puts English back, since the setting outlives this test.
  i18n::setLanguage("en");
}

TEST(GuidanceTarget, ChoiceTable) {
  struct Case {
    const char* name;
    int seats, aboard, waiting;
    bool any;
    uint32_t colour;
  };
  const Case cases[] = {
      {"seats full goes home", 1, 1, 2, true, 0x5cf08e},
      {"a free seat goes to the nearest", 2, 1, 2, true, 0xffd24a},
      {"empty ship goes to the nearest", 1, 0, 2, true, 0xffd24a},
      {"nobody left, someone aboard", 2, 1, 0, true, 0x5cf08e},
      {"nobody waiting, nobody aboard", 2, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudFlight f;
    f.spec.seats = c.seats;
    f.ship.passengers = c.aboard;
    // A decoy: someone already delivered must not become a target. In the last case a target here
    // would make any true.
    f.addPerson({60, 0}, game::StrandedState::Delivered);
    if (c.waiting > 0) f.addPerson({150, 0}, game::StrandedState::Waiting);
    // A walking person counts as still to be fetched. At 10 m from the ship this one beats the
    // waiting one at 50 m.
    if (c.waiting > 1) f.addPerson({90, 0}, game::StrandedState::Walking);
    const gfx::GuideTarget t = gfx::chooseTarget(f.info);
    EXPECT_EQ(t.any, c.any);
    // Without a target the colour and point carry no meaning, so they are not compared.
    if (!c.any) continue;
    EXPECT_EQ(t.colour, c.colour);
    if (c.colour == 0x5cf08e) {
      // Home is the middle of the pad, (-8 + 8) / 2 = 0, and 3 above its surface; for a person the
      // point is 2.4 above them.
      EXPECT_DOUBLE_EQ(t.point.x, 0);
      EXPECT_DOUBLE_EQ(t.point.y, 3);
    } else {
      EXPECT_DOUBLE_EQ(t.point.x, c.waiting > 1 ? 90 : 150);  // the nearer one to x = 100
      EXPECT_DOUBLE_EQ(t.point.y, 2.4);
    }
  }
}

TEST(GuidanceMarker, DestroyedShipShowsNone) {
  ScreenHarness h;
  HudFlight f;
  // Someone aboard and nobody waiting gives a valid target home, so only the Destroyed phase can
  // hide the marker. The second frame, back in Flying, proves it.
  f.ship.passengers = 1;
  f.ship.phase = core::FlightPhase::Destroyed;
  const gfx::Rect none;
  h.frame([&](app::Ctx& c) { gfx::drawTarget(c, f.info, none, none, none, none); });
  EXPECT_EQ(hudtest::drawnPixels(h), 0);
  f.ship.phase = core::FlightPhase::Flying;
  h.frame([&](app::Ctx& c) { gfx::drawTarget(c, f.info, none, none, none, none); });
  EXPECT_GT(hudtest::drawnPixels(h), 0);
}

TEST(GuidanceMarker, PlacementAtTheBorderAndAroundTheHud) {
  ScreenHarness h;
  HudFlight f;
  const gfx::Rect none;
  const gfx::Rect tag{540, 10, 200, 30};
  const gfx::Rect* const clear[4] = {&none, &none, &none, &none};
  const gfx::Rect* const withTag[4] = {&none, &none, &none, &tag};
  struct Case {
    const char* name;
    double sx, sy;
    const gfx::Rect* const* avoid;
    bool onScreen;
    double x, y;
  };
  // The border lies 54 inside each edge, so the marker's range is x 54 to 1226 and y 54 to 666
  // around the centre (640, 360). An offset of (5860, 3060) shrinks tenfold to the corner (1226,
  // 666), and the pad then pushes it up to 404. An offset of (3600, 3060) lands at (1000, 666) and
  // is pushed left to 960. Under the tag, which ends at 40, the marker keeps 28 away and sits at
  // 68.
  const Case cases[] = {
      {"far straight up", 640, -5000, clear, false, 640, 54},
      {"far straight up under the tag", 640, -5000, withTag, false, 640, 68},
      {"exactly on the border is off screen", 640, 54, clear, false, 640, 54},
      {"just inside is on screen", 640, 54.5, clear, true, 640, 54.5},
      // Down and right with the pad on the right: moved off its diamond by the shorter way.
      {"pad corner moves up", 640 + 5860, 360 + 3060, clear, false, 1226, 404},
      {"pad side moves left", 640 + 3600, 360 + 3060, clear, false, 960, 666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only computes a place from the context's size and the rectangles, so no frame is drawn.
    const gfx::MarkerPlace p = gfx::placeMarker(h.ctx(), f.info, c.sx, c.sy, c.avoid);
    EXPECT_EQ(p.onScreen, c.onScreen);
    EXPECT_NEAR(p.x, c.x, 1e-9);
    EXPECT_NEAR(p.y, c.y, 1e-9);
  }
}

}  // namespace
