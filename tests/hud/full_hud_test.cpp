// A whole HUD frame with every piece showing, over a grey world, at the reference size and at
// the smallest window: the pieces' rectangles stay apart and on screen. The frames are saved
// as full_hud_<width>.png to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Enemies above the screen whose edge arrows would fall on the level tag: in the whole HUD the
// arrow is drawn below the tag, and the tag's pixels are those of the same frame without them.
TEST(FullHud, RadarArrowsStayOffTheLevelTag) {
  i18n::setLanguage("en");
  struct Size {
    int w, h;
  };
  for (const Size s : {Size{1280, 720}, Size{820, 460}}) {
    const double scale = std::clamp(std::min(s.h / 720.0, s.w / 1280.0), 0.7, 2.0);
    ScreenHarness h(s.w, s.h, scale);
    HudFlight f(s.w, s.h);
    f.site.body.name = "titan";
    f.info.combat = &f.combat;
    f.info.radar = 3;
    const auto frame = [&](std::vector<uint32_t>* pixels, const gfx::Rect& r) {
      h.frame([&](app::Ctx& c) {
        gfx::fillRect(c.cr, {0, 0, c.width, c.height}, 0x6a6e76, 1);
        gfx::drawHud(c, f.info, f.caches);
      });
      pixels->clear();
      for (int y = static_cast<int>(r.y); y < r.y + r.h; ++y) {
        for (int x = static_cast<int>(r.x); x < r.x + r.w; ++x) pixels->push_back(h.pixel(x, y));
      }
    };
    gfx::Rect tag;
    h.frame([&](app::Ctx& c) { tag = gfx::drawLevelTag(c, f.info, f.caches); });
    ASSERT_GT(tag.w, 0);
    const double u = scale;
    const gfx::Rect below{tag.x, tag.y + tag.h, tag.w, 40 * u};
    // Straight up and to either side of the ship, 22 m away: well inside the radar's reach.
    for (const double ex : {100.0, 96.0, 104.0}) {
      SCOPED_TRACE(testing::Message() << s.w << " wide, enemy at x " << ex);
      std::vector<uint32_t> bare, bareBelow, armed, armedBelow;
      f.combat.enemies.clear();
      frame(&bare, tag);  // the first frame paints the caches
      frame(&bare, tag);
      frame(&bareBelow, below);
      game::Enemy e;
      e.pos = {ex, 35};
      f.combat.enemies = {e};
      frame(&armed, tag);
      frame(&armedBelow, below);
      ASSERT_EQ(armed.size(), bare.size());
      int changed = 0;
      for (std::size_t i = 0; i < bare.size(); ++i) changed += armed[i] != bare[i];
      EXPECT_EQ(changed, 0) << "arrow paint inside the level tag";
      int red = 0;
      for (std::size_t i = 0; i < armedBelow.size(); ++i) {
        const uint32_t p = armedBelow[i];
        red += p != bareBelow[i] && hudtest::red(p) > hudtest::green(p) + 60;
      }
      EXPECT_GT(red, 20) << "the arrow shows just below the tag";
    }
  }
}

}  // namespace
