// Gathered blits: a frame drawn inside a batch shows the pixels of the same copies drawn one
// by one (order against overlapping copies, fills and targets kept), in fewer draw calls, and
// a steady batched frame allocates nothing.
#include "gfx/batch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "gfx/target.h"
#include "support/count_allocations.h"
#include "support/gfx_harness.h"

namespace {

constexpr int kW = 200;
constexpr int kH = 120;

void paintGlow(cairo_t* cr, void*) {
  cairo_pattern_t* p = cairo_pattern_create_radial(8, 8, 0, 8, 8, 8);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Red left, half-clear blue right, a green corner: shows flips and turns.
void paintSprite(cairo_t* cr, void*) {
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 10, 10);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
  cairo_rectangle(cr, 10, 0, 10, 10);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_rectangle(cr, 0, 0, 4, 3);
  cairo_fill(cr);
}

void drawLit(void* user) {
  auto* glow = static_cast<SDL_Texture*>(user);
  gfx::gpuBlitAdditive(glow, 4, 4, 32, 32, 0xffd080, 1);
  gfx::gpuBlitAdditive(glow, 20, 8, 32, 32, 0x80d0ff, 1);
}

// Copies of two textures in every blend and placement, crossing each other, a fill and a
// render target in between. The second glow lies on the sprite drawn after the first one, so
// gathering it with the first would put it under the sprite. The upright glows keep their size
// or double it: where a pixel's centre falls on a texel edge, the rasteriser may round a lone
// rectangle and a batch's triangles to different texels.
void drawFrame(SDL_Texture* glow, SDL_Texture* sprite, double t) {
  gfx::gpuBlitAdditive(glow, 10, 10, 32, 32, 0xff8040, 0.8);
  gfx::gpuBlit(sprite, 14, 14, 40, 20, 0.9);
  gfx::gpuBlitAdditive(glow, 20, 16, 32, 32, 0x40ff80, 0.7);
  gfx::gpuBlitTinted(sprite, 30, 22, 20, 10, 0xffc060, 0.6);
  gfx::gpuBlitTintedRotated(sprite, 80, 30, 30, 15, 33 + t, 0x80c0ff, 0.8);
  gfx::gpuBlitPivot(sprite, 100, 40, 30, 15, 5, 3, -50, true, 1);
  gfx::gpuBlitMirrored(sprite, 150, 30, 36, 18, 20, true, 0.7);
  gfx::gpuBlitTintedPivot(sprite, 120, 60, 24, 12, 20, 2, 75, false, 0xa0ffa0, 0.9);
  gfx::gpuBlitTintedMirrored(sprite, 170, 70, 24, 12, -15, true, 0xffa0ff, 1);
  gfx::gpuFillRect(60, 0, 10, 80, 0x204060, 0.5);
  for (int i = 0; i < 40; ++i) {
    const double x = 8 + (i % 10) * 19, y = 50 + (i / 10) * 17;
    gfx::gpuBlitAdditive(glow, x, y, 16, 16, i % 3 ? 0xbcd4ff : 0xffe2b8, 0.3 + 0.015 * i);
    if (i % 4 == 0) gfx::gpuBlitRotated(sprite, x + 6, y + 6, 16, 8, 9 * i + t, 0.8);
    if (i % 7 == 0) gfx::gpuBlitAdditiveRotated(sprite, x, y + 4, 12, 6, -7 * i, 0xffffff, 0.5);
  }
  SDL_Texture* lit = gfx::gpuRenderTarget("b.lit", 60, 40, drawLit, glow, true);
  gfx::gpuBlitMultiply(lit, 130, 80, 60, 40);
  gfx::gpuBlitAdditive(glow, 140, 90, 16, 16, 0xff4040, 0.9);
}

std::vector<uint32_t> readAll(SDL_Renderer* r) {
  std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
  SDL_RenderFlush(r);
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4);
  return px;
}

template <typename Canvas>
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    QD_REQUIRE_GL(canvas);
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
    glow = gfx::gpuTexture("b.glow", 16, 16, paintGlow, nullptr);
    sprite = gfx::gpuTexture("b.sprite", 20, 10, paintSprite, nullptr);
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(sprite, nullptr);
  }
  void TearDown() override { gfx::gpuShutdown(); }

  // The frame's pixels and draw calls, gathered or one copy at a time.
  std::vector<uint32_t> frame(bool gathered, int* calls) {
    gfx::gpuBeginFrame();
    canvas.clear(20, 24, 40);
    if (gathered) gfx::gpuBatchBegin();
    drawFrame(glow, sprite, 0);
    if (gathered) gfx::gpuBatchEnd();
    *calls = gfx::gpuDrawCalls();
    return readAll(canvas.renderer());
  }

  Canvas canvas{kW, kH};
  SDL_Texture* glow = nullptr;
  SDL_Texture* sprite = nullptr;
};

TYPED_TEST_SUITE(Batch, qdtest::BothRenderers, qdtest::RendererName);

TYPED_TEST(Batch, GatheredFrameShowsThePixelsOfTheSeparateCopies) {
  int separateCalls = 0, gatheredCalls = 0;
  const std::vector<uint32_t> separate = this->frame(false, &separateCalls);
  const std::vector<uint32_t> gathered = this->frame(true, &gatheredCalls);
  int off = 0;
  for (size_t i = 0; i < separate.size(); ++i) {
    const qdtest::Rgba a = qdtest::unpackArgb(separate[i]), b = qdtest::unpackArgb(gathered[i]);
    if (!qdtest::near(a, b, 1)) {
      if (off < 5) ADD_FAILURE() << "at " << i % kW << "," << i / kW << ": " << a << " vs " << b;
      ++off;
    }
  }
  EXPECT_EQ(off, 0);
  // The picture is not empty: the fixture would show nothing otherwise.
  EXPECT_NE(separate[20 * kW + 20], separate[0]);
  if (gfx::detail::st().batchable) {
    EXPECT_LT(gatheredCalls, separateCalls / 3);
  } else {
    EXPECT_EQ(gatheredCalls, separateCalls);
  }
}

// A texture dropped from the cache while copies of it wait is drawn before it goes.
TYPED_TEST(Batch, DroppingAWaitingTextureDrawsItFirst) {
  gfx::gpuBeginFrame();
  this->canvas.clear(0, 0, 0);
  gfx::gpuBatchBegin();
  gfx::gpuBlitAdditive(this->glow, 40, 40, 32, 32, 0xffffff, 1);
  gfx::gpuDrop("b.glow");
  gfx::gpuBatchEnd();
  EXPECT_GT(qdtest::unpackArgb(readAll(this->canvas.renderer())[56 * kW + 56]).r, 200);
}

// Copies gathered on the GL renderer: the open runs and their vertices keep their room from
// frame to frame.
TEST(BatchAlloc, SteadyGatheredFramesDoNotAllocate) {
  qdtest::GlCanvas canvas{kW, kH};
  QD_REQUIRE_GL(canvas);
  gfx::gpuSetScale(1);
  gfx::gpuInit(canvas.renderer());
  {
    SDL_Texture* glow = gfx::gpuTexture("b.glow", 16, 16, paintGlow, nullptr);
    SDL_Texture* sprite = gfx::gpuTexture("b.sprite", 20, 10, paintSprite, nullptr);
    ASSERT_TRUE(glow && sprite);
    auto one = [&](double t) {
      gfx::gpuBeginFrame();
      canvas.clear(0, 0, 0);
      const gfx::GpuBatch batch;
      drawFrame(glow, sprite, t);
    };
    for (int i = 0; i < 3; ++i) one(i);
    const long before = g_allocations.load();
    for (int i = 0; i < 30; ++i) one(0.5 * i);
    EXPECT_EQ(g_allocations.load() - before, 0);
  }
  gfx::gpuShutdown();
}

}  // namespace
