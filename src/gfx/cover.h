// Where a frame's pixels go: the device pixels the blits of a frame covered, per texture, blend
// mode and shape, for benchmarks and tools that look for what a software rasteriser spends on.
#pragma once

#include <SDL.h>

namespace gfx {

struct GpuCoverEntry {
  SDL_Texture* tex = nullptr;  // null for untextured rectangles
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  bool rect = true;  // an upright rectangle; false for a turned copy or a cut shape
  int copies = 0;
  double pixels = 0;  // covered inside the target, overlaps counted each time
};

// Counting is off until switched on; gpuBeginFrame empties the table.
void gpuCountCover(bool on);
// The entries of this frame so far (at most kCoverEntries; later kinds are left out).
inline constexpr int kCoverEntries = 64;
int gpuCover(const GpuCoverEntry** entries);

// What the copies and fills between gpuTallyBegin and gpuTallyEnd covered, in device pixels
// inside their target: for weighing a pass drawn afresh against a copy of a kept picture of it.
struct GpuTally {
  double copied = 0;   // textured, written without blending
  double blended = 0;  // textured, blended in any mode
  double filled = 0;   // untextured rectangles in any mode
};
void gpuTallyBegin();
GpuTally gpuTallyEnd();
// The device pixels of r that lie inside the target drawn to now, as a tally counts them.
double gpuAreaInTarget(const SDL_Rect& r);

namespace detail {

struct Quad;
// Counts one copy of tex in mode onto the quad (device pixels), when counting is on.
void countCover(SDL_Texture* tex, SDL_BlendMode mode, const Quad& q);
void countCoverRect(SDL_Texture* tex, SDL_BlendMode mode, const SDL_Rect& r);
bool countingCover();
void resetCover();

}  // namespace detail

}  // namespace gfx
