// What every painter shares: the record a getter hands its painter, the pixel
// size rule, the prologue into world units, the deterministic generators and
// the common painting routines. Internal to the painters of src/gfx/paint.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/boxes.h"
#include "gfx/paint/cover.h"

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
// The device pixels a copy of w x h logical pixels covers: each side rounded to nearest, as a
// copy's rectangle is.
PixelSize shownPixels(double w, double h, double scale);

// A texture painted at one size and kept at the size it is copied at, squeezed by a pixel or
// so: painter paints into a surface of w x h device pixels (the target's device scale), which is
// then stretched over the whole target as a renderer's linear filter stretches a texture, so
// that a copy of the target texel for pixel, sampled nearest, shows what the filtered copy of
// the painted surface showed.
struct Squeeze {
  Painter painter = nullptr;
  void* data = nullptr;
  int w = 1, h = 1;
};
void paintSqueezed(cairo_t* cr, void* squeeze);

// What every getter form comes to: the cache's texture of key at px, painted by painter from
// its own copy of record (plain values it only reads: under the cover a worker paints from its
// own copy) at painted, and squeezed to px where the two differ (see Squeeze).
template <class Record>
SDL_Texture* paintedTexture(const std::string& key, PixelSize px, PixelSize painted,
                            Painter painter, const Record& record) {
  static_assert(std::is_trivially_copyable_v<Record> && !std::is_pointer_v<Record>,
                "the record itself, not a pointer to it");
  if (coverOn() && !gpuHas(key, px.w, px.h)) {
    paintUnderCover(key, px.w, px.h, [painter, record, px, painted](cairo_t* cr) {
      Record own = record;
      if (px == painted) return painter(cr, &own);
      Squeeze q{painter, &own, painted.w, painted.h};
      paintSqueezed(cr, &q);
    });
    return nullptr;
  }
  Record own = record;
  if (px == painted) return gpuTexture(key, px.w, px.h, painter, &own);
  Squeeze q{painter, &own, painted.w, painted.h};
  return gpuTexture(key, px.w, px.h, paintSqueezed, &q);
}

// Getter forms. Each returns the cache's texture, null without a renderer, and
// null under the cover until a worker has painted it.
// Keys never hold the size: a new ppu or device scale repaints under the same
// key. Getters called every frame keep their keys in static strings.
//
// A world sprite (also the variant forms): args carries the box, ppu and any
// variant; the texture is spritePixels(args.box, args.ppu, gpuScale()).
SDL_Texture* sprite(const std::string& key, PaintArgs& args, Painter painter);
// The plain world sprite: record {box, ppu}.
SDL_Texture* motif(const std::string& key, const WorldBox& box, double ppu, Painter painter);
// A plain world sprite copied at rest at the size its box rounds to (the base's buildings): on a
// renderer that filters texels (gpuFiltersTexels) kept at shownPixels of its box, squeezed to it
// from spritePixels (see Squeeze), so that the copy is sampled nearest; elsewhere a motif.
SDL_Texture* settledMotif(const std::string& key, const WorldBox& box, double ppu, Painter painter);
// A sprite drawn for either side: side >= 0 takes plusKey, the box as it is and
// mirror +1; side < 0 takes minusKey, mirrorBox(box, side) and mirror -1.
SDL_Texture* mirrored(const std::string& plusKey, const std::string& minusKey, const WorldBox& box,
                      double ppu, double side, Painter painter);
// A texture of fixed logical size w x h; the painter draws in logical pixels,
// y down, with no prologue, and receives a copy of record (plain values it only
// reads: under the cover a worker paints from its own copy). A settled one is
// always copied at w x h: where the renderer filters texels it is kept at
// shownPixels, squeezed to it (see Squeeze).
template <class Record>
SDL_Texture* fixedSize(const std::string& key, double w, double h, Painter painter,
                       const Record& record, bool settled = false) {
  const PixelSize painted = fixedPixels(w, h, gpuScale());
  const PixelSize px = settled && gpuFiltersTexels() ? shownPixels(w, h, gpuScale()) : painted;
  return paintedTexture(key, px, painted, painter, record);
}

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

// One stroke of the brush noise: a cubic from p0 to p3 in the box's user space.
struct BrushStroke {
  double x0, y0, x1, y1, x2, y2, x3, y3;  // start, two controls, end
  double width;
  uint32_t rgb;
  double alpha;
};

// The strokes of the brush noise over the box, in their fixed order: rows
// outer, columns inner, one cell beyond the box on every side, two strokes per
// cell drawn from cellHash(seed, row, column). Adjacent boxes therefore get
// the same strokes where they overlap.
template <class Fn>
void forEachBrushStroke(const WorldBox& box, double cell, uint32_t seed, double alpha, uint32_t a,
                        uint32_t b, double length, double spread, Fn&& fn) {
  if (!(cell > 0)) return;
  const int r0 = int(std::floor(box.y0 / cell)) - 1, r1 = int(std::floor(box.y1 / cell)) + 1;
  const int c0 = int(std::floor(box.x0 / cell)) - 1, c1 = int(std::floor(box.x1 / cell)) + 1;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      uint32_t s = cellHash(seed, r, c);
      for (int k = 0; k < 2; ++k) {
        const double q1 = unitDraw(s), q2 = unitDraw(s), q3 = unitDraw(s), q4 = unitDraw(s);
        const double q5 = unitDraw(s), q6 = unitDraw(s), q7 = unitDraw(s), q8 = unitDraw(s);
        const double x = (c + q1) * cell, y = (r + q2) * cell;
        const double len = (0.25 + q3) * length;
        const double t = (q4 - 0.5) * spread;
        const double dx = std::cos(t) * len / 2, dy = std::sin(t) * len / 2;
        const double bend = (q5 - 0.5) * len / 2;
        fn(BrushStroke{x - dx, y - dy, x - dx / 3 - bend * dy, y - dy / 3 + bend * dx,
                       x + dx / 3 - bend * dy, y + dy / 3 + bend * dx, x + dx, y + dy,
                       (0.15 + 0.85 * q6) * length * 0.12, q7 < 0.5 ? a : b,
                       (0.35 + 0.65 * q8) * alpha});
      }
    }
  }
}

// Seeded brush strokes over the box on a grid of cell-sized cells (above), in
// the current user space and through the current clip, composed with OVER.
// Where the user space is an axis-aligned uniform scale the strokes are drawn
// on one pixel layer (brushNoiseRaster) and painted at once; otherwise cairo
// strokes them one by one. Leaves round line caps set.
void brushNoise(cairo_t* cr, const WorldBox& box, double cell, uint32_t seed, double alpha,
                uint32_t a, uint32_t b, double length, double spread);

// Premultiplied ARGB32 pixels and the map from user space to them:
// pixel x = ox + sx X, pixel y = oy + sy Y (an axis-aligned map).
struct RasterTarget {
  uint32_t* data = nullptr;
  int w = 0;
  int h = 0;
  int stride = 0;  // in pixels
  double sx = 1, ox = 0, sy = 1, oy = 0;
  // Optional: one byte per 8 x 8 pixel block, non-zero where strokes may show;
  // a stroke over blocks that are all zero is skipped.
  const uint8_t* blocks = nullptr;
  int blocksW = 0;
  int blocksH = 0;
};

// The same strokes as brushNoise, drawn straight into the pixels with round
// caps and box-filtered edges, ignoring any cairo clip. Thousands of small
// strokes per terrain tile cost a fraction of what cairo's stroker needs.
void brushNoiseRaster(const RasterTarget& target, const WorldBox& box, double cell, uint32_t seed,
                      double alpha, uint32_t a, uint32_t b, double length, double spread);

// A painted rivet of radius r at (x, y): a dark disc and a small highlight.
void rivet(cairo_t* cr, double x, double y, double r);

// The record a sprite getter hands its painter.
inline const PaintArgs& argsOf(void* data) {
  return *static_cast<const PaintArgs*>(data);
}

// Fills the current path with the pattern and releases it.
inline void fillWith(cairo_t* cr, cairo_pattern_t* g, bool keepPath = false) {
  cairo_set_source(cr, g);
  if (keepPath) {
    cairo_fill_preserve(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_pattern_destroy(g);
}

// Strokes the current path in one colour and width.
inline void strokeIn(cairo_t* cr, uint32_t rgb, double alpha, double width) {
  setRgb(cr, rgb, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A filled disc on a fresh path.
inline void fillDisc(cairo_t* cr, double x, double y, double r, uint32_t rgb, double alpha = 1.0) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, core::kTwoPi);
  setRgb(cr, rgb, alpha);
  cairo_fill(cr);
}

}  // namespace gfx::paint
