// Cached overlay pictures: the composite matches painting straight onto the overlay at any pixel
// phase and device scale, and the picture is painted again only when its key, area or transform
// changes.
#include "gfx/cached_layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// A soft-edged disc and a thin line: anti-aliased edges show any shift or resampling.
void paintMarks(cairo_t* cr, const void*) {
  // The coordinates are fractional so that the edges fall between pixels. All marks stay within
  // the area 2, 2, 38, 26 that the tests pass, so caching cuts nothing off.
  cairo_set_source_rgba(cr, 0.9, 0.4, 0.1, 0.7);
  // 6.3 is just over a full turn, so the circle closes.
  cairo_arc(cr, 20.3, 14.6, 9.2, 0, 6.3);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.2, 0.8, 1, 0.9);
  cairo_set_line_width(cr, 1.3);
  cairo_move_to(cr, 4.1, 3.7);
  cairo_line_to(cr, 37.6, 25.2);
  cairo_stroke(cr);
}

// Stands in for the overlay and owns both the surface and its context. Pass it by reference only:
// a copy would destroy both a second time.
struct Shot {
  cairo_surface_t* s;
  cairo_t* cr;
  Shot(double deviceScale, double tx, double ty) {
    // The size is in device pixels; at device scale 2 only 60 x 45 units remain, which still hold
    // the shifted marks.
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 90);
    cairo_surface_set_device_scale(s, deviceScale, deviceScale);
    cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.3);  // something to composite over
    cairo_paint(cr);
    cairo_translate(cr, tx, ty);
  }
  ~Shot() {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  // Returns the largest difference in any single channel byte, not a sum. Both surfaces must have
  // the same size, as the constructor ensures, since the length comes from this one.
  int maxDifference(Shot& o) {
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(s);
    cairo_surface_flush(o.s);
    const int n = cairo_image_surface_get_stride(s) * cairo_image_surface_get_height(s);
    const unsigned char* a = cairo_image_surface_get_data(s);
    const unsigned char* b = cairo_image_surface_get_data(o.s);
    int worst = 0;
    for (int i = 0; i < n; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
  }
};

TEST(CachedLayer, CompositeMatchesTheDirectPaint) {
  // Whole and fractional offsets, a scaled context and a HiDPI surface.
  const struct {
    double deviceScale, tx, ty, userScale;
  } cases[] = {{1, 0, 0, 1}, {1, 3.37, 5.81, 1}, {1, 10.5, 2.25, 1.3}, {2, 1.3, 4.7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tx);
    Shot direct(c.deviceScale, c.tx, c.ty), cached(c.deviceScale, c.tx, c.ty);
    cairo_scale(direct.cr, c.userScale, c.userScale);
    cairo_scale(cached.cr, c.userScale, c.userScale);
    paintMarks(direct.cr, nullptr);
    // A new layer for each case, so no picture from another transform can be reused.
    gfx::CachedLayer layer;
    gfx::drawCached(cached.cr, layer, 1, {2, 2, 38, 26}, paintMarks, nullptr);
    // Compositing through a separate 8-bit picture rounds once more than direct painting, hence
    // one level of leeway.
    EXPECT_LE(direct.maxDifference(cached), 1);
  }
}

TEST(CachedLayer, PaintedAgainOnlyWhenKeyAreaOrTransformChange) {
  Shot shot(1, 0.5, 0.5);
  gfx::CachedLayer layer;
  const gfx::Rect area{2, 2, 38, 26};
  for (int i = 0; i < 3; ++i) gfx::drawCached(shot.cr, layer, 7, area, paintMarks, nullptr);
  EXPECT_EQ(layer.repaints, 1);
  // From here each step changes one thing, the key, then the height, then the offset, and each
  // must add exactly one repaint.
  gfx::drawCached(shot.cr, layer, 8, area, paintMarks, nullptr);
  EXPECT_EQ(layer.repaints, 2);
  gfx::drawCached(shot.cr, layer, 8, {2, 2, 38, 27}, paintMarks, nullptr);
  EXPECT_EQ(layer.repaints, 3);
  cairo_translate(shot.cr, 0.25, 0);  // another pixel phase
  gfx::drawCached(shot.cr, layer, 8, {2, 2, 38, 27}, paintMarks, nullptr);
  EXPECT_EQ(layer.repaints, 4);
}

TEST(CachedLayer, TurnedContextPaintsDirectly) {
  Shot direct(1, 40, 10), cached(1, 40, 10);
  cairo_rotate(direct.cr, 0.4);
  cairo_rotate(cached.cr, 0.4);
  paintMarks(direct.cr, nullptr);
  gfx::CachedLayer layer;
  gfx::drawCached(cached.cr, layer, 1, {2, 2, 38, 26}, paintMarks, nullptr);
  // No picture was kept, and as the marks went straight onto the overlay the result must match
  // exactly, without the leeway of one.
  EXPECT_EQ(layer.surface, nullptr);
  EXPECT_EQ(direct.maxDifference(cached), 0);
}

}  // namespace
