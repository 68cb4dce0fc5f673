// The round glow gathered as an octagon, or cut by its levels to the part an added copy changes:
// the pixels of the whole square copy, corners and all, at any size, place and strength, in the
// window and in a target drawn at a smaller scale, for fewer pixels filled.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/batch.h"
#include "gfx/blit.h"
#include "gfx/cover.h"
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
    gfx::gpuCountCover(false);
    gfx::gpuShutdown();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
  }

  enum class Form { Whole, Octagon, Cut };
  // The glows on a dark blue window, gathered, read back: whole, as an octagon or cut by the
  // glow's levels. *pixels gets the pixels the copies filled.
  template <typename Draw>
  std::vector<uint32_t> frame(Form form, Draw&& draw, double* pixels = nullptr) {
    SDL_Texture* glow = gfx::glowTexture();
    if (form != Form::Cut) gfx::gpuSetMaskLevels(glow, nullptr);
    gfx::gpuSetRoundGlow(form != Form::Whole ? glow : nullptr);
    canvas.clear(10, 20, 60);
    gfx::gpuCountCover(true);
    gfx::gpuBeginFrame();
    gfx::gpuBatchBegin();
    draw(glow);
    gfx::gpuBatchEnd();
    if (pixels != nullptr) {
      const gfx::GpuCoverEntry* e = nullptr;
      *pixels = 0;
      for (int i = gfx::gpuCover(&e) - 1; i >= 0; --i) *pixels += e[i].pixels;
    }
    gfx::gpuCountCover(false);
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
    EXPECT_LE(most(frame(Form::Octagon, draw), frame(Form::Whole, draw)), 1);
  }
}

TEST_F(RoundGlow, CutShowsTheWholeCopyAtEveryStrength) {
  const struct {
    double x, y, side, strength;
    uint32_t rgb;
  } cases[] = {{10, 10, 24, 1, 0xffffff},           {40.3, 7.6, 25.5, 0.6, 0xffc080},
               {100, 20, 64, 0.05, 0xfff4d0},       {3.5, 60.5, 131, 1, 0xfff4d0},
               {120.25, 30.75, 190, 0.3, 0xd0340a}, {-40, -30, 120, 0.8, 0x40ff7a},
               {200, 150, 100, 0.012, 0xffffff},    {128, 100, 240, 0.15, 0xff8a30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    auto draw = [&](SDL_Texture* glow) {
      // Overlapping copies, so that the second adds onto the first.
      gfx::gpuBlitAdditive(glow, c.x, c.y, c.side, c.side, c.rgb, c.strength);
      gfx::gpuBlitAdditive(glow, c.x + 5, c.y + 3, c.side, c.side, 0x4080ff, 0.7 * c.strength);
    };
    EXPECT_LE(most(frame(Form::Cut, draw), frame(Form::Whole, draw)), 1);
  }
}

TEST_F(RoundGlow, CutFillsLessThanTheOctagonAndWeakCopiesLessStill) {
  auto one = [](double strength) {
    return [strength](SDL_Texture* glow) {
      gfx::gpuBlitAdditive(glow, 60, 40, 140, 140, 0xfff4d0, strength);
    };
  };
  double octagon = 0, strong = 0, weak = 0;
  frame(Form::Octagon, one(1), &octagon);
  frame(Form::Cut, one(1), &strong);
  frame(Form::Cut, one(0.1), &weak);
  EXPECT_NEAR(octagon, 0.85 * 140 * 140, 0.05 * 140 * 140);
  // Even at full strength the glow's faint outer ring adds nothing.
  EXPECT_LT(strong, 0.8 * octagon);
  EXPECT_LT(weak, 0.65 * strong);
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
    EXPECT_LE(most(frame(Form::Octagon, draw), frame(Form::Whole, draw)), 1);
    EXPECT_LE(most(frame(Form::Cut, draw), frame(Form::Whole, draw)), 1);
  }
}

}  // namespace
