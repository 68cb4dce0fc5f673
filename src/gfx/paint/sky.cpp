// Sky and sky-body painters: gradient, horizon glow, milky way, dust and stars
// (or the hazy day sky of the one thick atmosphere), and seven kinds of body.
#include "gfx/paint/sky.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"
#include "gfx/workers.h"

namespace gfx {

namespace {

using paint::addStop;
using paint::lampGlow;
using paint::setRgb;
using paint::unitDraw;

using core::kPi;

// Input of both painters here. For the sky, w and h are its own size; for a body they are the
// square's side, 5.2 disc radii. The look is held by pointer only, so it has to stay alive for as
// long as a painter may read it.
struct SkyRecord {
  double w = 0;
  double h = 0;
  const WorldLook* look = nullptr;
};

// A record without a look falls back to the default one, so the painters can use the reference
// without checking.
const WorldLook& lookOf(const WorldLook* look) {
  return look != nullptr ? *look : *worldLook(nullptr);
}

void circle(cairo_t* cr, double x, double y, double r) {
  // Starting a new path keeps cairo from joining the arc to a leftover current point with a
  // straight line.
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// An axis-aligned ellipse as a path, without touching the line width's scale.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  // Cairo stores path points already transformed, so the ellipse survives this restore and a later
  // stroke gets a pen of even width. Both radii must be non-zero, since a zero scale puts the
  // context into an error state.
  cairo_restore(cr);
}

void fillEllipse(cairo_t* cr, double x, double y, double rx, double ry, uint32_t rgb, double a) {
  ellipse(cr, x, y, rx, ry);
  setRgb(cr, rgb, a);
  cairo_fill(cr);
}

// The milky way: six soft ellipses along a band tilted by 0.42 rad, each a
// radial fall-off from its centre (cairo's version).
void milkyWay(cairo_t* cr, double w, double h, double galaxy) {
  cairo_save(cr);
  cairo_translate(cr, 0.5 * w, 0.35 * h);
  cairo_rotate(cr, -0.42);
  for (int i = 0; i < 6; ++i) {
    cairo_save(cr);
    // Each layer is a unit circle stretched to 0.9 w by 0.06 h for the first and 0.21 h for the
    // last, while the gradient centre slides from -0.25 to 0.25 along the band.
    cairo_scale(cr, 0.9 * w, (0.06 + 0.03 * i) * h);
    const double cx = 0.1 * i - 0.25;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, 0, 0, cx, 0, 1);
    addStop(g, 0, 0x6B6AA8, 0.07 * galaxy);
    addStop(g, 1, 0x6B6AA8, 0);
    cairo_set_source(cr, g);
    circle(cr, 0, 0, 1);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

// The same six ellipses computed per pixel straight into the sky's image
// surface: pixman's radial gradients under a stretched matrix cost most of
// the sky's paint time. False when the target is not an image surface.
bool milkyWayPixels(cairo_t* cr, double w, double h, double galaxy) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The loop below maps pixels to logical units by the device scale alone, so any turn, shift or
  // zoom in the matrix has to go to the cairo version instead.
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
  double dsx = 1, dsy = 1;
  cairo_surface_get_device_scale(target, &dsx, &dsy);
  // Finishes pending drawing so that the gradients already painted are in memory before the loop
  // reads them; the matching mark_dirty afterwards tells cairo that the pixels changed behind its
  // back.
  cairo_surface_flush(target);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
  const int pw = cairo_image_surface_get_width(target), ph = cairo_image_surface_get_height(target);
  // Cairo gives the stride in bytes and it may exceed the visible width, so rows are stepped by
  // this count of 32-bit pixels and not by pw.
  const int stride = cairo_image_surface_get_stride(target) / 4;
  const double a0 = std::clamp(0.07 * galaxy, 0.0, 1.0);
  // With no strength there is nothing to add. True still means handled, which keeps the caller
  // from running the slower version for an invisible band.
  if (data == nullptr || !(a0 > 0)) return true;
  const double c = std::cos(0.42), sn = std::sin(0.42);
  const double ux = 1 / (0.9 * w);
  double vy[6], cx[6];
  for (int i = 0; i < 6; ++i) {
    vy[i] = 1 / ((0.06 + 0.03 * i) * h);
    cx[i] = 0.1 * i - 0.25;
  }
  const float cr8 = 0x6B, cg8 = 0x6A, cb8 = 0xA8;
  for (int py = 0; py < ph; ++py) {
    // Samples at the pixel's centre in logical units: at a device scale of 2, row 0 lies at 0.25.
    const double dy = (py + 0.5) / dsy - 0.35 * h;
    uint32_t* row = data + size_t(py) * stride;
    for (int px = 0; px < pw; ++px) {
      const double dx = (px + 0.5) / dsx - 0.5 * w;
      // Undo the band's turn: back into its own frame.
      const double u = (c * dx - sn * dy) * ux, v = sn * dx + c * dy;
      // The last layer is the tallest, with a half-height of 0.21 h, so for h = 1000 pixels more
      // than 210 from the band's axis skip the inner loop.
      if (std::fabs(v) * vy[5] >= 1) continue;  // outside the widest ellipse
      float keep = 1, add = 0;                  // this pixel's six layers as one OVER step
      for (int i = 0; i < 6; ++i) {
        const double du = u - cx[i], dv = v * vy[i];
        const double r2 = du * du + dv * dv;
        if (r2 >= 1) continue;
        const float a = float(a0 * (1 - std::sqrt(r2)));
        // All layers have one colour, so they can be folded together before the pixel is touched.
        // Two layers of 0.05 give add = 0.05 + 0.05 * 0.95 = 0.0975 and keep = 0.95 * 0.95 =
        // 0.9025.
        add = a + add * (1 - a);
        keep *= 1 - a;
      }
      if (add <= 0) continue;
      const uint32_t p = row[px];
      const float da = float(p >> 24), dr = float((p >> 16) & 0xFF), dg = float((p >> 8) & 0xFF),
                  db = float(p & 0xFF);
      // ARGB32 holds premultiplied colour, so the band's colour times add is already in the right
      // form and the old channels only need keep. An opaque pixel stays opaque, as add and keep
      // sum to 1; the minimum catches rounding.
      const uint32_t na = std::min(255u, uint32_t(255 * add + da * keep + 0.5f));
      const uint32_t nr = std::min(255u, uint32_t(cr8 * add + dr * keep + 0.5f));
      const uint32_t ng = std::min(255u, uint32_t(cg8 * add + dg * keep + 0.5f));
      const uint32_t nb = std::min(255u, uint32_t(cb8 * add + db * keep + 0.5f));
      row[px] = (na << 24) | (nr << 16) | (ng << 8) | nb;
    }
  }
  cairo_surface_mark_dirty(target);
  return true;
}

void paintSky(cairo_t* cr, void* data) {
  const auto& rec = *static_cast<const SkyRecord*>(data);
  const WorldLook& L = lookOf(rec.look);
  const double w = rec.w, h = rec.h;
  // Written as a negated test so that NaN sizes are turned away as well as zero and negative ones.
  if (!(w > 0 && h > 0)) return;

  // This gradient has to stay opaque and cover the whole surface, because skyTexture switches
  // blending off for the result.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  addStop(g, 0, L.skyTop);
  addStop(g, 0.55, L.skyMid);
  addStop(g, 1, L.skyBottom);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);

  // Above 0.35 h the gradient extends its first stop, which is fully transparent, so the glow
  // starts there without an edge.
  g = cairo_pattern_create_linear(0, 0.35 * h, 0, h);
  addStop(g, 0, L.horizon, 0);
  addStop(g, 1, L.horizon, L.horizonAlpha);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);

  // Either a galaxy or enough stars selects the night sky. Only a look with no galaxy and stars at
  // 0.05 or less gets the haze patches.
  if (L.galaxy > 0 || L.stars > 0.05) {
    if (!milkyWayPixels(cr, w, h, L.galaxy)) milkyWay(cr, w, h, L.galaxy);
    cairo_save(cr);
    cairo_translate(cr, 0.5 * w, 0.35 * h);
    cairo_rotate(cr, -0.42);
    // A fixed seed makes each repaint place the same dust. Adding or removing a draw inside the
    // loop would move all the grains after it.
    uint32_t s = 2024;
    for (int i = 0; i < 900; ++i) {
      // The draws are named first because C++ leaves the order of evaluating call arguments open;
      // drawing inside the circle call could give different skies on different compilers.
      const double u1 = unitDraw(s), u2 = unitDraw(s), u3 = unitDraw(s);
      const double u4 = unitDraw(s), u5 = unitDraw(s), u6 = unitDraw(s);
      double a = 0.15 + 0.4 * u5;
      if (L.galaxy < 1) a *= L.galaxy;
      // Summing three draws crowds the grains towards the band's axis: with draws in 0..1 they
      // spread at most 0.135 h to either side, but evenly over 0.8 w each way along it.
      circle(cr, (u1 - 0.5) * 1.6 * w, (u2 + u3 + u4 - 1.5) * 0.09 * h, 0.35 + 0.5 * u6);
      setRgb(cr, 0xDFE4FF, a);
      cairo_fill(cr);
    }
    cairo_restore(cr);

    // One star per 2600 square logical pixels, so density stays the same at any size: 1300 x 800
    // gives 400 stars.
    const int count = int(w * h / 2600);
    s = 1977;
    cairo_set_line_width(cr, 0.7);
    for (int i = 0; i < count; ++i) {
      const double x = unitDraw(s) * w;
      const double y = unitDraw(s) * 0.95 * h;
      const double ur = unitDraw(s);
      // Cubing the draw makes large stars rare: 0.5 gives a radius of 0.56. A glow needs a draw
      // above about 0.85, and the cross further down one above about 0.93.
      const double r = 1.3 * ur * ur * ur + 0.4;
      uint32_t colour = 0xFFFFFF;
      // The second draw happens only when the first fails, so about 20% of stars are warm, 0.8 *
      // 0.3 = 24% bluish and the rest white. The number of draws per star therefore varies.
      if (unitDraw(s) < 0.2) {
        colour = 0xFFD9B0;
      } else if (unitDraw(s) < 0.3) {
        colour = 0xB8CCFF;
      }
      // Stars dim towards the horizon: full strength at the top, and a factor of 0.525 at the
      // lowest row, y = 0.95 h.
      double a = (0.35 + 0.65 * unitDraw(s)) * (1 - 0.5 * y / h);
      if (L.stars < 1) a *= L.stars;
      if (r > 1.2) lampGlow(cr, x, y, 5 * r, colour, 0.35 * a);
      circle(cr, x, y, r);
      setRgb(cr, colour, a);
      cairo_fill(cr);
      if (r > 1.45) {
        // Both arms go into one path and one stroke, so the translucent colour is not laid twice
        // where they cross.
        cairo_move_to(cr, x - 5 * r, y);
        cairo_line_to(cr, x + 5 * r, y);
        cairo_move_to(cr, x, y - 5 * r);
        cairo_line_to(cr, x, y + 5 * r);
        setRgb(cr, colour, 0.5 * a);
        cairo_stroke(cr);
      }
    }
  } else {
    uint32_t s = 77;
    for (int i = 0; i < 14; ++i) {
      const double u1 = unitDraw(s), u2 = unitDraw(s), u3 = unitDraw(s);
      const double u4 = unitDraw(s), u5 = unitDraw(s);
      cairo_save(cr);
      cairo_translate(cr, u2 * w, (0.1 + 0.8 * u1) * h);
      // Flattens a unit circle into a wide streak of haze, with half-widths of 0.3 to 0.7 w and
      // half-heights of only 0.02 to 0.06 h.
      cairo_scale(cr, (0.3 + 0.4 * u4) * w, (0.02 + 0.04 * u3) * h);
      g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
      addStop(g, 0, u5 < 0.5 ? 0xFFC070 : 0x5A2A0A, 0.12);
      addStop(g, 1, 0xFFC070, 0);
      cairo_set_source(cr, g);
      circle(cr, 0, 0, 1);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      cairo_restore(cr);
    }
  }
}

// The body's disc, lit from the upper left.
void disc(cairo_t* cr, double c, double R, uint32_t s0, uint32_t s1, uint32_t s2) {
  // The small inner circle sits about 0.53 R off centre and, with its 0.1 R radius, stays inside
  // the outer one. That is needed for the gradient to cover the whole disc.
  cairo_pattern_t* g = cairo_pattern_create_radial(c - 0.4 * R, c - 0.35 * R, 0.1 * R, c, c, R);
  addStop(g, 0, s0);
  addStop(g, 0.6, s1);
  addStop(g, 1, s2);
  cairo_set_source(cr, g);
  circle(cr, c, c, R);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Leaves its cairo_save open: the caller must call cairo_restore once the surface details are
// done, or the clip stays on.
void clipDisc(cairo_t* cr, double c, double R) {
  cairo_save(cr);
  circle(cr, c, c, R);
  cairo_clip(cr);
}

// Shades the right-hand part n of the disc's width: n = 0.5 puts the middle of the fade at c, n =
// 1 at the left edge. The second gradient darkens the rim all round. Both use cairo_paint, so this
// belongs between clipDisc and its restore, after the details it should darken.
void nightSide(cairo_t* cr, double c, double R, double n) {
  const double t = c + R - 2 * R * n;
  cairo_pattern_t* g = cairo_pattern_create_linear(t - 0.35 * R, c, t + 0.35 * R, c);
  addStop(g, 0, 0x000308, 0);
  addStop(g, 1, 0x000308, 0.93);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  g = cairo_pattern_create_radial(c - 0.25 * R, c - 0.2 * R, 0.4 * R, c, c, 1.02 * R);
  addStop(g, 0, 0x000000, 0);
  addStop(g, 1, 0x000000, 0.45);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

// Stacks wavy bands from the top of the disc until one starts below it, roughly 10 to 34 of them.
// The waves overrun the disc, so the caller clips first. The colours repeat in order and n must be
// at least 1.
void gasBands(cairo_t* cr, double c, double R, const uint32_t* colours, int n, double amp,
              uint32_t seed) {
  constexpr int kSteps = 40;  // points every 0.05 R across the disc
  uint32_t s = seed;
  double y = c - R;
  for (int i = 0; y < c + R; ++i) {
    const double bandH = (0.06 + 0.14 * unitDraw(s)) * R;
    const double p = 6.28 * unitDraw(s);
    const double A = (unitDraw(s) + 0.3) * amp * R;
    cairo_new_path(cr);
    for (int k = 0; k <= kSteps; ++k) {
      const double x = c - R + 2 * R * k / kSteps;
      cairo_line_to(cr, x, y + A * std::sin(9 * x / R + p));
    }
    y += bandH;
    for (int k = kSteps; k >= 0; --k) {
      const double x = c - R + 2 * R * k / kSteps;
      // The lower edge uses another frequency and phase than the upper one, and the next band
      // draws new ones, so bands overlap or part a little and the disc's own shading shows between
      // them.
      cairo_line_to(cr, x, y + A * std::sin(7 * x / R + 1.3 * p));
    }
    cairo_close_path(cr);
    setRgb(cr, colours[i % n], 0.55 + 0.35 * unitDraw(s));
    cairo_fill(cr);
  }
}

// Paints one half of a tilted ring system, split along its long axis, so that the body can be
// drawn between two calls: first the back (front false), then the body, then the front. The ring
// array must hold six colours.
void paintRingArc(cairo_t* cr, double c, double rx, double ry, bool front, const uint32_t* ring) {
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_rotate(cr, -0.28);
  if (front) {
    cairo_rectangle(cr, -1.1 * rx, 0, 2.2 * rx, 1.5 * ry);
  } else {
    cairo_rectangle(cr, -1.1 * rx, -1.5 * ry, 2.2 * rx, 1.5 * ry);
  }
  cairo_clip(cr);
  cairo_set_line_width(cr, 0.45 * rx / 6 * 0.9);
  for (int i = 0; i < 6; ++i) {
    const double k = 1 - 0.45 * i / 6;
    ellipse(cr, 0, 0, k * rx, k * ry);
    setRgb(cr, ring[i], 0.85);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Draws three thin, nearly upright rings, 1.9 R tall each way and 0.45 R wide. It paints them
// whole; hiding the part behind the body is left to the caller.
void paleRings(cairo_t* cr, double c, double R, const uint32_t* ring) {
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_rotate(cr, 0.12);
  cairo_set_line_width(cr, 0.025 * R);
  for (int i = 0; i < 3; ++i) {
    const double k = 1 - 0.06 * i;
    ellipse(cr, 0, 0, 0.45 * R * k, 1.9 * R * k);
    setRgb(cr, ring[i], 0.4);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// The data is the side of a square at the origin, with the disc radius at side / 2.6 so that the
// glow of 1.3 R just reaches the edges. Line width and source are left changed, so callers wrap it
// in save and restore.
void paintEarth(cairo_t* cr, void* data) {
  const double side = *static_cast<const double*>(data);
  const double c = side / 2, R = side / 2.6;
  lampGlow(cr, c, c, 1.3 * R, 0x5AA0FF, 0.35);
  cairo_pattern_t* g = cairo_pattern_create_radial(c - 0.35 * R, c - 0.35 * R, 0.1 * R, c, c, R);
  addStop(g, 0, 0x4F9BE0);
  addStop(g, 0.7, 0x1F5FA8);
  addStop(g, 1, 0x0B2A5C);
  cairo_set_source(cr, g);
  circle(cr, c, c, R);
  cairo_fill(cr);
  cairo_pattern_destroy(g);

  clipDisc(cr, c, R);
  uint32_t s = 31337;
  // Land is made of overlapping turned ellipses, about 60% green and the rest sandy; those that
  // run over the edge are cut by the clip.
  for (int i = 0; i < 22; ++i) {
    const double u1 = unitDraw(s), u2 = unitDraw(s), u3 = unitDraw(s);
    const double u4 = unitDraw(s), u5 = unitDraw(s), u6 = unitDraw(s);
    const double z = (0.08 + 0.22 * u3) * R;
    cairo_save(cr);
    cairo_translate(cr, c + (u1 - 0.5) * 1.6 * R, c + (u2 - 0.5) * 1.4 * R);
    cairo_rotate(cr, 3 * u4);
    fillEllipse(cr, 0, 0, z, (0.5 + 0.5 * u5) * z, u6 < 0.6 ? 0x5F8A45 : 0xB59A63, 0.75);
    cairo_restore(cr);
  }
  for (int i = 0; i < 16; ++i) {
    const double u1 = unitDraw(s), u2 = unitDraw(s), u3 = unitDraw(s);
    const double u4 = unitDraw(s), u5 = unitDraw(s), u6 = unitDraw(s);
    const double y0 = c + (u1 - 0.5) * 1.8 * R;
    cairo_new_path(cr);
    cairo_move_to(cr, c - R, y0);
    // Each cloud runs from one side of the disc to the other, with control points pulled up on the
    // left and down on the right to give a slight S shape.
    cairo_curve_to(cr, c - 0.3 * R, y0 - 0.2 * R * u4, c + 0.3 * R, y0 + 0.2 * R * u3, c + R,
                   y0 + (u2 - 0.5) * 0.3 * R);
    setRgb(cr, 0xFFFFFF, 0.25 + 0.35 * u5);
    cairo_set_line_width(cr, (0.03 + 0.07 * u6) * R);
    cairo_stroke(cr);
  }
  g = cairo_pattern_create_linear(c - 0.2 * R, c, c + R, c);
  addStop(g, 0, 0x000510, 0);
  addStop(g, 0.55, 0x000510, 0.75);
  addStop(g, 1, 0x000510, 0.95);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);

  // Drawn after the clip is lifted so that the outer half of the line shows too. With y down,
  // these angles run from the bottom over the left to the top, which is the lit side.
  cairo_new_path(cr);
  cairo_arc(cr, c, c, R, 0.55 * kPi, 1.45 * kPi);
  setRgb(cr, 0x9FD0FF, 0.6);
  cairo_set_line_width(cr, 0.04 * R);
  cairo_stroke(cr);
}

// The band arrays are passed to gasBands with their length written out at the call, so a change in
// size must be made there as well.
constexpr uint32_t kGasBands[7] = {0xF2E2C4, 0xC49A6A, 0xE8D4B0, 0x9A6A46,
                                   0xF6EAD2, 0xB8865A, 0xD8C09A};
constexpr uint32_t kPaleBands[3] = {0xB8EAEE, 0xA0DCE4, 0xC8F0F2};
constexpr uint32_t kPaleRing[3] = {0x9AB8C0, 0x6A8890, 0xB8D0D8};
constexpr uint32_t kBlueBands[3] = {0x4A78E8, 0x3A5ED0, 0x5A8AF0};
constexpr uint32_t kRingedBands[4] = {0xF2E2B8, 0xDCC490, 0xE8D6A8, 0xC8AC78};
// paintRingArc reads these from the outside in; the dark third entry looks like a gap between the
// lighter rings.
constexpr uint32_t kRingedRing[6] = {0xE8D8B0, 0xD0BC90, 0x2A2418, 0xC8B488, 0xB09C74, 0x8A7A5A};

// The disc radius is the side / 5.2, which leaves 2.6 R around the centre for rings, glows and
// rays. Most bodies follow one order: glow, disc, clip, details, night side, restore. The glow
// comes first so the disc covers its middle, and the night side last so it darkens the details.
void paintSkyBody(cairo_t* cr, void* data) {
  const auto& rec = *static_cast<const SkyRecord*>(data);
  const WorldLook& L = lookOf(rec.look);
  const double c = rec.w / 2, R = rec.w / 5.2;
  if (!(R > 0)) return;
  const WorldBox face{c - R, c - R, c + R, c + R};
  switch (L.skyBody) {
    case 0: {
      cairo_save(cr);
      // Moves paintEarth's own square so that its centre, 1.3 R in, falls on c.
      cairo_translate(cr, c - 1.3 * R, c - 1.3 * R);
      double side = 2.6 * R;
      paintEarth(cr, &side);
      cairo_restore(cr);
      break;
    }
    case 1:
      lampGlow(cr, c, c, 1.25 * R, 0xE8C8A0, 0.18);
      disc(cr, c, R, 0xF4E4C8, 0xD8B890, 0x8A6A4A);
      clipDisc(cr, c, R);
      gasBands(cr, c, R, kGasBands, 7, 0.025, 4242);
      fillEllipse(cr, c + 0.25 * R, c + 0.33 * R, 0.24 * R, 0.13 * R, 0xF8EEDC, 0.7);
      // Smaller than the pale ellipse just drawn at the same centre, so that one remains as a
      // light rim around the red spot.
      fillEllipse(cr, c + 0.25 * R, c + 0.33 * R, 0.18 * R, 0.09 * R, 0xC0583A, 0.9);
      paint::brushNoise(cr, face, 0.08 * R, 61, 0.08, 0xFFFFFF, 0x5A3A20, 0.2 * R, 0.15);
      nightSide(cr, c, R, L.skyBodyNight);
      cairo_restore(cr);
      break;
    case 2:
      paleRings(cr, c, R, kPaleRing);
      lampGlow(cr, c, c, 1.3 * R, 0x9AE8F0, 0.22);
      disc(cr, c, R, 0xD8F6F6, 0x9AD8E0, 0x4A8A98);
      clipDisc(cr, c, R);
      gasBands(cr, c, R, kPaleBands, 3, 0.01, 777);
      nightSide(cr, c, R, L.skyBodyNight);
      cairo_restore(cr);
      cairo_save(cr);
      // Limits the second pass of the rings to the right half, which brings them in front of the
      // disc there while their left half stays hidden behind it.
      cairo_rectangle(cr, c, 0, c, 2 * c);
      cairo_clip(cr);
      paleRings(cr, c, R, kPaleRing);
      cairo_restore(cr);
      break;
    case 3: {
      lampGlow(cr, c, c, 1.3 * R, 0x4A7AFF, 0.3);
      disc(cr, c, R, 0x7AA8FF, 0x3A64D8, 0x10206A);
      clipDisc(cr, c, R);
      gasBands(cr, c, R, kBlueBands, 3, 0.015, 911);
      fillEllipse(cr, c - 0.2 * R, c + 0.25 * R, 0.2 * R, 0.1 * R, 0x14205A, 0.85);
      uint32_t s = 5;
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(cr, 0.035 * R);
      for (int i = 0; i < 6; ++i) {
        const double u1 = unitDraw(s), u2 = unitDraw(s), u3 = unitDraw(s);
        const double x0 = c + (u2 - 0.6) * R, y0 = c + (u1 - 0.5) * 1.4 * R;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x0 + (0.2 + 0.3 * u3) * R, y0 + 0.02 * R);
        setRgb(cr, 0xFFFFFF, 0.7);
        cairo_stroke(cr);
      }
      nightSide(cr, c, R, L.skyBodyNight);
      cairo_restore(cr);
      break;
    }
    case 4:
      // The far half of the rings goes under the glow and disc; the near half follows after the
      // clip is lifted, since it reaches beyond the disc.
      paintRingArc(cr, c, 2.3 * R, 0.52 * R, false, kRingedRing);
      lampGlow(cr, c, c, 1.25 * R, 0xF0D8A0, 0.2);
      disc(cr, c, R, 0xF8ECC8, 0xE0C890, 0x8A7040);
      clipDisc(cr, c, R);
      gasBands(cr, c, R, kRingedBands, 4, 0.01, 1301);
      nightSide(cr, c, R, L.skyBodyNight);
      cairo_restore(cr);
      paintRingArc(cr, c, 2.3 * R, 0.52 * R, true, kRingedRing);
      break;
    case 5: {
      disc(cr, c, R, 0xC8C4C0, 0x908C8A, 0x403C3C);
      clipDisc(cr, c, R);
      cairo_pattern_t* g =
          cairo_pattern_create_radial(c, c - 0.95 * R, 0, c, c - 0.95 * R, 0.8 * R);
      addStop(g, 0, 0x6A3A2A, 0.85);
      addStop(g, 1, 0x6A3A2A, 0);
      cairo_set_source(cr, g);
      cairo_paint(cr);
      cairo_pattern_destroy(g);
      uint32_t s = 3;
      for (int i = 0; i < 18; ++i) {
        const double u1 = unitDraw(s), u2 = unitDraw(s), u3 = unitDraw(s);
        // The offset of 0.4 shifts the craters downwards, from -0.64 R to 0.96 R, which leaves the
        // reddish cap at the top mostly clear.
        const double x = c + (u1 - 0.5) * 1.8 * R, y = c + (u2 - 0.4) * 1.6 * R;
        const double r = (0.03 + 0.1 * u3) * R;
        circle(cr, x, y, r);
        setRgb(cr, 0x2A2828, 0.35);
        cairo_fill(cr);
        cairo_new_path(cr);
        // A light arc over the upper left quarter, just inside the dark circle, turns the flat
        // spot into a dent.
        cairo_arc(cr, x - 0.2 * r, y - 0.2 * r, 0.75 * r, kPi, 1.5 * kPi);
        setRgb(cr, 0xFFFFFF, 0.3);
        cairo_set_line_width(cr, 0.25 * r);
        cairo_stroke(cr);
      }
      paint::brushNoise(cr, face, 0.1 * R, 71, 0.1, 0xFFFFFF, 0x101010, 0.2 * R, 1.0);
      nightSide(cr, c, R, L.skyBodyNight);
      cairo_restore(cr);
      break;
    }
    case 6: {
      lampGlow(cr, c, c, 1.6 * R, 0xFFF2D0, 0.35);
      lampGlow(cr, c, c, 0.5 * R, 0xFFFFFF, 0.9);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(cr, 0.05 * R);
      for (int k = 0; k < 4; ++k) {
        const double a = 0.2 + k * kPi / 4, len = (k % 2 == 0) ? 2.2 * R : 1.0 * R;
        cairo_new_path(cr);
        cairo_move_to(cr, c - len * std::cos(a), c - len * std::sin(a));
        cairo_line_to(cr, c + len * std::cos(a), c + len * std::sin(a));
        cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, len);
        addStop(g, 0, 0xFFFFFF, 0.8);
        addStop(g, 1, 0xFFFFFF, 0);
        cairo_set_source(cr, g);
        cairo_stroke(cr);
        cairo_pattern_destroy(g);
      }
      const double rc = 0.22 * R;
      circle(cr, c - 1.6 * R, c + 1.1 * R, rc);
      setRgb(cr, 0x8A8A90);
      cairo_fill(cr);
      // The dark disc is shifted left by 0.45 rc and reaches only 0.5 rc to the right, so a grey
      // crescent is left on the side facing the star.
      circle(cr, c - 1.6 * R - 0.45 * rc, c + 1.1 * R, 0.95 * rc);
      setRgb(cr, 0x020308);
      cairo_fill(cr);
      break;
    }
    default:
      break;
  }
  if (L.skyBodyHaze > 0) {
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c);
    addStop(g, 0, L.skyMid, L.skyBodyHaze);
    addStop(g, 0.8, L.skyMid, 0.9 * L.skyBodyHaze);
    addStop(g, 1, L.skyMid, 0);
    cairo_set_source(cr, g);
    // ATOP keeps the alpha already there: the haze tints the body, its glow and rings but leaves
    // the empty corners transparent. The operator is set back afterwards for later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(g);
  }
}

}  // namespace

SDL_Texture* skyTexture(double w, double h, const WorldLook& look) {
  static const std::string kKey = "sky";
  // Must come before the lookup: the key does not name the world, so without it the sky of the
  // previous world could be returned.
  paint::followWorld(look);
  SkyRecord rec{w, h, &look};
  SDL_Texture* tex = paint::fixedSize(kKey, w, h, paintSky, rec);
  // Opaque from its first gradient on: copied without blending, which gives the same pixels
  // for less work.
  if (tex != nullptr) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  return tex;
}

SDL_Texture* skyBodyTexture(double size, const WorldLook& look) {
  static const std::string kKey = "skyBody";
  paint::followWorld(look);
  // Here size is the disc's radius, not the texture's side: 100 makes a 520 pixel square, and the
  // painter gets back 520 / 5.2 = 100.
  SkyRecord rec{5.2 * size, 5.2 * size, &look};
  return paint::fixedSize(kKey, rec.w, rec.h, paintSkyBody, rec, true);
}

void paintEarthArt(cairo_t* cr, double size) {
  cairo_save(cr);
  paintEarth(cr, &size);
  cairo_restore(cr);
}

namespace paint {

// Looks are compared by address, so one changed in place goes unnoticed, while an equal copy
// elsewhere counts as a new world. The first sky or ridge texture asked for after a change drops
// all four pictures, and later calls return at once. The remembered pointer has no lock, so calls
// belong on one thread.
void followWorld(const WorldLook& look) {
  static const WorldLook* painted = nullptr;
  if (&look == painted) return;
  painted = &look;
  static const std::string kKeys[] = {"sky", "skyBody", "ridge0", "ridge1"};
  // Also forgets a picture of the old world still being painted by a worker.
  for (const std::string& key : kKeys) gpuDropPrefix(key);
}

}  // namespace paint

}  // namespace gfx
