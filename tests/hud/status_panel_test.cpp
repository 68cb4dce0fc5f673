// The HUD frame and its status panel: touchdown hardness, the zone colours, the altitude and
// percentage numbers, the half-size bars as drawn, and a whole HUD frame without a world.
#include "hud/status_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/ship.h"
#include "hud/hud.h"
#include "hud/hud_common.h"
#include "support/screen_harness.h"

namespace {

using qdtest::ScreenHarness;

core::ShipSpec specWith(double maxSide, double maxDown) {
  core::ShipSpec s = game::baseShip();
  s.limits.maxSide = maxSide;
  s.limits.maxDown = maxDown;
  return s;
}

TEST(LandingStatus, LargerOfTheTwoShares) {
  const core::ShipSpec spec = specWith(2, 3.5);
  core::ShipState ship;
  struct Case {
    double vx, vy, want;
  };
  const Case cases[] = {
      {1, -2, 2 / 3.5},  // the sink share wins: 0.571
      {-2, 0, 1},        // exactly at the sideways limit
      {0, -3.5, 1},      // exactly at the sink limit
      {0.5, 4, 0.25},    // climbing adds nothing
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    ship.vel = {c.vx, c.vy};
    EXPECT_NEAR(gfx::landingStatus(ship, spec), c.want, 1e-12) << c.vx << "," << c.vy;
  }
  ship.vel = {1, -2};
  EXPECT_NEAR(gfx::landingStatus(ship, spec), 0.571, 5e-4);
}

TEST(ZoneColor, GreenAmberRedAroundTheLimit) {
  EXPECT_EQ(gfx::zoneColor(0.6 * 3.5, 3.5), 0x5cf08eu);
  EXPECT_EQ(gfx::zoneColor(0.61 * 3.5, 3.5), 0xffd24au);
  EXPECT_EQ(gfx::zoneColor(3.5, 3.5), 0xffd24au);
  EXPECT_EQ(gfx::zoneColor(3.5001, 3.5), 0xff6a4au);
}

TEST(StatusNumbers, AltitudeAndPercentages) {
  EXPECT_EQ(gfx::altitudeText(true, 7.9), "7");
  EXPECT_EQ(gfx::altitudeText(true, -0.3), "0");
  EXPECT_EQ(gfx::altitudeText(true, 0), "0");
  EXPECT_EQ(gfx::altitudeText(false, 12), "\u2014");
  struct Case {
    double value, maximum;
    int want;
  };
  const Case cases[] = {{19.6, 100, 20}, {20, 100, 20},
                        {3, 100, 3},     {150, 100, 100},
                        {-5, 100, 0},    {40, 0, 0},
                        {40, -1, 0},     {std::numeric_limits<double>::quiet_NaN(), 100, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(gfx::levelPercent(c.value, c.maximum), c.want) << c.value << "/" << c.maximum;
  }
}

// A ship hovering at 10 m over ground with the given fuel and shield shares.
struct Flight {
  core::ShipSpec spec = specWith(2, 3.5);
  core::ShipState ship;
  gfx::HudInfo info;
  gfx::HudCaches caches;
  Flight(double fuel, double shield) {
    ship.fuel = fuel * spec.fuelCapacity;
    ship.shield = shield * spec.maxShield;
    info.ship = &ship;
    info.spec = &spec;
    info.hasGround = true;
    info.altitude = 10;
  }
};

int red(uint32_t p) {
  return (p >> 16) & 0xFF;
}
int blue(uint32_t p) {
  return p & 0xFF;
}

// On screen (s = 1) the panel is half size about (18, 18): bar row k has its centre at
// y = 18 + (30 + 38k) / 2 and the bars start at x = 18 + 29 = 47, 75 pixels long.
constexpr int kBarX = 47;
int barY(int row) {
  return 18 + (30 + 38 * row) / 2;
}

TEST(StatusPanel, FuelBarKeepsItsMinimumWidthAndTurnsRedWhenLow) {
  ScreenHarness h;
  Flight f(0.03, 1);
  h.frame([&](app::Ctx& c) { gfx::drawStatusPanel(c, f.info, f.caches); });
  // 3 % would be 2.25 pixels; the bar is 7 pixels (14u at half size) of the red gradient.
  const uint32_t inside = h.pixel(kBarX + 5, barY(3));
  const uint32_t beyond = h.pixel(kBarX + 12, barY(3));
  EXPECT_GT(red(inside), 150) << std::hex << inside;
  EXPECT_LT(red(beyond), 60) << std::hex << beyond;

  Flight full(1, 1);
  h.frame([&](app::Ctx& c) { gfx::drawStatusPanel(c, full.info, full.caches); });
  const uint32_t gold = h.pixel(kBarX + 70, barY(3));
  EXPECT_GT(red(gold), 180) << std::hex << gold;
  EXPECT_GT(red(gold), blue(gold) + 80) << std::hex << gold;
  const uint32_t shield = h.pixel(kBarX + 70, barY(4));
  EXPECT_GT(blue(shield), red(shield) + 60) << std::hex << shield;
}

TEST(StatusPanel, ShieldHitShakesAndHaloesOnlyWhileRecent) {
  ScreenHarness h;
  Flight f(1, 1);
  // A point just above the bar, inside the halo's reach but outside bar and track.
  const int x = kBarX + 40, y = barY(4) - 6;
  h.frame([&](app::Ctx& c) { gfx::drawStatusPanel(c, f.info, f.caches); });
  const uint32_t calm = h.pixel(x, y);
  f.info.shieldHitAgo = 0.1;
  h.frame([&](app::Ctx& c) { gfx::drawStatusPanel(c, f.info, f.caches); });
  const uint32_t hit = h.pixel(x, y);
  EXPECT_GT(red(hit), red(calm) + 30) << std::hex << calm << " " << hit;
  f.info.shieldHitAgo = 0.45;
  h.frame([&](app::Ctx& c) { gfx::drawStatusPanel(c, f.info, f.caches); });
  EXPECT_EQ(h.pixel(x, y), calm);
}

// At every size the values keep clear of their bars: the widest speed the rows show (the
// speeds are shown up to 99.9) ends left of its gauge's needle, the full percentages of their
// bars, with a clear pixel between; and the units stay inside the panel.
TEST(StatusPanel, ValuesKeepClearOfTheirBarsAtEverySize) {
  const struct {
    int w, h;
    double u;
  } sizes[] = {{820, 460, 0.7}, {995, 560, 560 / 720.0}, {1280, 720, 1}, {1920, 1080, 1.5}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    ScreenHarness h(size.w, size.h, size.u);
    const double u = size.u, m = 18 * u;
    // Sinking and drifting far too fast: both needles stand at their gauges' right ends.
    Flight f(1, 1);
    f.ship.vel = {-150, -150};
    h.frame([&](app::Ctx& c) { gfx::drawStatusPanel(c, f.info, f.caches); });
    const gfx::Rect panel = gfx::statusRect(h.ctx());
    std::vector<uint32_t> alive;
    for (int y = 0; y < size.h / 2; ++y) {
      for (int x = 0; x < size.w / 2; ++x) alive.push_back(h.pixel(x, y));
    }
    // Wrecked, only the speed values change colour: the pixels that differ are their ink.
    f.ship.phase = core::FlightPhase::Destroyed;
    h.frame([&](app::Ctx& c) { gfx::drawStatusPanel(c, f.info, f.caches); });
    // On screen a gauge ends at m + 104u and its needle's disc (6.2u and its rim at half size)
    // reaches 3.4u further; a bar ends at m + 104u.
    const double needleEnd = m + (208 + 6.8) * u / 2, barEnd = m + 208 * u / 2;
    for (int row = 0; row < 5; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      if (row == 2) continue;  // the altitude has no bar
      const double centre = m + (30 + 38 * row) * u / 2;
      int left = size.w, right = -1;
      for (int y = static_cast<int>(centre - 5 * u); y <= static_cast<int>(centre + 5 * u); ++y) {
        for (int x = static_cast<int>(m + 30 * u); x < size.w / 2; ++x) {
          const uint32_t p = h.pixel(x, y);
          const bool ink = row < 2 ? p != alive[static_cast<size_t>(y * (size.w / 2) + x)]
                                   : red(p) > 200 && ((p >> 8) & 0xFF) > 200 && blue(p) > 200;
          if (ink) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
        }
      }
      ASSERT_GE(right, 0) << "no value drawn";
      EXPECT_GE(left, (row < 2 ? needleEnd : barEnd) + 1);
    }
    // Nothing of the panel beyond its rectangle.
    for (int y = static_cast<int>(m); y < static_cast<int>(m + 108 * u); ++y) {
      EXPECT_EQ(h.pixel(static_cast<int>(panel.x + panel.w + 3), y) >> 24, 0u) << y;
    }
  }
}

TEST(DrawHud, WithoutCameraSiteOrRescueDrawsPanelAndPad) {
  ScreenHarness h;
  Flight f(0.1, 0.2);  // low fuel and shield: the blinking branches run too
  f.ship.vel = {-1.5, -4};
  f.info.hasLaser = true;
  f.info.actions = 1 | 16;
  f.info.pops.push_back({{0, 0}, 5, false, 0.2, game::GainKind::Amount});
  for (int i = 0; i < 3; ++i) {
    h.frame([&](app::Ctx& c) { gfx::drawHud(c, f.info, f.caches); });
  }
  EXPECT_NE(h.pixel(30, 30) >> 24, 0u) << "status panel";
  const gfx::Rect status = gfx::statusRect(h.ctx());
  EXPECT_DOUBLE_EQ(status.w, 165);
  EXPECT_DOUBLE_EQ(status.h, 108);
  // Nothing beyond the panel's on-screen rectangle in the top-left corner.
  EXPECT_EQ(h.pixel(18 + 168, 40) >> 24, 0u);
  // The pad is drawn every frame: its up square on the right at (1082, 444, 72, 72).
  EXPECT_NE(h.pixel(1082 + 36, 444 + 10) >> 24, 0u);
  h.savePng("hud_frame.png");

  // A destroyed ship with a speed that is not a number still draws.
  f.ship.phase = core::FlightPhase::Destroyed;
  f.ship.vel = {std::numeric_limits<double>::quiet_NaN(), 1e9};
  h.frame([&](app::Ctx& c) { gfx::drawHud(c, f.info, f.caches); });
  // No overlay: nothing to do and no failure.
  app::Ctx bare;
  gfx::drawHud(bare, f.info, f.caches);
}

}  // namespace
