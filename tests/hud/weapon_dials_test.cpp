// The weapon dials: their places beside the grab button on either pad side, and the reload
// ring as drawn.
#include "hud/weapon_dials.h"

#include <gtest/gtest.h>

#include "hud/pad.h"
#include "hud_flight.h"

namespace {

using hudtest::HudFlight;
using qdtest::ScreenHarness;

TEST(WeaponDials, Placement) {
  struct Case {
    const char* name;
    bool padLeft, laser, arm, gun;
    // Negative means no missiles are fitted. 0 means fitted but empty, so the third case still
    // expects a dial.
    double missile;
    int count;
    bool firstIsMissile;
  };
  const Case cases[] = {
      {"gun and missiles, pad right", false, false, true, true, 1, 2, false},
      {"gun and missiles, pad left", true, true, false, true, 0.5, 2, false},
      {"only missiles take the first place", false, true, true, false, 0, 1, true},
      {"no round buttons, no dials", false, false, false, true, 1, 0, false},
      {"nothing fitted", false, true, true, false, -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness h;
    h.ctx().padLeft = c.padLeft;
    HudFlight f;
    f.info.hasLaser = c.laser;
    f.info.hasArm = c.arm;
    f.info.hasGun = c.gun;
    f.info.missileCharge = c.missile;
    gfx::DialPlace d[2];
    ASSERT_EQ(gfx::dialPlaces(h.ctx(), f.info, d), c.count);
    // Without dials, d holds nothing to check, so its entries must not be read.
    if (c.count == 0) continue;
    const gfx::Rect G = gfx::padLayout(h.ctx()).grab;
    // With the pad on the right, the grab button is at (44, 600, 80, 80), so the first dial sits
    // at (61, 570). On the left it mirrors to (1219, 570), and the second dial steps inwards to
    // 103 or 1177.
    EXPECT_DOUBLE_EQ(d[0].x, c.padLeft ? G.x + G.w - 17 : G.x + 17);
    EXPECT_DOUBLE_EQ(d[0].y, G.y - 30);
    EXPECT_EQ(d[0].missile, c.firstIsMissile);
    // A gun has no reload share, so its dial carries a negative charge.
    EXPECT_EQ(d[0].charge < 0, !c.firstIsMissile);
    if (c.count == 2) {
      EXPECT_DOUBLE_EQ(d[1].x, d[0].x + (c.padLeft ? -42 : 42));
      EXPECT_DOUBLE_EQ(d[1].y, d[0].y);
      EXPECT_TRUE(d[1].missile);
      EXPECT_DOUBLE_EQ(d[1].charge, c.missile);
    }
  }
}

TEST(WeaponDials, ReloadArcRunsClockwiseFromTheTop) {
  HudFlight f;
  // Dials need a round button beside them. With no gun set, the missile dial comes first and
  // alone.
  f.info.hasArm = true;
  struct Case {
    double charge;
    bool right, left;  // arc at 3 o'clock and at 9 o'clock
    bool orange;
  };
  // Half a charge ends at 6 o'clock, having passed 3 but not 9.
  for (const Case& c :
       {Case{0, false, false, false}, Case{0.5, true, false, false}, Case{1, true, true, true}}) {
    SCOPED_TRACE(c.charge);
    ScreenHarness h;
    f.info.missileCharge = c.charge;
    gfx::DialPlace d[2];
    ASSERT_EQ(gfx::dialPlaces(h.ctx(), f.info, d), 1);
    h.frame([&](app::Ctx& ctx) { gfx::drawDials(ctx, f.info, f.caches); });
    const int y = static_cast<int>(d[0].y);
    // A pixel spans one unit rightwards from its index, so +15 and -16 both sample 15 to 16 from
    // the centre.
    const uint32_t right = h.pixel(static_cast<int>(d[0].x + 15), y);
    const uint32_t left = h.pixel(static_cast<int>(d[0].x - 16), y);
    auto arc = [](uint32_t p) { return hudtest::red(p) > 100; };
    EXPECT_EQ(arc(right), c.right) << std::hex << right;
    EXPECT_EQ(arc(left), c.left) << std::hex << left;
    if (c.orange) {
      EXPECT_GT(hudtest::red(right), hudtest::blue(right) + 100) << std::hex << right;
    }
  }
}

}  // namespace
