// The round glow gathered as an octagon: the pixels of the whole square copy, corners and all,
// at any size and place, in the window and in a target drawn at a smaller scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/batch.h"
#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/paint/masks.h"
#include "gfx/target.h"
#include "support/gfx_harness.h"

namespace {

constexpr int kW = 256;
constexpr int kH = 200;

struct RoundGlow : ::testing::Test {
  qdtest::GlCanvas canvas{kW, kH};

  void SetUp() override {
    QD_REQUIRE_GL(canvas);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    gfx::gpuInit(canvas.renderer());
    gfx::gpuSetScale(1);
  }
  void TearDown() override {
    gfx::gpuShutdown();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
  }

  // The glows on a dark blue window, gathered, read back: as an octagon when round.
  template <typename Draw>
  std::vector<uint32_t> frame(bool round, Draw&& draw) {
    SDL_Texture* glow = gfx::glowTexture();
    gfx::gpuSetRoundGlow(round ? glow : nullptr);
    canvas.clear(10, 20, 60);
    gfx::gpuBatchBegin();
    draw(glow);
    gfx::gpuBatchEnd();
    return qdtest::readPixels(canvas.renderer(), kW, kH);
  }
  static int most(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    return qdtest::mostChannelDiff(a, b);
  }
};

TEST_F(RoundGlow, OctagonShowsTheWholeCopy) {
  const struct {
    double x, y, side;
  } cases[] = {{10, 10, 24},         {40.3, 7.6, 25.5}, {100, 20, 64},  {3.5, 60.5, 131},
               {120.25, 30.75, 190}, {-40, -30, 120},   {200, 150, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    auto draw = [&](SDL_Texture* glow) {
      gfx::gpuBlitAdditive(glow, c.x, c.y, c.side, c.side, 0xffc080, 1);
      gfx::gpuBlitAdditive(glow, c.x + 5, c.y + 3, c.side, c.side, 0x4080ff, 0.7);
    };
    EXPECT_LE(most(frame(true, draw), frame(false, draw)), 1);
  }
}

struct Glows {
  SDL_Texture* glow;
  double x, y, side;
};

void drawGlows(void* user) {
  const Glows& g = *static_cast<const Glows*>(user);
  gfx::gpuBlitAdditive(g.glow, g.x, g.y, g.side, g.side, 0xffc080, 1);
  gfx::gpuBlitAdditive(g.glow, g.x + 5, g.y + 3, g.side, g.side, 0x4080ff, 0.7);
}

TEST_F(RoundGlow, OctagonShowsTheWholeCopyInAMapOfHalfTheView) {
  // As the light map is drawn: at half the view's pixels, stretched back over it.
  const struct {
    double x, y, side;
  } cases[] = {{10, 10, 24}, {41, 7, 25}, {40.3, 7.6, 25.5}, {100, 21, 64}, {3.5, 60.5, 131}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    auto draw = [&](SDL_Texture* glow) {
      Glows g{glow, c.x, c.y, c.side};
      SDL_Texture* map = gfx::gpuRenderTarget("test:map", kW / 2, kH / 2, drawGlows, &g, true, 0.5);
      ASSERT_NE(map, nullptr);
      gfx::gpuBlit(map, 0, 0, kW, kH, 1);
    };
    EXPECT_LE(most(frame(true, draw), frame(false, draw)), 1);
  }
}

}  // namespace
