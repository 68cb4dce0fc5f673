// The paint cover: while a scene's intro cover hides the world, sprites missing from the
// texture cache are painted by the paint workers instead of on the main thread, and their
// getters hand back null meanwhile (nothing under the cover is seen). Main thread only.
#pragma once

#include <string>

#include "gfx/workers.h"

namespace gfx::paint {

// Puts the cover on or off for its lifetime; the state before comes back after it.
class CoverPaints {
 public:
  explicit CoverPaints(bool on);
  ~CoverPaints();
  CoverPaints(const CoverPaints&) = delete;
  CoverPaints& operator=(const CoverPaints&) = delete;

 private:
  bool before_;
};

bool coverOn();

// Hands a paint of key at w x h pixels to the workers and remembers it until it is in the
// cache. For getters that found the cover on and the cache without key at that size.
void paintUnderCover(const std::string& key, int w, int h, AsyncPaint paint);

// Paints handed over under the cover that are not in the cache yet; a cover lifted before
// this is 0 shows the getters' holes.
int coverPaintsPending();

}  // namespace gfx::paint
