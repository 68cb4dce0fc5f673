// Home base sprites: the anchors the scene lights sit on, the fading pad legs and the art functions
// kept to their boxes. Sizes, pictures, repaints and the art's care of the caller's context are in
// painters_test.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/paint/base.h"
#include "gfx/paint/boxes.h"
#include "support/gfx_harness.h"
#include "support/sprite_canvas.h"

namespace {

using qdtest::Rgba;
using qdtest::SpriteCanvas;

// The warm lens light; a rust streak may run across it.
bool bright(const Rgba& c) {
  return c.a > 200 && c.r > 190 && c.g > 170 && c.b > 130;
}
bool darkOpaque(const Rgba& c) {
  return c.a > 240 && c.r < 70 && c.g < 70 && c.b < 80;
}

TEST(BaseSprites, PadLightLensesAreCentredOnTheLightAnchors) {
  SpriteCanvas pad(gfx::paintPad, {gfx::kPadBox, 40});
  for (const core::Vec2& p : gfx::kPadLights) {
    SCOPED_TRACE(p.x);
    ASSERT_TRUE(bright(pad.at(p.x, p.y)));
    EXPECT_NEAR(qdtest::runCentreX(pad, p.x, p.y, bright), p.x, 0.03);
    EXPECT_NEAR(qdtest::runCentreY(pad, p.x, p.y, bright), p.y, 0.03);
    // The dark housing frames the lens on both sides.
    EXPECT_TRUE(darkOpaque(pad.at(p.x - 0.19, p.y)));
    EXPECT_TRUE(darkOpaque(pad.at(p.x + 0.19, p.y)));
  }
}

TEST(BaseSprites, PadLegsFadeIntoTheGround) {
  SpriteCanvas pad(gfx::paintPad, {gfx::kPadBox, 40});
  for (double x : {-7.0, -2.4, 2.4, 7.0}) {
    SCOPED_TRACE(x);
    EXPECT_GT(pad.at(x, -0.75).a, 240);
    const int mid = pad.at(x, -1.25).a;
    EXPECT_GT(mid, 90);
    EXPECT_LT(mid, 170);
    EXPECT_LT(pad.at(x, -1.79).a, 10);
    // Between the legs under the deck there is nothing but the faint wear noise of the deck.
    EXPECT_LT(pad.at(x + 1.2, -1.2).a, 25);
  }
}

TEST(BaseSprites, HangarLampFixtureIsCentredOnItsAnchor) {
  SpriteCanvas hangar(gfx::paintHangar, {gfx::kHangarBox, 40});
  const core::Vec2 lamp = gfx::kHangarLamp;
  auto fixture = [](const Rgba& c) { return c.a > 240 && c.r < 60 && c.g < 60 && c.b < 70; };
  ASSERT_TRUE(fixture(hangar.at(lamp.x, lamp.y)));
  EXPECT_NEAR(qdtest::runCentreX(hangar, lamp.x, lamp.y, fixture), lamp.x, 0.03);
  EXPECT_NEAR(qdtest::runCentreY(hangar, lamp.x, lamp.y, fixture), lamp.y, 0.03);
}

TEST(BaseSprites, TowerMastTipSitsJustUnderTheBeacon) {
  SpriteCanvas tower(gfx::paintTower, {gfx::kTowerBox, 40});
  const int x = tower.pxX(gfx::kTowerBeacon.x);
  int top = 0;
  while (top < tower.height() && tower.px(x, top).a < 128) ++top;
  ASSERT_LT(top, tower.height());
  const double tipY = tower.worldY(top);
  EXPECT_LT(tipY, gfx::kTowerBeacon.y);
  EXPECT_NEAR(tipY, gfx::kTowerBeacon.y - 0.05, 0.04);
}

// Paints an art function with the pad centre at (ox, oy) of a surface, under a matrix and a clip of
// the caller's own, and checks that only pixels inside one of the given boxes were touched.
void checkArt(void (*art)(cairo_t*, double), std::initializer_list<gfx::WorldBox> boxes) {
  const double s = 6;
  const int w = 480, h = 200, ox = 240, oy = 160;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surf);
  cairo_translate(cr, 1, 0);
  cairo_rectangle(cr, -1, 0, w, h);
  cairo_clip(cr);
  cairo_set_source_rgba(cr, 0.1, 0.2, 0.3, 0.4);
  cairo_translate(cr, ox - 1, oy);
  art(cr, s);
  cairo_destroy(cr);
  cairo_surface_flush(surf);

  const auto* data = cairo_image_surface_get_data(surf);
  const int stride = cairo_image_surface_get_stride(surf);
  int leaks = 0, painted = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
      if ((p >> 24) == 0) continue;
      ++painted;
      bool inside = false;
      for (const gfx::WorldBox& b : boxes)
        inside |= x + 1 > ox + b.x0 * s && x < ox + b.x1 * s && y + 1 > oy - b.y1 * s &&
                  y < oy - b.y0 * s;
      if (!inside) ++leaks;
    }
  cairo_surface_destroy(surf);
  EXPECT_GT(painted, 100);
  EXPECT_EQ(leaks, 0);
}

TEST(BaseArt, PadArtStaysInItsBox) {
  checkArt(gfx::paintPadArt, {gfx::kPadBox});
}

TEST(BaseArt, BaseArtStaysInItsFourBoxes) {
  checkArt(gfx::paintBaseArt, {gfx::kHangarBox, gfx::kTowerBox, gfx::kTanksBox, gfx::kPadBox});
}

}  // namespace
