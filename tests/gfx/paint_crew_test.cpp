// Crew sprites and the assembled astronaut: the joints where the scene turns the limbs, and an art
// function that paints only where the figure is. Sizes, repaints and the art's care of the
// caller's context are in painters_test.
#include "gfx/paint/crew.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/paint/boxes.h"
#include "gfx/sprite_probe.h"
#include "support/sprite_canvas.h"

namespace {

using qdtest::Picture;

using CrewSprites = qdtest::SpriteTest;

// The leg hangs from the hip with the boot's toe forward (+x).
TEST_F(CrewSprites, BootPointsForward) {
  const double ppu = 100;
  const Picture leg = read(gfx::astroLegTexture(ppu));
  EXPECT_GT(qdtest::atWorld(leg, gfx::kAstroLegBox, ppu, 0.12, -0.88).a, 200);
  EXPECT_EQ(qdtest::atWorld(leg, gfx::kAstroLegBox, ppu, -0.14, -0.8).a, 0);
  EXPECT_GT(qdtest::atWorld(leg, gfx::kAstroLegBox, ppu, 0, 0.02).a, 200);  // reaches the hip
}

using qdtest::CairoCanvas;

// Feet at the origin, s = 100: the figure stands in x -46..46, y -200..+10
// (legs turned a few degrees reach a little below the feet); nothing else is painted.
TEST(AstronautArt, PaintsOnlyTheFigure) {
  CairoCanvas c(300, 300);
  cairo_translate(c.cr, 150, 250);
  gfx::paintAstronautArt(c.cr, 100, 0, 0);
  int inside = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      const bool figure = x >= 150 - 46 && x < 150 + 46 && y >= 250 - 200 && y < 250 + 10;
      if (figure) {
        inside += c.alpha(x, y) > 0;
      } else {
        ASSERT_EQ(c.alpha(x, y), 0) << x - 150 << "," << y - 250;
      }
    }
  }
  EXPECT_GT(inside, 3000);
}

// The arms turn about the shoulder at (4, -147) px, clockwise on screen for
// positive angles: at 90 degrees the glove (0.6 below the shoulder at rest)
// comes out 60 px to the left.
TEST(AstronautArt, ArmsTurnAboutTheShoulder) {
  const int ox = 150, oy = 250;
  CairoCanvas down(300, 300), left(300, 300);
  cairo_translate(down.cr, ox, oy);
  cairo_translate(left.cr, ox, oy);
  gfx::paintAstronautArt(down.cr, 100, 0, 0);
  gfx::paintAstronautArt(left.cr, 100, 90, 90);
  const int gx = ox + 4, gy = oy - 147;
  EXPECT_EQ(down.rgb(gx, gy + 60), 0x3A3F4Au);  // glove hangs straight down
  EXPECT_EQ(left.alpha(gx - 60, gy), 255);
  EXPECT_EQ(left.rgb(gx - 60, gy), 0x3A3F4Au);
  EXPECT_EQ(down.alpha(gx - 60, gy), 0);
  // The hip at (0, -90): the legs start there whatever the arms do.
  EXPECT_EQ(left.alpha(ox, oy - 80), 255);
  EXPECT_EQ(left.alpha(ox - 20, oy - 40), 0);
}

}  // namespace
