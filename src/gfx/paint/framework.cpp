// The painters' shared size rule, prologue, art form and painting routines.
#include "gfx/paint/framework.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/angles.h"

namespace gfx::paint {

namespace {

using core::kPi;

// Beyond any texture a renderer accepts; keeps the int conversion defined.
constexpr double kMaxPixels = 1 << 20;

// Fills the rectangle in layers: base colour, slanted stripes, then a gradient that darkens the y0
// side and lightens the y1 side. The clip cuts the stripes and both paints to the rectangle, and
// the save and restore pair keeps clip and source from leaking to the caller.
void band(cairo_t* cr, double x0, double y0, double x1, double y1, double period, uint32_t base,
          uint32_t stripes, double shadeAlpha, double lightAlpha) {
  cairo_save(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  setRgb(cr, base);
  cairo_paint(cr);
  const double b = y1 - y0;
  // A period of zero would never advance the loop below, so it leaves the band plain.
  if (period > 0) {
    cairo_new_path(cr);
    // A stripe is half a period wide and moves sideways by the band's height b on its way from y0
    // to y1, which makes it lean at 45 degrees. With y0 = 0, y1 = 1 and period 2, the stripe at x
    // runs from x..x+1 at the one edge to x+1..x+2 at the other. Starting 2b before x0 keeps the
    // left corner covered despite the lean.
    for (double x = x0 - 2 * b; x < x1 + b; x += period) {
      cairo_move_to(cr, x, y0);
      cairo_line_to(cr, x + 0.5 * period, y0);
      cairo_line_to(cr, x + 0.5 * period + b, y1);
      cairo_line_to(cr, x + b, y1);
      cairo_close_path(cr);
    }
    setRgb(cr, stripes, 0.92);
    cairo_fill(cr);
  }
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(shade, 0, 0x000000, shadeAlpha);
  addStop(shade, 0.6, 0x000000, 0);
  addStop(shade, 1, 0xFFFFFF, lightAlpha);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  // The context holds its own reference to the source pattern, so the local one can be dropped
  // here.
  cairo_pattern_destroy(shade);
  cairo_restore(cr);
}

}  // namespace

int pixelsFor(double v) {
  if (!(v > 1)) return 1;  // also NaN
  if (v > kMaxPixels) return int(kMaxPixels);
  const double c = std::ceil(v - 1e-9);
  return c < 1 ? 1 : int(c);
}

PixelSize spritePixels(const WorldBox& box, double ppu, double scale) {
  return PixelSize{pixelsFor(box.width() * ppu * scale), pixelsFor(box.height() * ppu * scale)};
}

PixelSize fixedPixels(double w, double h, double scale) {
  return PixelSize{pixelsFor(w * scale), pixelsFor(h * scale)};
}

// Rounds to the nearest pixel where pixelsFor rounds up, so a side of 10.4 gives 10 here and 11
// there. The cap is applied before lround so that a huge value still fits an int.
PixelSize shownPixels(double w, double h, double scale) {
  const auto side = [](double v) {
    if (!(v >= 1.5)) return 1;  // also NaN
    return static_cast<int>(std::lround(std::min(v, kMaxPixels)));
  };
  return PixelSize{side(w * scale), side(h * scale)};
}

// Runs the wrapped painter on a scratch surface of q.w by q.h pixels, then resamples that into the
// target of cr. It has the signature of a painter itself, and squeeze must point to a Squeeze.
void paintSqueezed(cairo_t* cr, void* squeeze) {
  const Squeeze& q = *static_cast<const Squeeze*>(squeeze);
  cairo_surface_t* target = cairo_get_target(cr);
  // Pending drawing has to reach the pixels before they are accessed directly;
  // cairo_surface_mark_dirty at the end is the other half of that contract.
  cairo_surface_flush(target);
  unsigned char* to = cairo_image_surface_get_data(target);
  const int W = cairo_image_surface_get_width(target);
  const int H = cairo_image_surface_get_height(target);
  const int toStride = cairo_image_surface_get_stride(target);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(target, &sx, &sy);
  cairo_surface_t* painted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, q.w, q.h);
  if (to == nullptr || W < 1 || H < 1 || cairo_surface_status(painted) != CAIRO_STATUS_SUCCESS) {
    // Not an image target, or no room for the painted size: painted as it is, cut to the target.
    cairo_surface_destroy(painted);
    q.painter(cr, q.data);
    return;
  }
  // With the same device scale as the target, the painter works in the same logical units and its
  // art keeps its size in pixels.
  cairo_surface_set_device_scale(painted, sx, sy);
  cairo_t* c = cairo_create(painted);
  q.painter(c, q.data);
  cairo_destroy(c);
  cairo_surface_flush(painted);
  const unsigned char* from = cairo_image_surface_get_data(painted);
  const int fromStride = cairo_image_surface_get_stride(painted);
  // Each target pixel's centre mapped into the painted pixels and filtered between the four
  // nearest, the edge ones repeated: a renderer's linear filter, on the premultiplied bytes it
  // would have held.
  struct Tap {
    int i0, i1;
    float f;
  };
  // Builds the filter positions for one axis, so the pixel loop does no mapping of its own.
  // Shrinking 4 painted pixels to 2 gives u = 0.5 and 2.5, hence the pairs 0,1 and 2,3 with f =
  // 0.5. Stretching 3 to 4 gives u = -0.125 for the first pixel, where both indices clamp to 0 and
  // the edge pixel is repeated.
  const auto taps = [](int n, int painted) {
    std::vector<Tap> t(static_cast<size_t>(n));
    const double k = static_cast<double>(painted) / n;
    for (int i = 0; i < n; ++i) {
      const double u = (i + 0.5) * k - 0.5;
      const int u0 = static_cast<int>(std::floor(u));
      t[static_cast<size_t>(i)] =
          Tap{std::clamp(u0, 0, painted - 1), std::clamp(u0 + 1, 0, painted - 1),
              static_cast<float>(u - u0)};
    }
    return t;
  };
  const std::vector<Tap> across = taps(W, q.w), down = taps(H, q.h);
  for (int y = 0; y < H; ++y) {
    const Tap& r = down[static_cast<size_t>(y)];
    const unsigned char* a = from + static_cast<size_t>(r.i0) * fromStride;
    const unsigned char* b = from + static_cast<size_t>(r.i1) * fromStride;
    unsigned char* out = to + static_cast<size_t>(y) * toStride;
    for (int x = 0; x < W; ++x) {
      const Tap& t = across[static_cast<size_t>(x)];
      // Both surfaces are handled as four bytes a pixel, and the channels are mixed independently
      // of their order. Blending stays within 0 to 255, so adding 0.5 rounds to nearest without
      // overflowing the byte.
      for (int k = 0; k < 4; ++k) {
        const float top = a[4 * t.i0 + k] + t.f * (a[4 * t.i1 + k] - a[4 * t.i0 + k]);
        const float bottom = b[4 * t.i0 + k] + t.f * (b[4 * t.i1 + k] - b[4 * t.i0 + k]);
        out[4 * x + k] = static_cast<unsigned char>(top + r.f * (bottom - top) + 0.5f);
      }
    }
  }
  cairo_surface_mark_dirty(target);
  cairo_surface_destroy(painted);
}

// Paints at the rounded-up sprite size but, where gpuFiltersTexels() holds, asks for a texture of
// the nearest whole size: a side of 10.4 pixels is painted at 11 and held at 10. Otherwise the two
// sizes are equal.
SDL_Texture* settledMotif(const std::string& key, const WorldBox& box, double ppu,
                          Painter painter) {
  const PixelSize painted = spritePixels(box, ppu, gpuScale());
  const PixelSize px =
      gpuFiltersTexels() ? shownPixels(box.width() * ppu, box.height() * ppu, gpuScale()) : painted;
  return paintedTexture(key, px, painted, painter, PaintArgs{box, ppu});
}

SDL_Texture* sprite(const std::string& key, PaintArgs& args, Painter painter) {
  const PixelSize px = spritePixels(args.box, args.ppu, gpuScale());
  return paintedTexture(key, px, px, painter, args);
}

SDL_Texture* motif(const std::string& key, const WorldBox& box, double ppu, Painter painter) {
  PaintArgs args{box, ppu};
  return sprite(key, args, painter);
}

// The two sides need separate keys because their pixels differ. For a negative side the box is
// mirrored and mirror is -1, which prologue turns into a flip of x; a side of zero counts as plus.
SDL_Texture* mirrored(const std::string& plusKey, const std::string& minusKey, const WorldBox& box,
                      double ppu, double side, Painter painter) {
  const bool minus = side < 0;
  PaintArgs args{minus ? mirrorBox(box, side) : box, ppu, 0, false, minus ? -1.0 : 1.0};
  return sprite(minus ? minusKey : plusKey, args, painter);
}

// Maps world coordinates with y up to a surface with y down, putting the box's top left corner at
// the origin: (x, y) lands at (ppu * (x - x0), ppu * (y1 - y)). With x0 = -1, y1 = 2 and ppu 50,
// the world origin lands at (50, 100).
void prologue(cairo_t* cr, const PaintArgs& args) {
  cairo_scale(cr, args.ppu, -args.ppu);
  cairo_translate(cr, -args.box.x0, -args.box.y1);
  // Coming last, the flip acts first on the painter's coordinates, so art drawn for the plus side
  // falls inside the already mirrored box.
  if (args.mirror < 0) cairo_scale(cr, -1, 1);
}

// Places a painter's whole picture inside larger art drawn at s pixels per unit with y down. The
// translation undoes the box offset that prologue applies, so a painter starting with prologue
// gets world (x, y) at (s * x, -s * y) in the caller's space.
void artForm(cairo_t* cr, const WorldBox& box, double s, void (*painter)(cairo_t*, void*)) {
  cairo_save(cr);
  cairo_translate(cr, box.x0 * s, -box.y1 * s);
  cairo_rectangle(cr, 0, 0, box.width() * s, box.height() * s);
  cairo_clip(cr);
  // The group gives the painter its own transparent layer, so an operator such as the ATOP in haze
  // tints the painter's pixels and not what the caller has already drawn.
  cairo_push_group(cr);
  PaintArgs args{box, s};
  painter(cr, &args);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

void setRgb(cairo_t* cr, uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                        (rgb & 0xFF) / 255.0, alpha);
}

void addStop(cairo_pattern_t* pattern, double offset, uint32_t rgb, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, ((rgb >> 16) & 0xFF) / 255.0,
                                    ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

void hazard(cairo_t* cr, double x0, double y0, double x1, double y1, double period) {
  band(cr, x0, y0, x1, y1, period, 0xF0B52E, 0x1D1C20, 0.35, 0.18);
}

void hazardRed(cairo_t* cr, double x0, double y0, double x1, double y1, double period) {
  band(cr, x0, y0, x1, y1, period, 0xA8231C, 0x141215, 0.4, 0.12);
}

// Adds a closed outline to the current path and leaves filling or stroking to the caller. The arcs
// run in order of angle and cairo joins them with the straight sides; r must not exceed half the
// shorter side, or the corners overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without a new subpath, cairo would draw a line from the current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_arc(cr, x + w - r, y + r, r, 3 * kPi / 2, 2 * kPi);
  cairo_close_path(cr);
}

// Lays a tint over what is already painted, at 0.6 of alpha at the box's y1 edge and rising to
// full alpha at y0. ATOP keeps the existing coverage, so transparent pixels stay transparent; call
// it after the shapes it should tint.
void haze(cairo_t* cr, const WorldBox& box, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, box.y1, 0, box.y0);
  addStop(g, 0, 0x2A3148, 0.6 * alpha);
  addStop(g, 1, 0x2A3148, alpha);
  cairo_set_source(cr, g);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_paint(cr);
  // The operator is set to OVER whatever it was before. The fast path of brushNoise depends on
  // OVER being in force.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_pattern_destroy(g);
}

void lampGlow(cairo_t* cr, double x, double y, double r, uint32_t rgb, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  addStop(g, 0, rgb, alpha);
  addStop(g, 0.35, rgb, 0.35 * alpha);
  addStop(g, 1, rgb, 0);
  cairo_set_source(cr, g);
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

namespace {

// Draws the strokes one by one through cairo, for the cases brushNoise cannot put on a pixel
// layer. The line cap is taken from the context, where brushNoise has set it to round.
void strokeBrushNoise(cairo_t* cr, const WorldBox& box, double cell, uint32_t seed, double alpha,
                      uint32_t a, uint32_t b, double length, double spread) {
  forEachBrushStroke(box, cell, seed, alpha, a, b, length, spread, [cr](const BrushStroke& k) {
    cairo_set_line_width(cr, k.width);
    setRgb(cr, k.rgb, k.alpha);
    cairo_move_to(cr, k.x0, k.y0);
    cairo_curve_to(cr, k.x1, k.y1, k.x2, k.y2, k.x3, k.y3);
    cairo_stroke(cr);
  });
}

}  // namespace

void brushNoise(cairo_t* cr, const WorldBox& box, double cell, uint32_t seed, double alpha,
                uint32_t a, uint32_t b, double length, double spread) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (!(cell > 0)) return;
  // Where the user space is an axis-aligned uniform scale and strokes compose
  // with OVER, the strokes go onto one layer drawn straight into pixels, which
  // is then painted through the current clip: OVER is associative, so the
  // picture is the same as stroking one by one, at a fraction of the cost.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Inside a pushed group, as in artForm, drawing goes to the group's surface, so that is the one
  // whose device scale counts. The matrix does not include that scale: m.xx = 50 on a surface of
  // scale 2 means 100 pixels a unit.
  cairo_surface_t* target = cairo_get_group_target(cr);
  double dsx = 1, dsy = 1;
  cairo_surface_get_device_scale(target, &dsx, &dsy);
  const double sx = dsx * m.xx, sy = dsy * m.yy;
  // Signs are ignored in the comparison because prologue makes y negative. The two scales must
  // match in size since a stroke's width is scaled by one factor.
  const bool plain = m.xy == 0 && m.yx == 0 && sx != 0 &&
                     std::fabs(std::fabs(sx) - std::fabs(sy)) <= 1e-9 * std::fabs(sx) &&
                     cairo_get_operator(cr) == CAIRO_OPERATOR_OVER;
  if (!plain) {
    strokeBrushNoise(cr, box, cell, seed, alpha, a, b, length, spread);
    return;
  }
  // The layer covers the clip's part of everything a stroke of the box can reach.
  const double reach = cell + 0.7 * length;
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const double ux0 = std::fmax(cx0, box.x0 - reach), ux1 = std::fmin(cx1, box.x1 + reach);
  const double uy0 = std::fmax(cy0, box.y0 - reach), uy1 = std::fmin(cy1, box.y1 + reach);
  // The clip and the reach of the strokes do not meet, so nothing would show.
  if (!(ux0 < ux1) || !(uy0 < uy1)) return;
  // A negative scale swaps the ends, as it does for y under prologue, hence the minimum and
  // maximum over both.
  const double px0 = std::fmin(dsx * (m.xx * ux0 + m.x0), dsx * (m.xx * ux1 + m.x0));
  const double px1 = std::fmax(dsx * (m.xx * ux0 + m.x0), dsx * (m.xx * ux1 + m.x0));
  const double py0 = std::fmin(dsy * (m.yy * uy0 + m.y0), dsy * (m.yy * uy1 + m.y0));
  const double py1 = std::fmax(dsy * (m.yy * uy0 + m.y0), dsy * (m.yy * uy1 + m.y0));
  // Widened to whole pixels so that the layer later lands on the target pixel for pixel: an extent
  // of 3.4 to 10.2 becomes a layer starting at 3 and 8 wide.
  const double lx = std::floor(px0), ly = std::floor(py0);
  const double lw = std::ceil(px1) - lx, lh = std::ceil(py1) - ly;
  if (!(lw >= 1 && lh >= 1) || lw > 8192 || lh > 8192) {
    strokeBrushNoise(cr, box, cell, seed, alpha, a, b, length, spread);
    return;
  }
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(lw), int(lh));
  if (cairo_surface_status(layer) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(layer);
    strokeBrushNoise(cr, box, cell, seed, alpha, a, b, length, spread);
    return;
  }
  cairo_surface_flush(layer);
  RasterTarget t;
  t.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(layer));
  t.w = int(lw);
  t.h = int(lh);
  // Cairo gives the stride in bytes, while the raster code steps in 32-bit pixels.
  t.stride = cairo_image_surface_get_stride(layer) / 4;
  t.sx = sx;
  // Subtracting the layer's corner makes ox + sx * x a position in the layer and not in the
  // target.
  t.ox = dsx * m.x0 - lx;
  t.sy = sy;
  t.oy = dsy * m.y0 - ly;
  brushNoiseRaster(t, box, cell, seed, alpha, a, b, length, spread);
  cairo_surface_mark_dirty(layer);

  cairo_save(cr);
  // The layer is already in pixels, so the user transform must not be applied a second time. The
  // clip is kept in device space and still holds.
  cairo_identity_matrix(cr);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(layer);
  cairo_matrix_t pm;
  cairo_matrix_init(&pm, dsx, 0, 0, dsy, -lx, -ly);  // logical pixels to layer pixels
  cairo_pattern_set_matrix(p, &pm);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
  cairo_surface_destroy(layer);
}

namespace {

// Coverage of a pixel whose centre lies d from the centre line of a stroke of
// half width hw: the overlap of the stroke's cross-section with the pixel.
inline float coverage(double d, double hw) {
  // Both ends of the stroke are cut to the pixel's own span of -0.5 to 0.5. A hairline with hw 0.2
  // centred on the pixel covers 0.4; at d = 1 and hw = 0.8 the overlap is 0.2 to 0.5, so 0.3. From
  // d = hw + 0.5 on, the result is zero.
  const double hi = d + hw < 0.5 ? d + hw : 0.5, lo = d - hw > -0.5 ? d - hw : -0.5;
  const double c = hi - lo;
  return c > 0 ? float(c) : 0.0f;
}

// Scratch of one rasterStroke call, reused across strokes: cov stays all zero
// between strokes (the blend clears what it used), rows hold each row's span.
struct Scratch {
  // Rows are as long as the current stroke's box is wide, so a value left behind would turn up at
  // an unrelated pixel of the next stroke.
  std::vector<float> cov;
  std::vector<int> rowLo, rowHi;
};

// Works in two passes: the first collects the stroke's coverage in sc, the second blends its
// colour once per pixel. Blending piece by piece would darken a translucent stroke wherever its
// pieces overlap.
void rasterStroke(const RasterTarget& t, const BrushStroke& k, Scratch& sc) {
  // Control points in pixels; the map is axis-aligned, so widths scale by |sx|
  // (the painters' maps are uniform).
  const double px[4] = {t.ox + t.sx * k.x0, t.ox + t.sx * k.x1, t.ox + t.sx * k.x2,
                        t.ox + t.sx * k.x3};
  const double py[4] = {t.oy + t.sy * k.y0, t.oy + t.sy * k.y1, t.oy + t.sy * k.y2,
                        t.oy + t.sy * k.y3};
  const double hw = 0.5 * k.width * std::fabs(t.sx);
  const double a = std::clamp(k.alpha, 0.0, 1.0);
  if (!(hw > 0) || !(a > 0)) return;

  double minX = px[0], maxX = px[0], minY = py[0], maxY = py[0];
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, px[i]), maxX = std::max(maxX, px[i]);
    minY = std::min(minY, py[i]), maxY = std::max(maxY, py[i]);
  }
  // A Bezier curve stays within the hull of its control points, so their bounds widened by the
  // half width and a pixel of margin hold the whole stroke. Cutting to the target here keeps the
  // later indexing in range.
  const int bx0 = std::max(0, int(std::floor(minX - hw - 1)));
  const int by0 = std::max(0, int(std::floor(minY - hw - 1)));
  const int bx1 = std::min(t.w - 1, int(std::floor(maxX + hw + 1)));
  const int by1 = std::min(t.h - 1, int(std::floor(maxY + hw + 1)));
  if (bx0 > bx1 || by0 > by1) return;
  // Each entry of blocks stands for a tile of 8 by 8 pixels, so pixel 20 falls in tile 2. A stroke
  // whose box touches no nonzero tile is dropped before the costly part; a null blocks turns the
  // test off.
  if (t.blocks != nullptr) {
    bool shows = false;
    for (int y = by0 >> 3; y <= (by1 >> 3) && y < t.blocksH && !shows; ++y) {
      for (int x = bx0 >> 3; x <= (bx1 >> 3) && x < t.blocksW; ++x) {
        if (t.blocks[size_t(y) * t.blocksW + x] != 0) {
          shows = true;
          break;
        }
      }
    }
    if (!shows) return;
  }
  const int bw = bx1 - bx0 + 1, bh = by1 - by0 + 1;
  // The buffer grows and is never shrunk; added entries start at zero like the cleared ones.
  if (sc.cov.size() < size_t(bw) * bh) sc.cov.resize(size_t(bw) * bh, 0.0f);
  // An empty row has its low end at bw and its high end at -1, so the blend loop skips it and the
  // first span recorded replaces both.
  sc.rowLo.assign(size_t(bh), bw);
  sc.rowHi.assign(size_t(bh), -1);
  std::vector<float>& cov = sc.cov;

  // Flatten to segments a few pixels long; the distance to the polyline gives
  // the round caps by itself.
  auto dist = [](double x, double y) { return std::sqrt(x * x + y * y); };
  // The end-to-end distance plus the two handle lengths estimates the curve's size. A sum of 100
  // pixels gives 13 pieces, and the count is held between 1 and 64.
  const double chord = dist(px[3] - px[0], py[3] - py[0]) + dist(px[1] - px[0], py[1] - py[0]) +
                       dist(px[2] - px[3], py[2] - py[3]);
  const int n = std::clamp(int(chord / 8) + 1, 1, 64);
  double ax = px[0], ay = py[0];
  for (int i = 1; i <= n; ++i) {
    const double u = double(i) / n, v = 1 - u;
    const double bxp =
        v * v * v * px[0] + 3 * v * v * u * px[1] + 3 * v * u * u * px[2] + u * u * u * px[3];
    const double byp =
        v * v * v * py[0] + 3 * v * v * u * py[1] + 3 * v * u * u * py[2] + u * u * u * py[3];
    const double ex = bxp - ax, ey = byp - ay, ll = ex * ex + ey * ey;
    const int sx0 = std::max(bx0, int(std::floor(std::min(ax, bxp) - hw - 1)));
    const int sx1 = std::min(bx1, int(std::floor(std::max(ax, bxp) + hw + 1)));
    const int sy0 = std::max(by0, int(std::floor(std::min(ay, byp) - hw - 1)));
    const int sy1 = std::min(by1, int(std::floor(std::max(ay, byp) + hw + 1)));
    const double reach = hw + 0.5, reach2 = reach * reach;  // beyond it a pixel gets nothing
    // A piece of zero length gets 0 here, which keeps f at 0 and turns the piece into a round dot.
    const double inv = ll > 0 ? 1 / ll : 0;
    const double len = std::sqrt(ll);
    const double ux = len > 0 ? ex / len : 1, uy = len > 0 ? ey / len : 0;
    for (int y = sy0; y <= sy1; ++y) {
      const double cy = y + 0.5 - ay;
      // The row meets the capsule around the segment in one interval: the
      // hull of the two end discs and the band along the segment.
      double lo = 1e300, hi = -1e300;
      for (const double oy : {cy, cy - ey}) {
        if (oy * oy < reach2) {
          const double half = std::sqrt(reach2 - oy * oy), ox = oy == cy ? ax : bxp;
          lo = std::min(lo, ox - half), hi = std::max(hi, ox + half);
        }
      }
      if (std::fabs(uy) > 1e-9) {
        const double b0 = ax + (cy * ux - reach) / uy, b1 = ax + (cy * ux + reach) / uy;
        lo = std::min(lo, std::min(b0, b1)), hi = std::max(hi, std::max(b0, b1));
      }
      const int x0 = std::max(sx0, int(std::floor(lo - 0.5))), x1 = std::min(sx1, int(hi));
      if (x0 > x1) continue;
      int& rl = sc.rowLo[size_t(y - by0)];
      int& rh = sc.rowHi[size_t(y - by0)];
      rl = std::min(rl, x0 - bx0);
      rh = std::max(rh, x1 - bx0);
      float* row = &cov[size_t(y - by0) * bw];
      for (int x = x0; x <= x1; ++x) {
        const double cx = x + 0.5 - ax;
        // f is the position along the piece of the point nearest to the pixel's centre, 0 at its
        // start and 1 at its end. Clamping it makes distances beyond an end count from that end,
        // which is what rounds the caps.
        double f = (cx * ex + cy * ey) * inv;
        f = f < 0 ? 0 : (f > 1 ? 1 : f);
        const double qx = cx - f * ex, qy = cy - f * ey, d2 = qx * qx + qy * qy;
        if (d2 >= reach2) continue;
        const float c = coverage(std::sqrt(d2), hw);
        float& slot = row[x - bx0];
        // Neighbouring pieces overlap at their joints, so the larger coverage is kept; a sum would
        // leave blots there.
        slot = c > slot ? c : slot;
      }
    }
    ax = bxp, ay = byp;
  }

  const float r = float((k.rgb >> 16) & 0xFF), g = float((k.rgb >> 8) & 0xFF),
              bl = float(k.rgb & 0xFF);
  for (int y = by0; y <= by1; ++y) {
    float* crow = &cov[size_t(y - by0) * bw];
    uint32_t* prow = t.data + size_t(y) * t.stride + bx0;
    const int hiX = sc.rowHi[size_t(y - by0)];
    for (int x = sc.rowLo[size_t(y - by0)]; x <= hiX; ++x) {
      const float c = crow[x];
      if (!(c > 0)) continue;
      // Restores the all-zero state the next stroke relies on.
      crow[x] = 0;
      // OVER on premultiplied pixels: the stroke's share s is added and the old pixel scaled by 1
      // - s. At s = 0.5, red 200 over a transparent pixel gives alpha 128 and red 100; over an
      // opaque one, alpha stays 255.
      const float s = float(a) * std::min(c, 1.0f), keep = 1 - s;
      const uint32_t p = prow[x];
      const float da = float(p >> 24), dr = float((p >> 16) & 0xFF), dg = float((p >> 8) & 0xFF),
                  db = float(p & 0xFF);
      const uint32_t na = uint32_t(255 * s + da * keep + 0.5f);
      const uint32_t nr = uint32_t(r * s + dr * keep + 0.5f);
      const uint32_t ng = uint32_t(g * s + dg * keep + 0.5f);
      const uint32_t nb = uint32_t(bl * s + db * keep + 0.5f);
      prow[x] = (std::min(na, 255u) << 24) | (std::min(nr, 255u) << 16) |
                (std::min(ng, 255u) << 8) | std::min(nb, 255u);
    }
  }
}

}  // namespace

// Rasters the same strokes that strokeBrushNoise would draw for equal arguments, blending them in
// the order they are produced, as later ones lie on top. One scratch serves them all, which saves
// allocating for each stroke.
void brushNoiseRaster(const RasterTarget& target, const WorldBox& box, double cell, uint32_t seed,
                      double alpha, uint32_t a, uint32_t b, double length, double spread) {
  if (target.data == nullptr || target.w <= 0 || target.h <= 0) return;
  Scratch scratch;
  forEachBrushStroke(box, cell, seed, alpha, a, b, length, spread,
                     [&](const BrushStroke& k) { rasterStroke(target, k, scratch); });
}

// A dark disc shifted towards +x and -y with a smaller pale spot on the opposite side reads as a
// stud lit from the upper left when y points up. The first fill consumes its path, so the second
// arc starts afresh.
void rivet(cairo_t* cr, double x, double y, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, x + 0.2 * r, y - 0.2 * r, r, 0, 2 * kPi);
  setRgb(cr, 0x2A2F3A, 0.55);
  cairo_fill(cr);
  cairo_arc(cr, x - 0.25 * r, y + 0.25 * r, 0.45 * r, 0, 2 * kPi);
  setRgb(cr, 0xFFFFFF, 0.55);
  cairo_fill(cr);
}

}  // namespace gfx::paint
