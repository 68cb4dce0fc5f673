// Sky and sky bodies: night and day skies, body kinds and the world switch that drops the backdrop
// textures. Sizes and repaints are in painters_test.
#include "gfx/paint/sky.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/gpu.h"
#include "gfx/paint/ridges.h"
#include "gfx/paint_probe.h"
#include "gfx/worldlook.h"

namespace {

using qdtest::Picture;
using qdtest::Rgba;

const char* const kWorldKeys[] = {"moon",   "callisto", "europa", "titania", "ganymede",
                                  "triton", "titan",    "pluto",  "eris",    "io"};

class Sky : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
  }
  void TearDown() override { gfx::gpuShutdown(); }
  Picture sky(const gfx::WorldLook& look, double w = 320, double h = 180) {
    return qdtest::readBack(canvas, gfx::skyTexture(w, h, look));
  }
  Picture body(const gfx::WorldLook& look, double size = 40) {
    return qdtest::readBack(canvas, gfx::skyBodyTexture(size, look));
  }
  qdtest::SoftCanvas canvas{512, 512};
};

// Pixels much brighter than both horizontal neighbours: stars and their crosses.
int sparks(const Picture& p) {
  int n = 0;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 1; x + 1 < p.w; ++x) {
      const int c = p.at(x, y).g, l = p.at(x - 1, y).g, r = p.at(x + 1, y).g;
      if (c > l + 30 && c > r + 30) ++n;
    }
  }
  return n;
}

Rgba over(uint32_t base, uint32_t top, double a) {
  auto ch = [&](int sh) {
    return int(((base >> sh) & 0xFF) * (1 - a) + ((top >> sh) & 0xFF) * a + 0.5);
  };
  return Rgba{ch(16), ch(8), ch(0), 255};
}

TEST_F(Sky, NightSkiesHaveStarsAndTitanHasNone) {
  for (const char* key : kWorldKeys) {
    const gfx::WorldLook& look = *gfx::worldLook(key);
    const Picture p = sky(look);
    ASSERT_EQ(p.w, 320);
    ASSERT_EQ(p.h, 180);
    if (look.world == core::World::Titan) {
      EXPECT_EQ(sparks(p), 0) << key;
    } else {
      EXPECT_GT(sparks(p), 3) << key;
    }
    // Opaque everywhere; the foot is the bottom colour under the horizon glow.
    std::vector<int> reds, blues;
    for (int x = 0; x < p.w; ++x) {
      ASSERT_EQ(p.at(x, p.h - 1).a, 255);
      reds.push_back(p.at(x, p.h - 1).r);
      blues.push_back(p.at(x, p.h - 1).b);
    }
    std::nth_element(reds.begin(), reds.begin() + p.w / 2, reds.end());
    std::nth_element(blues.begin(), blues.begin() + p.w / 2, blues.end());
    const Rgba want = over(look.skyBottom, look.horizon, look.horizonAlpha);
    EXPECT_NEAR(reds[p.w / 2], want.r, 6) << key;
    EXPECT_NEAR(blues[p.w / 2], want.b, 6) << key;
  }
}

// Median blue of the 9 x 9 pixels around (x, y), so that single stars drop out.
int medianBlue(const Picture& p, int x, int y) {
  std::vector<int> v;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) v.push_back(p.at(x + dx, y + dy).b);
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

TEST_F(Sky, MilkyWayCrossesTheNightSkyOnly) {
  // The band runs through (0.5 w, 0.35 h); the same row far to the left is
  // outside it. Eris has the strongest band, titan none.
  for (double scale : {1.0, 1.5}) {
    gfx::gpuSetScale(scale);
    const Picture eris = sky(*gfx::worldLook("eris"));
    const int row = int(0.35 * 180 * scale);
    EXPECT_GT(medianBlue(eris, int(160 * scale), row), medianBlue(eris, int(12 * scale), row) + 4)
        << scale;
    const Picture titan = sky(*gfx::worldLook("titan"));
    EXPECT_NEAR(medianBlue(titan, int(160 * scale), row), medianBlue(titan, int(12 * scale), row),
                12)
        << scale;
  }
}

TEST_F(Sky, BodyKindsPaintTheirDiscAndOthersNothing) {
  for (const char* key : kWorldKeys) {
    const gfx::WorldLook& look = *gfx::worldLook(key);
    const Picture p = body(look);
    ASSERT_EQ(p.w, 208) << key;  // 5.2 x 40
    // The lit upper left of a disc is opaque (the sun has no disc), the
    // square's corners are clear.
    if (look.skyBody != 6) {
      EXPECT_EQ(p.at(104 - 15, 104 - 15).a, 255) << key;
    }
    EXPECT_LE(p.at(1, 1).a, 2) << key;
    EXPECT_LE(p.at(206, 1).a, 2) << key;
  }
  for (int kind : {7, -1, 100}) {
    for (const char* key : {"moon", "titan"}) {  // titan also lays its haze
      gfx::WorldLook odd = *gfx::worldLook(key);
      odd.skyBody = kind;
      const Picture p = body(odd);
      ASSERT_GT(p.w, 0);
      EXPECT_TRUE(std::all_of(p.px.begin(), p.px.end(), [](uint32_t v) { return v == 0; }))
          << key << " kind " << kind;
    }
  }
}

TEST_F(Sky, BlueGiantAndSunLookTheirPart) {
  const Picture moon = body(*gfx::worldLook("moon"));
  const Rgba lit = moon.at(104 - 12, 104 - 12);  // the moon's planet: blue ocean on its lit side
  EXPECT_GT(lit.b, lit.r);
  const Picture eris = body(*gfx::worldLook("eris"));
  const Rgba core = eris.at(104, 104);  // a small white sun, no night side
  EXPECT_GE(core.r, 240);
  EXPECT_GE(core.b, 200);
  const Rgba right = eris.at(104 + 30, 104);
  const Rgba left = eris.at(104 - 30, 104);
  EXPECT_NEAR(right.a, left.a, 40);
}

TEST_F(Sky, WorldSwitchDropsBackdropKeysOnlyOnChange) {
  const gfx::WorldLook& a = *gfx::worldLook("callisto");
  const gfx::WorldLook& b = *gfx::worldLook("europa");
  SDL_Texture* s1 = gfx::skyTexture(64, 36, a);
  ASSERT_NE(s1, nullptr);
  ASSERT_NE(gfx::skyBodyTexture(10, a), nullptr);
  ASSERT_NE(gfx::ridgeTexture(0, 20, a), nullptr);
  ASSERT_NE(gfx::ridgeTexture(1, 16, a), nullptr);
  // The same row again drops nothing.
  EXPECT_EQ(gfx::skyTexture(64, 36, a), s1);
  EXPECT_TRUE(gfx::gpuHas("ridge0", 2048, 20));
  EXPECT_TRUE(gfx::gpuHas("skyBody", 52, 52));
  // Another row through the ridge getter drops all four; the sky repaints once.
  ASSERT_NE(gfx::ridgeTexture(0, 20, b), nullptr);
  EXPECT_FALSE(gfx::gpuHas("sky", 64, 36));
  EXPECT_FALSE(gfx::gpuHas("skyBody", 52, 52));
  EXPECT_FALSE(gfx::gpuHas("ridge1", 2048, 16));
  EXPECT_TRUE(gfx::gpuHas("ridge0", 2048, 20));
  ASSERT_NE(gfx::skyTexture(64, 36, b), nullptr);
  EXPECT_TRUE(gfx::gpuHas("sky", 64, 36));
  EXPECT_TRUE(gfx::gpuHas("ridge0", 2048, 20));
  // An equal copy at another address counts as another row.
  const gfx::WorldLook copy = b;
  gfx::skyBodyTexture(10, copy);
  EXPECT_FALSE(gfx::gpuHas("sky", 64, 36));
}

TEST_F(Sky, TinyAndEmptySizes) {
  const gfx::WorldLook& moon = *gfx::worldLook("moon");
  const Picture tiny = sky(moon, 40, 40);  // below one star's share of area
  EXPECT_EQ(tiny.w, 40);
  EXPECT_EQ(tiny.at(20, 20).a, 255);
  const Picture none = sky(moon, 0, 0);
  EXPECT_EQ(none.w, 1);
  EXPECT_EQ(none.h, 1);
  EXPECT_EQ(body(moon, 0).w, 1);
}

TEST(EarthArt, FillsItsSquareFromTheOrigin) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 120);
  cairo_t* cr = cairo_create(s);
  cairo_translate(cr, 10, 10);
  gfx::paintEarthArt(cr, 100);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  EXPECT_EQ(m.x0, 10);
  cairo_surface_flush(s);
  auto px = [&](int x, int y) {
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return qdtest::unpackArgb(reinterpret_cast<const uint32_t*>(row)[x]);
  };
  const Rgba centre = px(45, 50);  // lit side of the disc (radius 100 / 2.6)
  EXPECT_EQ(centre.a, 255);
  EXPECT_GT(centre.b, centre.r);
  EXPECT_EQ(px(11, 11).a, 0);
  EXPECT_EQ(px(115, 115).a, 0);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

}  // namespace
