// Home base painters: every level starts and ends on this pad, so it is the most-seen building.
#include "gfx/paint/base.h"

#include <cmath>
#include <string>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"

namespace gfx {

using namespace paint;

namespace {

// Draws the home base sprites with cairo, in world units with y up and the pad centre as the
// common origin. Each painter unpacks its PaintArgs, runs prologue, then lays down shapes from
// back to front, so a later call covers an earlier one. Fills and strokes consume the current path
// unless told to keep it, and the painters rely on this to go from shape to shape. The texture
// getters and the art functions pair the same painters with the same boxes, so sprites and drawn
// pictures agree.
void fillRect(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb, double alpha = 1) {
  cairo_rectangle(cr, x, y, w, h);
  setRgb(cr, rgb, alpha);
  cairo_fill(cr);
}

// A vertical fade from colour at alpha a0 (at y0) to alpha a1 (at y1), used for streaks and legs.
cairo_pattern_t* fadeY(double y0, double y1, uint32_t rgb, double a0, double a1) {
  // The gradient line is vertical, so a streak's or leg's x position plays no part. Callers pass
  // the upper end as y0, and the colour fades downwards.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(g, 0, rgb, a0);
  addStop(g, 1, rgb, a1);
  return g;
}

// Strokes and clears the current path. A caller that needs the outline again, for a clip say, must
// use cairo_stroke_preserve instead.
void strokeRgb(cairo_t* cr, uint32_t rgb, double alpha, double width) {
  setRgb(cr, rgb, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The hangar's dome: the upper half of an ellipse standing on its diameter.
void domePath(cairo_t* cr) {
  // The unit half circle is scaled to radii 10.5 and 9.4, so it spans x -36 to -15 and peaks at
  // -0.8 + 9.4 = 8.6. The scale is undone before returning, while the path stays: a later stroke
  // then has the same width all round instead of a stretched one.
  cairo_save(cr);
  cairo_translate(cr, -25.5, -0.8);
  cairo_scale(cr, 10.5, 9.4);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, core::kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

}  // namespace

void paintPad(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);

  // Support legs fade out downwards so the pad melts into whatever ground lies under it.
  for (double x : {-7.0, -2.4, 2.4, 7.0}) {
    cairo_move_to(cr, x - 0.55, -0.7);
    cairo_line_to(cr, x + 0.55, -0.7);
    cairo_line_to(cr, x + 0.85, -1.8);
    cairo_line_to(cr, x - 0.85, -1.8);
    cairo_close_path(cr);
  }
  // One fill covers all four legs gathered in the path. Their tops at -0.7 reach 0.02 into the
  // deck, which is painted next and hides the joint.
  fillWith(cr, fadeY(-0.7, -1.8, 0x3A3E47, 1, 0));

  cairo_pattern_t* deck = cairo_pattern_create_linear(0, 0, 0, -0.72);
  addStop(deck, 0, 0x9EA6B2);
  addStop(deck, 0.15, 0x6F7784);
  addStop(deck, 1, 0x3B404A);
  cairo_rectangle(cr, -9.2, -0.72, 18.4, 0.72);
  fillWith(cr, deck);

  hazard(cr, -9.2, -0.62, 9.2, -0.46, 0.42);
  fillRect(cr, -9.2, -0.07, 18.4, 0.07, 0xE6E9EE);
  cairo_rectangle(cr, -9.2, -0.72, 18.4, 0.72);
  strokeRgb(cr, 0x1B1E25, 0.8, 0.03);

  // Seven panel joints from x -6.9 to 6.9, running from the underside of the pale lip at -0.07 to
  // the top of the hazard stripe at -0.46.
  for (int i = 0; i < 7; ++i) {
    const double x = -6.9 + 2.3 * i;
    cairo_move_to(cr, x, -0.07);
    cairo_line_to(cr, x, -0.46);
  }
  strokeRgb(cr, 0x262A33, 0.6, 0.025);

  for (int i = 0; i <= 40; ++i) rivet(cr, -9 + 0.45 * i, -0.14, 0.03);

  // The lamp fittings sit on kPadLights, the anchors shared with the scene, so moving a light
  // there moves its fitting too.
  for (const core::Vec2& p : kPadLights) {
    fillRect(cr, p.x - 0.22, p.y - 0.09, 0.44, 0.18, 0x1A1C22);
    fillRect(cr, p.x - 0.16, p.y - 0.05, 0.32, 0.1, 0xFFF2C8, 0.9);
  }

  brushNoise(cr, WorldBox{-9.2, -0.72, 9.2, 0}, 0.35, 91, 0.06, 0xFFFFFF, 0x101216, 0.5, 0.3);

  // The draws start from a fixed number, so the streaks don't depend on the scale or on earlier
  // paints. Adding or reordering draws shifts all the streaks after it.
  uint32_t rng = 4711;
  // A streak hangs from y -0.16, by the rivet row. Draws of 0.5 and 0.5 put it at x = 0 with
  // length 0.27, ending at -0.43, still on the deck.
  for (int i = 0; i < 26; ++i) {
    const double x = 18 * unitDraw(rng) - 9;
    const double len = 0.12 + 0.3 * unitDraw(rng);
    cairo_rectangle(cr, x - 0.03, -0.16 - len, 0.06, len);
    fillWith(cr, fadeY(-0.16, -0.16 - len, 0x8A4A22, 0.45, 0));
  }
}

void paintHangar(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);

  cairo_pattern_t* skin = cairo_pattern_create_linear(-36, 8, -15, 0);
  addStop(skin, 0, 0xC6C2B8);
  addStop(skin, 0.5, 0x8D8C88);
  addStop(skin, 1, 0x464852);
  domePath(cr);
  // The path is kept because the clip below takes it over as its shape.
  fillWith(cr, skin, true);

  // The ribs and streaks are plain rectangles that overshoot the dome: ribs reach y 9.6 while the
  // dome peaks at 8.6. The clip trims them to the curve, and the restore after the streaks lifts
  // it again.
  cairo_save(cr);
  cairo_clip(cr);
  for (int i = 0; i < 50; ++i) {
    const double x = -36 + 0.42 * i;
    fillRect(cr, x, -0.8, 0.16, 10.4, 0x000000, 0.18);
    fillRect(cr, x + 0.18, -0.8, 0.07, 10.4, 0xFFFFFF, 0.12);
  }
  brushNoise(cr, WorldBox{-36, -0.8, -15, 8.6}, 0.6, 33, 0.08, 0xFFFFFF, 0x3A2A1C, 0.9, 1.4);
  uint32_t rng = 99;
  for (int i = 0; i < 14; ++i) {
    const double x = 21 * unitDraw(rng) - 36;
    const double top = 3 + 5 * unitDraw(rng);
    cairo_rectangle(cr, x, top - 2.5, 0.18, 2.5);
    fillWith(cr, fadeY(top, top - 2.5, 0x7A3D1A, 0.35, 0));
  }
  cairo_restore(cr);

  // The door glows brightest at the floor: light spilling out of a lit hall.
  cairo_pattern_t* door = cairo_pattern_create_linear(0, 5.9, 0, -0.1);
  addStop(door, 0, 0x6B4A22);
  addStop(door, 0.6, 0xE7A94E);
  addStop(door, 1, 0xFFD88A);
  cairo_rectangle(cr, -29.1, -0.1, 7.2, 6);
  fillWith(cr, door);

  // Stacked silhouettes against the lit hall. They go into one path and one fill, so touching
  // shapes show no seam, and the alpha of 0.85 lets some of the glow through.
  cairo_rectangle(cr, -28.5, -0.1, 1.4, 1.2);
  cairo_rectangle(cr, -27, -0.1, 1, 0.9);
  cairo_rectangle(cr, -28.2, 1.1, 0.9, 0.8);
  cairo_rectangle(cr, -24.1, -0.1, 1.5, 1.6);
  cairo_rectangle(cr, -22.9, 1.5, 0.12, 2.2);
  setRgb(cr, 0x3A2716, 0.85);
  cairo_fill(cr);

  hazard(cr, -29.4, 5.9, -21.6, 6.35, 0.5);
  // The door outline comes after the hazard stripe, so the stroke's upper half lies over the
  // stripe's lower edge.
  cairo_rectangle(cr, -29.1, -0.1, 7.2, 6);
  strokeRgb(cr, 0x1C1E24, 1, 0.12);
  fillRect(cr, kHangarLamp.x - 0.4, kHangarLamp.y - 0.12, 0.8, 0.24, 0x2A2D34);

  // Two windows on either side of the door. The dome clip is gone by now, so their coordinates
  // alone must keep them inside the curve.
  for (double x : {-33.1, -30.9, -20.9, -18.7}) {
    fillRect(cr, x, 2.6, 1.2, 0.8, 0x1C2027);
    fillRect(cr, x + 0.08, 2.68, 1.04, 0.64, 0x8FD3E8, 0.85);
  }

  // The clip used up the first dome path, so it is built again. Stroking it here keeps the outline
  // above the ribs, streaks and noise.
  domePath(cr);
  strokeRgb(cr, 0x15171D, 0.85, 0.08);
  haze(cr, a.box, 0.16);
}

void paintTower(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);

  // A left-to-right gradient from lit to dark. Passing a part's own left and right edges gives
  // each block the full range of shading, whatever its width.
  auto sideLit = [](double x0, double x1, uint32_t lit, uint32_t dark) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
    addStop(g, 0, lit);
    addStop(g, 1, dark);
    return g;
  };

  cairo_rectangle(cr, 12.8, -0.8, 8.8, 4.8);
  fillWith(cr, sideLit(12.8, 21.6, 0xB9B6AE, 0x4A4C56), true);
  strokeRgb(cr, 0x15171D, 0.85, 0.07);
  hazard(cr, 12.8, 3.6, 21.6, 4, 0.5);

  fillRect(cr, 13.6, -0.1, 1.6, 2.6, 0x1C1F26);
  fillRect(cr, 13.75, 0, 1.3, 2.4, 0xFFD27A, 0.9);
  for (double x : {16.4, 18.2, 20.0}) {
    fillRect(cr, x, 1.6, 1.1, 1.1, 0x1C2027);
    fillRect(cr, x + 0.08, 1.68, 0.94, 0.94, 0x95DBEE, 0.8);
  }

  cairo_rectangle(cr, 15.9, 4, 2.6, 11.2);
  fillWith(cr, sideLit(15.9, 18.5, 0xC4C1B9, 0x50525C), true);
  strokeRgb(cr, 0x15171D, 0.85, 0.07);

  // 22 rungs from y 4.4 to 14.9 join the two rails added below, and a single stroke draws the
  // whole ladder.
  for (int i = 0; i < 22; ++i) {
    const double y = 4.4 + 0.5 * i;
    cairo_move_to(cr, 17.7, y);
    cairo_line_to(cr, 18.2, y);
  }
  cairo_move_to(cr, 17.7, 4);
  cairo_line_to(cr, 17.7, 15.2);
  cairo_move_to(cr, 18.2, 4);
  cairo_line_to(cr, 18.2, 15.2);
  strokeRgb(cr, 0x2A2D35, 0.75, 0.06);

  for (double y : {6.0, 9.0, 12.0}) fillRect(cr, 16.3, y, 0.7, 0.9, 0x8FD3E8, 0.7);

  cairo_move_to(cr, 14.2, 15.2);
  cairo_line_to(cr, 20.2, 15.2);
  cairo_line_to(cr, 20.8, 17);
  cairo_line_to(cr, 20.2, 18.4);
  cairo_line_to(cr, 14.2, 18.4);
  cairo_line_to(cr, 13.6, 17);
  cairo_close_path(cr);
  fillWith(cr, sideLit(13.6, 20.8, 0xC9C6BE, 0x4A4C56), true);
  strokeRgb(cr, 0x15171D, 0.85, 0.08);

  cairo_pattern_t* glass = cairo_pattern_create_linear(0, 17.2, 0, 16);
  addStop(glass, 0, 0xBFF3FF);
  addStop(glass, 1, 0x2D7FA3);
  cairo_move_to(cr, 14, 16);
  cairo_line_to(cr, 20.4, 16);
  cairo_line_to(cr, 20.7, 17.2);
  cairo_line_to(cr, 13.7, 17.2);
  cairo_close_path(cr);
  fillWith(cr, glass);

  // The window bars lean outwards with the glass: the middle one at x 17.2 stays upright, while
  // the first at 14.8 shifts by 0.08 * -2.4, about -0.19, at its top.
  for (int i = 0; i < 5; ++i) {
    const double x = 14.8 + 1.2 * i;
    cairo_move_to(cr, x, 16);
    cairo_line_to(cr, x + 0.08 * (x - 17.2), 17.2);
  }
  strokeRgb(cr, 0x1C2027, 1, 0.07);

  const double tip = 22.2;  // just under the beacon light the scene puts at kTowerBeacon
  cairo_move_to(cr, 16.85, 18.4);
  cairo_line_to(cr, 17.2, tip);
  cairo_line_to(cr, 17.55, 18.4);
  strokeRgb(cr, 0x3A3E48, 1, 0.1);
  // Six crossed bays whose half width shrinks with the mast: 0.35 at y 18.4, falling to 0 at the
  // tip 3.8 higher. The 3.8 is tip - 18.4, so it must change if either end moves. The last bay
  // stops at y 22.
  for (int i = 0; i < 6; ++i) {
    const double y = 18.4 + 0.6 * i;
    const double l = 0.35 * (tip - y) / 3.8;
    const double r = 0.35 * (tip - y - 0.6) / 3.8;
    cairo_move_to(cr, 17.2 - l, y);
    cairo_line_to(cr, 17.2 + r, y + 0.6);
    cairo_move_to(cr, 17.2 + l, y);
    cairo_line_to(cr, 17.2 - r, y + 0.6);
  }
  strokeRgb(cr, 0x3A3E48, 1, 0.05);

  // The lower half of a flattened circle, tilted by 0.5 radians. The path survives the restore,
  // and the fill closes the open half circle along its diameter.
  cairo_save(cr);
  cairo_translate(cr, 19.4, 19.2);
  cairo_rotate(cr, 0.5);
  cairo_scale(cr, 1, 0.35);
  cairo_arc(cr, 0, 0, 1, core::kPi, core::kTwoPi);
  cairo_restore(cr);
  setRgb(cr, 0xD9DCE2);
  cairo_fill(cr);
  cairo_move_to(cr, 19.4, 18.4);
  cairo_line_to(cr, 19.4, 19.1);
  strokeRgb(cr, 0x3A3E48, 1, 0.08);

  brushNoise(cr, a.box, 0.6, 55, 0.07, 0xFFFFFF, 0x2A2018, 0.8, 0.6);
  haze(cr, a.box, 0.12);
}

void paintTanks(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);

  cairo_move_to(cr, 22.6, 1.2);
  cairo_line_to(cr, 31.6, 1.2);
  strokeRgb(cr, 0x4A4E58, 1, 0.35);

  // The legs go first: their upper ends at y 2.6 lie inside the sphere, which then covers them.
  // With radius 2.2 the two tanks touch at x 27.2.
  for (double x : {25.0, 29.4}) {
    for (double s : {-1.0, 1.0}) {
      cairo_move_to(cr, x + 1.3 * s, 2.6);
      cairo_line_to(cr, x + 1.7 * s, -0.8);
    }
    strokeRgb(cr, 0x30333B, 1, 0.22);

    cairo_pattern_t* g = cairo_pattern_create_radial(x - 0.8, 5.1, 0.2, x, 4.2, 2.2);
    addStop(g, 0, 0xFAF6EE);
    addStop(g, 0.6, 0xB8B6B0);
    addStop(g, 1, 0x4C4E57);
    cairo_new_path(cr);
    cairo_arc(cr, x, 4.2, 2.2, 0, core::kTwoPi);
    fillWith(cr, g, true);
    setRgb(cr, 0x15171D, 0.85);
    cairo_set_line_width(cr, 0.07);
    // The outline is stroked with the path preserved because the clip below still needs the circle
    // to trim the orange band and the seam.
    cairo_stroke_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    fillRect(cr, x - 2.2, 3.95, 4.4, 0.5, 0xE2591A, 0.9);
    cairo_move_to(cr, x - 2.2, 5.2);
    cairo_line_to(cr, x + 2.2, 5.2);
    strokeRgb(cr, 0x000000, 0.25, 0.04);
    cairo_restore(cr);
  }

  brushNoise(cr, a.box, 0.5, 66, 0.06, 0xFFFFFF, 0x2A2018, 0.7, 0.8);
  haze(cr, a.box, 0.14);
}

SDL_Texture* padTexture(double ppu) {
  return settledMotif("pad", kPadBox, ppu, paintPad);
}
SDL_Texture* hangarTexture(double ppu) {
  return settledMotif("hangar", kHangarBox, ppu, paintHangar);
}
SDL_Texture* towerTexture(double ppu) {
  return settledMotif("tower", kTowerBox, ppu, paintTower);
}
SDL_Texture* tanksTexture(double ppu) {
  return settledMotif("tanks", kTanksBox, ppu, paintTanks);
}

void paintPadArt(cairo_t* cr, double s) {
  artForm(cr, kPadBox, s, paintPad);
}

// All four sprites share the pad centre as origin and their boxes don't overlap, so none of them
// covers another.
void paintBaseArt(cairo_t* cr, double s) {
  artForm(cr, kHangarBox, s, paintHangar);
  artForm(cr, kTowerBox, s, paintTower);
  artForm(cr, kTanksBox, s, paintTanks);
  artForm(cr, kPadBox, s, paintPad);
}

}  // namespace gfx
