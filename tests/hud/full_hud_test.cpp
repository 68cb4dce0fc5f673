// A whole HUD frame with every piece showing, over a grey world, at the reference size and at
// the smallest window: the pieces' rectangles stay apart and on screen. The frames are saved
// as full_hud_<width>.png to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gfx/draw.h"
#include "hud/column.h"
#include "hud/level_tag.h"
#include "hud/pad.h"
#include "hud/status_panel.h"
#include "hud/weapon_dials.h"
#include "hud/world_marks.h"
#include "hud_flight.h"
#include "platform/i18n.h"

namespace {

using hudtest::HudFlight;
using qdtest::ScreenHarness;

bool overlap(const gfx::Rect& a, const gfx::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool onScreen(const gfx::Rect& r, double w, double h) {
  return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
}

TEST(FullHud, PiecesStayApartAtBothSizes) {
  i18n::setLanguage("en");
  struct Size {
    int w, h;
  };
  for (const Size s : {Size{1280, 720}, Size{820, 460}}) {
    SCOPED_TRACE(s.w);
    const double scale = std::clamp(std::min(s.h / 720.0, s.w / 1280.0), 0.7, 2.0);
    ScreenHarness h(s.w, s.h, scale);
    HudFlight f(s.w, s.h);
    hudtest::fillEveryPiece(f);
    h.ctx().time = 0.05;
    h.frame([&](app::Ctx& c) {
      gfx::fillRect(c.cr, {0, 0, c.width, c.height}, 0x6a6e76, 1);
      gfx::drawHud(c, f.info, f.caches);
    });
    ASSERT_TRUE(h.savePng("full_hud_" + std::to_string(s.w) + ".png"));

    app::Ctx& c = h.ctx();
    const double u = scale, m = 18 * u;
    const gfx::Rect map{c.width - m - 340 * u, m, 340 * u, 124 * u};
    const gfx::Rect column = gfx::columnLayout(c, f.info).screen;
    const gfx::Rect status = gfx::statusRect(c);
    gfx::Rect tag;
    h.frame([&](app::Ctx& cc) { tag = gfx::drawLevelTag(cc, f.info, f.caches); });
    const gfx::PadLayout pad = gfx::padLayout(c);
    const gfx::Rect rects[] = {map, column, status, tag};
    for (const gfx::Rect& r : rects) EXPECT_TRUE(onScreen(r, c.width, c.height));
    for (int i = 0; i < 4; ++i) {
      for (int j = i + 1; j < 4; ++j) EXPECT_FALSE(overlap(rects[i], rects[j])) << i << " " << j;
    }
    // The dials hang above the round buttons, clear of them and of the direction squares.
    gfx::DialPlace dials[2];
    ASSERT_EQ(gfx::dialPlaces(c, f.info, dials), 2);
    for (const gfx::DialPlace& d : dials) {
      const gfx::Rect box{d.x - 17 * u, d.y - 17 * u, 34 * u, 34 * u};
      EXPECT_TRUE(onScreen(box, c.width, c.height));
      EXPECT_FALSE(overlap(box, pad.fire));
      EXPECT_FALSE(overlap(box, pad.grab));
      for (const gfx::Rect& q : pad.dirs) EXPECT_FALSE(overlap(box, q));
    }
  }
}

}  // namespace
