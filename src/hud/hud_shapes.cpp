// The HUD's shared shapes: panel background, zone gauge, the small icons and the XP glow.
#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "hud/hud_common.h"

namespace gfx {

namespace {

using core::kPi;

// Paints the shared HUD shapes straight onto the given cairo context and keeps nothing between
// calls. Icon proportions are fractions of the box size, so one drawing serves every scale. The
// icons restore the context's colour and line width afterwards, while panel, zoneGauge and xpGlow
// leave their last source set. clamp01 holds the gauge's positions inside its bar.
double clamp01(double v) {
  if (!(v > 0)) return 0;  // also a NaN
  return std::min(v, 1.0);
}

}  // namespace

// Both bounds are inclusive: with a limit of 5, a speed of 4 is amber, 5 is still amber and 5.1 is
// red. The sign counts, so a negative v comes out green and callers wanting speed must pass a
// magnitude.
uint32_t zoneColor(double v, double limit) {
  if (v <= 0.6 * limit) return 0x5cf08e;
  if (v <= limit) return 0xffd24a;
  return 0xff6a4a;
}

void panel(cairo_t* cr, const Rect& r, double radius) {
  roundedRectPath(cr, r, radius);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, r.y, 0, r.y + r.h);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.10, 0.12, 0.17, 0.66);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.03, 0.04, 0.06, 0.74);
  cairo_set_source(cr, g);
  // The path is preserved because the rim stroke below reuses it. That stroke is centred on the
  // edge and so reaches 0.6 beyond r.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setColor(cr, 0xaab6cc, 0.28);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// The scale is twice the limit, which puts the limit at mid-bar and the end of green at 30 %. With
// a limit of 5 and a width of 100, a value of 4 points at 40, while 12 is clamped to 100 and a
// negative value to 0.
void zoneGauge(cairo_t* cr, const Rect& r, double value, double limit) {
  const double x = r.x, y = r.y, w = r.w, h = r.h;
  const double span = 2 * limit;
  auto at = [&](double v) { return x + w * clamp01(v / span); };
  roundedRectPath(cr, r, 0.5 * h);
  setColor(cr, 0x000000, 0.45);
  cairo_fill_preserve(cr);
  // The clip trims the square zone rectangles to the rounded bar. It has to be lifted before the
  // limit mark and pointer, which stick out above the bar.
  cairo_save(cr);
  cairo_clip(cr);
  const double greenEnd = at(0.6 * limit);
  const double amberEnd = at(limit);
  fillRect(cr, {x, y, greenEnd - x, h}, 0x2fd06a, 0.55);
  fillRect(cr, {greenEnd, y, amberEnd - greenEnd, h}, 0xf2c230, 0.55);
  fillRect(cr, {amberEnd, y, x + w - amberEnd, h}, 0xe8402a, 0.55);
  cairo_restore(cr);
  cairo_new_path(cr);
  drawLine(cr, x + w / 2, y - 2, x + w / 2, y + h + 2, 1.5, 0xffffff, 0.8);
  const double px = at(value);
  cairo_move_to(cr, px, y - 0.2 * h);
  cairo_line_to(cr, px - 0.55 * h, y - 0.9 * h);
  cairo_line_to(cr, px + 0.55 * h, y - 0.9 * h);
  cairo_close_path(cr);
  setColor(cr, 0xffffff, 0.95);
  cairo_fill(cr);
  fillCircle(cr, px, y + 0.5 * h, 0.62 * h, 0xffffff, 0.95);
  strokeCircle(cr, px, y + 0.5 * h, 0.62 * h, 1.2, 0x10131a, 0.8);
}

void iconFuel(cairo_t* cr, double x, double y, double s, uint32_t colour) {
  cairo_save(cr);
  fillRoundedRect(cr, {x, y + 0.22 * s, 0.72 * s, 0.78 * s}, 0.1 * s, colour, 1);
  setColor(cr, colour, 1);
  cairo_new_path(cr);
  cairo_move_to(cr, x + 0.12 * s, y + 0.22 * s);
  cairo_line_to(cr, x + 0.12 * s, y + 0.06 * s);
  cairo_line_to(cr, x + 0.46 * s, y + 0.06 * s);
  cairo_line_to(cr, x + 0.46 * s, y + 0.22 * s);
  cairo_set_line_width(cr, 0.09 * s);
  cairo_stroke(cr);
  cairo_move_to(cr, x + 0.72 * s, y + 0.42 * s);
  cairo_line_to(cr, x + 0.95 * s, y + 0.18 * s);
  cairo_set_line_width(cr, 0.12 * s);
  cairo_stroke(cr);
  drawLine(cr, x + 0.16 * s, y + 0.4 * s, x + 0.56 * s, y + 0.85 * s, 0.07 * s, 0x000000, 0.35);
  drawLine(cr, x + 0.56 * s, y + 0.4 * s, x + 0.16 * s, y + 0.85 * s, 0.07 * s, 0x000000, 0.35);
  cairo_restore(cr);
}

// Four curves run from the top middle down the right side and back up the left, mirrored about x +
// 0.5 * s. The rim is centred on the outline, so it spills 0.03 * s outside the box.
void iconShield(cairo_t* cr, double x, double y, double s, uint32_t colour) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, x + 0.5 * s, y);
  cairo_curve_to(cr, x + 0.75 * s, y + 0.12 * s, x + 0.95 * s, y + 0.12 * s, x + s, y + 0.1 * s);
  cairo_curve_to(cr, x + s, y + 0.6 * s, x + 0.8 * s, y + 0.85 * s, x + 0.5 * s, y + s);
  cairo_curve_to(cr, x + 0.2 * s, y + 0.85 * s, x, y + 0.6 * s, x, y + 0.1 * s);
  cairo_curve_to(cr, x + 0.05 * s, y + 0.12 * s, x + 0.25 * s, y + 0.12 * s, x + 0.5 * s, y);
  cairo_close_path(cr);
  setColor(cr, colour, 1);
  cairo_fill_preserve(cr);
  setColor(cr, 0xffffff, 0.6);
  cairo_set_line_width(cr, 0.06 * s);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void iconPerson(cairo_t* cr, double cx, double cy, double s, uint32_t colour, bool filled) {
  cairo_save(cr);
  setColor(cr, colour, filled ? 1.0 : 0.55);
  // Starting a sub-path keeps cairo from joining the head to an earlier point with a line. It does
  // not clear a pending path, which would be painted along with the icon.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy - 0.28 * s, 0.17 * s, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_move_to(cr, cx - 0.3 * s, cy + 0.42 * s);
  cairo_curve_to(cr, cx - 0.3 * s, cy - 0.05 * s, cx + 0.3 * s, cy - 0.05 * s, cx + 0.3 * s,
                 cy + 0.42 * s);
  cairo_close_path(cr);
  if (filled) {
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, 0.08 * s);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Both stops share one green and only the opacity falls, so halfway out the glow has half of
// alpha. The gradient ends at the disc's own radius, leaving no visible edge.
void xpGlow(cairo_t* cr, double cx, double cy, double r, double alpha) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.42, 1.0, 0.6, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.42, 1.0, 0.6, 0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

}  // namespace gfx
