// Crew painters: a jointed astronaut in a neutral white suit with orange
// markings, amber visor and a helmet lamp.
#include "gfx/paint/crew.h"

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
// Paints the astronaut as three separate sprites, torso, leg and arm, so that limbs can be turned
// about their joints. Each limb has its joint at the origin and hangs down towards negative y,
// while the torso is measured from the feet. The painters work from back to front, filling a
// shape, then stroking its outline. The getters hand them to the texture cache, and
// paintAstronautArt assembles the same parts directly, with the joint positions from boxes.h.
constexpr uint32_t kOutline = 0x161920;
constexpr double kOutlineAlpha = 0.9;
constexpr uint32_t kOrange = 0xE2591A;
constexpr uint32_t kFitting = 0x3A3F4A;
constexpr uint32_t kDeepOutline = 0x101216;

// The bright end is at the first point. The limbs run the gradient across their width and the
// torso and helmet run it diagonally, so the light seems to come from the upper left.
cairo_pattern_t* suit(double x0, double y0, double x1, double y1) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  addStop(g, 0, 0xFDFAF3);
  addStop(g, 0.55, 0xD9DADB);
  addStop(g, 1, 0x7D879A);
  return g;
}

// Takes two opposite corners, not a corner and a size. It drops any path in progress, so finish a
// shape before calling it.
void fillRect(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t rgb,
              double alpha = 1.0) {
  cairo_new_path(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  setRgb(cr, rgb, alpha);
  cairo_fill(cr);
}

void quad(cairo_t* cr, double ax, double ay, double bx, double by, double cx, double cy, double dx,
          double dy) {
  cairo_new_path(cr);
  cairo_move_to(cr, ax, ay);
  cairo_line_to(cr, bx, by);
  cairo_line_to(cr, cx, cy);
  cairo_line_to(cr, dx, dy);
  cairo_close_path(cr);
}

// The glove's centre at -0.6 with radius 0.075 puts its top at -0.525, just over the sleeve's end
// at -0.54, which hides the joint.
void paintAstroArm(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  quad(cr, -0.08, 0.05, 0.08, 0.05, 0.065, -0.54, -0.065, -0.54);
  fillWith(cr, suit(-0.08, 0, 0.08, 0), true);
  strokeIn(cr, kOutline, kOutlineAlpha, 0.022);
  fillRect(cr, -0.075, -0.3, 0.075, -0.25, kOrange);
  cairo_new_path(cr);
  cairo_arc(cr, 0, -0.6, 0.075, 0, 2 * kPi);
  setRgb(cr, kFitting);
  cairo_fill_preserve(cr);
  strokeIn(cr, kDeepOutline, 1, 0.022);
}

void paintAstroLeg(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  quad(cr, -0.11, 0.04, 0.11, 0.04, 0.09, -0.74, -0.09, -0.74);
  fillWith(cr, suit(-0.11, 0, 0.11, 0), true);
  strokeIn(cr, kOutline, kOutlineAlpha, 0.025);

  cairo_new_path(cr);
  cairo_move_to(cr, -0.1, -0.38);
  cairo_line_to(cr, 0.1, -0.4);
  strokeIn(cr, 0x8A93A5, 0.6, 0.02);

  // The boot starts at -0.7, above the trouser end at -0.74, and covers it. Its toe bulges towards
  // +x, the way the figure faces.
  cairo_new_path(cr);
  cairo_move_to(cr, -0.11, -0.7);
  cairo_line_to(cr, 0.08, -0.7);
  cairo_curve_to(cr, 0.13, -0.76, 0.15, -0.84, 0.14, -0.92);
  cairo_line_to(cr, -0.12, -0.92);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, -0.7, 0, -0.92);
  addStop(g, 0, 0x6B7280);
  addStop(g, 1, 0x262A33);
  fillWith(cr, g, true);
  strokeIn(cr, kDeepOutline, 1, 0.02);
}

// Only builds the path. The body needs it three times, for the fill, the clip and the outline,
// since each of these uses it up.
void torso(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, -0.2, 0.86);
  cairo_curve_to(cr, -0.24, 1.1, -0.25, 1.4, -0.18, 1.58);
  cairo_line_to(cr, 0.2, 1.58);
  cairo_curve_to(cr, 0.27, 1.4, 0.26, 1.1, 0.2, 0.86);
  cairo_close_path(cr);
}

void paintAstroBody(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  // The backpack is painted before the torso, which overlaps its right-hand edge and makes it sit
  // behind the back.
  cairo_new_path(cr);
  roundedRect(cr, -0.42, 1.02, 0.26, 0.56, 0.06);
  cairo_pattern_t* pack = cairo_pattern_create_linear(-0.42, 0, -0.16, 0);
  addStop(pack, 0, 0x8F97A5);
  addStop(pack, 1, 0x4C5361);
  fillWith(cr, pack, true);
  strokeIn(cr, kOutline, kOutlineAlpha, 0.025);
  fillRect(cr, -0.4, 1.4, -0.18, 1.46, kOrange);

  torso(cr);
  fillWith(cr, suit(-0.25, 1.58, 0.25, 0.86));

  // The belt and chest stripe are drawn wider than the body, from -0.3 to 0.3, and the clip cuts
  // them to its curved sides.
  cairo_save(cr);
  torso(cr);
  cairo_clip(cr);
  fillRect(cr, -0.3, 1.3, 0.3, 1.39, kOrange);
  fillRect(cr, -0.3, 0.92, 0.3, 0.99, kFitting);
  cairo_new_path(cr);
  roundedRect(cr, 0.02, 1.08, 0.17, 0.13, 0.02);
  setRgb(cr, 0x5D6470);
  cairo_fill(cr);
  fillDisc(cr, 0.07, 1.16, 0.018, 0x40FF7A, 0.9);
  fillDisc(cr, 0.13, 1.16, 0.018, 0xFF4030, 0.9);
  cairo_new_path(cr);
  cairo_move_to(cr, -0.12, 1.05);
  cairo_curve_to(cr, -0.05, 1.02, 0, 1.0, 0.05, 0.98);
  strokeIn(cr, 0x6B7487, 0.35, 0.02);
  cairo_restore(cr);

  // Stroked after the restore, because inside the clip the outer half of the line would be lost,
  // and after the stripes, which would otherwise cover its inner half.
  torso(cr);
  strokeIn(cr, kOutline, kOutlineAlpha, 0.03);

  cairo_new_path(cr);
  cairo_arc(cr, 0.02, 1.76, 0.21, 0, 2 * kPi);
  fillWith(cr, suit(-0.2, 1.97, 0.22, 1.55), true);
  strokeIn(cr, kOutline, kOutlineAlpha, 0.03);

  cairo_new_path(cr);
  // The visor sits 0.08 ahead of the helmet's centre, so its front edge meets the helmet's at x
  // 0.23. The scale is undone before the stroke to keep the line width even.
  cairo_save(cr);
  cairo_translate(cr, 0.1, 1.75);
  cairo_scale(cr, 0.13, 0.14);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_pattern_t* visor = cairo_pattern_create_linear(0, 1.89, 0.2, 1.62);
  addStop(visor, 0, 0xFFE7A0);
  addStop(visor, 0.4, 0xD99A2B);
  addStop(visor, 1, 0x5A3608);
  fillWith(cr, visor, true);
  strokeIn(cr, 0x2A2F3A, 1, 0.025);

  cairo_new_path(cr);
  cairo_move_to(cr, 0.03, 1.83);
  cairo_curve_to(cr, 0.06, 1.87, 0.11, 1.88, 0.15, 1.86);
  strokeIn(cr, 0xFFFFFF, 0.75, 0.025);

  fillRect(cr, -0.04, 1.93, 0.06, 1.98, kFitting);
  fillRect(cr, 0.04, 1.935, 0.07, 1.975, 0xFFF2C8);
}

// One limb turned about its joint: the joint in world units from the feet.
void limb(cairo_t* cr, double s, core::Vec2 joint, double deg, const WorldBox& box,
          Painter painter) {
  cairo_save(cr);
  // Joints are y up but the context is y down, hence the minus: with s = 100 the shoulder (0.04,
  // 1.47) lands at (4, -147). Moving before rotating makes the joint the pivot.
  cairo_translate(cr, joint.x * s, -joint.y * s);
  cairo_rotate(cr, core::radians(deg));
  artForm(cr, box, s, painter);
  cairo_restore(cr);
}

}  // namespace

SDL_Texture* astroBodyTexture(double ppu) {
  static const std::string key = "astroBody";
  return motif(key, kAstroBodyBox, ppu, paintAstroBody);
}
SDL_Texture* astroLegTexture(double ppu) {
  static const std::string key = "astroLeg";
  return motif(key, kAstroLegBox, ppu, paintAstroLeg);
}
SDL_Texture* astroArmTexture(double ppu) {
  static const std::string key = "astroArm";
  return motif(key, kAstroArmBox, ppu, paintAstroArm);
}

// Drawn from back to front: far arm, legs, torso, near arm. Since positive angles turn clockwise
// on screen, the leg at -6 swings towards +x and the one at 4 swings back, giving a slight stride.
void paintAstronautArt(cairo_t* cr, double s, double frontArmDeg, double backArmDeg) {
  limb(cr, s, kAstroShoulder, backArmDeg, kAstroArmBox, paintAstroArm);
  limb(cr, s, kAstroHip, -6, kAstroLegBox, paintAstroLeg);
  limb(cr, s, kAstroHip, 4, kAstroLegBox, paintAstroLeg);
  // Keeps the body painter's state, such as its round line join, from reaching the front arm.
  cairo_save(cr);
  artForm(cr, kAstroBodyBox, s, paintAstroBody);
  cairo_restore(cr);
  limb(cr, s, kAstroShoulder, frontArmDeg, kAstroArmBox, paintAstroArm);
}

}  // namespace gfx
