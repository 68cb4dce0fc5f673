// Ridge painter: a seeded sum of sine octaves per world (rounded hills, sharp
// crests, or volcano cones), filled, slope-lit, streaked and faded at its foot.
#include "gfx/paint/ridges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"
#include "gfx/paint/sky.h"

namespace gfx {

namespace {

using paint::addStop;
using paint::kRidgeWidth;
using paint::ridgeHeight;
using paint::setRgb;
using paint::unitDraw;

using core::kPi;

struct RidgeRecord {
  double w = kRidgeWidth;
  double h = 0;
  int index = 0;  // always 0 or 1: it indexes the look's two-element arrays
  const WorldLook* look = nullptr;
};

bool smoothStyle(core::World world) {
  return world == core::World::Europa || world == core::World::Titan || world == core::World::Eris;
}

void paintRidge(cairo_t* cr, void* data) {
  const auto& rec = *static_cast<const RidgeRecord*>(data);
  const WorldLook& L = rec.look != nullptr ? *rec.look : *worldLook(nullptr);
  const int i = rec.index != 0 ? 1 : 0;
  const double w = rec.w, h = rec.h;
  if (!(w > 0 && h > 0)) return;
  const double m = (i == 0 ? 0.08 : 0.18) * h;
  auto surface = [&](double x) { return h - (0.25 + 0.75 * ridgeHeight(i, x, L)) * (h - m); };

  cairo_new_path(cr);
  cairo_move_to(cr, 0, h);
  for (int k = 0; 2.0 * k <= w + 0.1; ++k) cairo_line_to(cr, 2.0 * k, surface(2.0 * k));
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, m, 0, h);
  addStop(g, 0, L.ridgeTop[i]);
  addStop(g, 1, L.ridgeBottom[i]);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);

  // The light, the streaks and the fade go onto a group drawn through the
  // silhouette once: clipping each of them to the thousand-point outline
  // would cost many times the drawing.
  cairo_path_t* silhouette = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_push_group(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

  for (int k = 0; 3.0 * k < w; ++k) {
    const double x = 3.0 * k;
    const double y1 = surface(x), y2 = surface(x + 3);
    const double s = (y2 - y1) / 3;
    if (!(s > 0.05)) continue;
    const double a = std::min(0.8 * s, 1.0);
    g = cairo_pattern_create_linear(0, y1, 0, y1 + 0.25 * h);
    addStop(g, 0, L.ridgeLight[i], 0.2 * a);
    addStop(g, 1, L.ridgeLight[i], 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, x, y1, 3.5, 0.25 * h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }

  uint32_t st = 900u + uint32_t(i);
  for (int n = 0; n < 160; ++n) {
    double q[9];
    for (double& v : q) v = unitDraw(st);
    const double x = q[0] * w;
    const double y0 = surface(x) + 4 + 20 * q[1];
    const double len = (0.05 + 0.15 * q[2]) * h;
    setRgb(cr, q[7] < 0.5 ? 0x000000 : 0xFFFFFF, 0.05 + 0.05 * q[6]);
    cairo_set_line_width(cr, 0.8 + 1.5 * q[8]);
    // A streak that crosses a strip edge is drawn again one strip over, so the
    // neighbouring copy shows its other part and the strips join.
    for (double shift : {0.0, -w, w}) {
      const double sx = x + shift;
      if (sx + 8 < 0 || sx - 8 > w) continue;
      cairo_move_to(cr, sx, y0);
      cairo_curve_to(cr, sx + 4 * (q[5] - 0.5), y0 + len / 3, sx + 6 * (q[4] - 0.5),
                     y0 + 2 * len / 3, sx + 8 * (q[3] - 0.5), y0 + len);
      cairo_stroke(cr);
    }
  }

  g = cairo_pattern_create_linear(0, 0.45 * h, 0, h);
  addStop(g, 0, L.ridgeBottom[i], 0);
  addStop(g, 1, L.ridgeBottom[i], 1);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_pop_group_to_source(cr);
  cairo_append_path(cr, silhouette);
  cairo_fill(cr);
  cairo_path_destroy(silhouette);
}

}  // namespace

namespace paint {

double ridgeHeight(int index, double x, const WorldLook& look) {
  const int i = index != 0 ? 1 : 0;
  uint32_t h = 0;
  for (const char* p = look.name; p != nullptr && *p != '\0'; ++p) {
    h = h * 31u + uint32_t(static_cast<unsigned char>(*p));
  }
  h %= 997u;
  uint32_t st = uint32_t(i) * 17u + 500u + h;

  const double k = x * 2 * kPi / kRidgeWidth;
  const double f = i == 0 ? 2 : 3;
  const bool smooth = smoothStyle(look.world);
  double W = 0, S = 0;
  for (int j = 1; j <= 9; ++j) {
    const double u = unitDraw(st);
    // The folded wave of the ridged style repeats at half-whole frequencies
    // too; the smooth wave needs whole ones to join at the strip edges, so
    // its half-whole frequencies (near ridge, odd octaves) are rounded up.
    double freq = j * f / 2;
    if (smooth) freq = std::ceil(freq);
    const double s = std::sin(6.28 * u + freq * k);
    const double wj = std::pow(double(j), smooth ? -1.6 : -1.15);
    const double v = smooth ? (0.5 * s + 0.5) * wj : (1 - std::fabs(s)) * wj;
    W += wj;
    S += j == 1 ? 0.6 * v : v;
  }
  double height = smooth ? 0.15 + 0.55 * S / W : S / W;

  if (look.world == core::World::Io) {
    const double r = i == 0 ? 0.13 : 0.09;
    double base = 0.7 * height;
    for (int b = 0; b < 2; ++b) {
      const double centre = (0.5 * unitDraw(st) + b + 0.25) * 1024;
      const double d = std::remainder(x - centre, kRidgeWidth);
      const double t = std::fabs(d) / (r * kRidgeWidth);
      double result = base;
      if (t < 1) {
        double v = (1 - t * t) * 0.62 * (0.75 + 0.25 * (1 - t));
        if (t < 0.1) v -= 0.05 * (1 - t / 0.1);
        result = std::max(v, base);
      }
      base = result;
    }
    height = base;
  }
  return height;
}

}  // namespace paint

SDL_Texture* ridgeTexture(int index, double height, const WorldLook& look) {
  static const std::string kKeys[2] = {"ridge0", "ridge1"};
  paint::followWorld(look);
  RidgeRecord rec{kRidgeWidth, height, index != 0 ? 1 : 0, &look};
  return paint::fixedSize(kKeys[rec.index], kRidgeWidth, height, paintRidge, rec);
}

}  // namespace gfx
