// Render targets (redraw, restore, resize, bind failure, a scaled map), partial
// copies, the shade band by pixel probes and a multiplied light map on GL.
#include "gfx/target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "gfx/batch.h"
#include "gfx/blit.h"
#include "gfx/cover.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "support/gfx_harness.h"

namespace {

using qdtest::Rgba;

struct DrawLog {
  int calls = 0;
  Rgba seenAtStart{-1, -1, -1, -1};  // the target's pixel when the callback began
};

// Reads the target's first pixel, then fills the target with opaque green.
void fillGreen(void* user) {
  auto* log = static_cast<DrawLog*>(user);
  ++log->calls;
  SDL_Renderer* r = gfx::gpuRenderer();
  uint32_t p = 0;
  const SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &p, 4);
  log->seenAtStart = qdtest::unpackArgb(p);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 255, 0, 255);
  SDL_RenderClear(r);
}

template <typename Canvas>
class Target : public ::testing::Test {
 protected:
  void SetUp() override {
    QD_REQUIRE_GL(canvas);
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
    canvas.clear(0, 0, 255);
  }
  void TearDown() override { gfx::gpuShutdown(); }
  Canvas canvas{64, 64};
};
TYPED_TEST_SUITE(Target, qdtest::BothRenderers, qdtest::RendererName);

TYPED_TEST(Target, DrawnOnceUntilRedrawAndPreviousTargetRestored) {
  DrawLog log;
  SDL_Texture* a = gfx::gpuRenderTarget("lightmap", 32, 16, fillGreen, &log, false);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(gfx::gpuRenderTarget("lightmap", 32, 16, fillGreen, &log, false), a);
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(log.seenAtStart, (Rgba{0, 0, 0, 0}));  // a new target starts cleared
  EXPECT_EQ(SDL_GetRenderTarget(this->canvas.renderer()), nullptr);
  EXPECT_EQ(this->canvas.pixel(0, 0), (Rgba{0, 0, 255, 255}));  // the frame was not touched

  // Redraw from inside another target: cleared to transparent, drawn, and the
  // other target is bound again afterwards.
  SDL_Texture* outer = SDL_CreateTexture(this->canvas.renderer(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, 8, 8);
  SDL_SetRenderTarget(this->canvas.renderer(), outer);
  EXPECT_EQ(gfx::gpuRenderTarget("lightmap", 32, 16, fillGreen, &log, true), a);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(log.seenAtStart, (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(SDL_GetRenderTarget(this->canvas.renderer()), outer);
  SDL_SetRenderTarget(this->canvas.renderer(), nullptr);
  SDL_DestroyTexture(outer);

  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(a, &mode);
  EXPECT_EQ(mode, gfx::detail::st().blend);
}

TYPED_TEST(Target, AnotherSizeReplacesTheTexture) {
  DrawLog log;
  gfx::gpuRenderTarget("lightmap", 32, 16, fillGreen, &log, false);
  SDL_Texture* b = gfx::gpuRenderTarget("lightmap", 40, 16, fillGreen, &log, false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(log.calls, 2);
  EXPECT_TRUE(gfx::gpuHas("lightmap", 40, 16));
  EXPECT_EQ(gfx::detail::st().textures.size(), 1u);
  int w = 0, h = 0;
  SDL_QueryTexture(b, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 40);
}

TYPED_TEST(Target, NullWithoutRendererOrSize) {
  DrawLog log;
  EXPECT_EQ(gfx::gpuRenderTarget("t", 0, 4, fillGreen, &log, true), nullptr);
  EXPECT_EQ(gfx::gpuRenderTarget("t", 4, -2, fillGreen, &log, true), nullptr);
  gfx::gpuShutdown();
  EXPECT_EQ(gfx::gpuRenderTarget("t", 4, 4, fillGreen, &log, true), nullptr);
  EXPECT_EQ(log.calls, 0);
}

TYPED_TEST(Target, UnbindableTargetNeverDrawsOnTheFrame) {
  // A key already held by a plain (static) texture of that size cannot be bound.
  SDL_Texture* plain = gfx::gpuTexture(
      "lightmap", 16, 16, [](cairo_t*, void*) {}, nullptr);
  DrawLog log;
  EXPECT_EQ(gfx::gpuRenderTarget("lightmap", 16, 16, fillGreen, &log, true), plain);
  EXPECT_EQ(log.calls, 0);
  EXPECT_EQ(this->canvas.pixel(0, 0), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(SDL_GetRenderTarget(this->canvas.renderer()), nullptr);
}

TYPED_TEST(Target, ShadeBandFadesFromTheUpperEdgeAndFillsToTheFloor) {
  this->canvas.clear(0, 0, 0);
  gfx::gpuBeginFrame();
  // Left: fade from 0 to 40, solid down to the floor at 50.
  gfx::gpuShadeBand({0, 30}, {0, 0}, {40, 40}, 50, 0xFF0000, 1);
  // Right: ya below yb, so no fade: solid from ya = 10 to the floor at 20.
  gfx::gpuShadeBand({34, 64}, {10, 10}, {5, 5}, 20, 0xFF0000, 1);
  EXPECT_EQ(gfx::gpuDrawCalls(), 2);
  EXPECT_NEAR(this->canvas.pixel(10, 20).r, 128, 12);  // half-way down the fade
  EXPECT_LT(this->canvas.pixel(10, 4).r, 40);
  EXPECT_GT(this->canvas.pixel(10, 45).r, 245);
  EXPECT_EQ(this->canvas.pixel(10, 55).r, 0);  // below max(yb, floor)
  EXPECT_EQ(this->canvas.pixel(50, 8).r, 0);   // above ya
  EXPECT_GT(this->canvas.pixel(50, 11).r, 245);
  EXPECT_GT(this->canvas.pixel(50, 18).r, 245);
  EXPECT_EQ(this->canvas.pixel(50, 22).r, 0);  // the floor ends it
}

TYPED_TEST(Target, ShadeBandLeavesNoSeamBetweenItsColumns) {
  // Columns that meet between pixels once left a one-pixel gap of light on the
  // software renderer, a bright line through the darkness of a cave.
  this->canvas.clear(0, 0, 0);
  gfx::gpuBeginFrame();
  gfx::gpuShadeBand({0, 7.3, 14.6, 21.9, 29.2, 36.5, 43.8, 51.1, 58.4, 64},
                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 30, 0xFF0000,
                    1);
  for (int x = 0; x < 64; ++x) EXPECT_GT(this->canvas.pixel(x, 15).r, 245) << "column " << x;
}

// A band dark from its upper edges down over the whole copy.
struct Band {
  double ya, yb, floor, spanW;
};

void drawBand(const Band& b, uint32_t rgb) {
  gfx::gpuShadeBand({0, b.spanW}, {b.ya, b.ya}, {b.yb, b.yb}, b.floor, rgb, 1);
}

// White, darkened to black by the band: a light map.
void paintBandMap(void* user) {
  SDL_Renderer* r = gfx::gpuRenderer();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  SDL_RenderClear(r);
  drawBand(*static_cast<const Band*>(user), 0x000000);
}

TYPED_TEST(Target, ShadeBandReachesTheLastRowAndColumn) {
  // The software renderer once dropped the bottom row of the band when its upper edges lay
  // between pixels, and a light map of half the view's pixels once left its last column or row
  // white where the view's width or height was odd: a bright line along the bottom or the right
  // of a dark view.
  const struct {
    const char* what;
    int w, h;  // the view's pixels
    double ya, yb, floor, scale;
  } cases[] = {{"edges on whole pixels", 64, 64, 10, 30, 64, 1},
               {"edges between pixels", 64, 64, 10.4, 30.7, 64, 1},
               {"scaled, edges between pixels", 64, 64, 5.15, 10.3, 32, 2},
               {"floor just short of the last row's end", 64, 64, 3.1, 9.2, 21.3333, 3},
               {"floor inside the last row", 64, 64, 10.4, 30.7, 63.4, 1},
               {"odd width", 63, 64, 10.4, 30.7, 64, 1},
               {"odd height", 64, 61, 10.4, 30.7, 61, 1},
               {"odd width and height, scaled", 63, 61, 5.15, 10.3, 30.5, 2},
               {"odd at one and a half", 61, 59, 5.15, 10.3, 59 / 1.5, 1.5}};
  for (const auto& c : cases) {
    TypeParam canvas{c.w, c.h};
    ASSERT_TRUE(canvas.ok()) << canvas.why();
    gfx::gpuInit(canvas.renderer());
    gfx::gpuSetScale(c.scale);
    const double W = c.w / c.scale, H = c.h / c.scale;
    const auto expectDark = [&](const std::string& how, bool dark) {
      for (const int x : {0, c.w / 2, c.w - 2, c.w - 1}) {
        for (const int y : {c.h - 2, c.h - 1}) {
          const Rgba p = canvas.pixel(x, y);
          EXPECT_TRUE(dark ? p.r < 10 : p.r > 245)
              << c.what << ", " << how << ", pixel " << x << "," << y << ": " << p;
        }
      }
      // Down the last column, below the band's fade.
      for (int y = static_cast<int>(std::ceil(c.yb * c.scale)) + 1; y < c.h; ++y) {
        const Rgba p = canvas.pixel(c.w - 1, y);
        EXPECT_TRUE(dark ? p.r < 10 : p.r > 245) << c.what << ", " << how << ", row " << y << p;
      }
    };
    // Straight onto the view.
    canvas.clear(0, 0, 0);
    drawBand({c.ya, c.yb, c.floor, W}, 0xFF0000);
    expectDark("drawn on the view", false);
    // Into a smooth map of the view, as wide and high as its pixels reach, multiplied over it.
    const gfx::SmoothMapSize m = gfx::gpuSmoothMapSize(W, H);
    EXPECT_GE(m.spanW, W - 1e-9) << c.what;
    EXPECT_GE(m.spanH, H - 1e-9) << c.what;
    Band mapped{c.ya, c.yb, m.spanH, m.spanW};
    SDL_Texture* map = gfx::gpuRenderTarget("lightmap", m.w, m.h, paintBandMap, &mapped, true,
                                            1.0 / gfx::gpuSmoothMapDivisor());
    ASSERT_NE(map, nullptr) << c.what;
    canvas.clear(255, 255, 255);
    gfx::gpuBlitMultiply(map, 0, 0, m.spanW, m.spanH);
    expectDark("multiplied from a map", true);
    gfx::gpuShutdown();
  }
}

TYPED_TEST(Target, ShadeBandScalesAndRefusesBadInput) {
  this->canvas.clear(0, 0, 0);
  gfx::gpuSetScale(2);
  gfx::gpuShadeBand({0, 32}, {0, 0}, {0, 0}, 10, 0x00FF00, 0.5);  // solid 0..10 logical
  EXPECT_NEAR(this->canvas.pixel(40, 15).g, 128, 2);
  EXPECT_EQ(this->canvas.pixel(40, 25).g, 0);
  gfx::gpuBeginFrame();
  gfx::gpuShadeBand({0}, {0}, {0}, 10, 0xFFFFFF, 1);
  gfx::gpuShadeBand({0, 1}, {0, 0}, {0}, 10, 0xFFFFFF, 1);
  gfx::gpuShadeBand({0, 1}, {0}, {0, 0}, 10, 0xFFFFFF, 1);
  EXPECT_EQ(gfx::gpuDrawCalls(), 0);
}

// Colour changing across both axes with some transparency, so a copy sampled at the wrong
// place or blended the wrong way shows.
void paintRamp(cairo_t* cr, void*) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 40, 24);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.1, 0.2, 1);
  cairo_pattern_add_color_stop_rgba(g, 0.5, 0.2, 0.9, 0.1, 0.6);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.3, 1, 1);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

TYPED_TEST(Target, PartOfACopyIsThatCopyInsideAndNothingOutside) {
  auto& canvas = this->canvas;
  SDL_Texture* ramp = gfx::gpuTexture("ramp", 40, 24, paintRamp, nullptr);
  ASSERT_NE(ramp, nullptr);
  // Stretched copies are filtered as in the game, where no sample lands on a texel's edge.
  SDL_SetTextureScaleMode(ramp, SDL_ScaleModeLinear);
  const bool soft = std::is_same_v<TypeParam, qdtest::SoftCanvas>;
  const struct {
    const char* what;
    double scale;
    double x, y, w, h;      // the whole copy
    double cx, cy, cw, ch;  // the part drawn
    bool multiply, batched;
    int tolerance;
  } cases[] = {
      {"a band across the middle", 1, 2, 3, 40, 24, 0, 10, 64, 9, false, false, 1},
      {"gathered into a batch", 1, 2, 3, 40, 24, 10, 0, 23, 64, false, true, 1},
      {"twice the pixels per unit", 2, 2, 3, 20, 12, 6, 4, 9, 7, false, true, 1},
      // The software renderer clips a stretched copy to whole texels of its source.
      {"stretched, scaled, off whole pixels", 1.5, -3.3, 1.7, 37.1, 29.9, 5.2, 7.9, 20.4, 13.3,
       false, true, soft ? 40 : 1},
      {"multiplied", 1, 12, 20, 40, 24, 0, 30, 64, 34, true, false, 1},
      {"multiplied in a batch", 1, 12, 20, 40, 24, 0, 30, 64, 34, true, true, 1},
  };
  for (const auto& c : cases) {
    gfx::gpuSetScale(c.scale);
    auto draw = [&](bool part) {
      canvas.clear(90, 140, 60);
      gfx::GpuBatch batch;
      if (!c.batched) gfx::gpuBatchEnd();  // closes it again: copies go out at once
      if (part)
        gfx::gpuBlitPart(ramp, c.x, c.y, c.w, c.h, 0.8, c.multiply, c.cx, c.cy, c.cw, c.ch);
      else if (c.multiply)
        gfx::gpuBlitMultiply(ramp, c.x, c.y, c.w, c.h);
      else
        gfx::gpuBlit(ramp, c.x, c.y, c.w, c.h, 0.8);
      if (!c.batched) gfx::gpuBatchBegin();
    };
    std::vector<Rgba> whole;
    draw(false);
    for (int y = 0; y < 64; y += 3)
      for (int x = 0; x < 64; x += 3) whole.push_back(canvas.pixel(x, y));
    draw(true);
    const SDL_Rect in = gfx::deviceRect(c.cx, c.cy, c.cw, c.ch);
    size_t k = 0;
    int drawn = 0;
    for (int y = 0; y < 64; y += 3) {
      for (int x = 0; x < 64; x += 3, ++k) {
        const SDL_Point p{x, y};
        const Rgba got = canvas.pixel(x, y);
        if (SDL_PointInRect(&p, &in)) {
          drawn += got == Rgba{90, 140, 60, 255} ? 0 : 1;
          EXPECT_TRUE(qdtest::near(got, whole[k], c.tolerance))
              << c.what << " at " << x << "," << y << ": " << got << " not " << whole[k];
        } else {
          EXPECT_EQ(got, (Rgba{90, 140, 60, 255})) << c.what << " at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(drawn, 10) << c.what;
  }
}

TYPED_TEST(Target, PartDrawnAtOnceKeepsTheCallersClip) {
  SDL_Texture* ramp = gfx::gpuTexture("ramp", 40, 24, paintRamp, nullptr);
  ASSERT_NE(ramp, nullptr);
  SDL_Renderer* r = this->canvas.renderer();
  this->canvas.clear(0, 0, 0);
  const SDL_Rect clip{0, 0, 30, 64};
  SDL_RenderSetClipRect(r, &clip);
  gfx::gpuBeginFrame();
  gfx::gpuBlitPart(ramp, 0, 0, 64, 64, 1, false, 20, 0, 44, 64);
  EXPECT_EQ(gfx::gpuDrawCalls(), 1);
  SDL_Rect after{};
  SDL_RenderGetClipRect(r, &after);
  EXPECT_TRUE(SDL_RenderIsClipEnabled(r));
  EXPECT_TRUE(SDL_RectEquals(&after, &clip));
  SDL_RenderSetClipRect(r, nullptr);
  EXPECT_EQ(this->canvas.pixel(10, 10), (Rgba{0, 0, 0, 255}));  // outside the part
  EXPECT_NE(this->canvas.pixel(25, 10), (Rgba{0, 0, 0, 255}));  // in both
  EXPECT_EQ(this->canvas.pixel(40, 10), (Rgba{0, 0, 0, 255}));  // outside the caller's clip
  // Nothing at all where the part misses the copy.
  gfx::gpuBeginFrame();
  gfx::gpuBlitPart(ramp, 0, 0, 20, 20, 1, false, 30, 30, 10, 10);
  EXPECT_EQ(gfx::gpuDrawCalls(), 0);
}

struct LightMap {
  int w, h;
};

// White, with the lower half darkened by a shade band: a light map.
void paintLightMap(void* user) {
  const auto* lm = static_cast<LightMap*>(user);
  gfx::gpuFillRect(0, 0, lm->w, lm->h, 0xFFFFFF, 1);
  gfx::gpuShadeBand({0.0, double(lm->w)}, {32, 32}, {32, 32}, lm->h, 0x000000, 0.5);
}

TEST(TargetGl, MultipliedLightMapDarkensOnlyItsShade) {
  qdtest::GlCanvas gl(64, 64);
  QD_REQUIRE_GL(gl);
  gfx::gpuSetScale(1);
  gfx::gpuInit(gl.renderer());
  gl.clear(200, 100, 50);
  LightMap lm{64, 64};
  SDL_Texture* t = gfx::gpuRenderTarget("lightmap", 64, 64, paintLightMap, &lm, true);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(qdtest::near(gl.pixel(10, 10), {200, 100, 50, 255}, 1))
      << "the light map was drawn onto the frame: " << gl.pixel(10, 10);
  gfx::gpuBlitMultiply(t, 0, 0, 64, 64);
  EXPECT_TRUE(qdtest::near(gl.pixel(10, 10), {200, 100, 50, 255}, 2)) << gl.pixel(10, 10);
  EXPECT_TRUE(qdtest::near(gl.pixel(10, 50), {100, 50, 25, 255}, 3)) << gl.pixel(10, 50);
  gfx::gpuShutdown();
}

// Clear on the left, see-through in the middle, opaque to the right edge: cells of every kind.
void paintThirds(cairo_t* cr, void*) {
  cairo_set_source_rgba(cr, 0.1, 0.3, 0.9, 0.5);
  cairo_rectangle(cr, 26, 0, 8, 64);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.9, 0.2, 0.1, 1);
  cairo_rectangle(cr, 34, 0, 30, 64);
  cairo_fill(cr);
}

TEST(TargetGl, CopiesByCellsShowTheWholeCopyAndLeaveTheClearOut) {
  qdtest::GlCanvas gl(230, 100);
  QD_REQUIRE_GL(gl);
  gfx::gpuSetScale(1.5);
  gfx::gpuInit(gl.renderer());
  SDL_Texture* t = gfx::gpuTexture("thirds", 96, 96, paintThirds, nullptr);
  ASSERT_NE(t, nullptr);
  const gfx::CellMasks cells = gfx::gpuCellsOf(t);
  ASSERT_NE(cells.opaque, 0u);
  ASSERT_NE(cells.clear, 0u);
  // At places and a size that do not fall on whole device pixels, as a building's copy: its
  // right edge is not where its left edge and width rounded apart would put it.
  gl.clear(20, 140, 60);
  gfx::gpuBlit(t, 5.6 / 1.5, 1.2, 96.6 / 1.5, 64.1, 1);
  gfx::gpuCountCover(true);
  gfx::gpuBlitCells(t, cells, 115.6 / 1.5, 1.2, 96.6 / 1.5, 64.1);
  const gfx::GpuCoverEntry* e = nullptr;
  double blended = 0, unblended = 0;
  for (int k = gfx::gpuCover(&e), i = 0; i < k; ++i)
    (e[i].mode == SDL_BLENDMODE_NONE ? unblended : blended) += e[i].pixels;
  gfx::gpuCountCover(false);
  const std::vector<uint32_t> px = qdtest::readPixels(gl.renderer(), 230, 100);
  int worst = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 110; ++x)
      worst = std::max(worst, qdtest::channelDiff(px[y * 230 + x], px[y * 230 + x + 110]));
  EXPECT_LE(worst, 1);
  const double whole = 96.0 * 96.0;
  EXPECT_GT(unblended, 0.3 * whole);
  EXPECT_LT(blended + unblended, 0.7 * whole) << "the clear cells were copied";
  gfx::gpuShutdown();
}

TEST(TargetGl, MapAtHalfTheResolutionCoversTheWholeView) {
  qdtest::GlCanvas gl(64, 64);
  QD_REQUIRE_GL(gl);
  gfx::gpuSetScale(1);
  gfx::gpuInit(gl.renderer());
  EXPECT_EQ(gfx::gpuSmoothMapDivisor(), 2);
  gl.clear(200, 100, 50);
  // Drawn in the view's coordinates into 32 x 32 pixels: the shade still starts half-way down.
  LightMap lm{64, 64};
  SDL_Texture* t = gfx::gpuRenderTarget("lightmap", 32, 32, paintLightMap, &lm, true, 0.5);
  ASSERT_NE(t, nullptr);
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(t, &mode);
  EXPECT_EQ(mode, SDL_ScaleModeLinear);
  gfx::gpuBlitMultiply(t, 0, 0, 64, 64);
  for (const int x : {1, 30, 62}) {
    EXPECT_TRUE(qdtest::near(gl.pixel(x, 28), {200, 100, 50, 255}, 2)) << x;
    EXPECT_TRUE(qdtest::near(gl.pixel(x, 36), {100, 50, 25, 255}, 3)) << x;
    EXPECT_TRUE(qdtest::near(gl.pixel(x, 62), {100, 50, 25, 255}, 3)) << x;
  }
  // The window's own drawing is at its own scale again.
  gfx::gpuFillRect(60, 60, 4, 4, 0xFFFFFF, 1);
  EXPECT_EQ(gl.pixel(61, 61), (Rgba{255, 255, 255, 255}));
  EXPECT_NE(gl.pixel(30, 30), (Rgba{255, 255, 255, 255}));
  gfx::gpuShutdown();
}

TEST(TargetSoftware, SmoothMapsKeepTheViewsResolution) {
  qdtest::SoftCanvas soft(16, 16);
  QD_REQUIRE_GL(soft);
  gfx::gpuInit(soft.renderer());
  EXPECT_EQ(gfx::gpuSmoothMapDivisor(), 1);
  gfx::gpuShutdown();
}

}  // namespace
