// The HUD's world marks: landing guide looks by height and approach, the XP gain's flight into
// the counter, the radar edge arrows and the completion badge's size over time.
#include "hud/world_marks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hud/level_tag.h"
#include "hud_flight.h"

namespace {

using hudtest::HudFlight;
using qdtest::ScreenHarness;

// Checks the HUD's world marks in two ways: by the numbers the look, pose and placement functions
// return, and by the pixels a drawing call leaves on a test screen. A HudFlight holds the flight
// data that these functions read, and a ScreenHarness supplies the context, runs a frame and reads
// its pixels back. The tests fill in the flight data first and then ask for the look or draw, so a
// value set later has no part in the result. Fixed positions count on a 1280 by 720 screen with
// its middle at (640, 360).
TEST(LandingGuides, LookByHeightAndApproach) {
  struct Case {
    const char* name;
    double altitude, vy, time;
    uint32_t colour;
    bool strong;
    double fade;
  };
  // Safe sink speed 3.5 m/s: status 0.8 is 2.8 m/s, 1.2 is 4.2 m/s.
  const Case cases[] = {
      {"high up, faint", 25, -0.5, 0, 0xc8d2e2, false, 0.35},
      {"slow sink is no approach", 2, -0.2, 0, 0xc8d2e2, false, 0.35 + 0.65 * 0.92},
      {"gentle approach", 3, -1, 0, 0x5cf08e, true, 0.35 + 0.65 * 0.88},
      {"amber approach", 5, -2.8, 0, 0xffd24a, true, 0.35 + 0.65 * 0.8},
      {"too fast, blink on", 5, -4.2, 0.1, 0xff3b2a, true, 0.35 + 0.65 * 0.8},
      {"too fast, blink off", 5, -4.2, 0.2, 0xff3b2a, false, 0.35 + 0.65 * 0.8},
      {"below ground level", -0.5, -0.5, 0, 0xc8d2e2, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudFlight f;
    f.ship.vel = {0, c.vy};
    f.info.altitude = c.altitude;
    const gfx::GuideLook g = gfx::guideLook(f.info, c.time);
    EXPECT_EQ(g.colour, c.colour);
    EXPECT_EQ(g.strong, c.strong);
    // The expected fades follow 0.35 + 0.65 * (1 - altitude / 25), with the bracket held between 0
    // and 1. At 5 m it is 1 - 5 / 25 = 0.8, at 25 m it is 0, and below the ground it stays at 1.
    EXPECT_NEAR(g.fade, c.fade, 1e-12);
    // A mark that is not strong gets 0.35 of the fade, so the blink's off phase dims the guide and
    // does not hide it.
    EXPECT_NEAR(g.alpha, (c.strong ? 1 : 0.35) * c.fade, 1e-12);
  }
}

TEST(LandingGuides, SinkArrowsAndDangerRingAtTheShip) {
  HudFlight f;
  f.info.altitude = 5;
  f.info.hasGround = true;
  const double R = 2.9 * f.cam.scale;
  // The sample point lies on the ship's vertical axis, 2 px above the point 14 px below the ring's
  // lower edge. The ring itself is sampled where it crosses the ship's horizontal axis.
  const int sx = 640, arrowY = static_cast<int>(360 + R + 14) - 2,
            ringX = static_cast<int>(640 + R);
  struct Case {
    double vy, time;
    bool arrow, ring;
    bool bright;  // strong: full alpha; the blink's off phase shows 0.4
  };
  for (const Case& c : {Case{-2.8, 0, true, false, true}, Case{-4.2, 0.1, true, true, true},
                        Case{-4.2, 0.2, true, false, false}, Case{-1, 0, false, false, false}}) {
    SCOPED_TRACE(c.vy);
    SCOPED_TRACE(c.time);
    ScreenHarness h;
    h.ctx().time = c.time;
    f.ship.vel = {0, c.vy};
    h.frame([&](app::Ctx& ctx) { gfx::drawLandingGuides(ctx, f.info); });
    const uint32_t arrow = h.pixel(sx, arrowY);
    EXPECT_EQ(hudtest::alpha(arrow) > 0, c.arrow) << std::hex << arrow;
    // The colours are compared at full alpha only. The case without an arrow is marked not bright
    // too, as it has no colour to read.
    if (c.bright) {
      EXPECT_GT(hudtest::red(arrow), 200) << std::hex << arrow;
      // Green tells the two colours apart: amber 0xffd24a has 210 of it and red 0xff3b2a has 59,
      // while both have full red.
      EXPECT_EQ(hudtest::green(arrow) > 150, c.vy > -3.5) << std::hex << arrow;  // amber or red
    }
    const uint32_t ring = h.pixel(ringX, 360);
    EXPECT_EQ(hudtest::alpha(ring) > 100, c.ring) << std::hex << ring;
  }
}

TEST(FloatingGains, BigGainRisesThenFliesIntoTheCounter) {
  const double sx = 300, sy0 = 500, size = 26;
  const core::Vec2 goal{1200, 180};
  const gfx::BigGainPose rise = gfx::bigGainPose(0.1, sx, sy0, size, goal, 1);
  EXPECT_FALSE(rise.flying);
  // The gain pops up in its first 0.14 s: at 0.1 s the size factor is 0.55 + 0.6 * 0.1 / 0.14,
  // about 0.979. By 0.5 s it has settled at 1.
  EXPECT_NEAR(rise.k, 0.55 + 0.6 * 0.1 / 0.14, 1e-12);
  EXPECT_DOUBLE_EQ(rise.x, sx);
  EXPECT_NEAR(gfx::bigGainPose(0.5, sx, sy0, size, goal, 1).k, 1, 1e-12);

  const gfx::BigGainPose mid = gfx::bigGainPose(1.0, sx, sy0, size, goal, 1);
  EXPECT_TRUE(mid.flying);
  // At 1.0 s the flight from 0.75 s to 1.35 s is 0.25 / 0.6 = 0.4167 done. Eased as 3u² - 2u³ this
  // gives 0.376.
  EXPECT_NEAR(mid.e, 0.376, 5e-4);
  EXPECT_NEAR(mid.k, 0.793, 5e-4);
  EXPECT_NEAR(mid.g, 1 - 0.4 * mid.e, 1e-12);
  EXPECT_GT(mid.x, sx);
  EXPECT_LT(mid.x, goal.x);

  // Where the rise ends the flight begins, and it ends on the counter.
  const gfx::BigGainPose top = gfx::bigGainPose(0.75, sx, sy0, size, goal, 1);
  // 500 - 26 - 64 = 410: the top of the rise, which is also the start of the flight, so the gain
  // does not jump between the two.
  EXPECT_NEAR(top.y, sy0 - size - 64, 1e-9);
  const gfx::BigGainPose end = gfx::bigGainPose(1.35, sx, sy0, size, goal, 1);
  EXPECT_NEAR(end.x, goal.x, 1e-9);
  EXPECT_NEAR(end.y, goal.y, 1e-9);
}

TEST(FloatingGains, DrawnOnlyWithinTheirAges) {
  struct Case {
    bool big;
    double age;
    bool drawn;
  };
  for (const Case& c : {Case{false, -0.2, false}, Case{false, 0.5, true}, Case{false, 1.5, false},
                        Case{true, -0.1, false}, Case{true, 1.0, true}, Case{true, 1.35, false}}) {
    SCOPED_TRACE(c.age);
    ScreenHarness h;
    HudFlight f;
    // A negative age is a gain whose time has not come yet. Flight and screen are new for each
    // case, so the pixels counted below belong to this one gain.
    f.info.pops.push_back({{100, 10}, 25, c.big, c.age, game::GainKind::Amount});
    h.frame([&](app::Ctx& ctx) { gfx::drawPops(ctx, f.info, {1100, 40}); });
    EXPECT_EQ(hudtest::drawnPixels(h) > 0, c.drawn);
  }
}

TEST(RadarArrows, OffScreenEnemiesWithinReach) {
  ScreenHarness h;
  HudFlight f;
  // Camera and ship share the origin, so an enemy at (-35, 0) lies exactly left and its arrow sits
  // at half the screen's height.
  f.cam.center = f.cam.snapped = f.info.shipPos = {0, 0};
  double x = 0, y = 0, angle = 0, alpha = 0;
  ASSERT_TRUE(gfx::radarArrow(h.ctx(), f.info, {}, {-35, 0}, &x, &y, &angle, &alpha));
  EXPECT_NEAR(x, 26, 1e-9);
  EXPECT_NEAR(y, 360, 1e-9);
  // Left is both +pi and -pi, so the sign is dropped before comparing.
  EXPECT_NEAR(std::fabs(angle), M_PI, 1e-9);  // pointing left
  EXPECT_NEAR(alpha, 0.7, 1e-12);
  EXPECT_FALSE(gfx::radarArrow(h.ctx(), f.info, {}, {-80, 0}, &x, &y, &angle, &alpha));
  EXPECT_FALSE(
      gfx::radarArrow(h.ctx(), f.info, {}, {-10, 0}, &x, &y, &angle, &alpha));  // on screen

  // Drawn for a living enemy at radar stage 3 only.
  game::Enemy e;
  e.pos = {-35, 0};
  f.combat.enemies = {e};
  // The info points at the flight's own combat data, so the change to enemies[0] further down
  // reaches the drawing without being set again.
  f.info.combat = &f.combat;
  for (int radar : {2, 3}) {
    f.info.radar = radar;
    h.frame([&](app::Ctx& ctx) { gfx::drawRadarArrows(ctx, f.info, {}); });
    EXPECT_EQ(hudtest::red(h.pixel(28, 360)) > 200, radar == 3) << radar;
  }
  f.combat.enemies[0].alive = false;
  h.frame([&](app::Ctx& ctx) { gfx::drawRadarArrows(ctx, f.info, {}); });
  // The frame before this one showed an arrow, so a count of zero also shows that a frame starts
  // blank.
  EXPECT_EQ(hudtest::drawnPixels(h), 0);
}

TEST(RadarArrows, KeepClearOfTheLevelTag) {
  ScreenHarness h;
  HudFlight f;
  f.site.body.name = "titan";
  gfx::Rect tag;
  // The tag is drawn once to learn the rectangle it takes up for this body name; the arrows are
  // then tested against that rectangle.
  h.frame([&](app::Ctx& ctx) { tag = gfx::drawLevelTag(ctx, f.info, f.caches); });
  ASSERT_GT(tag.w, 0);
  const double u = h.ctx().scale, reach = 10 * u;  // the arrow's tip from its point
  // Enemies above the screen whose arrows fall on the tag: straight up and to either side.
  for (const double ex : {100.0, 96.0, 104.0}) {
    SCOPED_TRACE(ex);
    const core::Vec2 enemy{ex, 35};
    double x = 0, y = 0, angle = 0, alpha = 0;
    ASSERT_TRUE(gfx::radarArrow(h.ctx(), f.info, {}, enemy, &x, &y, &angle, &alpha));
    ASSERT_LT(y, tag.y + tag.h);  // without the tag it would sit on it
    ASSERT_TRUE(gfx::radarArrow(h.ctx(), f.info, tag, enemy, &x, &y, &angle, &alpha));
    // Screen y grows downwards and the arrow points up, so its tip is at y - reach. The whole tip
    // has to be below the tag's lower edge.
    EXPECT_GE(y - reach, tag.y + tag.h);
    // The arrow moves down and not sideways: it stays under the tag's width.
    EXPECT_GT(x, tag.x);
    EXPECT_LT(x, tag.x + tag.w);

    // Drawn over the tag, no arrow paint lands inside it.
    game::Enemy e;
    e.pos = enemy;
    f.combat.enemies = {e};
    f.info.combat = &f.combat;
    f.info.radar = 3;
    // This frame draws the arrows without the tag, so any paint found inside the rectangle comes
    // from an arrow.
    h.frame([&](app::Ctx& ctx) { gfx::drawRadarArrows(ctx, f.info, tag); });
    int inside = 0;
    for (int py = static_cast<int>(tag.y); py < tag.y + tag.h; ++py) {
      for (int px = static_cast<int>(tag.x); px < tag.x + tag.w; ++px) {
        inside += hudtest::alpha(h.pixel(px, py)) > 0;
      }
    }
    EXPECT_EQ(inside, 0);
    // Without this check an arrow that was not drawn at all would pass the search above.
    EXPECT_GT(hudtest::drawnPixels(h), 0);
  }
  // An arrow away from the tag stays on its frame.
  double x = 0, y = 0, angle = 0, alpha = 0;
  ASSERT_TRUE(gfx::radarArrow(h.ctx(), f.info, tag, {60, 35}, &x, &y, &angle, &alpha));
  EXPECT_NEAR(y, 26 * u, 1e-9);
}

TEST(CompletionBadge, SizeAndPlaceByTime) {
  struct Case {
    double ago;
    bool onPad, idle;
    bool shown;
    double cy, s;
  };
  // The badge grows by 4.8 a second: 1 + 4.8 * 0.1 = 1.48, and the full 2.6 is reached after a
  // third of a second. The large badge holds until 8 s, even on the base pad; from then on, or
  // with no completion at all (-1), the small one shows on the pad unless the ship is landed idle.
  const Case cases[] = {
      {0, false, false, true, 0.36 * 720, 1},
      {0.1, false, false, true, 0.36 * 720, 1.48},
      {0.34, false, false, true, 0.36 * 720, 2.6},
      {7.9, true, false, true, 0.36 * 720, 2.6},
      {8, true, false, true, 84, 1},
      {-1, true, false, true, 84, 1},
      {-1, true, true, false, 0, 0},
      {-1, false, false, false, 0, 0},
  };
  ScreenHarness h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ago);
    HudFlight f;
    f.info.completedAgo = c.ago;
    f.info.onBasePad = c.onPad;
    f.info.landedIdle = c.idle;
    const gfx::BadgePlace b = gfx::badgePlace(h.ctx(), f.info);
    EXPECT_EQ(b.shown, c.shown);
    // The zeros in the hidden cases are fillers, so place and size are not compared.
    if (!c.shown) continue;
    EXPECT_DOUBLE_EQ(b.cx, 640);
    EXPECT_NEAR(b.cy, c.cy, 1e-9);
    EXPECT_NEAR(b.s, c.s, 1e-9);
  }
}

}  // namespace
