// The beam mask: a white premultiplied strip, clear at its long edges and
// brightest along the middle.
#include "gfx/paint/beam.h"

#include <gtest/gtest.h>

#include "gfx/gpu.h"
#include "gfx/paint_probe.h"

namespace {

class Beam : public ::testing::Test {
 protected:
  void SetUp() override { gfx::gpuInit(canvas.renderer()); }
  void TearDown() override {
    gfx::gpuShutdown();
    gfx::gpuSetScale(1);
  }
  qdtest::SoftCanvas canvas{512, 64};
};

TEST_F(Beam, WhiteMaskWithBrightCore) {
  gfx::gpuSetScale(1);
  SDL_Texture* t = gfx::beamTexture();
  ASSERT_NE(t, nullptr);
  const qdtest::Picture p = qdtest::readBack(canvas, t);
  ASSERT_EQ(p.w, 256);
  ASSERT_EQ(p.h, 32);
  for (int y = 0; y < p.h; ++y) {
    for (int x : {0, 100, 255}) {
      const qdtest::Rgba c = p.at(x, y);
      ASSERT_TRUE(c.r == c.a && c.g == c.a && c.b == c.a) << x << "," << y << " " << c;
      ASSERT_EQ(c, p.at(0, y));  // the same along the whole length
    }
  }
  EXPECT_LE(p.at(10, 0).a, 8);
  EXPECT_LE(p.at(10, 31).a, 8);
  EXPECT_GE(p.at(10, 15).a, 230);
  EXPECT_GE(p.at(10, 16).a, 230);
  EXPECT_NEAR(p.at(10, 4).a, 33, 3);  // 0.35 x (4.5 / 32) / 0.38 of full
  EXPECT_EQ(gfx::beamTexture(), t);   // cached
}

TEST_F(Beam, FollowsTheDeviceScale) {
  gfx::gpuSetScale(1.5);
  const qdtest::Picture p = qdtest::readBack(canvas, gfx::beamTexture());
  EXPECT_EQ(p.w, 384);
  EXPECT_EQ(p.h, 48);
  EXPECT_GE(p.at(5, 24).a, 230);
  EXPECT_LE(p.at(5, 0).a, 8);
}

}  // namespace
