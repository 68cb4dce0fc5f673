// The still world kept while the camera stands: the backdrop without its stars and the terrain
// drawn once into a target and copied back opaque, with the band of the stars drawn afresh.
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/target.h"
#include "scene/scene.h"

namespace gfx {

namespace {

// The key of the picture in the one target every scene shares; 0 while it holds none.
std::uint64_t g_stillHeld = 0;

void drawStillInto(void* user) {
  const Scene& scene = *static_cast<const Scene*>(user);
  scene.drawBackdrop(scene.placement(), false);
  scene.drawTerrain(scene.placement());
}

}  // namespace

bool Scene::drawStill() const {
  const std::uint64_t key = stillKey();
  // A camera that moves every frame would pay for a target it never reuses: the picture is
  // kept only once the frame before stood where this one does.
  const bool stood = key == still_.key;
  still_.key = key;
  if (!stood || coverClosed()) return false;
  const double W = camera_.viewW;
  const double H = camera_.viewH;
  const double g = gpuScale();
  // The stars twinkle: their band is drawn as ever, everything below it comes from the target.
  // Where a clip would change the band's pixels, only a frame without stars is kept.
  const double from = std::clamp(std::ceil(starsReach() * g) / g, 0.0, H);
  if (from > 0 && !gpuClipKeepsPixels()) return false;
  const SDL_Rect all = deviceRect(0, 0, W, H);
  static const std::string kKey = "world:still";
  const bool redraw = g_stillHeld != key;
  // Held only while it is known to be the picture of key: a failed draw leaves it unknown.
  g_stillHeld = 0;
  const int before = still_.draws;
  if (redraw) ++still_.draws;
  SDL_Texture* tex =
      gpuRenderTarget(kKey, all.w, all.h, drawStillInto, const_cast<Scene*>(this), redraw);
  if (tex == nullptr) {
    still_.draws = before;
    return false;
  }
  g_stillHeld = key;

  gpuFilterFor(tex, 0, 0, W, H);
  if (from < H) gpuBlitPartOpaque(tex, 0, 0, W, H, 0, from, W, H - from);
  if (from > 0) {
    gpuSetClip(0, 0, W, from);
    drawBackdrop(placed_);
    drawTerrain(placed_);
    gpuClearClip();
  } else {
    paintRing(placed_.range);
  }
  return true;
}

}  // namespace gfx
