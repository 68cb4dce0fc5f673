// Upgrade part painters: each upgrade level shows on the lander as its own sprite in the ship
// frame.
#include "gfx/paint/parts.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"

namespace gfx {

using namespace paint;

namespace {

// One gradient stop. The default alpha lets opaque stops be written as just an offset and a
// colour.
struct Stop {
  double offset;
  uint32_t rgb;
  double alpha = 1;
};

// Sets the gradient as the source and leaves the current path alone, so it can be called between
// building a shape and filling it. The context holds its own reference, which is why the pattern
// can be destroyed right away.
void useLinear(cairo_t* cr, double x0, double y0, double x1, double y1,
               std::initializer_list<Stop> stops) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  for (const Stop& s : stops) addStop(g, s.offset, s.rgb, s.alpha);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

// The fill also clears the path; the painters rely on that and begin their next shape without
// cairo_new_path.
void fillRgb(cairo_t* cr, uint32_t rgb, double alpha = 1) {
  setRgb(cr, rgb, alpha);
  cairo_fill(cr);
}

void rectXY(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
}

// A lens: the half-disc below its centre line, lit from a point above-left of the centre.
void lens(cairo_t* cr, double x, double y, double r, double hx, double hy, uint32_t c0, uint32_t c1,
          uint32_t c2) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, core::kPi, core::kTwoPi);
  cairo_close_path(cr);
  // The gradient grows from a tiny circle at the highlight to the lens's own circle, so c0 shows
  // at the highlight and c2 at the rim. Keep (hx, hy) inside the radius: the emitters use an
  // offset of about 0.058 with a radius of 0.1.
  cairo_pattern_t* g = cairo_pattern_create_radial(hx, hy, 0.01, x, y, r);
  addStop(g, 0, c0);
  addStop(g, 0.5, c1);
  addStop(g, 1, c2);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
  cairo_fill(cr);
}

}  // namespace

void paintSaddleTank(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);
  const int n = a.variant;

  // The bracket comes first, so the tank painted next covers its outer end.
  rectXY(cr, 1.25, -0.34, 1.41, -0.26);
  fillRgb(cr, 0x2A2E36);

  // Half the tank's height, also used as the corner radius to make the ends fully round. Up to
  // level 2 the tank spans y -0.52 to -0.08, from level 3 on -0.6 to 0.
  const double f = n > 2 ? 0.3 : 0.22;
  roundedRect(cr, 1.3, -0.3 - f, 0.85, 2 * f, f);
  useLinear(cr, 0, -0.3 + f, 0, -0.3 - f, {{0, 0xFAF6EE}, {0.45, 0xC8C4BC}, {1, 0x4C4E57}});
  cairo_fill_preserve(cr);
  setRgb(cr, 0x15171D, 0.85);
  cairo_set_line_width(cr, 0.025);
  cairo_stroke(cr);

  rectXY(cr, 1.7675, -0.3 - f, 1.8575, -0.3 + f);
  fillRgb(cr, 0xE2591A, 0.9);
  // One rivet per level, so levels that share a tank size still differ.
  for (int i = 0; i < n; ++i) rivet(cr, 1.45 + 0.12 * i, 0.45 * f - 0.3, 0.025);
}

void paintJetPod(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);

  // Paints one pod centred on height c: the body, then a nozzle that flares from 0.07 to 0.1
  // either side of the centre.
  auto pod = [cr](double c) {
    roundedRect(cr, 1.62, c - 0.1, 0.32, 0.2, 0.05);
    useLinear(cr, 0, c + 0.1, 0, c - 0.1, {{0, 0xD8DCE2}, {1, 0x30343C}});
    cairo_fill(cr);
    cairo_move_to(cr, 1.94, c - 0.07);
    cairo_line_to(cr, 2.04, c - 0.1);
    cairo_line_to(cr, 2.04, c + 0.1);
    cairo_line_to(cr, 1.94, c + 0.07);
    cairo_close_path(cr);
    fillRgb(cr, 0x3A3E46);
  };
  // From level 3 there are two pods, at 0.32 and 0. They lie evenly about 0.16, the height of the
  // single one, with a gap of 0.12 between them.
  if (a.variant < 3) {
    pod(0.16);
  } else {
    pod(0.32);
    pod(0);
  }
}

void paintNozzleBell(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);
  const int n = a.variant;
  // Each level widens the mouth and lowers it: level 2 gives a half-width of 0.42 at y -1.18,
  // while the throat stays at 0.2 and -0.92.
  const double h = 0.32 + 0.05 * n;
  const double b = -1.12 - 0.03 * n;

  cairo_move_to(cr, -0.2, -0.92);
  cairo_line_to(cr, 0.2, -0.92);
  cairo_line_to(cr, h, b);
  cairo_line_to(cr, -h, b);
  cairo_close_path(cr);
  useLinear(cr, -h, 0, h, 0, {{0, 0x2A2420}, {0.35, 0xB08060}, {0.6, 0x6A4A38}, {1, 0x1A1412}});
  cairo_fill(cr);

  for (int i = 0; i < n; ++i) {
    // Dividing by n + 1 keeps the rings off the throat and the rim. At level 2 the first has t =
    // 1/3, hence y about -1.007 and half-width about 0.273, exactly on the bell's sides.
    const double t = (i + 1.0) / (n + 1.0);
    const double y = -0.92 + t * (b + 0.92);
    const double w = 0.2 + t * (h - 0.2);
    cairo_move_to(cr, -w, y);
    cairo_line_to(cr, w, y);
  }
  setRgb(cr, 0xFF9A40, 0.55);
  cairo_set_line_width(cr, 0.025);
  cairo_stroke(cr);
}

void paintEmitters(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);
  static constexpr double xs[4] = {-0.55, 0.55, -1.05, 1.05};
  static constexpr double ys[4] = {1.62, 1.62, 1.18, 1.18};
  // Capped at the four places in the tables; higher levels look like level 4. The upper pair fills
  // first, left before right.
  const int count = std::min(a.variant, 4);
  for (int i = 0; i < count; ++i) {
    const double x = xs[i], y = ys[i];
    rectXY(cr, x - 0.05, y - 0.08, x + 0.05, y + 0.02);
    fillRgb(cr, 0x30343C);
    lens(cr, x, y + 0.04, 0.1, x - 0.03, y + 0.09, 0xE0F0FF, 0x4A9AFF, 0x123A7A);
  }
}

void paintFloodlights(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);
  // One lamp per level, stepping 0.32 outwards with no upper cap, so level 3 ends at x 1.09.
  for (int i = 0; i < a.variant; ++i) {
    const double x = 0.45 + 0.32 * i;
    roundedRect(cr, x - 0.1, -0.72, 0.2, 0.12, 0.03);
    fillRgb(cr, 0x2A2E36);
    rectXY(cr, x - 0.07, -0.72, x + 0.07, -0.68);
    fillRgb(cr, 0xFFF2C8);
  }
}

void paintBeacon(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);
  rectXY(cr, 0.28, 1.7, 0.5, 1.78);
  fillRgb(cr, 0x2A2E36);
  lens(cr, 0.39, 1.8, 0.11, 0.36, 1.86, 0xFFD0C0, 0xE8301C, 0x5A0A04);
}

void paintFootPad(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);
  const int n = a.variant;
  // Half the pad's width, 0.46 at level 3. The sprite box set in shipPartTexture ends at 0.55, so
  // larger steps need a wider box.
  const double f = 0.28 + 0.06 * n;

  roundedRect(cr, -f, -0.06, 2 * f, 0.1, 0.04);
  useLinear(cr, 0, 0.04, 0, -0.06, {{0, 0xD0D4DA}, {1, 0x2A2E36}});
  cairo_fill(cr);
  hazard(cr, 0.04 - f, -0.04, f - 0.04, 0, 0.08);

  // Draws n + 2 slanted spring turns; at level 3 the highest ends at 0.285, below the box top of
  // 0.32.
  for (int i = 0; i <= n + 1; ++i) {
    cairo_move_to(cr, -0.07, 0.06 + 0.05 * i);
    cairo_line_to(cr, 0.07, 0.085 + 0.05 * i);
  }
  setRgb(cr, 0xF0B52E, 0.95);
  cairo_set_line_width(cr, 0.03);
  cairo_stroke(cr);
}

SDL_Texture* shipPartTexture(ShipPart part, int level, double ppu) {
  // Five names are enough because beacon and foot do not read this table: the beacon returns early
  // and the foot supplies its own key and painter. A new part placed between them must extend both
  // tables.
  static const char* const names[5] = {"partTank", "partJets", "partBell", "partEmit", "partLamps"};
  static const Painter fns[7] = {paintSaddleTank,  paintJetPod, paintNozzleBell, paintEmitters,
                                 paintFloodlights, nullptr,     nullptr};
  const int index = static_cast<int>(part);
  // A value outside the enumeration has neither key nor painter; never index the tables with it.
  if (index < 0 || index > static_cast<int>(ShipPart::Foot)) return nullptr;
  if (part == ShipPart::Beacon) return motif("partBeacon", kShipPartsBox, ppu, paintBeacon);

  const bool foot = part == ShipPart::Foot;
  PaintArgs args{foot ? WorldBox{-0.55, -0.08, 0.55, 0.32} : kShipPartsBox, ppu, level};
  // The level is part of the key, as in partTank2, so each level is a sprite of its own.
  const std::string key = (foot ? "partFoot" : names[index]) + std::to_string(level);
  return sprite(key, args, foot ? paintFootPad : fns[index]);
}

}  // namespace gfx
