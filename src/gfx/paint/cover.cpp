// The paint cover's switch and the paints it handed to the workers.
#include "gfx/paint/cover.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace gfx::paint {

namespace {

struct Cover {
  bool on = false;
  std::vector<std::string> keys;  // handed to the workers, not yet seen landed
};

Cover& cover() {
  static Cover c;
  return c;
}

}  // namespace

CoverPaints::CoverPaints(bool on) : before_(cover().on) {
  cover().on = on;
}

CoverPaints::~CoverPaints() {
  cover().on = before_;
}

bool coverOn() {
  return cover().on;
}

void paintUnderCover(const std::string& key, int w, int h, AsyncPaint paint) {
  // The cover paints what the getters would: sprites and masks, any of which may be added.
  gpuPaintAsync(key, w, h, std::move(paint), false, true);
  // Without a worker (or for a size the renderer refuses) nothing was queued: the cover
  // must not wait for it, and the getter paints it itself once the cover is off.
  if (!gpuAsyncBusy(key)) return;
  std::vector<std::string>& keys = cover().keys;
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

int coverPaintsPending() {
  std::vector<std::string>& keys = cover().keys;
  keys.erase(std::remove_if(keys.begin(), keys.end(),
                            [](const std::string& k) { return !gpuAsyncBusy(k); }),
             keys.end());
  return static_cast<int>(keys.size());
}

}  // namespace gfx::paint
