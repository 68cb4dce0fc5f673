// What every painter shares: the record a getter hands its painter, the pixel
// size rule, the prologue into world units, the deterministic generators and
// the common painting routines. Internal to the painters of src/gfx/paint.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <string>

#include "gfx/gpu.h"
#include "gfx/paint/boxes.h"

namespace gfx::paint {

// The record a world-sprite getter builds on its stack for the painter. Only
// the variant forms fill the fields after ppu; the others leave the defaults.
struct PaintArgs {
  WorldBox box;         // the sprite's box (already mirrored for the mirrored form)
  double ppu = 0.0;     // logical pixels per world unit
  int variant = 0;      // a level or kind
  bool shut = false;    // the claw's flag
  double mirror = 1.0;  // +1, or -1 for the mirrored form
};

// The one size rule of every getter: ceil(v - 1e-9), at least 1. The small
// allowance keeps products like 10.700000000000001 (a box height of 10.7 from
// -0.8 and 9.9, times ppu 10) at the 107 pixels they mean.
int pixelsFor(double v);

struct PixelSize {
  int w = 1;
  int h = 1;
  bool operator==(const PixelSize&) const = default;
};

// A world sprite of this box at ppu on a device of this scale.
PixelSize spritePixels(const WorldBox& box, double ppu, double scale);
// A texture of logical size w x h on a device of this scale.
PixelSize fixedPixels(double w, double h, double scale);

// Getter forms. Each returns the cache's texture, null without a renderer.
// Keys never hold the size: a new ppu or device scale repaints under the same
// key. Getters called every frame keep their keys in static strings.
//
// A world sprite (also the variant forms): args carries the box, ppu and any
// variant; the texture is spritePixels(args.box, args.ppu, gpuScale()).
SDL_Texture* sprite(const std::string& key, PaintArgs& args, Painter painter);
// The plain world sprite: record {box, ppu}.
SDL_Texture* motif(const std::string& key, const WorldBox& box, double ppu, Painter painter);
// A sprite drawn for either side: side >= 0 takes plusKey, the box as it is and
// mirror +1; side < 0 takes minusKey, mirrorBox(box, side) and mirror -1.
SDL_Texture* mirrored(const std::string& plusKey, const std::string& minusKey, const WorldBox& box,
                      double ppu, double side, Painter painter);
// A texture of fixed logical size w x h; the painter draws in logical pixels,
// y down, with no prologue, and receives record untouched.
SDL_Texture* fixedSize(const std::string& key, double w, double h, Painter painter, void* record);

// Turns the context into the sprite's world units with y up, so that the box
// fills the surface; applies the mirror of the mirrored form after that.
void prologue(cairo_t* cr, const PaintArgs& args);

// Paints a world sprite into a foreign context with its anchor at the current
// origin, y down, s pixels per world unit, clipped to its box and composited
// as one layer. painter receives a PaintArgs {box, s}.
void artForm(cairo_t* cr, const WorldBox& box, double s, void (*painter)(cairo_t*, void*));

// One step of the 32-bit xorshift generator; returns the new state. A state of
// 0 stays 0, so seeds are never 0.
inline uint32_t xorshift32(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// A unit draw: one step, then the low 24 bits as a value in [0, 1).
inline double unitDraw(uint32_t& state) {
  return double(xorshift32(state) & 0xFFFFFFu) / 16777216.0;
}

// The generator state of one cell of a world-aligned grid. Two tiles that
// overlap a cell therefore draw the same detail for it. Never 0.
inline uint32_t cellHash(uint32_t seed, int row, int col) {
  uint32_t h = (seed * 0xCB1AB31Fu) ^ (uint32_t(row) * 0xD8163841u) ^ (uint32_t(col) * 0x8DA6B343u);
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h | 1u;
}

// Colour helpers: 0xRRGGBB with a separate alpha.
void setRgb(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
void addStop(cairo_pattern_t* pattern, double offset, uint32_t rgb, double alpha = 1.0);

// Yellow-and-black warning band over the rectangle x0..x1, y0..y1; the context
// comes back unchanged and nothing lands outside the rectangle.
void hazard(cairo_t* cr, double x0, double y0, double x1, double y1, double period);
// The same band in red and black.
void hazardRed(cairo_t* cr, double x0, double y0, double x1, double y1, double period);

// Adds a closed rounded rectangle as a new sub-path; r is not limited.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Bluish atmospheric haze over what is already painted in the box, denser at
// its foot (the box is in world units, y up).
void haze(cairo_t* cr, const WorldBox& box, double alpha);

// A soft radial light blob of radius r.
void lampGlow(cairo_t* cr, double x, double y, double r, uint32_t rgb, double alpha);

// Seeded brush strokes over the box on a grid of cell-sized cells, two per
// cell, reaching one cell beyond the box: adjacent boxes paint the same
// strokes where they overlap. Leaves round line caps set.
void brushNoise(cairo_t* cr, const WorldBox& box, double cell, uint32_t seed, double alpha,
                uint32_t a, uint32_t b, double length, double spread);

// A painted rivet of radius r at (x, y): a dark disc and a small highlight.
void rivet(cairo_t* cr, double x, double y, double r);

}  // namespace gfx::paint
