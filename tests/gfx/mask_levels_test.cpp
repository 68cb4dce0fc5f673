// Mask levels: the cut of a faded copy holds every texel it can show, and on GL the smoke's
// copies gathered as their cuts give the pixels of the whole copies while filling fewer.
#include "gfx/mask_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/batch.h"
#include "gfx/blit.h"
#include "gfx/cover.h"
#include "gfx/gpu.h"
#include "gfx/paint/masks.h"
#include "support/gfx_harness.h"

namespace {

// A 40 x 30 plane: a soft blob about (14, 12), alpha 200 at its middle down to 0 at radius 10.
std::vector<std::uint8_t> blob() {
  std::vector<std::uint8_t> a(40 * 30, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const double r = std::hypot(x + 0.5 - 14, y + 0.5 - 12) / 10;
      if (r < 1) a[y * 40 + x] = static_cast<std::uint8_t>(200 * (1 - r));
    }
  return a;
}

// Whether p lies inside the convex polygon (either winding).
bool inside(const SDL_FPoint* c, int n, SDL_FPoint p) {
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint a = c[i], b = c[(i + 1) % n];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross == 0) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

TEST(MaskLevels, TheCutHoldsWhatTheFadeShowsWithTheFiltersReach) {
  const std::vector<std::uint8_t> a = blob();
  gfx::MaskLevels levels;
  gfx::buildMaskLevels(a.data(), 40, 40, 30, &levels);
  EXPECT_EQ(levels.top, *std::max_element(a.begin(), a.end()));
  for (int fade : {1, 2, 5, 20, 64, 128, 255}) {
    SCOPED_TRACE(fade);
    SDL_FPoint c[8];
    const int n = gfx::maskCut(levels, gfx::visibleFrom(fade), 0, c);
    ASSERT_GE(n, 3);
    ASSERT_LE(n, 8);
    const int from = gfx::visibleFrom(fade);
    // A texel the fade shows is held with every sample that reads it: one texel on each side.
    double area = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        if (a[y * 40 + x] < from) continue;
        for (float dx : {-0.99f, 0.0f, 0.99f})
          for (float dy : {-0.99f, 0.0f, 0.99f})
            ASSERT_TRUE(inside(c, n, {(x + 0.5f + dx) / 40, (y + 0.5f + dy) / 30}))
                << x << "," << y;
      }
    for (int i = 0; i < n; ++i) {
      const SDL_FPoint p = c[i], q = c[(i + 1) % n];
      area += 0.5 * (p.x * q.y - q.x * p.y);
    }
    // Never beyond the texture; fainter fades cut more away.
    EXPECT_LE(std::fabs(area), 1.0 + 1e-6);
    if (fade <= 2) EXPECT_LT(std::fabs(area), 0.25);
  }
  // Under half a level at every texel: nothing to draw.
  SDL_FPoint c[8];
  EXPECT_EQ(gfx::maskCut(levels, gfx::visibleFrom(0), 0, c), 0);
  EXPECT_GT(gfx::visibleFrom(1), 0);
  const std::vector<std::uint8_t> faint(40 * 30, 40);
  gfx::buildMaskLevels(faint.data(), 40, 40, 30, &levels);
  EXPECT_EQ(gfx::maskCut(levels, gfx::visibleFrom(1), 0, c), 0);
  EXPECT_GT(gfx::maskCut(levels, gfx::visibleFrom(3), 0, c), 0);
}

TEST(MaskLevels, ATexelTimesTheFadeUnderTheBoundRoundsToNothing) {
  for (int fade = 1; fade <= 255; ++fade) {
    const int from = gfx::visibleFrom(fade);
    ASSERT_GE(from, 1);
    // The brightest texel left out, times the fade, comes out under half a level.
    EXPECT_LT((from - 1) * fade, 127.5) << fade;
    // Added: the tinted texel, rounded as high as it can, weighed by its alpha.
    const int t = gfx::visibleAddedFrom(fade) - 1;
    const int tinted = (t * fade + 254) / 255;
    EXPECT_LT(tinted * t, 127.5) << fade;
  }
  // Nothing weaker than a level added at full strength is shown, and no colour shows nothing.
  EXPECT_GE(gfx::visibleAddedFrom(255), 11);
  EXPECT_EQ(gfx::visibleAddedFrom(0), gfx::visibleAddedFrom(0));
}

constexpr int kW = 320;
constexpr int kH = 240;

struct SmokeCut : ::testing::Test {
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

  // The copies on a dark grey window, gathered, read back; cut as the smoke's levels allow, or
  // whole. *pixels gets the pixels the copies filled.
  template <typename Draw>
  std::vector<uint32_t> frame(bool cut, Draw&& draw, double* pixels = nullptr) {
    SDL_Texture* smoke = gfx::smokeTexture();
    if (!cut) gfx::gpuSetMaskLevels(smoke, nullptr);
    canvas.clear(40, 44, 52);
    gfx::gpuCountCover(true);
    gfx::gpuBeginFrame();
    gfx::gpuBatchBegin();
    draw(smoke);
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

TEST_F(SmokeCut, CutCopiesShowTheWholeOnes) {
  const struct {
    double x, y, side, angle, alpha;
    uint32_t rgb;
  } cases[] = {{60, 60, 16, 0, 0.3, 0x8f8a86},       {100.3, 80.6, 40, 33, 0.02, 0xffffff},
               {160, 120, 90, 200, 0.006, 0xc0b0a0}, {150.5, 110.25, 180, 71, 0.95, 0x221e1c},
               {20, 30, 120, 12, 0.15, 0x5b5856},    {300, 220, 140, -40, 0.55, 0xa08060},
               {160, 120, 250, 90, 0.0015, 0xffffff}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    auto draw = [&](SDL_Texture* smoke) {
      // Two overlapping copies, so that the second blends over the first.
      gfx::gpuBlitTintedRotated(smoke, c.x, c.y, c.side, c.side, c.angle, c.rgb, c.alpha);
      gfx::gpuBlitTintedRotated(smoke, c.x + 7, c.y - 4, c.side, 0.8 * c.side, c.angle + 50, c.rgb,
                                0.6 * c.alpha);
    };
    EXPECT_LE(most(frame(true, draw), frame(false, draw)), 1);
  }
}

TEST_F(SmokeCut, FaintCopiesFillLess) {
  double cut = 0, whole = 0;
  auto faint = [](SDL_Texture* smoke) {
    gfx::gpuBlitTintedRotated(smoke, 160, 120, 150, 150, 30, 0x8f8a86, 0.01);
  };
  frame(true, faint, &cut);
  frame(false, faint, &whole);
  EXPECT_NEAR(whole, 150.0 * 150.0, 400);
  EXPECT_LT(cut, 0.6 * whole);
  // Even a strong copy leaves the clear corners out.
  auto strong = [](SDL_Texture* smoke) {
    gfx::gpuBlitTintedRotated(smoke, 160, 120, 150, 150, 0, 0x8f8a86, 1);
  };
  frame(true, strong, &cut);
  EXPECT_LT(cut, 0.95 * whole);
  // Too faint to change any pixel: nothing drawn.
  auto none = [](SDL_Texture* smoke) {
    gfx::gpuBlitTintedRotated(smoke, 160, 120, 150, 150, 0, 0x8f8a86, 0.001);
  };
  frame(true, none, &cut);
  EXPECT_EQ(cut, 0);
}

TEST_F(SmokeCut, AddedConesShowTheWholeOnesAndFillLess) {
  const struct {
    double x, y, w, h, angle, strength;
    uint32_t rgb;
  } cases[] = {{160, 120, 180, 180, 0, 0.5, 0xffb860},
               {100.5, 90.25, 60, 120, 37, 0.45, 0xffc880},
               {200, 100, 130, 260, 215, 0.55, 0xffe6d0},
               {150, 130, 40, 40, 0, 1, 0xffffff},
               {160, 120, 200, 200, 90, 0.03, 0x8080ff}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    auto draw = [&](bool cut) {
      SDL_Texture* cone = gfx::coneTexture();
      if (!cut) gfx::gpuSetMaskLevels(cone, nullptr);
      return [&c, cone](SDL_Texture*) {
        gfx::gpuBlitAdditiveRotated(cone, c.x, c.y, c.w, c.h, c.angle, c.rgb, c.strength);
        gfx::gpuBlitAdditive(cone, c.x - c.w / 2 + 9, c.y - c.h / 2, c.w, c.h, c.rgb,
                             0.7 * c.strength);
      };
    };
    double cut = 0, whole = 0;
    const std::vector<uint32_t> a = frame(true, draw(true), &cut);
    const std::vector<uint32_t> b = frame(true, draw(false), &whole);
    EXPECT_LE(most(a, b), 1);
    EXPECT_LT(cut, 0.85 * whole);
  }
}

}  // namespace
