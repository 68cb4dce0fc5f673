// Blits on the software renderer: placement and rounding, modulation, blend
// restore and draw counting; and on GL what only GL shows (multiply, additive).
#include "gfx/blit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <utility>

#include "gfx/batch.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "gfx/measure.h"
#include "support/gfx_harness.h"

namespace {

using qdtest::Rgba;

// White in every channel, so the pixels a tint or fade leaves are the modulation itself.
void paintWhite(cairo_t* cr, void*) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
}

// Left half red, right half blue: shows a horizontal flip.
void paintRedBlue(cairo_t* cr, void*) {
  // The rectangles are fixed at 10 units each, so this fits a texture 20 wide and 10 high; the
  // halves meet at x 10.
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 10, 10);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, 10, 0, 10, 10);
  cairo_fill(cr);
}

// The order is alpha, red, green, blue, and the expected values in the case table are written in
// that order.
struct Mods {
  Uint8 a, r, g, b;
  bool operator==(const Mods&) const = default;
};

// Reads back what a draw left set on the texture, so modulation can be checked without reading
// pixels. The fields start at zero so that they hold a defined value even if a query fails.
Mods modsOf(SDL_Texture* t) {
  Mods m{};
  SDL_GetTextureAlphaMod(t, &m.a);
  SDL_GetTextureColorMod(t, &m.r, &m.g, &m.b);
  return m;
}

SDL_BlendMode blendOf(SDL_Texture* t) {
  // Starts from a mode no draw sets, so a failed query cannot pass for the expected one.
  SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
  SDL_GetTextureBlendMode(t, &mode);
  return mode;
}

// Runs each typed test once per canvas type. The base depends on the template argument, which is
// why the tests reach the members through this->.
template <typename Canvas>
class Blit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Checked first, because the steps below use the canvas's renderer.
    QD_REQUIRE_GL(canvas);
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
    // Starts the draw count at zero; the null texture test relies on that and does not begin a
    // frame before its first check.
    gfx::gpuBeginFrame();
    canvas.clear(0, 0, 0);
    white = gfx::gpuTexture("white", 20, 10, paintWhite, nullptr);
    // A fatal failure here keeps the test body from running with a null texture.
    ASSERT_NE(white, nullptr);
  }
  void TearDown() override {
    gfx::gpuShutdown();
    // The scale is global state and some tests set it to 1.5; without the reset it would leak into
    // the next test.
    gfx::gpuSetScale(1);
  }
  // Tells white from black by the red channel alone, so it suits only white drawn on the cleared
  // black canvas.
  bool lit(int x, int y) const { return canvas.pixel(x, y).r > 128; }

  Canvas canvas{200, 120};
  SDL_Texture* white = nullptr;
};
TYPED_TEST_SUITE(Blit, qdtest::BothRenderers, qdtest::RendererName);

TEST(BlitMath, AlphaByteAndDeviceRect) {
  // Values outside 0 to 1 are clamped and NaN gives 0. The rest is rounded, not cut off: 0.5 * 255
  // = 127.5 gives 128 and 0.999 * 255 = 254.7 gives 255.
  const struct {
    double a;
    int want;
  } bytes[] = {{-0.2, 0}, {0, 0},     {0.5, 128},       {0.999, 255},
               {1, 255},  {1.3, 255}, {std::nan(""), 0}};
  for (const auto& c : bytes) EXPECT_EQ(gfx::alphaByte(c.a), c.want) << c.a;

  gfx::gpuSetScale(1.5);
  // 10.2 * 1.5 = 15.3 gives 15, and 7 * 1.5 = 10.5 gives 11. Size is rounded apart from position:
  // taking the height from a rounded bottom edge, 10 * 1.5 = 15, would give 15 - 5 = 10 instead.
  const SDL_Rect r = gfx::deviceRect(10.2, 3, 7, 7);
  EXPECT_EQ(r.x, 15);
  EXPECT_EQ(r.y, 5);  // 4.5 rounds away from zero
  EXPECT_EQ(r.w, 11);
  EXPECT_EQ(r.h, 11);
  // Negative halves tell the rounding rules apart: adding a half and rounding down would give -1
  // and -4 here.
  const SDL_Rect neg = gfx::deviceRect(-1, -3, 1, 1);
  EXPECT_EQ(neg.x, -2);  // -1.5 away from zero
  EXPECT_EQ(neg.y, -5);
  gfx::gpuSetScale(1);
}

TYPED_TEST(Blit, ModulationOfEachKind) {
  // The mode each blit has to leave on the texture, also when it copies with another one, as
  // additive and multiply do.
  const SDL_BlendMode own = gfx::detail::st().blend;
  // On a premultiplied texture a fade or tint reaches the colour too; on the software
  // renderer's straight alpha only the alpha (the colour then keeps the tint alone).
  const struct {
    const char* what;
    void (*draw)(SDL_Texture*);
    // Expected with premultiplied colour, where each tint channel is scaled by the alpha: 0xFF8000
    // at 0.5 gives alpha 128, red 128, green 64 and blue 0.
    Mods want;
    // Expected with straight alpha: the same tint at 0.5 stays 255, 128, 0 beside alpha 128. The
    // additive cases agree in both columns, since their strength goes into the colour and alpha
    // stays 255; a strength of 2 is clamped to 1.
    Mods straight;
  } cases[] = {
      {"fade 1.3",
       [](SDL_Texture* t) { gfx::gpuBlit(t, 0, 0, 4, 4, 1.3); },
       {255, 255, 255, 255},
       {255, 255, 255, 255}},
      {"fade -0.2",
       [](SDL_Texture* t) { gfx::gpuBlit(t, 0, 0, 4, 4, -0.2); },
       {0, 0, 0, 0},
       {0, 255, 255, 255}},
      {"rotated 0.5",
       [](SDL_Texture* t) { gfx::gpuBlitRotated(t, 9, 9, 4, 4, 30, 0.5); },
       {128, 128, 128, 128},
       {128, 255, 255, 255}},
      {"tinted",
       [](SDL_Texture* t) { gfx::gpuBlitTinted(t, 0, 0, 4, 4, 0xFF8000, 0.5); },
       {128, 128, 64, 0},
       {128, 255, 128, 0}},
      {"tinted NaN",
       [](SDL_Texture* t) { gfx::gpuBlitTinted(t, 0, 0, 4, 4, 0xFFFFFF, std::nan("")); },
       {0, 0, 0, 0},
       {0, 255, 255, 255}},
      {"tinted rotated",
       [](SDL_Texture* t) { gfx::gpuBlitTintedRotated(t, 9, 9, 4, 4, 10, 0x40FF20, 2.0); },
       {255, 0x40, 0xFF, 0x20},
       {255, 0x40, 0xFF, 0x20}},
      {"additive 2",
       [](SDL_Texture* t) { gfx::gpuBlitAdditive(t, 0, 0, 4, 4, 0xFF8000, 2); },
       {255, 255, 128, 0},
       {255, 255, 128, 0}},
      {"additive rotated",
       [](SDL_Texture* t) { gfx::gpuBlitAdditiveRotated(t, 9, 9, 4, 4, 45, 0xFFFFFF, 0.5); },
       {255, 128, 128, 128},
       {255, 128, 128, 128}},
      {"multiply",
       [](SDL_Texture* t) { gfx::gpuBlitMultiply(t, 0, 0, 4, 4); },
       {255, 255, 255, 255},
       {255, 255, 255, 255}},
      {"mirrored",
       [](SDL_Texture* t) { gfx::gpuBlitMirrored(t, 9, 9, 4, 4, 0, true, 0.2); },
       {51, 51, 51, 51},
       {51, 255, 255, 255}},
      {"pivot",
       [](SDL_Texture* t) { gfx::gpuBlitPivot(t, 0, 0, 4, 4, 0, 0, 0, false, 0.0); },
       {0, 0, 0, 0},
       {0, 255, 255, 255}},
      {"tinted mirrored",
       [](SDL_Texture* t) { gfx::gpuBlitTintedMirrored(t, 9, 9, 4, 4, 0, true, 0xC8DCFF, 1); },
       {255, 0xC8, 0xDC, 0xFF},
       {255, 0xC8, 0xDC, 0xFF}},
      {"tinted pivot",
       [](SDL_Texture* t) {
         // Pivot, turn and mirroring have no part in the modulation, so the expected values equal
         // those of the plain tinted case.
         gfx::gpuBlitTintedPivot(t, 0, 0, 4, 4, 2, 0, 30, true, 0xFF8000, 0.5);
       },
       {128, 128, 64, 0},
       {128, 255, 128, 0}},
  };
  // The canvas type picks the expected column, and the next check makes sure the renderer reports
  // the same kind of alpha.
  const bool straight = std::is_same_v<TypeParam, qdtest::SoftCanvas>;
  EXPECT_EQ(gfx::gpuStraightAlpha(), straight);
  for (const auto& c : cases) {
    // Leftover values that no case expects: a blit that fails to set alpha or colour itself shows
    // up as a 7.
    SDL_SetTextureAlphaMod(this->white, 7);
    SDL_SetTextureColorMod(this->white, 7, 7, 7);
    const int before = gfx::gpuDrawCalls();
    c.draw(this->white);
    EXPECT_EQ(modsOf(this->white), straight ? c.straight : c.want) << c.what;
    EXPECT_EQ(blendOf(this->white), own) << c.what;
    // However the copy is made, turned or tinted, it counts as exactly one draw.
    EXPECT_EQ(gfx::gpuDrawCalls(), before + 1) << c.what;
  }
}

TYPED_TEST(Blit, NullTextureOrNoRendererDrawsAndCountsNothing) {
  gfx::gpuBlit(nullptr, 0, 0, 5, 5, 1);
  gfx::gpuBlitPivot(nullptr, 0, 0, 5, 5, 0, 0, 0, false, 1);
  // A zero width and a negative height are empty rectangles, which are not counted; neither is
  // setting or clearing a clip.
  gfx::gpuFillRect(0, 0, 0, 5, 0xFFFFFF, 1);
  gfx::gpuFillRect(0, 0, 5, -1, 0xFFFFFF, 1);
  gfx::gpuSetClip(0, 0, 5, 5);
  gfx::gpuClearClip();
  EXPECT_EQ(gfx::gpuDrawCalls(), 0);
  gfx::gpuFillRect(0, 0, 5, 5, 0xFFFFFF, 1);
  // The outline counts as one draw, not one per side.
  gfx::gpuStrokeRect(0, 0, 5, 5, 0xFFFFFF, 1);
  EXPECT_EQ(gfx::gpuDrawCalls(), 2);
  gfx::gpuBeginFrame();
  EXPECT_EQ(gfx::gpuDrawCalls(), 0);
}

TYPED_TEST(Blit, EachValueRoundedOnItsOwnAtScaleOneAndAHalf) {
  gfx::gpuSetScale(1.5);
  gfx::gpuBlit(this->white, 10.2, 3, 7, 7, 1);  // pixels (15, 5, 11, 11)
  // The copy covers x 15 to 25 and y 5 to 15, and the probes sit just inside and just outside two
  // opposite corners. Row 15 would stay dark if the bottom edge were rounded instead of the
  // height.
  EXPECT_TRUE(this->lit(15, 5));
  EXPECT_TRUE(this->lit(25, 15));
  EXPECT_FALSE(this->lit(14, 5));
  EXPECT_FALSE(this->lit(15, 4));
  EXPECT_FALSE(this->lit(26, 15));
  EXPECT_FALSE(this->lit(25, 16));
}

TYPED_TEST(Blit, RotatedIsCentredAndTurnsClockwise) {
  // The position is the centre: 100 - 40 / 2 = 80 and 50 - 20 / 2 = 40.
  gfx::gpuBlitRotated(this->white, 100, 50, 40, 20, 0, 1);  // (80, 40, 40, 20)
  EXPECT_TRUE(this->lit(80, 40));
  EXPECT_TRUE(this->lit(119, 59));
  EXPECT_FALSE(this->lit(79, 50));
  EXPECT_FALSE(this->lit(100, 61));
  // The next dark probes, at x 85 and 115, lie inside the first copy, so it has to be wiped.
  this->canvas.clear(0, 0, 0);
  gfx::gpuBlitRotated(this->white, 100, 50, 40, 20, 90, 1);  // now 20 wide, 40 high
  EXPECT_TRUE(this->lit(100, 33));
  EXPECT_TRUE(this->lit(100, 67));
  EXPECT_FALSE(this->lit(85, 50));
  EXPECT_FALSE(this->lit(115, 50));
}

TYPED_TEST(Blit, PivotTurnsAboutTheGivenPointAtScaleOneAndAHalf) {
  SDL_Texture* rb = gfx::gpuTexture("rb", 20, 10, paintRedBlue, nullptr);
  // Set after the texture is made, so only the copy runs at 1.5.
  gfx::gpuSetScale(1.5);
  // Rectangle (40, 20) 20 x 10 logical = (60, 30) 30 x 15 pixels; turned 90
  // degrees clockwise about its top-left it hangs down to the left of x 60.
  gfx::gpuBlitPivot(rb, 40, 20, 20, 10, 0, 0, 90, false, 1);
  // The turned copy covers x 45 to 60 and y 30 to 60, with the halves meeting at y 45; both probes
  // lie well inside their half.
  const Rgba nearPivot = this->canvas.pixel(52, 33);  // red end sits at the pivot
  const Rgba farEnd = this->canvas.pixel(52, 56);
  EXPECT_GT(nearPivot.r, 200) << nearPivot;
  EXPECT_GT(farEnd.b, 200) << farEnd;
  EXPECT_EQ(this->canvas.pixel(70, 35).r, 0);  // the unturned place stays empty
  EXPECT_EQ(this->canvas.pixel(70, 35).b, 0);

  this->canvas.clear(0, 0, 0);
  // The copy lands in the same place with its ends swapped. Mirroring left to right after the turn
  // would leave red at the top.
  gfx::gpuBlitPivot(rb, 40, 20, 20, 10, 0, 0, 90, true, 1);  // mirrored before the turn
  EXPECT_GT(this->canvas.pixel(52, 33).b, 200);
  EXPECT_GT(this->canvas.pixel(52, 56).r, 200);
}

TYPED_TEST(Blit, MirroredSwapsSides) {
  SDL_Texture* rb = gfx::gpuTexture("rb", 20, 10, paintRedBlue, nullptr);
  gfx::gpuBlitMirrored(rb, 50, 50, 20, 10, 0, false, 1);
  EXPECT_GT(this->canvas.pixel(42, 50).r, 200);
  // Drawn over the first copy without clearing: it is opaque and covers the same rectangle, x 40
  // to 60, so no probe can see the old picture.
  gfx::gpuBlitMirrored(rb, 50, 50, 20, 10, 0, true, 1);
  EXPECT_GT(this->canvas.pixel(42, 50).b, 200);
  EXPECT_GT(this->canvas.pixel(57, 50).r, 200);
}

TYPED_TEST(Blit, FillRectBlendsAndClipLimits) {
  this->canvas.clear(0, 0, 255);
  gfx::gpuFillRect(10, 10, 10, 10, 0xFF0000, 0.5);
  // Half red over blue: alpha 128 gives red 128 and leaves 127 of the blue. The tolerance of 2
  // allows for the renderers' rounding.
  EXPECT_TRUE(qdtest::near(this->canvas.pixel(15, 15), {128, 0, 127, 255}, 2))
      << this->canvas.pixel(15, 15);
  gfx::gpuSetClip(0, 0, 30, 30);
  // The fill spans 20 to 60 but the clip ends at 30, so 25 is painted and 35 is not.
  gfx::gpuFillRect(20, 20, 40, 40, 0x00FF00, 1);
  EXPECT_EQ(this->canvas.pixel(25, 25).g, 255);
  EXPECT_EQ(this->canvas.pixel(35, 35).g, 0);
  gfx::gpuClearClip();
  gfx::gpuFillRect(20, 20, 40, 40, 0x00FF00, 1);
  EXPECT_EQ(this->canvas.pixel(35, 35).g, 255);
}

TYPED_TEST(Blit, FillTargetTakesAllButUnderAClipOnlyTheClip) {
  gfx::gpuFillRect(5, 5, 20, 20, 0xFF0000, 1);
  gfx::gpuSetClip(40, 40, 30, 20);
  // Only x 40 to 70 and y 40 to 60 may change; the red square drawn before has to survive.
  gfx::gpuFillTarget(0x123456);
  EXPECT_EQ(this->canvas.pixel(45, 45), (Rgba{0x12, 0x34, 0x56, 255}));
  EXPECT_EQ(this->canvas.pixel(75, 45).b, 0);  // outside the clip
  EXPECT_EQ(this->canvas.pixel(10, 10).r, 255);
  gfx::gpuClearClip();
  gfx::gpuFillTarget(0x00FF80);
  // Every pixel, what was drawn before included, to the last row and column.
  for (const auto& [x, y] : {std::pair{10, 10}, {0, 0}, {199, 119}, {45, 45}})
    EXPECT_EQ(this->canvas.pixel(x, y), (Rgba{0, 255, 0x80, 255})) << x << "," << y;
}

TYPED_TEST(Blit, MeasuredDrawsMarkTheirTilesAndDrawNothing) {
  std::vector<std::uint8_t> marks;
  // Tiles of 64 pixels, four across and two down, stored row by row. The vector goes in empty and
  // holds 4 * 2 = 8 marks afterwards. The copy at 60 to 70 in both directions touches columns 0
  // and 1 of both rows, which are entries 0, 1, 4 and 5.
  gfx::gpuMeasureBegin(&marks, 64, 4, 2);
  {
    const gfx::GpuBatch batch;
    gfx::gpuFillRect(70, 10, 10, 10, 0xFF0000, 1);   // in the second tile only
    gfx::gpuBlit(this->white, 60, 60, 10, 10, 1);    // across four
    gfx::gpuBlit(this->white, 500, 500, 10, 10, 1);  // beyond the target
  }
  gfx::gpuMeasureEnd();
  EXPECT_EQ(marks, (std::vector<std::uint8_t>{1, 1, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(this->canvas.pixel(75, 15).r, 0);
  EXPECT_FALSE(this->lit(65, 65));
  // The same fill as before, which shows that measuring, not the rectangle, kept the pixel dark.
  gfx::gpuFillRect(70, 10, 10, 10, 0xFF0000, 1);
  EXPECT_EQ(this->canvas.pixel(75, 15).r, 255) << "drawn again once measuring ends";
}

TEST(BlitGl, MultiplyAndAdditiveResults) {
  qdtest::GlCanvas gl(64, 64);
  QD_REQUIRE_GL(gl);
  gfx::gpuSetScale(1);
  gfx::gpuInit(gl.renderer());
  SDL_Texture* w = gfx::gpuTexture("white", 8, 8, paintWhite, nullptr);
  ASSERT_NE(w, nullptr);
  gl.clear(200, 100, 50);
  // A light map of grey 128 halves every channel.
  SDL_SetTextureColorMod(w, 128, 128, 128);
  SDL_Texture* grey = gfx::gpuTexture(
      "grey", 8, 8,
      [](cairo_t* cr, void*) {
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
      },
      nullptr);
  // Each of the three draws has its own quarter of the canvas, so each result starts from the
  // cleared colour.
  gfx::gpuBlitMultiply(grey, 0, 0, 32, 32);
  EXPECT_TRUE(qdtest::near(gl.pixel(10, 10), {100, 50, 25, 255}, 2)) << gl.pixel(10, 10);
  // Half of 0x204080 is 16, 32, 64; added to 200, 100, 50 it gives 216, 132, 114.
  gfx::gpuBlitAdditive(w, 32, 0, 32, 32, 0x204080, 0.5);
  EXPECT_TRUE(qdtest::near(gl.pixel(40, 10), {216, 132, 114, 255}, 2)) << gl.pixel(40, 10);
  gfx::gpuBlit(w, 0, 32, 32, 32, 0.5);  // premultiplied fade: half white over the colour
  // Half of the cleared colour plus 128 of white: 100 + 128 = 228, 50 + 128 = 178, 25 + 128 = 153.
  EXPECT_TRUE(qdtest::near(gl.pixel(10, 40), {228, 178, 153, 255}, 2)) << gl.pixel(10, 40);
  gfx::gpuShutdown();
}

TEST(BlitGl, TexelForPixelCopiesAreSampledNearestAndEarlierCopiesKeepTheirFilter) {
  // The game's renderers filter linearly by default.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  qdtest::GlCanvas gl(64, 32);
  QD_REQUIRE_GL(gl);
  gfx::gpuSetScale(1);
  gfx::gpuInit(gl.renderer());
  // Red and blue halves: a filtered stretch blends them where they meet, a nearest one cannot.
  SDL_Texture* rb = gfx::gpuTexture("rb", 20, 10, paintRedBlue, nullptr);
  ASSERT_NE(rb, nullptr);
  // Captures the pointer by reference because rb is reassigned further down. The starting mode is
  // neither of the expected ones, so a failed query cannot pass.
  auto mode = [&rb] {
    SDL_ScaleMode m = SDL_ScaleModeBest;
    SDL_GetTextureScaleMode(rb, &m);
    return m;
  };
  gl.clear(0, 0, 0);
  {
    const gfx::GpuBatch batch;
    // Stretched four times: filtered, the middle column mixes red and blue.
    gfx::gpuFilterFor(rb, 0, 0, 20, 10);
    EXPECT_EQ(mode(), SDL_ScaleModeNearest);
    gfx::gpuFilterFor(rb, 0, 0, 80, 10);
    EXPECT_EQ(mode(), SDL_ScaleModeLinear);
    gfx::gpuBlit(rb, 0, 0, 80, 10, 1);
    // Then texel for pixel, nearest, in the same batch: the stretched copy keeps its filter.
    gfx::gpuFilterFor(rb, 0, 16, 20, 10);
    EXPECT_EQ(mode(), SDL_ScaleModeNearest);
    gfx::gpuBlit(rb, 0, 16, 20, 10, 1);
  }
  // Pixel 40 maps to 40.5 / 4 = 10.125 in the texture, between the centres of the last red column
  // (9.5) and the first blue one (10.5). Filtering gives about 0.38 red and 0.62 blue; nearest
  // would give pure blue.
  const qdtest::Rgba mixed = gl.pixel(40, 5);
  EXPECT_GT(mixed.r, 20) << mixed;
  EXPECT_GT(mixed.b, 20) << mixed;
  EXPECT_TRUE(qdtest::near(gl.pixel(9, 20), {255, 0, 0, 255}, 1)) << gl.pixel(9, 20);
  EXPECT_TRUE(qdtest::near(gl.pixel(10, 20), {0, 0, 255, 255}, 1)) << gl.pixel(10, 20);
  // Without the linear default every copy stays nearest.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
  // SDL takes a texture's default filter from the hint when the texture is created, so the texture
  // is made anew after the hint changes.
  gfx::gpuShutdown();
  gfx::gpuInit(gl.renderer());
  rb = gfx::gpuTexture("rb", 20, 10, paintRedBlue, nullptr);
  gfx::gpuFilterFor(rb, 0, 0, 80, 10);
  EXPECT_EQ(mode(), SDL_ScaleModeNearest);
  gfx::gpuShutdown();
}

}  // namespace
