// Upgrade part sprites: the beacon's one entry, parts outside the seven, the level thresholds that
// change a part's look, the foot pad's formula, and every part kept inside its box. Keys per part
// and level, each part's own picture and repaints are in painters_test.
#include <gtest/gtest.h>

#include "gfx/gpu.h"
#include "gfx/paint/boxes.h"
#include "gfx/paint/parts.h"
#include "support/gfx_harness.h"
#include "support/sprite_canvas.h"

namespace {

using gfx::ShipPart;
using qdtest::Rgba;
using qdtest::SpriteCanvas;

// One pixel is 0.01 world units at this scale, so the tolerances of 0.015 to 0.03 below allow one
// and a half to three pixels.
constexpr double kPpu = 100;

// The two tests that call leaks() pass a margin, so that there are pixels beyond the box in which
// stray paint can show.
SpriteCanvas partAt(gfx::Painter p, int level, const gfx::WorldBox& box = gfx::kShipPartsBox,
                    int margin = 0) {
  return SpriteCanvas(p, {box, kPpu, level}, margin);
}

// Number of separate runs of painted pixels along the column at world x between two heights.
int runsDown(const SpriteCanvas& c, double x, double yTop, double yBottom, int minAlpha = 128) {
  // World y points up while rows count down, so yTop must be the larger height or the loop never
  // runs. Both end rows are included, and a run already under way at yTop counts as one.
  int runs = 0;
  bool in = false;
  for (int y = c.pxY(yTop); y <= c.pxY(yBottom); ++y) {
    const bool on = c.px(c.pxX(x), y).a >= minAlpha;
    if (on && !in) ++runs;
    in = on;
  }
  return runs;
}

// Extent in world units of painted pixels along a row or column.
double widthAlong(const SpriteCanvas& c, double y) {
  // Painted pixels are summed, not the span between the outermost ones, so a gap would shorten the
  // result: 92 solid pixels give 0.92. Dividing by kPpu holds only for canvases made at that
  // scale.
  int n = 0;
  for (int x = 0; x < c.width(); ++x) n += c.px(x, c.pxY(y)).a >= 128;
  return n / kPpu;
}
double heightAlong(const SpriteCanvas& c, double x) {
  int n = 0;
  for (int y = 0; y < c.height(); ++y) n += c.px(c.pxX(x), y).a >= 128;
  return n / kPpu;
}

class PartGetters : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::gpuInit(canvas_.renderer());
    gfx::gpuSetScale(1);
  }
  // The cache is shut down here, while canvas_ and its renderer still exist; members are destroyed
  // only after TearDown.
  void TearDown() override { gfx::gpuShutdown(); }
  qdtest::SoftCanvas canvas_{160, 120};
};

TEST_F(PartGetters, TheBeaconIsOneEntryWhateverTheLevel) {
  SDL_Texture* first = gfx::shipPartTexture(ShipPart::Beacon, 0, 20);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(gfx::shipPartTexture(ShipPart::Beacon, 3, 20), first);
  EXPECT_EQ(gfx::shipPartTexture(ShipPart::Beacon, 9, 20), first);
  EXPECT_TRUE(gfx::gpuHas("partBeacon", 92, 66));
  // Level 3 was requested above, so a key carrying the level would have left this entry.
  EXPECT_FALSE(gfx::gpuHas("partBeacon3", 92, 66));
}

TEST_F(PartGetters, APartOutsideTheSevenGivesNullAndPaintsNothing) {
  // -1 and 7 lie just outside the valid range 0..6.
  for (int bad : {-1, 7, 100}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(gfx::shipPartTexture(static_cast<ShipPart>(bad), 1, 20), nullptr);
    EXPECT_FALSE(gfx::gpuHas("partFoot1", 22, 8));
  }
}

TEST(PartSprites, JetsGainASecondPodExactlyAtLevel3) {
  // Levels 2 and 3 stand on either side of the threshold, and 0 and 4 show that the count holds
  // beyond it.
  for (auto [level, pods] : {std::pair{0, 1}, {2, 1}, {3, 2}, {4, 2}}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(runsDown(partAt(gfx::paintJetPod, level), 1.78, 0.6, -0.3), pods);
  }
}

TEST(PartSprites, TheTankGrowsExactlyAboveLevel2) {
  // The step from 0.44 to 0.6 is over five times the tolerance, so one height cannot pass at both
  // levels 2 and 3.
  for (auto [level, height] : {std::pair{1, 0.44}, {2, 0.44}, {3, 0.6}, {4, 0.6}}) {
    SCOPED_TRACE(level);
    EXPECT_NEAR(heightAlong(partAt(gfx::paintSaddleTank, level), 1.6), height, 0.03);
  }
}

TEST(PartSprites, EmittersCapAtFour) {
  // A negative level paints the same bytes as level 0.
  EXPECT_EQ(partAt(gfx::paintEmitters, 0).bytes(),
            SpriteCanvas(gfx::paintEmitters, {gfx::kShipPartsBox, kPpu, -2}).bytes());
  // With minAlpha 1 even a faint antialiased pixel would count, so this column must be fully
  // clear.
  EXPECT_EQ(runsDown(partAt(gfx::paintEmitters, 0), 0.55, 1.8, 1.4, 1), 0);
  EXPECT_EQ(runsDown(partAt(gfx::paintEmitters, 1), 0.55, 1.8, 1.4), 0);
  EXPECT_EQ(runsDown(partAt(gfx::paintEmitters, 2), 0.55, 1.8, 1.4), 1);
  EXPECT_EQ(runsDown(partAt(gfx::paintEmitters, 3), 1.05, 1.4, 0.9), 0);
  EXPECT_EQ(runsDown(partAt(gfx::paintEmitters, 4), 1.05, 1.4, 0.9), 1);
  EXPECT_EQ(partAt(gfx::paintEmitters, 5).bytes(), partAt(gfx::paintEmitters, 4).bytes());
  // Without this, the equality above would also hold if the parts stopped changing at level 3.
  EXPECT_NE(partAt(gfx::paintEmitters, 4).bytes(), partAt(gfx::paintEmitters, 3).bytes());
}

TEST(PartSprites, OneFloodlightLensPerLevel) {
  auto lens = [](const Rgba& c) { return c.a > 240 && c.r > 240 && c.g > 230 && c.b > 180; };
  for (int level : {0, 1, 3}) {
    SCOPED_TRACE(level);
    const SpriteCanvas c = partAt(gfx::paintFloodlights, level);
    int lenses = 0;
    bool in = false;
    // The scan starts at the centre line, so only lenses on the right half are counted.
    for (int x = c.pxX(0); x < c.width(); ++x) {
      const bool on = lens(c.px(x, c.pxY(-0.7)));
      if (on && !in) ++lenses;
      in = on;
    }
    EXPECT_EQ(lenses, level);
  }
}

TEST(PartSprites, BellGrowsWithLevelAndStaysInTheBox) {
  // The bottom drops 0.03 per level: 1.12 + 3 x 0.03 = 1.21 and 1.12 + 5 x 0.03 = 1.27.
  for (auto [level, bottom] : {std::pair{0, -1.12}, {3, -1.21}, {5, -1.27}}) {
    SCOPED_TRACE(level);
    const SpriteCanvas c = partAt(gfx::paintNozzleBell, level);
    int y = c.height() - 1;
    while (y > 0 && c.px(c.pxX(0), y).a < 128) --y;
    // The tolerance is half a level's step, so a bell one level off fails.
    EXPECT_NEAR(c.worldY(y), bottom, 0.015);
  }
}

TEST(PartSprites, FootPadFollowsItsFormula) {
  // Half-width 0.28 + 0.06 n and n + 2 spring strokes: at level 3, 0.92 wide with five strokes, the
  // highest ending below the box top.
  for (auto [level, width, strokes] : {std::tuple{0, 0.56, 2}, {1, 0.68, 3}, {3, 0.92, 5}}) {
    SCOPED_TRACE(level);
    const SpriteCanvas c = partAt(gfx::paintFootPad, level, gfx::kFootPadBox, 8);
    EXPECT_NEAR(widthAlong(c, -0.01), width, 0.02);
    // The scan stops at 0.045, above the row at -0.01 where the pad's width is measured.
    EXPECT_EQ(runsDown(c, 0, 0.32, 0.045), strokes);
    EXPECT_EQ(c.leaks(), 0);
  }
  const SpriteCanvas three = partAt(gfx::paintFootPad, 3, gfx::kFootPadBox);
  int top = 0;
  while (three.px(three.pxX(0.06), top).a < 128) ++top;
  EXPECT_NEAR(three.worldY(top), 0.3, 0.015);
  EXPECT_LT(three.worldY(top), gfx::kFootPadBox.y1);
}

TEST(PartSprites, EveryPartStaysInsideItsBox) {
  // The foot pad is left out because it has its own box and is checked for leaks in the test
  // above.
  const gfx::Painter parts[] = {gfx::paintSaddleTank, gfx::paintJetPod,      gfx::paintNozzleBell,
                                gfx::paintEmitters,   gfx::paintFloodlights, gfx::paintBeacon};
  for (gfx::Painter p : parts)
    for (int level = 0; level <= 5; ++level) {
      SCOPED_TRACE(level);
      const SpriteCanvas c = partAt(p, level, gfx::kShipPartsBox, 6);
      EXPECT_EQ(c.leaks(), 0);
    }
}

TEST(PartSprites, BeaconLensIsRed) {
  // The alpha check makes sure the colour is read from solid paint, not from a faint glow or an
  // empty pixel.
  const Rgba lens = partAt(gfx::paintBeacon, 0).at(0.39, 1.74);
  EXPECT_GT(lens.a, 240);
  EXPECT_GT(lens.r, 150);
  EXPECT_LT(lens.g, 90);
}

}  // namespace
