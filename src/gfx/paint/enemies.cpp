// Enemy painters: gunmetal and olive bodies lit from the upper left, dark
// outlines, rivets, red markings and a glowing red eye on every machine.
#include "gfx/paint/enemies.h"

#include <cairo.h>

#include <cmath>

#include <string>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"

namespace gfx {

namespace {

using namespace paint;

using core::kPi;

// Paints the enemy machines and the trooper's upper body, in world units with y up around each
// sprite's anchor. A painter runs prologue, stacks shapes from back to front, and lays wear over
// what is painted by then, mostly through bodyNoise. Fills and strokes consume the path unless
// asked to keep it, so an outline follows its fill directly or rebuilds the shape. The cannon and
// tank barrels are sprites of their own, drawn around their turning point by a shared routine. The
// getters at the end tie each painter to its box and cache key.
cairo_pattern_t* linear3(double x0, double y0, double x1, double y1, uint32_t a, uint32_t b,
                         uint32_t c, double mid = 0.45) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  addStop(g, 0, a);
  addStop(g, mid, b);
  addStop(g, 1, c);
  return g;
}

// Starts a new subpath, so no line is drawn from the previous point to the circle. It doesn't
// clear the path: callers do that first if they want the circle alone.
void disc(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// Takes opposite corners, not a size, and discards any path in progress.
void fillRect(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t rgb,
              double alpha = 1.0) {
  cairo_new_path(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  setRgb(cr, rgb, alpha);
  cairo_fill(cr);
}

// A soft orange-to-clear disc, the glow of thrusters and running lights.
void softDisc(cairo_t* cr, double x, double y, double r, uint32_t rgb) {
  // The last stop reaches zero alpha exactly at the disc's radius, so the glow has no visible rim.
  // For r = 0.16 the alpha has already dropped to 0.28 at 0.056 from the centre.
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  addStop(g, 0, rgb, 0.8);
  addStop(g, 0.35, rgb, 0.28);
  addStop(g, 1, rgb, 0);
  cairo_new_path(cr);
  disc(cr, x, y, r);
  fillWith(cr, g);
}

// Adds to the current path. The scale is undone before returning, so a later stroke is equally
// thick all round.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// Surface wear and sheen belong on the body, not in the air around it: laid
// over what is already painted, they never show the sprite's box as a faint
// rectangle of scratches against a dark cave.
void bodyNoise(cairo_t* cr, const WorldBox& box, double cell, uint32_t seed, double alpha,
               uint32_t a, uint32_t b, double length, double spread) {
  // ATOP leaves the alpha underneath unchanged, so clear pixels stay clear; the call must
  // therefore follow the body's fills. The operator persists in the context and has to go back to
  // OVER, or later shapes outside the body would vanish.
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  brushNoise(cr, box, cell, seed, alpha, a, b, length, spread);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// A soft white highlight, held to the painted body in the same way as the noise. Parts painted
// later don't receive it.
void bodySheen(cairo_t* cr, double x, double y, double r, double alpha) {
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  lampGlow(cr, x, y, r, 0xFFFFFF, alpha);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// The tube shared by the cannon and the tank: length L, radius r, band colour c.
void paintBarrel(cairo_t* cr, const WorldBox& box, double L, double r, uint32_t c) {
  cairo_new_path(cr);
  // The tube begins 0.1 behind the turning point, so it ends at L - 0.1. The muzzle piece below
  // covers that end and carries on to L - 0.02.
  roundedRect(cr, -0.1, -r, L, 2 * r, 0.4 * r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, r, 0, -r);
  addStop(g, 0, 0xC4CAD4);
  addStop(g, 0.35, 0x6A7080);
  addStop(g, 0.8, 0x262A32);
  addStop(g, 1, 0x101216);
  fillWith(cr, g, true);
  strokeIn(cr, 0x0A0B0E, 0.85, 0.025);

  // Cooling rings, each a dark line with a thin light one beside it, stopping before the coloured
  // band at 0.62 * L. For the cannon, L = 1.55 gives a limit of 0.961 and six rings, the last at
  // 0.90. For the tank, L = 1.45 gives 0.899, which shuts out 0.90 and leaves five.
  for (int k = 0;; ++k) {
    const double x = 0.25 + 0.13 * k;
    if (!(x < 0.62 * L)) break;
    fillRect(cr, x, -r, x + 0.035, r, 0x000000, 0.35);
    fillRect(cr, x + 0.035, -r, x + 0.05, r, 0xFFFFFF, 0.15);
  }

  cairo_new_path(cr);
  roundedRect(cr, L - 0.32, -1.35 * r, 0.3, 2.7 * r, 0.04);
  fillWith(cr, linear3(0, 1.35 * r, 0, -1.35 * r, 0xA8AEB8, 0x4A505B, 0x14161B, 0.5), true);
  strokeIn(cr, 0x0A0B0E, 0.85, 0.025);

  fillRect(cr, 0.62 * L, -r, 0.62 * L + 0.08, r, c, 0.9);

  // The dark bore is a narrow ellipse that reaches L + 0.02. That is the barrel's furthest point,
  // so the sprite box must extend past it: 1.57 against 1.58 for the cannon.
  cairo_new_path(cr);
  ellipse(cr, L - 0.02, 0, 0.04, 0.7 * r);
  setRgb(cr, 0x050506);
  cairo_fill(cr);

  bodyNoise(cr, box, 0.1, 813, 0.07, 0xFFFFFF, 0x000000, 0.14, 0.3);
}

void paintCannonBarrel(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  // A round hub on the turning point, painted first so that the tube seems to come out of it. The
  // rivet added last marks the pivot. Being round, the hub looks much the same at any barrel
  // angle.
  cairo_pattern_t* g = cairo_pattern_create_radial(-0.1, 0.1, 0.02, 0, 0, 0.3);
  addStop(g, 0, 0xC8CED8);
  addStop(g, 1, 0x22252C);
  cairo_new_path(cr);
  disc(cr, 0, 0, 0.3);
  fillWith(cr, g);
  paintBarrel(cr, a.box, 1.55, 0.13, 0xB8261C);
  rivet(cr, 0, 0, 0.06);
}

void paintTankBarrel(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  paintBarrel(cr, a.box, 1.45, 0.11, 0xC22A1E);
}

void paintCannonBase(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  cairo_new_path(cr);
  ellipse(cr, 0, 0, 1.05, 0.28);
  setRgb(cr, 0x34302D);
  cairo_fill(cr);

  roundedRect(cr, -0.95, -0.05, 1.9, 0.28, 0.06);
  fillWith(cr, linear3(-0.95, 0.23, 0.95, -0.05, 0x6E7480, 0x3D424C, 0x16181E), true);
  strokeIn(cr, 0x0C0D11, 0.8, 0.03);
  for (double x : {-0.8, -0.4, 0.4, 0.8}) rivet(cr, x, 0.09, 0.045);

  // The dome path is needed twice, once for fill and outline and once for the clip, and the stroke
  // in between uses it up.
  auto dome = [cr] {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.72, 0.2);
    cairo_curve_to(cr, -0.74, 0.75, -0.42, 0.98, 0, 0.98);
    cairo_curve_to(cr, 0.42, 0.98, 0.74, 0.75, 0.72, 0.2);
    cairo_close_path(cr);
  };
  dome();
  cairo_pattern_t* g = cairo_pattern_create_radial(-0.28, 0.72, 0.05, 0, 0.45, 0.95);
  addStop(g, 0, 0xB4BAC4);
  addStop(g, 0.4, 0x5C6270);
  addStop(g, 1, 0x1A1D24);
  fillWith(cr, g, true);
  strokeIn(cr, 0x0B0C10, 0.85, 0.035);

  // The clip cuts the red band, drawn from -1 to 1, to the dome's sides. It also holds the noise
  // to the dome, so plain brushNoise will do here.
  cairo_save(cr);
  dome();
  cairo_clip(cr);
  fillRect(cr, -1, 0.34, 1, 0.46, 0xB8261C, 0.85);
  fillRect(cr, -1, 0.44, 1, 0.46, 0xFFFFFF, 0.12);
  brushNoise(cr, a.box, 0.12, 811, 0.1, 0xFFFFFF, 0x0A0A0E, 0.18, 0.7);
  cairo_restore(cr);

  // The eye is built in layers: the glow, a dark socket over its middle, the lit lens, and a small
  // glint up and to the left. Drawing the glow later would wash out the socket.
  lampGlow(cr, 0.38, 0.62, 0.16, 0xFF3020, 0.9);
  fillDisc(cr, 0.38, 0.62, 0.07, 0x2A0604);
  fillDisc(cr, 0.38, 0.62, 0.045, 0xFF5A40);
  fillDisc(cr, 0.36, 0.64, 0.015, 0xFFFFFF, 0.8);
  bodySheen(cr, -0.3, 0.78, 0.22, 0.25);
}

void paintTankBody(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  cairo_new_path(cr);
  roundedRect(cr, -1.7, 0.02, 3.4, 0.62, 0.3);
  setRgb(cr, 0x17181C);
  cairo_fill(cr);

  // 19 track links from x -1.55 to 1.51, in a lower row at y 0.02 to 0.09 and an upper row at 0.57
  // to 0.64. They share one path and one fill.
  for (int k = 0; k < 19; ++k) {
    const double x = -1.55 + 0.17 * k;
    cairo_rectangle(cr, x, 0.02, 0.09, 0.07);
    cairo_rectangle(cr, x, 0.57, 0.09, 0.07);
  }
  setRgb(cr, 0x3A3C42, 0.9);
  cairo_fill(cr);

  // The wheels span y 0.09 to 0.57, filling the gap between the two rows of links exactly. A new
  // radius or centre height would make them overlap the links.
  for (double x : {-1.35, -0.68, 0.0, 0.68, 1.35}) {
    cairo_pattern_t* g = cairo_pattern_create_radial(x - 0.07, 0.4, 0.02, x, 0.33, 0.24);
    addStop(g, 0, 0x9AA0AA);
    addStop(g, 0.6, 0x464B55);
    addStop(g, 1, 0x15171C);
    cairo_new_path(cr);
    disc(cr, x, 0.33, 0.24);
    fillWith(cr, g);
    rivet(cr, x, 0.33, 0.05);
  }

  // The hull comes after the tracks and hides their upper edge from y 0.58. Its top at y 1 is the
  // line the turret below stands on.
  cairo_new_path(cr);
  cairo_move_to(cr, -1.78, 0.58);
  cairo_line_to(cr, -1.5, 1);
  cairo_line_to(cr, 1.45, 1);
  cairo_line_to(cr, 1.8, 0.58);
  cairo_close_path(cr);
  fillWith(cr, linear3(-1.8, 1, 1.8, 0.58, 0x8C8F78, 0x505442, 0x1E2018), true);
  strokeIn(cr, 0x0C0D0A, 0.85, 0.035);

  cairo_new_path(cr);
  cairo_move_to(cr, -0.8, 1);
  cairo_curve_to(cr, -0.78, 1.38, -0.45, 1.48, 0, 1.48);
  cairo_curve_to(cr, 0.5, 1.48, 0.8, 1.36, 0.82, 1);
  cairo_close_path(cr);
  fillWith(cr, linear3(-0.8, 1.48, 0.8, 1, 0x9A9D86, 0x5A5E4A, 0x22241C), true);
  strokeIn(cr, 0x0C0D0A, 0.85, 0.035);

  cairo_new_path(cr);
  cairo_move_to(cr, -1, 0.68);
  cairo_line_to(cr, -0.7, 0.92);
  cairo_line_to(cr, -0.4, 0.68);
  cairo_close_path(cr);
  setRgb(cr, 0xC22A1E, 0.95);
  // The fill is preserved so that the same triangle can be outlined.
  cairo_fill_preserve(cr);
  strokeIn(cr, 0x2A0805, 0.8, 0.025);

  for (double x : {0.3, 0.7, 1.1}) rivet(cr, x, 0.8, 0.04);

  // Hatch: the half-disc below its centre line.
  cairo_new_path(cr);
  cairo_arc(cr, -0.2, 1.4, 0.13, kPi, 2 * kPi);
  cairo_close_path(cr);
  setRgb(cr, 0x1A1B16);
  cairo_fill(cr);

  lampGlow(cr, 0.45, 1.22, 0.14, 0xFF3020, 0.9);
  fillDisc(cr, 0.45, 1.22, 0.04, 0xFF5A40);
  // Noise and sheen come last, so they also cover the wheels, the marking and the eye.
  bodyNoise(cr, a.box, 0.14, 821, 0.1, 0xFFF4D8, 0x0A0A06, 0.2, 0.6);
  bodySheen(cr, -0.9, 1.2, 0.5, 0.12);
}

void paintDrone(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  cairo_new_path(cr);
  // The sign s mirrors the side stubs and antennas, and both sides are gathered into one stroke.
  // The body is painted later and covers the stubs' inner ends.
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s, 0.1);
    cairo_line_to(cr, 1.42 * s, 0);
    cairo_move_to(cr, 0.5 * s, 0.42);
    cairo_line_to(cr, 0.75 * s, 0.78);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokeIn(cr, 0x22252C, 1, 0.06);
  lampGlow(cr, -0.75, 0.78, 0.1, 0xFF4A30, 0.9);
  lampGlow(cr, 0.75, 0.78, 0.1, 0xFF4A30, 0.9);

  cairo_new_path(cr);
  ellipse(cr, 0, -0.126, 1.2, 0.36);
  setRgb(cr, 0x14161B);
  cairo_fill(cr);
  // The thruster glows lie on the dark underside, centred at y -0.3. The hull painted next reaches
  // down to about -0.4 in the middle, so just their lower edges stay visible beneath it.
  for (double x : {-0.6, 0.0, 0.6}) softDisc(cr, x, -0.3, 0.16, 0xFF6A20);

  cairo_new_path(cr);
  ellipse(cr, 0, 0.021, 1.25, 0.42);
  fillWith(cr, linear3(-1.25, 0.5, 1.25, -0.4, 0x9A6A6A, 0x5A2E30, 0x1C0E10), true);
  strokeIn(cr, 0x0A0405, 0.85, 0.035);

  // Rim line: the upper half of a flat ellipse.
  cairo_new_path(cr);
  // The path is made under a strong vertical squeeze but stroked after the restore. Otherwise the
  // line would be 0.18 times as thick at the middle of the arc as its width asks for.
  cairo_save(cr);
  cairo_translate(cr, 0, 0.018);
  cairo_scale(cr, 1.25, 0.18);
  cairo_arc(cr, 0, 0, 1, 0, kPi);
  cairo_restore(cr);
  strokeIn(cr, 0x000000, 0.4, 0.03);

  // Seven running lights from x -0.9 to 0.9, placed along the hull just above the centre.
  for (int k = 0; k < 7; ++k) softDisc(cr, -0.9 + 0.3 * k, 0.02, 0.06, 0xFFB040);

  cairo_new_path(cr);
  cairo_move_to(cr, -0.55, 0.3);
  cairo_curve_to(cr, -0.5, 0.75, 0.5, 0.75, 0.55, 0.3);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(-0.15, 0.6, 0.02, 0, 0.4, 0.6);
  addStop(g, 0, 0x7A2A28);
  addStop(g, 1, 0x1A0606);
  fillWith(cr, g);

  // The eye follows the cockpit dome so that it sits on top of it, in the usual layers from glow
  // to glint.
  lampGlow(cr, 0, 0.46, 0.3, 0xFF2A1A, 0.95);
  fillDisc(cr, 0, 0.46, 0.1, 0x200402);
  fillDisc(cr, 0, 0.46, 0.06, 0xFF6A50);
  fillDisc(cr, -0.025, 0.485, 0.02, 0xFFFFFF, 0.9);
  bodyNoise(cr, a.box, 0.12, 831, 0.08, 0xFFFFFF, 0x000000, 0.16, 0.4);
  bodySheen(cr, -0.6, 0.25, 0.4, 0.15);
}

void paintTrooperBody(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  // The pack goes first, and the torso then covers its front edge. No legs are painted here: the
  // body stops at y 0.86, and the astronaut's leg sprite serves for the soldier too.
  cairo_new_path(cr);
  roundedRect(cr, -0.44, 1, 0.28, 0.58, 0.04);
  fillWith(cr, linear3(-0.44, 1.58, -0.16, 1, 0x6A4A48, 0x3A2422, 0x140A0A));

  cairo_new_path(cr);
  cairo_move_to(cr, -0.22, 0.86);
  cairo_curve_to(cr, -0.27, 1.1, -0.27, 1.42, -0.2, 1.6);
  cairo_line_to(cr, 0.22, 1.6);
  cairo_curve_to(cr, 0.29, 1.42, 0.28, 1.1, 0.22, 0.86);
  cairo_close_path(cr);
  fillWith(cr, linear3(-0.27, 1.6, 0.28, 0.86, 0xB04236, 0x6E1E18, 0x2A0A08), true);
  strokeIn(cr, 0x120404, 0.9, 0.03);

  cairo_new_path(cr);
  roundedRect(cr, -0.18, 1.18, 0.38, 0.3, 0.05);
  setRgb(cr, 0x2A2C32, 0.95);
  cairo_fill(cr);
  rivet(cr, -0.1, 1.42, 0.025);
  rivet(cr, 0.12, 1.42, 0.025);

  fillRect(cr, -0.26, 0.92, 0.26, 0.99, 0x1A1A1E);
  fillRect(cr, -0.02, 0.92, 0.04, 0.99, 0xF0B52E, 0.9);

  cairo_pattern_t* g = cairo_pattern_create_radial(-0.05, 1.86, 0.02, 0.02, 1.78, 0.22);
  addStop(g, 0, 0x8A3A32);
  addStop(g, 0.6, 0x4A1612);
  addStop(g, 1, 0x1A0606);
  cairo_new_path(cr);
  disc(cr, 0.02, 1.78, 0.22);
  fillWith(cr, g, true);
  strokeIn(cr, 0x0A0202, 0.9, 0.03);

  cairo_new_path(cr);
  cairo_move_to(cr, -0.14, 1.96);
  cairo_curve_to(cr, -0.02, 2.04, 0.12, 2, 0.18, 1.9);
  strokeIn(cr, 0x2A2C32, 1, 0.05);
  // The stroke just before has emptied the path, so the antenna starts afresh without clearing it.
  // The lamp below sits on its end point.
  cairo_move_to(cr, -0.12, 1.92);
  cairo_line_to(cr, -0.2, 2.12);
  strokeIn(cr, 0x2A2C32, 1, 0.02);
  lampGlow(cr, -0.2, 2.12, 0.05, 0xFF3020, 0.9);

  // The dark visor must come before the red slit and its glow, which lie inside it.
  cairo_new_path(cr);
  cairo_move_to(cr, 0.04, 1.86);
  cairo_curve_to(cr, 0.2, 1.86, 0.24, 1.76, 0.22, 1.68);
  cairo_line_to(cr, 0.02, 1.68);
  cairo_close_path(cr);
  setRgb(cr, 0x060608);
  cairo_fill(cr);
  fillRect(cr, 0.06, 1.75, 0.21, 1.775, 0xFF3A20, 0.95);
  lampGlow(cr, 0.15, 1.76, 0.08, 0xFF3A20, 0.6);

  // The weapon is drawn in its own frame, along +x from the shoulder and tilted by 0.1 radians,
  // about 6 degrees, muzzle up. Its tip at local x 0.92 ends near (0.87, 1.59), inside the sprite
  // box. Painted after the torso, it lies across the chest.
  cairo_save(cr);
  cairo_translate(cr, -0.05, 1.5);
  cairo_rotate(cr, 0.1);
  cairo_new_path(cr);
  roundedRect(cr, -0.3, -0.07, 1.1, 0.14, 0.05);
  fillWith(cr, linear3(0, 0.07, 0, -0.07, 0x7A8268, 0x4A5240, 0x1E2218, 0.5));
  fillRect(cr, 0.18, -0.16, 0.24, -0.06, 0x1A1A1E);
  cairo_new_path(cr);
  cairo_move_to(cr, 0.8, -0.06);
  cairo_line_to(cr, 0.92, 0);
  cairo_line_to(cr, 0.8, 0.06);
  cairo_close_path(cr);
  setRgb(cr, 0xC22A1E);
  cairo_fill(cr);
  cairo_restore(cr);

  bodyNoise(cr, a.box, 0.08, 851, 0.08, 0xFFFFFF, 0x000000, 0.1, 0.6);
}

void paintLauncher(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  cairo_new_path(cr);
  roundedRect(cr, -1.1, 0, 2.2, 0.42, 0.18);
  setRgb(cr, 0x17181C);
  cairo_fill(cr);
  for (double x : {-0.8, -0.27, 0.27, 0.8}) {
    fillDisc(cr, x, 0.21, 0.16, 0x4A4E58);
    rivet(cr, x, 0.21, 0.04);
  }

  cairo_new_path(cr);
  roundedRect(cr, -0.45, 0.4, 0.9, 0.36, 0.08);
  fillWith(cr, linear3(-0.45, 0.76, 0.45, 0.4, 0x8C8F78, 0x505442, 0x1E2018));
  hazard(cr, -0.42, 0.42, 0.42, 0.52, 0.12);

  // The rocket box is drawn level in a frame turned by 0.55 radians, about 32 degrees, so its
  // gradient, tubes and marking tilt with it. The tubes sit at local x 0.66, close to the box's
  // front edge at 0.7.
  cairo_save(cr);
  cairo_translate(cr, 0, 0.9);
  cairo_rotate(cr, 0.55);
  cairo_new_path(cr);
  roundedRect(cr, -0.55, -0.32, 1.25, 0.64, 0.08);
  fillWith(cr, linear3(-0.55, 0.32, 0.7, -0.32, 0x9A9D86, 0x5A5E4A, 0x22241C), true);
  strokeIn(cr, 0x0C0D0A, 0.85, 0.03);
  for (double y : {-0.17, 0.0, 0.17}) {
    fillDisc(cr, 0.66, y, 0.07, 0x0A0A0A);
    fillDisc(cr, 0.66, y, 0.04, 0xC22A1E);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, -0.4, -0.15);
  cairo_line_to(cr, -0.2, 0.12);
  cairo_line_to(cr, 0, -0.15);
  cairo_close_path(cr);
  setRgb(cr, 0xC22A1E, 0.95);
  cairo_fill(cr);
  cairo_restore(cr);

  // The lamp is placed after the restore, so its position is in the sprite's own coordinates and
  // doesn't follow the tilt of the rocket box.
  lampGlow(cr, 0.3, 0.66, 0.08, 0xFF3020, 0.9);
  bodyNoise(cr, a.box, 0.12, 861, 0.09, 0xFFF4D8, 0x0A0A06, 0.16, 0.6);
}

void paintFlak(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  // The twin barrels lie 0.24 above and below the axis, which leaves a gap from -0.12 to 0.12
  // between them.
  for (double c : {-0.24, 0.24}) {
    cairo_new_path(cr);
    cairo_rectangle(cr, 0.2, c - 0.12, 3.0, 0.24);
    fillWith(cr, linear3(0, c + 0.13, 0, c - 0.13, 0x8A8D96, 0x44464E, 0x16171C));
    fillRect(cr, 3.05, c - 0.17, 3.47, c + 0.17, 0x101116);
    fillRect(cr, 1.6, c - 0.13, 1.76, c + 0.13, 0xB8222A);
    // The fill used up the tube's path, so it is built again. Stroking it after the band and the
    // muzzle block draws the outline across both.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0.2, c - 0.12, 3.0, 0.24);
    strokeIn(cr, 0x0A0A0E, 0.8, 0.03);
  }

  // The housing is painted over the barrels and hides their rear ends, which start at x 0.2, up to
  // its front edge at 0.85.
  cairo_new_path(cr);
  cairo_move_to(cr, -0.75, -0.55);
  cairo_line_to(cr, 0.55, -0.55);
  cairo_line_to(cr, 0.85, -0.1);
  cairo_line_to(cr, 0.85, 0.35);
  cairo_line_to(cr, 0.35, 0.62);
  cairo_line_to(cr, -0.6, 0.62);
  cairo_line_to(cr, -0.85, 0.2);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(-0.6, 0.6, 0.5, -0.5);
  addStop(g, 0, 0x6E7079);
  addStop(g, 1, 0x1E1F25);
  fillWith(cr, g, true);
  strokeIn(cr, 0x0A0A0E, 0.9, 0.05);

  // The box here is the housing's, not the sprite's, so the barrels beyond x 0.85 get no wear. The
  // rivets and the eye come afterwards and stay unscratched.
  bodyNoise(cr, WorldBox{-0.85, -0.55, 0.85, 0.62}, 0.12, 507, 0.08, 0xFFFFFF, 0x000000, 0.16, 0.6);
  rivet(cr, -0.45, 0.3, 0.05);
  rivet(cr, 0.4, 0.3, 0.05);
  lampGlow(cr, 0.05, 0.05, 0.2, 0xFF3A24, 0.9);
  fillDisc(cr, 0.05, 0.05, 0.06, 0xFF6A50);
}

}  // namespace

SDL_Texture* cannonBaseTexture(double ppu) {
  // Built on the first call and reused by later ones, so asking for the sprite again builds no new
  // string.
  static const std::string key = "cannonBase";
  return motif(key, kCannonBaseBox, ppu, paintCannonBase);
}
// Kept apart from the base so that it can turn: this sprite's origin is the turning point, which
// belongs at kCannonPivot on the base.
SDL_Texture* cannonBarrelTexture(double ppu) {
  static const std::string key = "cannonBarrel";
  return motif(key, kCannonBarrelBox, ppu, paintCannonBarrel);
}
SDL_Texture* tankBodyTexture(double ppu) {
  static const std::string key = "tankBody";
  return motif(key, kTankBodyBox, ppu, paintTankBody);
}
SDL_Texture* tankBarrelTexture(double ppu) {
  static const std::string key = "tankBarrel";
  return motif(key, kTankBarrelBox, ppu, paintTankBarrel);
}
SDL_Texture* droneTexture(double ppu) {
  static const std::string key = "drone";
  return motif(key, kDroneBox, ppu, paintDrone);
}
SDL_Texture* trooperBodyTexture(double ppu) {
  static const std::string key = "trooperBody";
  return motif(key, kTrooperBodyBox, ppu, paintTrooperBody);
}
SDL_Texture* launcherTexture(double ppu) {
  static const std::string key = "launcher";
  return motif(key, kLauncherBox, ppu, paintLauncher);
}
// Housing and barrels are one sprite here, so turning it turns the whole gun.
SDL_Texture* flakTexture(double ppu) {
  static const std::string key = "flak";
  return motif(key, kFlakBox, ppu, paintFlak);
}

}  // namespace gfx
