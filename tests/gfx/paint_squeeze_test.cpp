// A squeezed texture copied texel for pixel shows what the renderer's filtered copy of the
// painted one showed: the base's buildings and the sky body are kept that way.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"
#include "support/gfx_harness.h"

namespace {

// Thin lines across both ways and a see-through gradient: what a building's or a sky body's
// texture holds, and where a filter that samples elsewhere shows at once.
void paintLines(cairo_t* cr, void*) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 900, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.9, 0.3, 0.1, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.4, 0.9, 0.5);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0.05, 0.05, 0.1, 0.9);
  cairo_set_line_width(cr, 0.7);
  for (double x = 3.3; x < 900; x += 7.7) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 30, 900);
  }
  for (double y = 5.2; y < 900; y += 9.1) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, 900, y + 20);
  }
  cairo_stroke(cr);
}

TEST(PaintSqueezeGl, CopiedTexelForPixelItShowsTheFilteredCopyOfThePaintedSize) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the game has it
  const struct {
    double scale;
    int paintedW, paintedH;  // the painter's size, rounded up
    int shownW, shownH;      // the copy's, rounded to nearest
  } cases[] = {
      {1, 611, 41, 610, 40},        // a building a little under 610.5 x 40.5 pixels
      {1.5, 1433, 600, 1432, 599},  // a sky body's strip at 1920 x 1080
  };
  for (const auto& c : cases) {
    qdtest::GlCanvas gl(c.shownW + 8, 2 * c.shownH);
    QD_REQUIRE_GL(gl);
    gfx::gpuSetScale(c.scale);
    gfx::gpuInit(gl.renderer());
    SDL_Texture* painted = gfx::gpuTexture("painted", c.paintedW, c.paintedH, paintLines, nullptr);
    gfx::paint::Squeeze q{paintLines, nullptr, c.paintedW, c.paintedH};
    SDL_Texture* kept = gfx::gpuTexture("kept", c.shownW, c.shownH, gfx::paint::paintSqueezed, &q);
    ASSERT_NE(painted, nullptr);
    ASSERT_NE(kept, nullptr);
    const double x = 4 / c.scale, w = c.shownW / c.scale, h = c.shownH / c.scale;
    gl.clear(30, 60, 20);
    gfx::gpuFilterFor(painted, x, 0, w, h);
    gfx::gpuBlit(painted, x, 0, w, h, 1);
    gfx::gpuFilterFor(kept, x, h, w, h);
    gfx::gpuBlit(kept, x, h, w, h, 1);
    const int W = c.shownW + 8;
    const std::vector<uint32_t> px = qdtest::readPixels(gl.renderer(), W, 2 * c.shownH);
    int worst = 0;
    for (size_t i = 0; i < static_cast<size_t>(W) * c.shownH; ++i)
      worst =
          std::max(worst, qdtest::channelDiff(px[i], px[i + static_cast<size_t>(W) * c.shownH]));
    EXPECT_LE(worst, 2) << c.paintedW << "x" << c.paintedH;
    gfx::gpuShutdown();
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
}

}  // namespace
