// Grabber arm painters: housing, stretchable rod and the two claw poses.
#include "gfx/paint/arm.h"

#include <cmath>
#include <string>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"

namespace gfx {

using namespace paint;

namespace {

// Cairo's context takes its own reference to the pattern, so dropping the caller's here leaves the
// context as the owner until another source is set. Add every stop beforehand and don't use g
// afterwards.
void stopsOn(cairo_t* cr, cairo_pattern_t* g) {
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

}  // namespace

void paintArmHousing(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);

  roundedRect(cr, -0.24, -0.26, 0.48, 0.3, 0.06);
  cairo_pattern_t* g = cairo_pattern_create_linear(-0.24, 0.04, 0.24, -0.26);
  addStop(g, 0, 0xD8DCE2);
  addStop(g, 0.45, 0x7A808C);
  addStop(g, 1, 0x2A2E36);
  stopsOn(cr, g);
  // The path is kept so that the stroke below outlines the same rounded shape; a plain fill would
  // clear it and leave nothing to stroke.
  cairo_fill_preserve(cr);
  setRgb(cr, 0x0A0B0E, 0.85);
  cairo_set_line_width(cr, 0.02);
  cairo_stroke(cr);

  hazard(cr, -0.22, -0.24, 0.22, -0.18, 0.07);
  rivet(cr, -0.15, -0.06, 0.025);
  rivet(cr, 0.15, -0.06, 0.025);
}

void paintArmRod(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);
  // Lit from the left and uniform along its length, so the scene may stretch it to any extension.
  cairo_rectangle(cr, -0.07, -1, 0.14, 1);
  cairo_pattern_t* g = cairo_pattern_create_linear(-0.07, 0, 0.07, 0);
  addStop(g, 0, 0x2A2E36);
  addStop(g, 0.3, 0xE8ECF2);
  addStop(g, 0.55, 0x8A909C);
  addStop(g, 1, 0x1A1D22);
  stopsOn(cr, g);
  cairo_fill(cr);
}

void paintClaw(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);
  // Scales how far the fingers spread: the outer curve's widest control point, 0.7 h + 0.1, lies
  // at 0.394 when open and 0.184 when shut.
  const double h = a.shut ? 0.12 : 0.42;

  cairo_arc(cr, 0, -0.08, 0.12, 0, core::kTwoPi);
  cairo_pattern_t* hub = cairo_pattern_create_radial(-0.04, -0.04, 0.01, 0, -0.08, 0.12);
  addStop(hub, 0, 0xE0E4EA);
  addStop(hub, 1, 0x30343C);
  stopsOn(cr, hub);
  cairo_fill(cr);

  // The sign s mirrors the finger's x coordinates, but the gradient below keeps the same ends for
  // both, so the light falls from one side instead of being mirrored too. Both roots lie inside
  // the hub's circle and are painted over it, leaving no gap at the joint.
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, 0.06 * s, -0.12);
    cairo_curve_to(cr, (0.6 * h + 0.12) * s, -0.2, (0.7 * h + 0.1) * s, -0.42, (0.2 * h + 0.04) * s,
                   -0.52);
    cairo_line_to(cr, 0.15 * h * s, -0.47);
    cairo_curve_to(cr, (0.5 * h + 0.05) * s, -0.38, (0.4 * h + 0.06) * s, -0.22, 0, -0.14);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(-0.4, 0, 0.4, -0.55);
    addStop(g, 0, 0xF0B52E);
    addStop(g, 0.45, 0xB07A14);
    addStop(g, 1, 0x3A2806);
    stopsOn(cr, g);
    cairo_fill_preserve(cr);
    setRgb(cr, 0x140E04, 0.9);
    cairo_set_line_width(cr, 0.02);
    cairo_stroke(cr);
  }
  rivet(cr, 0, -0.08, 0.035);
}

SDL_Texture* armHousingTexture(double ppu) {
  return motif("armHousing", kArmHousingBox, ppu, paintArmHousing);
}
SDL_Texture* armRodTexture(double ppu) {
  return motif("armRod", kArmRodBox, ppu, paintArmRod);
}

SDL_Texture* clawTexture(bool shut, double ppu) {
  // Both poses share one box, so swapping them doesn't shift the claw. It must hold the open pose
  // with its outline: 0.394 plus half the 0.02 stroke stays within 0.42.
  PaintArgs args{WorldBox{-0.42, -0.56, 0.42, 0.06}, ppu};
  args.shut = shut;
  return sprite(shut ? "clawShut" : "clawOpen", args, paintClaw);
}

}  // namespace gfx
