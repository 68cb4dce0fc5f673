// Render targets drawn with the renderer itself (the light map), copies of only
// part of a texture, the shade band of triangles, and the timing of named code
// sections for the statistics line.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gpu.h"

namespace gfx {

using TargetDraw = void (*)(void* user);

// The target texture of key at w x h pixels, held in the cache. A new one (or,
// with redraw, an existing one) is bound, cleared to transparent black and
// drawn by draw(user); the previous target is restored. Null without a
// renderer, for a size below 1, or when the texture cannot be made or bound.
// While draw runs, every coordinate is scaled by drawScale (below 1 for a map
// kept at fewer pixels than the view it is drawn for); such a target is
// filtered linearly when it is stretched back up.
SDL_Texture* gpuRenderTarget(const std::string& key, int w, int h, TargetDraw draw, void* user,
                             bool redraw, double drawScale = 1);

// How many times fewer pixels per side a smooth map (the light map) needs on
// this renderer: 2 where the renderer stretches it back up with filtering in
// hardware, 1 on the software renderer, which would stretch it slowly.
int gpuSmoothMapDivisor();

// The pixels of a smooth map for a view of w x h logical pixels, and the logical size they
// span. A map pixel covers gpuSmoothMapDivisor() pixels of the view a side, so where the view's
// pixels do not divide by that, the map's last column or row reaches past the view's, and what
// is drawn into the map must reach as far: a pixel left out there is filtered into the view's
// last column or row.
struct SmoothMapSize {
  int w = 0, h = 0;
  double spanW = 0, spanH = 0;
};
SmoothMapSize gpuSmoothMapSize(double w, double h);

// The copy gpuBlit (or, with multiply, gpuBlitMultiply) makes of tex onto (x,
// y, w, h), drawn only inside the logical rectangle (cx, cy, cw, ch): the
// pixels there are those of the whole copy, the rest is left alone. For not
// filling what a later layer covers or what would not change.
void gpuBlitPart(SDL_Texture* tex, double x, double y, double w, double h, double alpha,
                 bool multiply, double cx, double cy, double cw, double ch);
// True where a clipped copy leaves the pixels inside the clip exactly those of the whole copy:
// every renderer but the software one, which samples a stretched copy afresh from the clip's
// edge.
bool gpuClipKeepsPixels();
// The same copy at full opacity written without blending, for a part where the texture is
// opaque (the opaque cells of a rock tile): blending would give the same pixels at more cost.
void gpuBlitPartOpaque(SDL_Texture* tex, double x, double y, double w, double h, double cx,
                       double cy, double cw, double ch);
// The copy gpuBlit makes of tex onto (x, y, w, h) at full opacity, by its cells (rows from the
// top, each in runs of one kind): the clear ones left out, the opaque ones written without
// blending, the rest blended. A plain copy where no cells are known.
void gpuBlitCells(SDL_Texture* tex, const CellMasks& cells, double x, double y, double w, double h);

// One geometry call: per column xs[i], transparent at ya[i], the colour at alpha
// from max(ya, yb) down to max(yb, yFloor). Logical pixels, y down. Nothing
// unless the three lists have one length of at least 2.
void gpuShadeBand(const std::vector<double>& xs, const std::vector<double>& ya,
                  const std::vector<double>& yb, double yFloor, uint32_t rgb, double alpha);

// Timed sections, only while "TQDELVEWICK_STATS" is set. An end without a
// begin is ignored.
void profBegin(const char* name);
void profEnd(const char* name);
// " name mean-ms" for each section timed since the last report, then resets.
std::string profReport();

}  // namespace gfx
