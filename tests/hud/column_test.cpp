// The right-hand column: panel sizes and stacking, the stock slots, the XP flash and the lost
// ship's blink, as laid out and as drawn.
#include "hud/column.h"

#include <gtest/gtest.h>

#include "hud/hud_common.h"
#include "hud_flight.h"

namespace {

using hudtest::HudFlight;
using qdtest::ScreenHarness;

// Checks the column both as geometry and as paint: columnLayout turns a HudInfo into panel
// rectangles, and drawColumn is judged by pixels read back from a rendered frame. The panels are
// measured in full-size column units, while the column appears at half size, so pixel checks pass
// their points through columnToScreen first. HudFlight supplies the state and the caches, and its
// fields are set before the layout or frame that should show them. The XP flash is a plain
// function of one number and needs no frame.
TEST(ColumnLayout, PanelSizesAndStacking) {
  ScreenHarness h;
  struct Case {
    const char* name;
    int seats, ships;
    int stock[4];
    int miner, guards;
    double shipsW, creditsW, creditsH;
  };
  const Case cases[] = {
      {"one seat three ships", 1, 3, {0, 0, 0, 0}, 0, 0, 133.5, 250, 40},
      {"many seats widen the ships panel", 12, 3, {0, 0, 0, 0}, 0, 0, 294, 294, 40},
      {"stock makes the credits panel taller", 2, 3, {1, 2, 0, 0}, 0, 0, 133.5, 250, 74},
      {"miner and guards", 2, 3, {0, 0, 0, 4}, 1, 5, 133.5, 250, 74},
      {"guards only", 2, 3, {0, 0, 0, 0}, 0, 5, 133.5, 250, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new flight for each row, so stock, miner or guards of one case cannot carry over into the
    // next.
    HudFlight f;
    f.spec.seats = c.seats;
    f.info.shipsTotal = c.ships;
    for (int k = 0; k < 4; ++k) f.info.stock[k] = c.stock[k];
    f.info.hasMiner = c.miner;
    f.info.guardsTotal = c.guards;
    const gfx::ColumnLayout L = gfx::columnLayout(h.ctx(), f.info);
    EXPECT_DOUBLE_EQ(L.ships.w, c.shipsW);
    // The credits panel follows the ships panel once that is wider than 250: twelve seats give 294
    // for both, while a ships panel of 133.5 leaves it at 250.
    EXPECT_DOUBLE_EQ(L.credits.w, c.creditsW);
    // Stock adds one row of 34, however many kinds there are: two kinds and a single kind both
    // give 74 instead of 40.
    EXPECT_DOUBLE_EQ(L.credits.h, c.creditsH);
    // Everything hangs right-aligned from the corner and stacks 8u apart.
    const double right = 1280 - 18;
    EXPECT_DOUBLE_EQ(L.ships.x + L.ships.w, right);
    EXPECT_DOUBLE_EQ(L.credits.x + L.credits.w, right);
    EXPECT_DOUBLE_EQ(L.credits.y, L.ships.y + 84 + 8);
    // Running lower edge of the stack. It moves only past panels that are shown, so with guards
    // but no miner the guard panel must sit 8 below the credits panel, with no gap left for
    // crystals.
    double bottom = L.credits.y + L.credits.h;
    // Zero width is how the layout says that a panel is not shown.
    EXPECT_EQ(L.crystal.w > 0, c.miner > 0);
    EXPECT_EQ(L.guard.w > 0, c.guards > 0);
    if (L.crystal.w > 0) {
      EXPECT_DOUBLE_EQ(L.crystal.y, bottom + 8);
      EXPECT_DOUBLE_EQ(L.crystal.x + L.crystal.w, right);
      bottom = L.crystal.y + L.crystal.h;
    }
    if (L.guard.w > 0) {
      EXPECT_DOUBLE_EQ(L.guard.y, bottom + 8);
      EXPECT_DOUBLE_EQ(L.guard.x + L.guard.w, right);
      bottom = L.guard.y + L.guard.h;
    }
    // On screen: half size about (W - m, m), its top 5u under the minimap (which ends at 142).
    const double left = std::min(L.ships.x, L.credits.x);
    EXPECT_DOUBLE_EQ(L.screen.y, 147);
    // With one seat and three ships the left edge is 1262 - 250 = 1012, so the column covers x
    // from 1137 to 1262. Its height is (84 + 8 + 40) / 2 = 66.
    EXPECT_DOUBLE_EQ(L.screen.x, right - 0.5 * (right - left));
    EXPECT_DOUBLE_EQ(L.screen.w, 0.5 * (right - left));
    EXPECT_DOUBLE_EQ(L.screen.h, 0.5 * (bottom - L.ships.y));
  }
}

TEST(ColumnLayout, StockKindsTakeConsecutiveSlots) {
  ScreenHarness h;
  HudFlight f;
  f.info.stock[0] = 1;  // emergency shields
  f.info.stock[2] = 2;  // jammers
  f.info.stock[3] = 3;  // magnets
  const gfx::ColumnLayout L = gfx::columnLayout(h.ctx(), f.info);
  // Kind 1 has no stock and must leave no hole: kinds 0, 2 and 3 move up into slots 0, 1 and 2.
  ASSERT_EQ(L.stockCount, 3);
  EXPECT_EQ(L.stockKinds[0], 0);
  EXPECT_EQ(L.stockKinds[1], 2);
  EXPECT_EQ(L.stockKinds[2], 3);

  // As drawn: blue shield, purple bolt and red magnet side by side, the fourth slot empty.
  h.frame([&](app::Ctx& c) { gfx::drawColumn(c, f.info, f.caches); });
  // Reads the pixel at an offset inside slot i, given in column units. For dy = 11 the point is 92
  // + 44 + 11 = 147 below the column's top, which at half size is 73.5, so row 220 is read.
  auto slot = [&](int i, double dx, double dy) {
    const double x = L.credits.x + 14 + L.slot * i, y = L.credits.y + 44;
    const core::Vec2 p = gfx::columnToScreen(h.ctx(), x + dx, y + dy);
    return h.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  // The magnet is sampled away from the slot's middle, unlike the others. Were the slots not
  // packed, the bolt would be missing from slot 1 and the magnet would turn up in slot 3.
  const uint32_t shield = slot(0, 11, 11), bolt = slot(1, 11, 11), magnet = slot(2, 4, 14),
                 empty = slot(3, 11, 11);
  EXPECT_GT(hudtest::blue(shield), hudtest::red(shield) + 80) << std::hex << shield;
  EXPECT_GT(hudtest::blue(bolt), 200) << std::hex << bolt;
  EXPECT_GT(hudtest::red(bolt), 140) << std::hex << bolt;
  EXPECT_GT(hudtest::red(magnet), hudtest::blue(magnet) + 80) << std::hex << magnet;
  EXPECT_LT(hudtest::red(empty), 60) << std::hex << empty;
}

TEST(ColumnLook, XpFlashColourAndSize) {
  struct Case {
    double flash;
    uint32_t colour;
    double scale;
  };
  // The size grows linearly as 1 + 0.28 * flash, so 0.6 gives 1.168. The colour does not blend: it
  // is the pale one at 0.6 and already the plain green at 0.4.
  const Case cases[] = {
      {0.6, 0xd8ffe4, 1.168}, {0.4, 0x6aff9a, 1.112}, {0, 0x6aff9a, 1}, {1, 0xd8ffe4, 1.28}};
  for (const Case& c : cases) {
    const gfx::XpLook look = gfx::xpLook(c.flash);
    EXPECT_EQ(look.colour, c.colour) << c.flash;
    EXPECT_NEAR(look.scale, c.scale, 1e-12) << c.flash;
  }
}

TEST(ColumnDraw, LostShipBlinksThenStaysDim) {
  ScreenHarness h;
  HudFlight f;
  f.info.shipsLeft = 1;  // the second of three was lost last
  const gfx::ColumnLayout L = gfx::columnLayout(h.ctx(), f.info);
  // Samples one point in ship icon i; the icons are 34.5 column units apart.
  auto icon = [&](int i) {
    const core::Vec2 p = gfx::columnToScreen(h.ctx(), L.ships.x + 30 + 34.5 * i, L.ships.y + 26);
    return h.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  f.info.shipLostAgo = 0.1;
  h.frame([&](app::Ctx& c) { gfx::drawColumn(c, f.info, f.caches); });
  // With one ship left, icon 0 is still owned, icon 1 is the one just lost and icon 2 went
  // earlier. Only icon 1 may blink, and dim is kept as the reference for the later frames.
  const uint32_t white = icon(0), lit = icon(1), dim = icon(2);
  EXPECT_GT(hudtest::blue(white), 220) << std::hex << white;
  EXPECT_GT(hudtest::red(lit), 230) << std::hex << lit;
  EXPECT_LT(hudtest::blue(lit), 110) << std::hex << lit;
  EXPECT_LT(hudtest::red(dim), hudtest::red(lit) - 80) << std::hex << dim;

  f.info.shipLostAgo = 0.3;  // the off half of the 0.4 s blink
  h.frame([&](app::Ctx& c) { gfx::drawColumn(c, f.info, f.caches); });
  EXPECT_EQ(icon(1), dim);
  // 2.1 is five periods of 0.4 plus 0.1, the same lit phase as the first frame, so a dim icon here
  // proves that the blinking has stopped.
  f.info.shipLostAgo = 2.1;  // the blink is over
  h.frame([&](app::Ctx& c) { gfx::drawColumn(c, f.info, f.caches); });
  EXPECT_EQ(icon(1), dim);
}

TEST(ColumnDraw, ReturnsTheXpTextCentre) {
  ScreenHarness h;
  HudFlight f;
  f.info.xpShown = 1234;
  gfx::ColumnResult r;
  h.frame([&](app::Ctx& c) { r = gfx::drawColumn(c, f.info, f.caches); });
  const gfx::ColumnLayout L = gfx::columnLayout(h.ctx(), f.info);
  // The text is right-aligned 14u inside the credits panel on its first line.
  const core::Vec2 line =
      gfx::columnToScreen(h.ctx(), L.credits.x + L.credits.w - 14, L.credits.y + 20);
  EXPECT_DOUBLE_EQ(r.xpCentre.y, line.y);
  // The text ends at line.x, so a centre 10 to 60 pixels to its left allows a text 20 to 120
  // pixels wide. The exact width depends on the font.
  EXPECT_LT(r.xpCentre.x, line.x - 10);
  EXPECT_GT(r.xpCentre.x, line.x - 60);
  EXPECT_DOUBLE_EQ(r.rect.y, L.screen.y);
}

}  // namespace
