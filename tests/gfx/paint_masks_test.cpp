// The effect masks: white premultiplied shapes (the vignette black) where they belong, none
// without a renderer. Sizes at each device scale and repaints are in painters_test.
#include "gfx/paint/masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gfx/gpu.h"
#include "gfx/paint_probe.h"

namespace {

using qdtest::Picture;
using qdtest::Rgba;

// The getter is kept as a function pointer and called inside a test, so the table can be built
// before a renderer exists, and each call sees the device scale set at that moment.
struct MaskCase {
  const char* key;
  SDL_Texture* (*get)();
  int w, h;  // pixels at scale 1
};

// The vignette is not listed: its getter takes a size, and its pixels are black, so the white
// check below would fail on it.
const MaskCase kMasks[] = {
    {"glow", gfx::glowTexture, 128, 128},       {"flame", gfx::flameTexture, 64, 192},
    {"smoke", gfx::smokeTexture, 128, 128},     {"spark", gfx::sparkTexture, 16, 64},
    {"ring", gfx::ringTexture, 256, 256},       {"cone", gfx::coneTexture, 256, 256},
    {"confetti", gfx::confettiTexture, 20, 32}, {"grain", gfx::grainTexture, 12, 12},
    {"sparkle", gfx::sparkleTexture, 64, 64},   {"hexShield", gfx::hexShieldTexture, 256, 256},
};

// The canvas is a member, so it is constructed before SetUp and destroyed after TearDown. Its
// renderer therefore outlives gpuShutdown. Both hooks set the scale to 1, so a test that changes
// it cannot affect the next one.
class Masks : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
  }
  void TearDown() override {
    gfx::gpuShutdown();
    gfx::gpuSetScale(1);
  }
  Picture get(SDL_Texture* (*getter)()) { return qdtest::readBack(canvas, getter()); }
  qdtest::SoftCanvas canvas{512, 512};
};

// Alpha is the top byte of a packed pixel. An empty picture gives 0.
int maxAlpha(const Picture& p) {
  int m = 0;
  for (uint32_t px : p.px) m = std::max(m, int(px >> 24));
  return m;
}

TEST_F(Masks, WhiteMasksArePremultipliedWhiteAtTheirSizes) {
  for (const MaskCase& m : kMasks) {
    SCOPED_TRACE(m.key);
    const Picture p = get(m.get);
    ASSERT_EQ(p.w, m.w);
    ASSERT_EQ(p.h, m.h);
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        const Rgba c = p.at(x, y);
        // White premultiplied by alpha a is (a, a, a, a). Straight-alpha white at half strength
        // would be (255, 255, 255, 128) and fail here. ASSERT stops at the first bad pixel, where
        // EXPECT could report 65536 of them for a 256 x 256 mask.
        ASSERT_TRUE(c.r == c.a && c.g == c.a && c.b == c.a) << x << "," << y << " " << c;
      }
    }
    // A fully transparent picture would pass the loop above, since all its channels are 0; this
    // floor rules that out.
    EXPECT_GE(maxAlpha(p), 40) << "the shape is visible";
    EXPECT_EQ(m.get(), m.get()) << "served from the cache";
  }
}

// The shapes keep their proportions at another device scale: the glow's profile at 1.5 matches the
// one at 1.
TEST_F(Masks, GlowKeepsItsProfileAtAnotherScale) {
  // At 1.5 the 128-pixel glow becomes 192 wide, so its centre moves from 64 to 96 and a step of 8
  // pixels becomes 12. The last pair, i = 7, compares pixel 180 with pixel 120, both 0.875 of the
  // radius from the centre.
  gfx::gpuSetScale(1.5);
  const Picture big = get(gfx::glowTexture);
  gfx::gpuSetScale(1);
  const Picture small = get(gfx::glowTexture);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(big.at(96 + 12 * i, 96).a, small.at(64 + 8 * i, 64).a, 6) << i;
  }
}

TEST_F(Masks, ShapesSitWhereTheyBelong) {
  const Picture glow = get(gfx::glowTexture);
  // With an even size the centre falls on the corner between pixels 63 and 64, so both must be
  // near full alpha.
  EXPECT_GE(glow.at(64, 64).a, 250);
  EXPECT_GE(glow.at(63, 63).a, 250);
  for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}}) {
    EXPECT_EQ(glow.at(x, y).a, 0) << x << "," << y;
  }
  // The centre of this pixel is 22.5 / 64 = 0.352 of the radius out, and 0.32 * 255 rounds to 82.
  EXPECT_NEAR(glow.at(64 + 22, 64).a, 82, 6);  // 0.35 of the radius: alpha 0.32

  const Picture ring = get(gfx::ringTexture);
  EXPECT_EQ(ring.at(128, 128).a, 0);
  EXPECT_NEAR(ring.at(128 + 112, 128).a, 203, 6);  // near 0.88 of the radius: alpha 0.8
  EXPECT_LT(ring.at(128 + 70, 128).a, 20);         // the faint inside
  EXPECT_EQ(ring.at(0, 0).a, 0);

  const Picture flame = get(gfx::flameTexture);
  EXPECT_GT(flame.at(32, 20).a, 200) << "brightest just below the top";
  EXPECT_GT(flame.at(32, 20).a, flame.at(32, 100).a);
  EXPECT_GT(flame.at(32, 100).a, flame.at(32, 185).a);
  EXPECT_EQ(flame.at(0, 191).a, 0);

  const Picture spark = get(gfx::sparkTexture);
  EXPECT_GE(spark.at(8, 32).a, 220);
  EXPECT_LE(spark.at(8, 0).a, 8);
  EXPECT_LE(spark.at(0, 32).a, 16);
  EXPECT_GT(spark.at(8, 12).a, spark.at(8, 2).a);

  const Picture cone = get(gfx::coneTexture);
  EXPECT_GT(cone.at(128, 20).a, cone.at(128, 200).a);
  // Both samples lie on one row, so the fade from top to bottom cannot influence the comparison.
  EXPECT_GT(cone.at(128, 128).a, cone.at(128 + 70, 128).a) << "overlaps brighten the middle";
  EXPECT_EQ(cone.at(0, 200).a, 0);
  EXPECT_EQ(cone.at(255, 200).a, 0);

  const Picture sparkle = get(gfx::sparkleTexture);
  EXPECT_GE(sparkle.at(32, 32).a, 250);
  EXPECT_GT(sparkle.at(32, 16).a, 30) << "vertical arm";
  EXPECT_GT(sparkle.at(16, 32).a, 30) << "horizontal arm";
  EXPECT_EQ(sparkle.at(8, 8).a, 0);
  EXPECT_EQ(sparkle.at(20, 16).a, 0) << "nothing between the arms";

  const Picture confetti = get(gfx::confettiTexture);
  EXPECT_EQ(confetti.at(0, 16).a, 0);
  EXPECT_EQ(confetti.at(10, 0).a, 0);
  EXPECT_GE(confetti.at(10, 16).a, 180);

  const Picture smoke = get(gfx::smokeTexture);
  EXPECT_GT(smoke.at(64, 64).a, 30);
  EXPECT_EQ(smoke.at(0, 0).a, 0);
  EXPECT_EQ(smoke.at(127, 127).a, 0);

  const Picture hex = get(gfx::hexShieldTexture);
  EXPECT_EQ(hex.at(2, 2).a, 0) << "outside the clip circle";
  EXPECT_GT(hex.at(128 + 112, 128).a, 80) << "the bright band inside the rim";

  const Picture grain = get(gfx::grainTexture);
  EXPECT_GE(grain.at(6, 6).a, 200);
  EXPECT_EQ(grain.at(0, 0).a, 0);
}

TEST_F(Masks, VignetteIsBlackClearInTheMiddleDarkAtTheCorners) {
  SDL_Texture* t = gfx::vignetteTexture(320, 180);
  const Picture p = qdtest::readBack(canvas, t);
  ASSERT_EQ(p.w, 320);
  ASSERT_EQ(p.h, 180);
  // The mask drops alpha and keeps the three colour channels, which are 0 for premultiplied black
  // at any alpha.
  for (uint32_t px : p.px) ASSERT_EQ(px & 0xFFFFFFu, 0u) << "premultiplied black";
  EXPECT_EQ(p.at(160, 90).a, 0);
  EXPECT_EQ(p.at(160 + 80, 90).a, 0) << "clear out to 55 % of the half-axes";
  for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 179}, {319, 179}}) {
    // Measured in half-axes, the corner pixel's centre is about 1.408 from the middle. On a ramp
    // from 0.55 to 1.45 that is 0.953 of the way, and 0.953 * 0.65 * 255 gives 158.
    EXPECT_NEAR(p.at(x, y).a, 158, 4) << x << "," << y;
  }
  EXPECT_EQ(gfx::vignetteTexture(320, 180), t) << "same size: the cached texture";
  EXPECT_TRUE(gfx::gpuHas("vignette", 320, 180));

  const Picture resized = qdtest::readBack(canvas, gfx::vignetteTexture(400, 300));
  EXPECT_EQ(resized.w, 400);
  EXPECT_EQ(resized.h, 300);
  EXPECT_FALSE(gfx::gpuHas("vignette", 320, 180)) << "repainted in place under the same key";
  // Distances scale with the half-axes, so the corner alpha stays the same at another size and
  // aspect ratio.
  EXPECT_NEAR(resized.at(399, 299).a, 158, 4);
  EXPECT_EQ(resized.at(200, 150).a, 0);
}

TEST_F(Masks, VignetteMatchesCairosEllipticalGradient) {
  // The same gradient as cairo paints it, at a scale that leaves the half-axes uneven.
  const int w = 300, h = 170;
  cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(ref);
  cairo_translate(cr, w / 2.0, h / 2.0);
  // Scaling by the half-axes, 150 and 85, turns the circular gradient below into an ellipse that
  // touches the picture's edges.
  cairo_scale(cr, w / 2.0, h / 2.0);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0.55, 0, 0, 1.45);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.65);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_destroy(cr);
  // Cairo requires a flush before the surface's memory is read directly.
  cairo_surface_flush(ref);
  const Picture p = qdtest::readBack(canvas, gfx::vignetteTexture(w, h));
  ASSERT_EQ(p.w, w);
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    // The stride is in bytes, so the row offset is added to the byte pointer before the cast to
    // 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(ref) +
                                                        y * cairo_image_surface_get_stride(ref));
    for (int x = 0; x < w; ++x) {
      worst = std::max(worst, std::abs(static_cast<int>(row[x] >> 24) - p.at(x, y).a));
    }
  }
  // The row pointers refer to memory owned by the surface, so it is released only after the
  // comparison.
  cairo_surface_destroy(ref);
  EXPECT_LE(worst, 2);
}

// This is a plain TEST without the fixture, so no renderer is set up for it. The shutdown comes
// first to clear whatever an earlier test in the same process left initialised.
TEST(MasksWithoutRenderer, AreNull) {
  gfx::gpuShutdown();
  for (const MaskCase& m : kMasks) EXPECT_EQ(m.get(), nullptr) << m.key;
  EXPECT_EQ(gfx::vignetteTexture(320, 180), nullptr);
}

}  // namespace
