// The vignette laid into the stretched light map: tile by tile where nothing is drawn over it,
// the map's pixels times the vignette's factor as the renderer's blend rounds them.
#include "gfx/light_fold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "gfx/batch.h"
#include "gfx/gpu.h"
#include "support/gfx_harness.h"

namespace {

using gfx::kLightTile;

constexpr int kW = 2 * kLightTile, kH = 2 * kLightTile;
constexpr std::uint32_t kShade = 0xFF243040u;

// a x b / 255 per byte, rounded to nearest.
std::uint32_t times(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    const double v = ((a >> sh) & 0xFF) * ((b >> sh) & 0xFF) / 255.0;
    out |= static_cast<std::uint32_t>(v + 0.5) << sh;
  }
  return out;
}

struct Fixture {
  gfx::LightPixels map;
  std::vector<std::uint32_t> factor;
  std::vector<std::uint8_t> dark, keep, folded;

  // Four tiles: the top row multiplied from half way down only (the band's first rows), one of
  // one shade; below, a tile copied from varied pixels and one of one shade.
  Fixture() {
    map.stretch = true;
    map.fullW = kW;
    map.fullH = kH;
    map.full.resize(static_cast<std::size_t>(kW) * kH);
    for (std::size_t i = 0; i < map.full.size(); ++i)
      map.full[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFFu);
    const int half = kLightTile / 2;
    map.runs = {{SDL_Rect{0, half, kW, kLightTile - half}, 0, false},
                {SDL_Rect{0, kLightTile, kLightTile, kLightTile}, 0, false},
                {SDL_Rect{kLightTile, kLightTile, kLightTile, kLightTile}, kShade, true}};
    // Darker toward the right, none in the leftmost column.
    factor.resize(map.full.size());
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::uint32_t k = x == 0 ? 255 : 255 - x;
        factor[static_cast<std::size_t>(y) * kW + x] = 0xFF000000u | k << 16 | k << 8 | k;
      }
    dark.assign(4, 1);
    keep.assign(4, 0);
  }
  gfx::VignetteFold fold() {
    return gfx::VignetteFold{&factor, kW, kH, 1, &dark, &keep, 2, 2, &folded};
  }
  std::uint32_t at(int x, int y) const { return map.full[static_cast<std::size_t>(y) * kW + x]; }
};

TEST(LightFold, EachWholeTileLeftFreeTakesTheFactor) {
  Fixture f;
  const auto before = f.map.full;
  gfx::foldVignette(&f.map, f.fold());
  // The top row only partly multiplied keeps the vignette under the interface.
  EXPECT_EQ(f.folded, (std::vector<std::uint8_t>{0, 0, 1, 1}));
  EXPECT_EQ(f.at(40, 40), before[40 * kW + 40]);
  // The copied tile and the tile of one shade (painted, with no renderer to tint) both carry it.
  for (const auto& [x, y] : {std::pair{1, 64}, {63, 127}, {10, 100}}) {
    const std::size_t i = static_cast<std::size_t>(y) * kW + x;
    EXPECT_EQ(f.at(x, y), times(before[i], f.factor[i])) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{64, 64}, {127, 127}, {100, 90}}) {
    const std::size_t i = static_cast<std::size_t>(y) * kW + x;
    EXPECT_EQ(f.at(x, y), times(kShade, f.factor[i])) << x << "," << y;
  }
  // Both lower tiles are now copied, as one run.
  ASSERT_EQ(f.map.runs.size(), 2u);
  EXPECT_FALSE(f.map.runs[1].uniform);
  EXPECT_EQ(f.map.runs[1].at.w, kW);
}

TEST(LightFold, KeptOrUndarkenedTilesAndMismatchedSizesStayAsTheyAre) {
  Fixture f;
  f.keep[3] = 1;  // something is drawn over the shaded tile after the map
  f.dark[2] = 0;  // the vignette darkens nothing in the copied one
  const auto before = f.map.full;
  gfx::foldVignette(&f.map, f.fold());
  EXPECT_EQ(f.folded, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(f.map.full, before);
  EXPECT_TRUE(f.map.runs.back().uniform);

  Fixture g;
  gfx::VignetteFold wrong = g.fold();
  wrong.w = kW - 1;
  const auto held = g.map.full;
  gfx::foldVignette(&g.map, wrong);
  EXPECT_EQ(g.folded, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(g.map.full, held);
}

TEST(LightFold, TilesOfOneShadeUnderASmoothVignetteMultiplyAsTheFactorTintedShows) {
  // On GL a tile of one shade where the factor darkens every corner multiplies as shaded
  // triangles; one whose factor is white at a corner (the vignette's clear middle) as the tinted
  // factor. Over white, every pixel must come out as the shade times its own factor.
  qdtest::GlCanvas canvas(kW, kH);
  if (!canvas.ok()) GTEST_SKIP() << canvas.why();
  gfx::gpuInit(canvas.renderer());
  gfx::gpuSetScale(1);
  Fixture f;
  constexpr std::uint32_t kBright = 0xFFE8D0B8u;
  f.map.runs.clear();
  for (int ty = 0; ty < 2; ++ty)
    f.map.runs.push_back({SDL_Rect{0, ty * kLightTile, kW, kLightTile}, kBright, true});
  // A vignette's edge, steeper than a window's, clear only at the top left pixel.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double d = std::hypot(x + 0.5 + 250, y + 0.5 + 200) - 320;
      const auto k = static_cast<std::uint32_t>(x + y == 0 ? 255 : std::lround(250 - 0.6 * d));
      f.factor[static_cast<std::size_t>(y) * kW + x] = 0xFF000000u | k << 16 | k << 8 | k;
    }
  gfx::foldVignette(&f.map, f.fold());
  EXPECT_EQ(f.folded, (std::vector<std::uint8_t>{1, 1, 1, 1}));
  EXPECT_EQ(f.map.shaded.size(), 3u) << "every tile but the one with a clear corner";
  ASSERT_NE(f.map.vignette, nullptr) << "that one tints the factor";
  canvas.clear(255, 255, 255);
  SDL_Texture* unused = SDL_CreateTexture(canvas.renderer(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STATIC, 1, 1);
  {
    const gfx::GpuBatch batch;
    gfx::gpuLightMapMultiply(unused, f.map, 0);
  }
  const std::vector<std::uint32_t> got = qdtest::readPixels(canvas.renderer(), kW, kH);
  int worst = 0;
  for (std::size_t i = 0; i < got.size(); ++i)
    worst = std::max(worst, qdtest::channelDiff(got[i], times(kBright, f.factor[i])));
  EXPECT_LE(worst, 2);
  SDL_DestroyTexture(unused);
  gfx::gpuShutdown();
}

TEST(LightFold, SmoothTilesUnderTheVignetteTakeItsFactorAtTheirCorners) {
  // Smooth tiles of a ramp brightening to the right and down, under a window's vignette edge:
  // those whose factor darkens every corner take it there and show, over white, as the ramp times
  // the factor; the one with a clear corner and one drawn over after the map keep the ramp and
  // the interface's vignette, and so does every one under a steep edge, where the product of two
  // ramps is no longer flat enough.
  qdtest::GlCanvas canvas(kW, kH);
  if (!canvas.ok()) GTEST_SKIP() << canvas.why();
  gfx::gpuInit(canvas.renderer());
  gfx::gpuSetScale(1);
  Fixture f;
  f.map.runs.clear();
  const auto ramp = [](double x, double y) {
    const auto c = static_cast<std::uint32_t>(std::lround(90 + 0.25 * x + 0.1 * y));
    return 0xFF000000u | c << 16 | (c - 20) << 8 | (c - 40);
  };
  for (int ty = 0; ty < 2; ++ty)
    for (int tx = 0; tx < 2; ++tx) {
      const int x0 = tx * kLightTile, y0 = ty * kLightTile, x1 = x0 + kLightTile,
                y1 = y0 + kLightTile;
      f.map.smoothTiles.push_back({SDL_Rect{x0, y0, kLightTile, kLightTile},
                                   {ramp(x0, y0), ramp(x1, y0), ramp(x0, y1), ramp(x1, y1)}});
    }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double d = std::hypot(x + 0.5 + 250, y + 0.5 + 200) - 320;
      const auto k = static_cast<std::uint32_t>(x + y == 0 ? 255 : std::lround(250 - 0.2 * d));
      f.factor[static_cast<std::size_t>(y) * kW + x] = 0xFF000000u | k << 16 | k << 8 | k;
    }
  f.keep[3] = 1;
  gfx::foldVignette(&f.map, f.fold());
  EXPECT_EQ(f.folded, (std::vector<std::uint8_t>{0, 1, 1, 0}));
  canvas.clear(255, 255, 255);
  SDL_Texture* unused = SDL_CreateTexture(canvas.renderer(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STATIC, 1, 1);
  gfx::gpuLightMapMultiply(unused, f.map, 0);
  const std::vector<std::uint32_t> got = qdtest::readPixels(canvas.renderer(), kW, kH);
  int worst = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kW + x;
      const int t = (y / kLightTile) * 2 + x / kLightTile;
      const std::uint32_t want =
          f.folded[t] ? times(ramp(x + 0.5, y + 0.5), f.factor[i]) : ramp(x + 0.5, y + 0.5);
      worst = std::max(worst, qdtest::channelDiff(got[i], want));
    }
  EXPECT_LE(worst, 3);

  Fixture steep;
  steep.map.runs.clear();
  for (gfx::LightPixels::SmoothTile t : f.map.smoothTiles) {
    for (int c = 0; c < 4; ++c) {
      const int x = t.at.x + (c & 1) * t.at.w, y = t.at.y + (c >> 1) * t.at.h;
      const auto v = static_cast<std::uint32_t>(30 + x + y / 2);
      t.corner[c] = 0xFF000000u | v * 0x010101u;
    }
    steep.map.smoothTiles.push_back(t);
  }
  for (std::size_t i = 0; i < steep.factor.size(); ++i) {
    const int x = static_cast<int>(i % kW), y = static_cast<int>(i / kW);
    const auto k = static_cast<std::uint32_t>(x + y == 0 ? 255 : 250 - x - y / 2);
    steep.factor[i] = 0xFF000000u | k << 16 | k << 8 | k;
  }
  gfx::foldVignette(&steep.map, steep.fold());
  EXPECT_EQ(steep.folded, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  SDL_DestroyTexture(unused);
  gfx::gpuShutdown();
}

TEST(LightFold, TheFactorIsWhiteLessTheVignettesAlphaWithItsDarkTiles) {
  // A premultiplied black vignette: clear but for one pixel in the last tile.
  const int w = kLightTile + 3, h = 5;
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h, 0);
  argb[static_cast<std::size_t>(2) * w + kLightTile + 1] = 0x60000000u;
  std::vector<std::uint32_t> factor;
  std::vector<std::uint8_t> dark;
  gfx::vignetteFactor(reinterpret_cast<const unsigned char*>(argb.data()), w * 4, w, h, &factor,
                      &dark);
  ASSERT_EQ(factor.size(), argb.size());
  EXPECT_EQ(factor[0], 0xFFFFFFFFu);
  EXPECT_EQ(factor[static_cast<std::size_t>(2) * w + kLightTile + 1], 0xFF9F9F9Fu);
  EXPECT_EQ(dark, (std::vector<std::uint8_t>{0, 1}));
}

}  // namespace
