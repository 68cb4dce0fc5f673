// Ship weapon painters: polished steel with orange and cyan accents, so the
// ship's own guns read apart from the red-eyed enemy machines.
#include "gfx/paint/weapons.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include <string>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"

namespace gfx {

namespace {

using namespace paint;

using core::kPi;

// Takes two opposite corners, not a width and height, and drops any path the caller had begun.
void fillRect(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t rgb,
              double alpha = 1.0) {
  cairo_new_path(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  setRgb(cr, rgb, alpha);
  cairo_fill(cr);
}

// A horizontal tube from x0 to x1 around y, lit from above.
void tube(cairo_t* cr, double x0, double x1, double y, double half, uint32_t light, uint32_t dark) {
  cairo_new_path(cr);
  cairo_rectangle(cr, x0, y - half, x1 - x0, 2 * half);
  // The shading spans a fixed 0.03 either side of y, whatever half is. It suits the tubes drawn
  // here, with halves of 0.028 and 0.025; a much thicker one would show flat bands at its edges.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y + 0.03, 0, y - 0.03);
  addStop(g, 0, light);
  addStop(g, 1, dark);
  fillWith(cr, g);
}

// The gradient's inner circle sits up and to the left of the centre, which puts the highlight
// there and makes the disc read as a dome. The orange arc, from 27 to 153 degrees, marks the upper
// side.
void paintGunHousing(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 0.26, 0, 2 * kPi);
  cairo_pattern_t* g = cairo_pattern_create_radial(-0.08, 0.08, 0.02, 0, 0, 0.26);
  addStop(g, 0, 0xE4E8EE);
  addStop(g, 0.5, 0x7C828E);
  addStop(g, 1, 0x22252C);
  fillWith(cr, g, true);
  strokeIn(cr, 0x0A0B0E, 0.85, 0.02);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 0.18, 0.15 * kPi, 0.85 * kPi);
  strokeIn(cr, 0xE2591A, 0.9, 0.05);
  rivet(cr, 0, 0, 0.05);
}

void paintGunBarrels(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  for (double y : {-0.07, 0.0, 0.07}) tube(cr, 0.05, 0.83, y, 0.028, 0xD8DCE2, 0x1A1D22);
  cairo_new_path(cr);
  // Both clamps go into one path and are filled together. They reach 0.12 from the axis, past the
  // outer tubes' edge at 0.07 + 0.028 = 0.098, so they appear to hold all three.
  for (double x : {0.22, 0.62}) roundedRect(cr, x, -0.12, 0.08, 0.24, 0.02);
  setRgb(cr, 0x3A3E46);
  cairo_fill(cr);
  // The bores are smaller than the tubes' half width, 0.018 against 0.028, so a rim of steel stays
  // visible around each muzzle.
  for (double y : {-0.07, 0.0, 0.07}) fillDisc(cr, 0.83, y, 0.018, 0x050506);
}

// The two launch openings end at y = 0.02 - 0.1 = -0.08, just above the hazard stripe's top at
// -0.12. Moving or enlarging either one has to respect that gap.
void paintMissilePod(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  cairo_new_path(cr);
  roundedRect(cr, -0.34, -0.2, 0.68, 0.4, 0.07);
  cairo_pattern_t* g = cairo_pattern_create_linear(-0.34, 0.2, 0.34, -0.2);
  addStop(g, 0, 0xC8CCD4);
  addStop(g, 0.45, 0x6A707C);
  addStop(g, 1, 0x1E2128);
  fillWith(cr, g, true);
  strokeIn(cr, 0x0A0B0E, 0.85, 0.02);
  for (double x : {-0.15, 0.15}) {
    fillDisc(cr, x, 0.02, 0.1, 0x0C0D10);
    fillDisc(cr, x, 0.02, 0.06, 0xE8443A, 0.95);
  }
  hazard(cr, -0.32, -0.19, 0.32, -0.12, 0.08);
}

// The fins are painted first so that the body covers their roots. They are one triangle mirrored
// by s, and the two halves meet only at the point on the axis.
void paintMissile(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  cairo_new_path(cr);
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, -0.42, 0);
    cairo_line_to(cr, -0.55, 0.17 * s);
    cairo_line_to(cr, -0.3, 0.06 * s);
    cairo_close_path(cr);
  }
  setRgb(cr, 0xB8261C);
  cairo_fill(cr);

  // No new path is needed here, because the fill above has already cleared the fins.
  cairo_move_to(cr, -0.45, -0.06);
  cairo_line_to(cr, 0.3, -0.06);
  cairo_curve_to(cr, 0.45, -0.06, 0.55, -0.02, 0.58, 0);
  cairo_curve_to(cr, 0.55, 0.02, 0.45, 0.06, 0.3, 0.06);
  cairo_line_to(cr, -0.45, 0.06);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0.06, 0, -0.06);
  addStop(g, 0, 0xF4F6F8);
  addStop(g, 0.5, 0xA8ADB6);
  addStop(g, 1, 0x3A3E46);
  fillWith(cr, g);
  // The band has the full body height of 0.06 either side, which fits only where the body is
  // straight. It ends at 0.18, before the nose starts to curve in at 0.3.
  fillRect(cr, 0.1, -0.06, 0.18, 0.06, 0xE2591A, 0.95);
  fillRect(cr, -0.47, -0.045, -0.43, 0.045, 0x101114);
}

// An arc from 0 to pi, closed by its chord, gives a dome with a flat underside at y = -0.04. The
// cyan strip is painted over that chord and hides the lower edge.
void paintLaserBase(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  cairo_new_path(cr);
  cairo_arc(cr, 0, -0.04, 0.24, 0, kPi);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(-0.08, 0.06, 0.02, 0, -0.04, 0.24);
  addStop(g, 0, 0xE4E8EE);
  addStop(g, 0.6, 0x6A707C);
  addStop(g, 1, 0x22252C);
  fillWith(cr, g);
  fillRect(cr, -0.2, -0.06, 0.2, -0.03, 0x3AE0FF, 0.9);
}

// The hub is centred on the origin, the barrel's turning point, and the tubes start there too. The
// collar from 0.42 to 0.56 covers their ends at 0.5.
void paintLaserBarrel(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  fillDisc(cr, 0, 0, 0.13, 0x3A3E46);
  for (double y : {-0.045, 0.045}) tube(cr, 0, 0.5, y, 0.025, 0xE8ECF2, 0x2A2E36);
  cairo_new_path(cr);
  roundedRect(cr, 0.42, -0.09, 0.14, 0.18, 0.04);
  setRgb(cr, 0x2A2E36);
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 0.56, 0, 0.09, 0, 2 * kPi);
  // The glow fades to alpha 0 exactly at the arc's radius of 0.09, so the disc shows no edge. The
  // middle stop is 0.35 of the first: 0.95 * 0.35 = 0.3325.
  cairo_pattern_t* g = cairo_pattern_create_radial(0.56, 0, 0, 0.56, 0, 0.09);
  addStop(g, 0, 0x3AE0FF, 0.95);
  addStop(g, 0.35, 0x3AE0FF, 0.3325);
  addStop(g, 1, 0x3AE0FF, 0);
  fillWith(cr, g);
  rivet(cr, 0, 0, 0.04);
}

void paintMiner(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  // Everything below is in the smaller frame, line widths included: the sphere's radius of 0.62
  // comes out as 0.465 units.
  cairo_scale(cr, 0.75, 0.75);
  constexpr double R = 0.62;

  // Both rods begin just inside the sphere, at about 0.60 and 0.61 from the centre, and are drawn
  // before it, so the sphere hides their roots.
  cairo_new_path(cr);
  cairo_move_to(cr, 0.18, 0.57);
  cairo_line_to(cr, 0.32, 0.9);
  cairo_move_to(cr, -0.25, -0.56);
  cairo_line_to(cr, -0.38, -0.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokeIn(cr, 0x30343C, 1, 0.035);

  // Rebuilds the outline for the fill, the clip and the final rim, as each of them uses up the
  // current path.
  auto sphere = [cr] {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, R, 0, 2 * kPi);
  };
  sphere();
  cairo_pattern_t* g = cairo_pattern_create_radial(-0.22, 0.24, 0.04, 0, 0, R);
  addStop(g, 0, 0xE8ECF2);
  addStop(g, 0.45, 0x8A909C);
  addStop(g, 0.85, 0x3A3E48);
  addStop(g, 1, 0x15171C);
  fillWith(cr, g);

  cairo_save(cr);
  sphere();
  cairo_clip(cr);
  cairo_new_path(cr);
  for (double y : {-0.42, -0.22, 0.22, 0.42}) {
    // Half the chord of the sphere at height y: 0.58 at 0.22 and 0.46 at 0.42. A y beyond R would
    // make the root NaN.
    const double w = std::sqrt(R * R - y * y);
    cairo_move_to(cr, -w, y);
    cairo_line_to(cr, w, y);
  }
  strokeIn(cr, 0x000000, 0.35, 0.012);
  // Meridians: one path of squeezed circles, the width stroked in the unsqueezed frame.
  for (double k : {-0.6, -0.3, 0.0, 0.3, 0.6}) {
    cairo_save(cr);
    // The added 0.05 keeps the scale above 0 when k is 0, which cairo would reject; that meridian
    // becomes a sliver 0.031 wide either side.
    cairo_scale(cr, std::fabs(k) + 0.05, 1);
    // Starts each circle apart; without it the arc would be joined to the previous one by a
    // straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, R, 0, 2 * kPi);
    cairo_restore(cr);
  }
  strokeIn(cr, 0x000000, 0.35, 0.012);
  fillRect(cr, -R, -0.06, R, 0.06, 0x1C1F26, 0.95);
  cairo_new_path(cr);
  // Eleven squares at a pitch of 0.11 run from -0.55 to 0.6, which stays inside the sphere's edge.
  for (int i = 0; i <= 10; ++i) cairo_rectangle(cr, -0.55 + 0.11 * i, -0.025, 0.05, 0.05);
  setRgb(cr, 0xF0B52E, 0.85);
  cairo_fill(cr);
  brushNoise(cr, a.box, 0.08, 871, 0.1, 0xFFFFFF, 0x000000, 0.1, 0.6);
  // Ends the clip to the sphere, so the lamps' glow below may spill past its edge.
  cairo_restore(cr);

  fillDisc(cr, 0.26, 0.2, 0.17, 0x101216);
  cairo_new_path(cr);
  cairo_arc(cr, 0.26, 0.2, 0.13, 0, 2 * kPi);
  strokeIn(cr, 0x3A3E46, 1, 0.03);
  lampGlow(cr, 0.26, 0.2, 0.16, 0x5AFF9A, 0.9);
  fillDisc(cr, 0.26, 0.2, 0.04, 0xD8FFE8);
  lampGlow(cr, -0.25, 0.28, 0.25, 0xFFFFFF, 0.35);
  // The rim is stroked last, over shading, noise and glow, to keep the silhouette crisp.
  sphere();
  strokeIn(cr, 0x0A0B0E, 0.85, 0.02);
}

}  // namespace

// Each getter joins a cache key, a box and a painter, which must belong together: the art has to
// fit its box. The key is static so that it is built once, not on every call.
SDL_Texture* gunHousingTexture(double ppu) {
  static const std::string key = "gunHousing";
  return motif(key, kGunHousingBox, ppu, paintGunHousing);
}
SDL_Texture* gunBarrelsTexture(double ppu) {
  static const std::string key = "gunBarrels";
  return motif(key, kGunBarrelsBox, ppu, paintGunBarrels);
}
SDL_Texture* missilePodTexture(double ppu) {
  static const std::string key = "missilePod";
  return motif(key, kMissilePodBox, ppu, paintMissilePod);
}
SDL_Texture* missileTexture(double ppu) {
  static const std::string key = "missile";
  return motif(key, kMissileBox, ppu, paintMissile);
}
SDL_Texture* laserBaseTexture(double ppu) {
  static const std::string key = "laserBase";
  return motif(key, kLaserBaseBox, ppu, paintLaserBase);
}
SDL_Texture* laserBarrelTexture(double ppu) {
  static const std::string key = "laserBarrel";
  return motif(key, kLaserBarrelBox, ppu, paintLaserBarrel);
}
SDL_Texture* minerTexture(double ppu) {
  static const std::string key = "miner";
  return motif(key, kMinerBox, ppu, paintMiner);
}

}  // namespace gfx
