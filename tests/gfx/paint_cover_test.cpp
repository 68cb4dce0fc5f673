// The paint cover: sprites missing under it are painted by the workers and their getters wait
// with null; the cover counts them until they land, and without it the getters paint at once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "gfx/gpu.h"
#include "gfx/paint/boxes.h"
#include "gfx/paint/cover.h"
#include "gfx/paint/framework.h"
#include "gfx/workers.h"
#include "support/gfx_harness.h"

namespace {

using namespace gfx::paint;

std::atomic<int> g_mainCalls{0};
std::atomic<int> g_otherCalls{0};
std::atomic<double> g_width{0};
std::thread::id g_main;

void count() {
  if (std::this_thread::get_id() == g_main) {
    ++g_mainCalls;
  } else {
    ++g_otherCalls;
  }
}

// Opaque red over the whole sprite.
void redPainter(cairo_t* cr, void*) {
  count();
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
}

void widthPainter(cairo_t* cr, void* data) {
  count();
  g_width = *static_cast<const double*>(data);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_paint(cr);
}

class Cover : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(canvas.ok()) << canvas.why();
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
    g_main = std::this_thread::get_id();
    g_mainCalls = g_otherCalls = 0;
    g_width = 0;
  }
  void TearDown() override { gfx::gpuShutdown(); }

  // Pumps finished paints into the cache, as frames do, until the cover has nothing pending.
  bool landAll() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (coverPaintsPending() > 0) {
      if (std::chrono::steady_clock::now() > until) return false;
      gfx::gpuPumpAsync(6);
      std::this_thread::yield();
    }
    return true;
  }

  qdtest::SoftCanvas canvas{64, 64};
};

TEST_F(Cover, AMissingSpriteIsPaintedByAWorkerWhileItsGetterHandsBackNull) {
  {
    const CoverPaints cover(true);
    EXPECT_EQ(motif("crystal", gfx::kCrystalBox, 20, redPainter), nullptr);
    EXPECT_EQ(motif("crystal", gfx::kCrystalBox, 20, redPainter), nullptr);
    EXPECT_EQ(coverPaintsPending(), 1) << "asked twice, queued once";
    ASSERT_TRUE(landAll());
    EXPECT_TRUE(gfx::gpuHas("crystal", spritePixels(gfx::kCrystalBox, 20, 1).w,
                            spritePixels(gfx::kCrystalBox, 20, 1).h));
    // Landed under the cover: the getter now hands out the worker's picture.
    ASSERT_NE(motif("crystal", gfx::kCrystalBox, 20, redPainter), nullptr);
  }
  SDL_Texture* t = motif("crystal", gfx::kCrystalBox, 20, redPainter);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(g_mainCalls, 0);
  EXPECT_EQ(g_otherCalls, 1);
  canvas.clear(0, 0, 0);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(canvas.renderer(), t, nullptr, nullptr);
  EXPECT_TRUE(qdtest::near(canvas.pixel(32, 32), {255, 0, 0, 255})) << canvas.pixel(32, 32);
}

TEST_F(Cover, AFixedSizeRecordIsCopiedForTheWorker) {
  {
    const CoverPaints cover(true);
    {
      const double width = 40;
      EXPECT_EQ(fixedSize("beamish", 40, 8, widthPainter, width), nullptr);
    }
    ASSERT_TRUE(landAll());
  }
  EXPECT_EQ(g_width, 40);
  EXPECT_TRUE(gfx::gpuHas("beamish", 40, 8));
  EXPECT_NE(fixedSize("beamish", 40, 8, widthPainter, 40.0), nullptr);
  EXPECT_EQ(g_mainCalls, 0);
}

TEST_F(Cover, WithoutItAndAfterItGettersPaintAtOnce) {
  EXPECT_FALSE(coverOn());
  EXPECT_NE(motif("crystal", gfx::kCrystalBox, 20, redPainter), nullptr);
  EXPECT_EQ(g_mainCalls, 1);
  {
    const CoverPaints outer(true);
    {
      const CoverPaints inner(false);
      EXPECT_FALSE(coverOn());
      EXPECT_NE(motif("ship", gfx::kShipBodyBox, 20, redPainter), nullptr);
    }
    EXPECT_TRUE(coverOn()) << "the outer state comes back";
    // Already cached at this size: handed out under the cover too.
    EXPECT_NE(motif("crystal", gfx::kCrystalBox, 20, redPainter), nullptr);
    EXPECT_EQ(coverPaintsPending(), 0);
  }
  EXPECT_FALSE(coverOn());
  EXPECT_EQ(g_mainCalls, 2);
  EXPECT_EQ(g_otherCalls, 0);
}

TEST_F(Cover, NothingToWaitForWithoutARenderer) {
  gfx::gpuShutdown();
  const CoverPaints cover(true);
  EXPECT_EQ(motif("crystal", gfx::kCrystalBox, 20, redPainter), nullptr);
  EXPECT_EQ(coverPaintsPending(), 0);
}

}  // namespace
