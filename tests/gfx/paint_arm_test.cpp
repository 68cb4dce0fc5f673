// Grabber arm sprites: the stretchable rod, the two claw entries, the finger tips of both claws.
// Sizes, keys, pictures and repaints are in painters_test.
#include <gtest/gtest.h>

#include "gfx/gpu.h"
#include "gfx/paint/arm.h"
#include "gfx/paint/boxes.h"
#include "support/gfx_harness.h"
#include "support/sprite_canvas.h"

namespace {

using qdtest::SpriteCanvas;

SpriteCanvas claw(bool shut, int margin = 0) {
  gfx::paint::PaintArgs a{gfx::kClawBox, 200};
  a.shut = shut;
  return SpriteCanvas(gfx::paintClaw, a, margin);
}

TEST(ArmGetters, TheRodAndTheTwoClawEntries) {
  qdtest::SoftCanvas canvas(64, 64);
  gfx::gpuInit(canvas.renderer());

  // The rod is one world unit long at any ppu and scale.
  gfx::gpuSetScale(1.5);
  SDL_Texture* rod = gfx::armRodTexture(37.3);
  ASSERT_NE(rod, nullptr);
  int w = 0, h = 0;
  SDL_QueryTexture(rod, nullptr, nullptr, &w, &h);
  EXPECT_EQ(h, 56);
  EXPECT_EQ(w, 9);
  gfx::gpuSetScale(1);

  SDL_Texture* open = gfx::clawTexture(false, 20);
  SDL_Texture* shut = gfx::clawTexture(true, 20);
  ASSERT_NE(open, nullptr);
  ASSERT_NE(shut, nullptr);
  EXPECT_NE(open, shut);
  // Switching back and forth is a hit on each entry, never a repaint of the other.
  EXPECT_EQ(gfx::clawTexture(false, 20), open);
  EXPECT_EQ(gfx::clawTexture(true, 20), shut);
  gfx::gpuShutdown();
}

TEST(ArmSprites, RodLooksTheSameAlongItsWholeLength) {
  const SpriteCanvas rod(gfx::paintArmRod, {gfx::kArmRodBox, 200});
  for (int y = 1; y < rod.height(); ++y)
    for (int x = 0; x < rod.width(); ++x) ASSERT_EQ(rod.px(x, y), rod.px(x, 0)) << x << "," << y;
  EXPECT_EQ(rod.at(-0.078, -0.5).a, 0);
  EXPECT_GT(rod.at(-0.02, -0.5).r, 200) << "the lit side is on the left";
}

TEST(ArmSprites, FingerTipsOfTheOpenAndShutClaw) {
  for (auto [shut, tipX] : {std::pair{false, 0.124}, std::pair{true, 0.064}}) {
    SCOPED_TRACE(shut);
    const SpriteCanvas c = claw(shut);
    // The lowest painted pixel of each finger is its tip, at y -0.52 (plus the outline).
    for (double side : {-1.0, 1.0}) {
      int bestY = -1, bestX = 0;
      for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
          if (c.px(x, y).a >= 128 && (c.worldX(x) > 0) == (side > 0) && y >= bestY) {
            if (y > bestY || std::abs(c.worldX(x)) > std::abs(c.worldX(bestX))) bestX = x;
            bestY = y;
          }
      EXPECT_NEAR(c.worldY(bestY), -0.52, 0.02);
      EXPECT_NEAR(c.worldX(bestX), side * tipX, 0.03);
    }
  }
}

TEST(ArmSprites, ClawFingersMirrorEachOther) {
  for (bool shut : {false, true}) {
    const SpriteCanvas c = claw(shut);
    int differing = 0;
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width() / 2; ++x)
        differing += std::abs(c.px(x, y).a - c.px(c.width() - 1 - x, y).a) > 24;
    EXPECT_EQ(differing, 0) << shut;
  }
}

TEST(ArmSprites, AllStayInsideTheirBoxes) {
  EXPECT_EQ(claw(false, 10).leaks(), 0);
  EXPECT_EQ(claw(true, 10).leaks(), 0);
  EXPECT_NE(claw(true).bytes(), claw(false).bytes());
  for (auto [p, box] : {std::pair{&gfx::paintArmHousing, gfx::kArmHousingBox},
                        std::pair{&gfx::paintArmRod, gfx::kArmRodBox}}) {
    EXPECT_EQ(SpriteCanvas(p, {box, 150}, 10).leaks(), 0);
  }
}

}  // namespace
