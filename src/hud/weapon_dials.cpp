// The weapon dials, hung 30u above the grab button and running away from the screen edge.
#include "hud/weapon_dials.h"

#include <cmath>

#include "core/angles.h"
#include "gfx/cached_layer.h"
#include "gfx/ui_palette.h"
#include "hud/hud_common.h"
#include "hud/pad.h"

namespace gfx {

namespace {

using core::kPi;

// Carries one dial and the interface scale through drawCached's untyped data pointer, which
// paintDialLayer casts back.
struct DialFrame {
  DialPlace place;
  double u;
};

void paintDial(cairo_t* cr, const DialPlace& d, double u) {
  const double R = 17 * u, x = d.x, y = d.y, c = d.charge;
  fillCircle(cr, x, y, R, 0x05070c, 0.7);
  strokeCircle(cr, x, y, R, 1.5 * u, kUiMuted, 0.5);
  // A negative charge means no reload, so no ring. The sweep starts at twelve o'clock and runs
  // clockwise: charge 0.25 ends at three o'clock. fmin keeps a charge above 1 at one full turn.
  if (c >= 0) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, R - 2 * u, -kPi / 2, -kPi / 2 + 2 * kPi * std::fmin(c, 1.0));
    setColor(cr, c >= 1 ? 0xff9a30 : 0x7a8496, 0.95);
    cairo_set_line_width(cr, 3 * u);
    cairo_stroke(cr);
  }
  // Bright when ready, which includes a dial without reload; grey while charging.
  setColor(cr, (c < 0 || c >= 1) ? 0xf4f7fc : 0x8a94a6, 1);
  cairo_new_path(cr);
  if (d.missile) {
    // The missile is drawn along the x axis about the origin, then turned 45 degrees so its nose
    // points up and right.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -kPi / 4);
    cairo_move_to(cr, -0.55 * R, -0.14 * R);
    cairo_line_to(cr, 0.3 * R, -0.14 * R);
    cairo_line_to(cr, 0.6 * R, 0);
    cairo_line_to(cr, 0.3 * R, 0.14 * R);
    cairo_line_to(cr, -0.55 * R, 0.14 * R);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, -0.55 * R, 0);
    cairo_line_to(cr, -0.7 * R, -0.3 * R);
    cairo_line_to(cr, -0.35 * R, -0.1 * R);
    cairo_close_path(cr);
    cairo_move_to(cr, -0.55 * R, 0);
    cairo_line_to(cr, -0.7 * R, 0.3 * R);
    cairo_line_to(cr, -0.35 * R, 0.1 * R);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  } else {
    for (int k = -1; k <= 1; ++k) {
      cairo_rectangle(cr, x - 0.55 * R, y + k * 0.25 * R - 0.07 * R, 1.1 * R, 0.14 * R);
    }
    cairo_fill(cr);
  }
}

void paintDialLayer(cairo_t* cr, const void* data) {
  const DialFrame& f = *static_cast<const DialFrame*>(data);
  paintDial(cr, f.place, f.u);
}

// The charge ring at the precision it shows: its arc in whole pixels, and whether it is full.
uint64_t dialKey(const DialPlace& d, double u) {
  // 15 * u is the ring's radius in paintDial (R - 2 * u); the two must change together.
  const double ring = 2 * kPi * (15 * u);
  const double arc = d.charge >= 0 ? std::round(std::fmin(d.charge, 1.0) * ring) : -1;
  uint64_t h = hashMix(hashMix(kHashStart, u), arc);
  // Fullness is hashed apart from the arc because rounding can hide it: at u = 1 the ring is 94.2
  // long, so charges 0.998 and 1 both give 94 yet differ in colour.
  return hashMix(hashMix(h, d.charge >= 1 ? 1 : 0), d.missile ? 1 : 0);
}

}  // namespace

int dialPlaces(const app::Ctx& ctx, const HudInfo& info, DialPlace out[2]) {
  if (!info.hasLaser && !info.hasArm) return 0;
  const double u = ctx.scale, R = 17 * u;
  const Rect G = padLayout(ctx).grab;
  // The first dial's outer edge lines up with the grab button's. At u = 1 with G.x = 100 and the
  // pad on the right, the centres are 117 and 159.
  double x = ctx.padLeft ? G.x + G.w - 17 * u : G.x + 17 * u;
  const double y = G.y - 30 * u, d = ctx.padLeft ? -1 : 1;
  int n = 0;
  // Each dial moves the running centre on by one dial and a gap, away from the screen edge.
  auto dial = [&](double charge, bool missile) {
    out[n++] = {x, y, charge, missile};
    x += (2 * R + 8 * u) * d;
  };
  if (info.hasGun) dial(-1, false);
  if (info.missileCharge >= 0) dial(info.missileCharge, true);
  return n;
}

void drawDials(app::Ctx& ctx, const HudInfo& info, HudCaches& caches) {
  DialPlace dials[2];
  const int n = dialPlaces(ctx, info, dials);
  // The 3 * u margin leaves room for the outline, which reaches 0.75 * u beyond the disc.
  const double u = ctx.scale, r = 17 * u + 3 * u;
  for (int i = 0; i < n; ++i) {
    const DialFrame f{dials[i], u};
    const Rect area{dials[i].x - r, dials[i].y - r, 2 * r, 2 * r};
    drawCached(ctx.cr, caches.dials[i], dialKey(dials[i], u), area, paintDialLayer, &f);
  }
}

}  // namespace gfx
