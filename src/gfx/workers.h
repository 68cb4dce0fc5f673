// Background paint workers: slow pictures (terrain tiles) are painted on one or
// two threads into surfaces of their own and uploaded by the main thread at a
// bounded rate per frame. Every function here is for the main thread.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace gfx {

// Paints in logical pixels, on a worker thread: it may only read data that
// nothing changes while it runs.
using AsyncPaint = std::function<void(cairo_t*)>;

// Queues a paint of key at w x h pixels, at the front when urgent. Nothing for
// no renderer, a size below 1, a key cached at that size, or a key already
// pending (an urgent repeat moves its waiting job to the front). A picture that
// may be added (a glow, a flashed sprite) is addable: on a renderer of straight
// alpha it keeps its premultiplied form for that too (rock tiles need none).
void gpuPaintAsync(const std::string& key, int w, int h, AsyncPaint paint, bool urgent,
                   bool addable = false);
// Uploads at most budget finished paints into the cache, oldest first, and
// returns how many were uploaded. Paints dropped meanwhile are discarded. With
// maxMs > 0 no further upload starts once maxMs have passed and one is done.
int gpuPumpAsync(int budget, double maxMs = 0);
// The frame loop's upload budget: a 512 x 512 upload costs 2-3 ms on a software
// GL, so a frame takes one or two and never six.
inline constexpr int kPumpUploads = 6;
inline constexpr double kPumpMs = 3.0;
// Forgets the queued paints and cached textures whose key begins with prefix;
// paints of such keys already running are discarded when pumped.
void gpuDropPrefix(const std::string& prefix);
// Keys queued, being painted, or finished and not yet pumped.
int gpuAsyncQueued();
bool gpuAsyncBusy(const std::string& key);

}  // namespace gfx
