// The warm-up under the flight's cover: a few kinds of copy per frame until all are done, all
// of them inside the top-left pixel, the window's target restored and nothing left in the cache.
#include "gfx/warm_up.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "support/child_process.h"
#include "support/gfx_harness.h"

namespace {

TEST(WarmUp, NothingToDoOnTheSoftwareRendererOrWithoutOne) {
  EXPECT_FALSE(gfx::gpuWarmUpStep());
  qdtest::SoftCanvas canvas(16, 16);
  ASSERT_TRUE(canvas.ok()) << canvas.why();
  gfx::gpuInit(canvas.renderer());
  EXPECT_FALSE(gfx::gpuWarmUpStep());
  EXPECT_TRUE(gfx::detail::st().textures.empty());
  gfx::gpuShutdown();
}

TEST(WarmUp, OnGlItTakesAFewFramesStaysInTheCornerAndCleansUp) {
  const std::string report = qdtest::inChild([]() -> std::string {
    qdtest::GlCanvas canvas(32, 32);
    if (!canvas.ok()) return "skip: " + canvas.why();
    gfx::gpuInit(canvas.renderer());
    std::string r;
    int frames = 0;
    canvas.clear(0, 0, 200);
    while (gfx::gpuWarmUpStep()) {
      if (++frames > 20) return "never done";
    }
    ++frames;
    if (frames < 3) r += "all in " + std::to_string(frames) + " frames; ";
    // After it, drawing lands on the window again, and only the corner pixel was touched.
    gfx::gpuFillRect(20, 20, 4, 4, 0xff0000, 1);
    SDL_RenderFlush(canvas.renderer());
    const auto red = canvas.pixel(21, 21), clear = canvas.pixel(8, 8), beside = canvas.pixel(1, 1);
    if (red.r < 200 || red.b > 50) r += "the window's target not restored; ";
    if (clear.b < 190 || clear.r > 10) r += "drawn outside the corner; ";
    if (beside.b < 190 || beside.r > 10) r += "drawn beside the corner pixel; ";
    for (const auto& [key, e] : gfx::detail::st().textures)
      if (key.rfind("warm-up", 0) == 0) r += "kept " + key + "; ";
    // Once done, it stays done for this renderer.
    if (gfx::gpuWarmUpStep()) r += "started again; ";
    gfx::gpuShutdown();
    return r;
  });
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

}  // namespace
