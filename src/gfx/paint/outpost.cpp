// Outpost and cage painters. Each painter draws in the frame of side +1; the
// mirrored form flips x after the prologue, so the "-" sprites are exact
// mirror images of the "+" ones about the pad centre.
#include "gfx/paint/outpost.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"

namespace gfx {

namespace {

using namespace paint;

using core::kPi;

// Gradient from a at (x0, y0) to b at (x1, y1). The new pattern belongs to the caller; here each
// one goes straight into fillWith and no painter destroys it afterwards. Equal x values give a
// vertical gradient, equal y values a horizontal one.
cairo_pattern_t* linear2(double x0, double y0, double x1, double y1, uint32_t a, uint32_t b,
                         double alphaA = 1.0, double alphaB = 1.0) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  addStop(g, 0, a, alphaA);
  addStop(g, 1, b, alphaB);
  return g;
}

// Adds the box to the current path and does not start a new one, so several boxes can be gathered
// and filled in one go.
void rect(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
}

// Starts with cairo_new_path, so a path still being built is lost: fill or stroke it before
// calling this.
void fillRect(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t rgb,
              double alpha = 1.0) {
  cairo_new_path(cr);
  rect(cr, x0, y0, x1, y1);
  setRgb(cr, rgb, alpha);
  cairo_fill(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// xy is a flat x, y list and needs at least one pair, since p[0] and p[1] are read unchecked. A
// trailing odd number is ignored. The closed path is left for the caller to fill, clip or stroke.
void polygon(cairo_t* cr, std::initializer_list<double> xy) {
  cairo_new_path(cr);
  const double* p = xy.begin();
  cairo_move_to(cr, p[0], p[1]);
  for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
  cairo_close_path(cr);
}

// Chain-link mesh: diagonal pairs from the bottom to the top of a band.
void mesh(cairo_t* cr, double x0, double step, int pairs, double top, uint32_t rgb, double alpha,
          double width) {
  cairo_new_path(cr);
  // Each pair is a rising and a falling diagonal as wide as the band is high. Callers therefore
  // start one height left of their clip: 11 - 4.2 = 6.8 for the back mesh, so its left edge is
  // covered up to the top. One stroke for all pairs keeps the crossings from doubling the alpha.
  for (int k = 0; k < pairs; ++k) {
    const double x = x0 + step * k;
    line(cr, x, 0, x + top, top);
    line(cr, x + top, 0, x, top);
  }
  strokeIn(cr, rgb, alpha, width);
}

// Leaves the body's trapezoid as the current path. paintBunker calls it again for the fill, the
// clip and the outline, because each of them uses the path up.
void bunker(cairo_t* cr) {
  polygon(cr, {-31.5, -0.8, -12.8, -0.8, -14.4, 6.6, -29.1, 6.6});
}

void paintBunker(cairo_t* cr) {
  bunker(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(-31.5, 6.6, -12.8, 0);
  addStop(g, 0, 0x6B6D72);
  addStop(g, 0.45, 0x4B4D55);
  addStop(g, 1, 0x26272E);
  fillWith(cr, g);

  // The clip holds grooves, wear, streaks, hazard band and emblem inside the sloping walls;
  // several of them are drawn over the full base width and would stick out near the roof.
  cairo_save(cr);
  bunker(cr);
  cairo_clip(cr);
  for (int k = 0; k < 5; ++k) {
    const double y = 0.9 + 1.15 * k;
    cairo_new_path(cr);
    line(cr, -31.5, y, -12.8, y);
    strokeIn(cr, 0x101114, 0.28, 0.06);
    line(cr, -31.5, y + 0.07, -12.8, y + 0.07);
    strokeIn(cr, 0xFFFFFF, 0.07, 0.06);
  }
  brushNoise(cr, WorldBox{-31.5, -0.8, -12.8, 6.6}, 0.55, 301, 0.12, 0xD8D6D0, 0x0C0C10, 0.9, 1.6);

  // A fixed seed gives the same streaks on every repaint. The four draws advance s in this order,
  // so adding or swapping one changes all that follow. With draws of 0.5 a streak starts at y 3.8,
  // is 1.7 long and fades out at 2.1.
  uint32_t s = 1301;
  for (int k = 0; k < 16; ++k) {
    const double x = -29.5 + 14.7 * unitDraw(s);
    const double top = 1.5 + 4.6 * unitDraw(s);
    const double len = 0.8 + 1.8 * unitDraw(s);
    const double w = 0.14 + 0.2 * unitDraw(s);
    cairo_new_path(cr);
    rect(cr, x, top - len, x + w, top);
    fillWith(cr, linear2(0, top, 0, top - len, 0x1A1214, 0x1A1214, 0.35, 0));
  }
  hazardRed(cr, -31.5, 4.75, -12.8, 5.3, 0.55);

  fillDisc(cr, -22.2, 2.6, 1.242, 0x16131A, 0.9);
  // The stroke straddles the radius: 1.012 with width 0.184 covers 0.92 to 1.104, which leaves a
  // dark rim on the disc of radius 1.242.
  cairo_new_path(cr);
  cairo_arc(cr, -22.2, 2.6, 1.012, 0, 2 * kPi);
  strokeIn(cr, 0xC8302A, 1, 0.184);
  polygon(cr, {-22.2, 3.313, -21.556, 2.186, -22.844, 2.186});
  setRgb(cr, 0xC8302A);
  cairo_fill(cr);
  fillRect(cr, -22.2805, 2.255, -22.1195, 3.014, 0x16131A);
  cairo_restore(cr);

  // Stroked after the restore, since the clip would cut away the outer half of the line.
  bunker(cr);
  strokeIn(cr, 0x0E0F13, 0.9, 0.09);
}

void paintBunkerFront(cairo_t* cr) {
  // Two lit slits, each a dark frame, a glowing pane inset by 0.15 at the sides, and a pale sill
  // that overlaps the frame's lower edge by 0.01.
  for (double c : {-28.6, -16.6}) {
    fillRect(cr, c - 1.25, 3.25, c + 1.25, 3.97, 0x0D0D10);
    cairo_new_path(cr);
    rect(cr, c - 1.1, 3.33, c + 1.1, 3.89);
    fillWith(cr, linear2(0, 3.95, 0, 3.3, 0xFF6040, 0x7A1208, 0.95, 0.95));
    fillRect(cr, c - 1.35, 3.14, c + 1.35, 3.26, 0x8A8C92, 0.8);
  }

  // The dark frame is laid first and shows 0.15 wide at both sides and above the door leaf painted
  // over it.
  fillRect(cr, -16.55, -0.1, -14.05, 2.9, 0x17181D);
  cairo_new_path(cr);
  rect(cr, -16.4, 0, -14.2, 2.75);
  fillWith(cr, linear2(-16.4, 0, -14.2, 0, 0x5C5F68, 0x2A2C33));
  hazardRed(cr, -16.4, 2.45, -14.2, 2.75, 0.32);
  for (double x : {-16.2, -14.4})
    for (double y : {0.5, 1.4, 2.2}) rivet(cr, x, y, 0.06);
  fillRect(cr, -14.75, 1.25, -14.47, 1.41, 0xFF4A30, 0.95);

  // The half circle is built under a scaled matrix to become a dome 4.4 wide and 1.35 high. The
  // matrix is restored before painting, so the outline keeps an even width; the path itself
  // survives the restore.
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, -18.6, 6.6);
  cairo_scale(cr, 2.2, 1.35);
  cairo_arc(cr, 0, 0, 1, 0, kPi);
  cairo_restore(cr);
  cairo_close_path(cr);
  fillWith(cr, linear2(-20.8, 7.9, -16.4, 6.6, 0x777980, 0x2A2B31), true);
  strokeIn(cr, 0x0E0F13, 0.9, 0.07);

  fillRect(cr, -25.15, 6.6, -24.85, 8.1, 0x2A2C33);
  // Same method for the dish, turned by 0.5 radians. The arc from pi to 2 pi takes the half on the
  // negative y side, so the bowl hangs below its flat rim.
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, -25, 8.9);
  cairo_rotate(cr, 0.5);
  cairo_scale(cr, 1.6, 0.75);
  cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
  fillWith(cr, linear2(-26.5, 9.1, -23.5, 8.2, 0xB4B2AC, 0x4A4B52), true);
  strokeIn(cr, 0x0E0F13, 0.85, 0.06);
}

void paintMast(cairo_t* cr) {
  // Set without a save, so paintMast does not put the former cap back when it returns.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_new_path(cr);
  line(cr, -27.35, 6.6, -27.08, 13.55);
  line(cr, -26.65, 6.6, -26.92, 13.55);
  strokeIn(cr, 0x24262C, 1, 0.1);
  // Half the distance between the legs at height y: 0.35 at the roof (6.6) and 0.08 at the top
  // (13.55), the same ends as the two leg lines. Change the legs and this together, or the braces
  // miss them.
  auto half = [](double y) { return 0.35 - (y - 6.6) * 0.27 / 6.95; };
  // Eleven crossed braces, 0.6 high each; the last runs from 12.6 to 13.2 and so stays below the
  // mast head.
  for (int k = 0; k <= 10; ++k) {
    const double y = 6.6 + 0.6 * k;
    line(cr, -27 - half(y), y, -27 + half(y + 0.6), y + 0.6);
    line(cr, -27 + half(y), y, -27 - half(y + 0.6), y + 0.6);
  }
  strokeIn(cr, 0x24262C, 1, 0.05);
  line(cr, -27, 12.05, -30.4, 6.6);
  line(cr, -27, 12.05, -24, 6.6);
  strokeIn(cr, 0x24262C, 0.6, 0.03);
  fillRect(cr, -27.22, 13.55, -26.78, 13.85, 0x1A1A1F);
  fillDisc(cr, -27, 13.85, 0.2, 0xFF3A24);
}

void paintDrums(cairo_t* cr) {
  for (double c : {-34.0, -33.05, -32.1}) {
    // The exact comparison holds because c is copied from the same literal in the list; a computed
    // position could miss it.
    const bool red = c == -33.05;
    cairo_new_path(cr);
    rect(cr, c - 0.42, -0.1, c + 0.42, 1.15);
    fillWith(cr, red ? linear2(c - 0.42, 0, c + 0.42, 0, 0x8A2A22, 0x3C100C)
                     : linear2(c - 0.42, 0, c + 0.42, 0, 0x4D5A3A, 0x1E2416));
    cairo_new_path(cr);
    rect(cr, c - 0.42, 0.3, c + 0.42, 0.37);
    rect(cr, c - 0.42, 0.85, c + 0.42, 0.92);
    setRgb(cr, 0x000000, 0.35);
    cairo_fill(cr);
  }
}

void paintCageBack(cairo_t* cr) {
  fillRect(cr, 10.7, -0.35, 19.9, 0, 0x3A3B41);
  fillRect(cr, 10.7, -0.06, 19.9, 0, 0x8B8C90, 0.7);
  // cairo_paint floods the whole clip, so without this box the tint would cover the entire sprite.
  // The clip also trims the mesh, whose diagonals overrun both sides.
  cairo_save(cr);
  cairo_new_path(cr);
  rect(cr, 11, 0, 19.6, 4.2);
  cairo_clip(cr);
  setRgb(cr, 0x14151A, 0.35);
  cairo_paint(cr);
  mesh(cr, 6.8, 0.32, 54, 4.2, 0x5A5C63, 0.55, 0.035);
  cairo_restore(cr);

  cairo_new_path(cr);
  for (int k = 0; k < 5; ++k) {
    const double c = 11 + 2.15 * k;
    rect(cr, c - 0.1, 0, c + 0.1, 4.35);
  }
  setRgb(cr, 0x1F2026);
  cairo_fill(cr);
  fillRect(cr, 10.75, 4.2, 19.85, 4.42, 0x2A2B31);

  cairo_new_path(cr);
  // Rings with an x radius of 0.3 spaced 0.42 apart overlap by 0.18 and read as a coil. The new
  // sub-path keeps cairo from joining one ring to the next with a line, and the restore before the
  // stroke keeps the wire evenly thin.
  for (int k = 0; k < 21; ++k) {
    cairo_save(cr);
    cairo_translate(cr, 11.21 + 0.42 * k, 4.75);
    cairo_scale(cr, 0.3, 0.33);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
  }
  strokeIn(cr, 0x9A9BA0, 0.85, 0.035);

  cairo_new_path(cr);
  rect(cr, 11.3, 4.4, 11.46, 5.6);
  rect(cr, 11.1, 5.5, 11.85, 5.92);
  setRgb(cr, 0x1C1D22);
  cairo_fill(cr);
  fillRect(cr, 11.2, 5.52, 11.75, 5.64, 0xFFE2C8, 0.9);
}

void paintTower(cairo_t* cr) {
  cairo_new_path(cr);
  line(cr, 20.9, -0.6, 22, 13.4);
  line(cr, 25.5, -0.6, 24.4, 13.4);
  strokeIn(cr, 0x26272D, 1, 0.26);
  // How far the braces move in from the base width at height y: 0 at the ground, 1.1 at 13.4,
  // where the legs stand at 22 and 24.4.
  auto inset = [](double y) { return 1.1 * y / 13.4; };
  // Six panels of 2.2 reach 13.2, just under the cabin floor at 13.4. Each has two diagonals and a
  // rung at its top; for k = 2 the rung at 6.6 runs from about 21.44 to 24.96.
  for (int k = 0; k < 6; ++k) {
    const double y = 2.2 * k, y2 = y + 2.2;
    line(cr, 20.9 + inset(y), y, 25.5 - inset(y2), y2);
    line(cr, 25.5 - inset(y), y, 20.9 + inset(y2), y2);
    line(cr, 20.9 + inset(y2), y2, 25.5 - inset(y2), y2);
  }
  strokeIn(cr, 0x26272D, 1, 0.09);

  polygon(cr, {21.1, 13.4, 25.3, 13.4, 25, 15.8, 21.4, 15.8});
  fillWith(cr, linear2(21.1, 0, 25.3, 0, 0x606269, 0x22232A), true);
  strokeIn(cr, 0x0E0F13, 0.9, 0.07);
  fillRect(cr, 21.75, 14.3, 24.65, 15.15, 0x101014);
  cairo_new_path(cr);
  rect(cr, 21.85, 14.38, 24.55, 15.08);
  fillWith(cr, linear2(0, 15.1, 0, 14.35, 0xFF7050, 0x80160C));
  hazardRed(cr, 21.1, 13.4, 25.3, 13.75, 0.4);
  polygon(cr, {20.8, 15.8, 25.6, 15.8, 24.8, 16.3, 21.6, 16.3});
  setRgb(cr, 0x1B1C21);
  cairo_fill(cr);
  fillRect(cr, 22.65, 16.35, 23.75, 17.15, 0x2C2D33);
  // The lamp's place comes from the shared constant while the bracket below it uses literals, so
  // moving kOutpostSearch moves the disc alone.
  fillDisc(cr, kOutpostSearch.x, kOutpostSearch.y, 0.28, 0xFFF0E0);
}

// Data must point to a PaintArgs record. The prologue has to run first because the painters below
// use world units, and their order is the stacking order: the bunker's front details must follow
// its body.
void paintOutpost(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  paintBunker(cr);
  paintBunkerFront(cr);
  paintMast(cr);
  paintDrums(cr);
  paintCageBack(cr);
  paintTower(cr);
  // The haze covers the sprite's whole frame; in side +1 coordinates that is the unmirrored box.
  haze(cr, kOutpostBox, 0.12);
}

void paintOutpostPad(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  // The feet widen downwards and fade from opaque to clear in one colour, so they have no hard
  // lower edge. They are painted before the deck, which overlaps their tops by 0.02.
  for (double c : {-7.0, -2.4, 2.4, 7.0}) {
    polygon(cr, {c - 0.55, -0.7, c + 0.55, -0.7, c + 0.85, -1.8, c - 0.85, -1.8});
    fillWith(cr, linear2(0, -0.7, 0, -1.8, 0x2A2B31, 0x2A2B31, 1, 0));
  }

  cairo_new_path(cr);
  rect(cr, -9.2, -0.72, 9.2, 0);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, -0.72);
  addStop(g, 0, 0x6C6E76);
  addStop(g, 0.15, 0x45474F);
  addStop(g, 1, 0x1F2026);
  fillWith(cr, g);
  hazardRed(cr, -9.2, -0.62, 9.2, -0.46, 0.42);
  fillRect(cr, -9.2, -0.07, 9.2, 0, 0xB8B9BE);
  cairo_new_path(cr);
  rect(cr, -9.2, -0.72, 9.2, 0);
  strokeIn(cr, 0x0E0F13, 0.85, 0.03);

  cairo_new_path(cr);
  // Seams at x -6.9 to 6.9, running from the bright top edge down to the hazard band.
  for (int k = 0; k < 7; ++k) {
    const double x = -6.9 + 2.3 * k;
    line(cr, x, -0.07, x, -0.46);
  }
  strokeIn(cr, 0x141519, 0.7, 0.025);
  for (int k = 0; k <= 40; ++k) rivet(cr, -9 + 0.45 * k, -0.14, 0.03);

  for (const core::Vec2& p : kOutpostPadLights) {
    fillRect(cr, p.x - 0.22, p.y - 0.09, p.x + 0.22, p.y + 0.09, 0x121216);
    fillRect(cr, p.x - 0.16, p.y - 0.05, p.x + 0.16, p.y + 0.05, 0xFF5A40, 0.95);
  }
  brushNoise(cr, WorldBox{-9.2, -0.72, 9.2, 0}, 0.35, 391, 0.07, 0xFFFFFF, 0x08090C, 0.5, 0.3);
}

void paintCageFront(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  cairo_save(cr);
  cairo_new_path(cr);
  // The front begins at 12.6 and leaves 11 to 12.6 open, the span the gate's rails fill. The posts
  // are painted after the mesh and hide its cut ends.
  rect(cr, 12.6, 0, 19.6, 4.2);
  cairo_clip(cr);
  mesh(cr, 8.4, 0.5, 31, 4.2, 0xA6A8AE, 0.45, 0.03);
  cairo_restore(cr);

  for (double c : {12.6, 16.1, 19.6}) {
    cairo_new_path(cr);
    rect(cr, c - 0.12, 0, c + 0.12, 4.4);
    fillWith(cr, linear2(c - 0.12, 0, c + 0.12, 0, 0x6A6C73, 0x1C1D22));
  }
  cairo_new_path(cr);
  rect(cr, 12.4, 4.15, 19.8, 4.35);
  rect(cr, 12.4, 1.9, 19.8, 2.02);
  setRgb(cr, 0x3A3B41);
  cairo_fill(cr);
}

void paintCageGate(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  // Bars first, then rails, hazard strip and lock, so that each covers what lies behind it.
  for (int k = 0; k < 5; ++k) {
    const double c = 11.15 + 0.36 * k;
    cairo_new_path(cr);
    rect(cr, c - 0.06, 0, c + 0.06, 4.2);
    fillWith(cr, linear2(c - 0.06, 0, c + 0.06, 0, 0x8A8C93, 0x2A2B31));
  }
  cairo_new_path(cr);
  rect(cr, 11, 0.12, 12.6, 0.28);
  rect(cr, 11, 2.02, 12.6, 2.18);
  rect(cr, 11, 3.87, 12.6, 4.03);
  setRgb(cr, 0x2C2D33);
  cairo_fill(cr);
  hazardRed(cr, 11, 0, 12.6, 0.18, 0.3);
  fillRect(cr, 12.18, 1.8, 12.54, 2.4, 0x16161A);
  fillDisc(cr, 12.36, 2.2, 0.07, 0xFF3A24);
}

// The renderer's texture limit, read once per renderer.
int rendererLimit() {
  static SDL_Renderer* seen = nullptr;
  static int limit = 0;
  SDL_Renderer* r = gpuRenderer();
  // The query is repeated when the renderer pointer changes. Without a renderer, or when the query
  // fails, the limit stays 0, which outpostTex takes as unknown.
  if (r != seen) {
    seen = r;
    limit = 0;
    SDL_RendererInfo info;
    if (r != nullptr && SDL_GetRendererInfo(r, &info) == 0) {
      limit = std::min(info.max_texture_width, info.max_texture_height);
    }
  }
  return limit;
}

// The mirrored getter form, with the texture held to the largest size the
// renderer (and kOutpostMaxPixels) allows.
SDL_Texture* outpostTex(const std::string& plusKey, const std::string& minusKey,
                        const WorldBox& box, double ppu, double side, Painter painter) {
  // A side of 0 counts as plus. For minus both the box is mirrored and the -1 handed to the
  // painter; one without the other would draw the picture outside its box.
  const bool minus = side < 0;
  PaintArgs args{minus ? mirrorBox(box, side) : box, ppu, 0, false, minus ? -1.0 : 1.0};
  const double scale = gpuScale();
  const int device = rendererLimit();
  // A device limit of 4096 wins over the 8192 cap, one of 16384 does not, and an unknown one
  // leaves the cap alone.
  const int limit = device > 0 ? std::min(device, kOutpostMaxPixels) : kOutpostMaxPixels;
  const PixelSize px = spritePixels(args.box, ppu, scale);
  if (px.w > limit || px.h > limit) {
    // The smaller ratio makes both sides fit. A box 50 units wide at scale 2 under a limit of 8192
    // comes down to 81.92 ppu; a request within the limit keeps its own ppu.
    args.ppu = std::min(limit / (box.width() * scale), limit / (box.height() * scale));
  }
  return sprite(minus ? minusKey : plusKey, args, painter);
}

}  // namespace

SDL_Texture* outpostTexture(double ppu, double side) {
  // The keys are static so that a call does not build the strings anew; the other three getters do
  // the same.
  static const std::string plus = "outpost+", minus = "outpost-";
  return outpostTex(plus, minus, kOutpostBox, ppu, side, paintOutpost);
}
SDL_Texture* outpostPadTexture(double ppu, double side) {
  static const std::string plus = "outpostPad+", minus = "outpostPad-";
  return outpostTex(plus, minus, kPadBox, ppu, side, paintOutpostPad);
}
SDL_Texture* cageFrontTexture(double ppu, double side) {
  static const std::string plus = "cageFront+", minus = "cageFront-";
  return outpostTex(plus, minus, kCageFrontBox, ppu, side, paintCageFront);
}
SDL_Texture* cageGateTexture(double ppu, double side) {
  static const std::string plus = "cageGate+", minus = "cageGate-";
  return outpostTex(plus, minus, kCageGateBox, ppu, side, paintCageGate);
}

}  // namespace gfx
