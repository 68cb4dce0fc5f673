// How many threads Mesa's software rasterizer (llvmpipe) draws the window with.
#pragma once

#include <SDL.h>

namespace app {

// Pixels one rasterizer thread fills each frame with time to spare: at the world's few window-
// sized layers four of them draw 1280 x 720 in about 8 ms, half of a frame at 60 Hz.
inline constexpr long long kPixelsPerRasterThread = 640 * 360;

// Threads for a window that may grow to `largest` pixels on a machine of `cpus` processors: one
// per kPixelsPerRasterThread, at least two, never more than the processors. llvmpipe starts one
// per processor, and every thread beyond what the pixels need costs CPU in waking, sharing out
// the frame's bins and waiting on the others, at each of the frame's flushes.
int rasterThreads(long long largest, int cpus);

// The most pixels the window may cover: its own size, or any display's whole desktop, which it
// may be made fullscreen on. Needs SDL's video; the window may be null.
long long largestWindowPixels(SDL_Window* window);

// Sets LP_NUM_THREADS for the window's largest size (its own, or any display's whole desktop,
// which it may be made fullscreen on) before the renderer makes its GL context, the only time
// llvmpipe reads it. A count the player set is left as it is; other drivers do not read it.
// Returns the count set, 0 when it was left alone.
int limitRasterThreads(SDL_Window* window);

}  // namespace app
