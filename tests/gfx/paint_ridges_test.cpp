// Ridges: the height function's ranges and period, seamless strip edges for every world, the index
// rule, and the minimum texture. Keys, sizes and repaints are in painters_test.
#include "gfx/paint/ridges.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/gpu.h"
#include "gfx/paint_probe.h"
#include "gfx/worldlook.h"

namespace {

using gfx::paint::kRidgeWidth;
using gfx::paint::ridgeHeight;
using qdtest::Picture;

const char* const kWorldKeys[] = {"moon",   "callisto", "europa", "titania", "ganymede",
                                  "triton", "titan",    "pluto",  "eris",    "io"};

double totalWeight(double exponent) {
  double w = 0;
  for (int j = 1; j <= 9; ++j) w += std::pow(j, exponent);
  return w;
}

TEST(RidgeHeight, RangesPerStyle) {
  const double smoothW = totalWeight(-1.6), ridgedW = totalWeight(-1.15);
  for (const char* key : kWorldKeys) {
    const gfx::WorldLook& look = *gfx::worldLook(key);
    using core::World;
    const bool smooth =
        look.world == World::Europa || look.world == World::Titan || look.world == World::Eris;
    for (int i = 0; i < 2; ++i) {
      double lo = 1, hi = 0;
      for (double x = 0; x < kRidgeWidth; x += 0.5) {
        const double v = ridgeHeight(i, x, look);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      if (smooth) {
        EXPECT_GE(lo, 0.15) << key << i;
        EXPECT_LE(hi, 0.15 + 0.55 * (smoothW - 0.4) / smoothW + 1e-12) << key << i;
      } else if (look.world != World::Io) {
        EXPECT_GE(lo, 0) << key << i;
        EXPECT_LE(hi, (ridgedW - 0.4) / ridgedW + 1e-12) << key << i;
      } else {
        // Two cones per strip rise above the ridged base, near 0.6 at the rim
        // of their summit dip.
        EXPECT_GT(hi, 0.5) << i;
        EXPECT_LE(hi, 0.62);
      }
      EXPECT_GT(hi - lo, 0.15) << key << i;  // a real silhouette, not a flat band
    }
  }
}

TEST(RidgeHeight, EveryRidgeRepeatsAtTheStripWidth) {
  for (const char* key : kWorldKeys) {
    const gfx::WorldLook& look = *gfx::worldLook(key);
    for (int i = 0; i < 2; ++i) {
      for (double x : {0.0, 1.0, 333.3, 1500.0, 2047.0}) {
        EXPECT_NEAR(ridgeHeight(i, x, look), ridgeHeight(i, x + kRidgeWidth, look), 1e-9)
            << key << " ridge " << i << " x " << x;
      }
    }
  }
}

TEST(RidgeHeight, SeedUsesTheWholeKeyAndAnyNonZeroIndexIsTheNearRidge) {
  const gfx::WorldLook& titan = *gfx::worldLook("titan");
  gfx::WorldLook renamed = titan;
  renamed.name = "titania";
  double diff = 0;
  for (double x = 0; x < kRidgeWidth; x += 16) {
    diff = std::max(diff, std::fabs(ridgeHeight(0, x, titan) - ridgeHeight(0, x, renamed)));
    EXPECT_EQ(ridgeHeight(7, x, titan), ridgeHeight(1, x, titan));
  }
  EXPECT_GT(diff, 0.01);
}

class Ridges : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
  }
  void TearDown() override { gfx::gpuShutdown(); }
  qdtest::SoftCanvas canvas{2048, 160};
};

// Top row of the silhouette in column x (the first row with any cover).
int crest(const Picture& p, int x) {
  for (int y = 0; y < p.h; ++y) {
    if (p.at(x, y).a > 127) return y;
  }
  return p.h;
}

TEST_F(Ridges, StripEdgesJoinForEveryWorld) {
  for (const char* key : kWorldKeys) {
    const gfx::WorldLook& look = *gfx::worldLook(key);
    for (int i = 0; i < 2; ++i) {
      const Picture p = qdtest::readBack(canvas, gfx::ridgeTexture(i, 160, look));
      ASSERT_EQ(p.w, 2048);
      ASSERT_EQ(p.h, 160);
      // Across the join the crest moves no more than between neighbouring
      // columns elsewhere, and the columns' colours match like neighbours do.
      int steepest = 0;
      for (int x = 1; x < p.w; ++x)
        steepest = std::max(steepest, std::abs(crest(p, x) - crest(p, x - 1)));
      EXPECT_LE(std::abs(crest(p, 0) - crest(p, p.w - 1)), std::max(steepest, 1) + 0)
          << key << " ridge " << i;
      EXPECT_LE(std::abs(crest(p, 0) - crest(p, p.w - 1)), 3) << key << " ridge " << i;
      for (int y = crest(p, 0) + 3; y < p.h; y += 7) {
        const qdtest::Rgba a = p.at(p.w - 1, y), b = p.at(0, y);
        EXPECT_TRUE(qdtest::near(a, b, 12)) << key << " ridge " << i << " row " << y << a << b;
      }
    }
  }
}

TEST_F(Ridges, AnyNonZeroIndexIsTheNearRidge) {
  const gfx::WorldLook& moon = *gfx::worldLook("moon");
  const Picture near1 = qdtest::readBack(canvas, gfx::ridgeTexture(1, 100, moon));
  gfx::gpuDrop("ridge1");
  // Any non-zero index is the near ridge, painted with the near ridge's colours.
  const Picture near7 = qdtest::readBack(canvas, gfx::ridgeTexture(7, 100, moon));
  EXPECT_EQ(near7, near1);
  EXPECT_TRUE(gfx::gpuHas("ridge1", 2048, 100));
  EXPECT_FALSE(gfx::gpuHas("ridge0", 2048, 100));
  EXPECT_EQ(qdtest::readBack(canvas, gfx::ridgeTexture(-3, 100, moon)), near1);
  const Picture far = qdtest::readBack(canvas, gfx::ridgeTexture(0, 100, moon));
  EXPECT_NE(far, near1);
  // The foot of a strip is the ridge's bottom colour.
  const qdtest::Rgba foot = far.at(700, 99);
  EXPECT_NEAR(foot.r, int((moon.ridgeBottom[0] >> 16) & 0xFF), 4);
  EXPECT_NEAR(foot.b, int(moon.ridgeBottom[0] & 0xFF), 4);
  EXPECT_EQ(foot.a, 255);
}

TEST_F(Ridges, ZeroHeightIsTheMinimumTexture) {
  gfx::gpuSetScale(1.5);
  SDL_Texture* t = gfx::ridgeTexture(0, 0, *gfx::worldLook("io"));
  ASSERT_NE(t, nullptr);
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 3072);
  EXPECT_EQ(h, 1);
}

}  // namespace
