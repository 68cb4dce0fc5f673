// The still world kept while the camera stands, where copying it back costs less than drawing it:
// the backdrop without its stars and the terrain drawn once into a target and copied back
// opaque, with the band of the stars drawn afresh.
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/target.h"
#include "scene/scene.h"

namespace gfx {

namespace {

// Frames a place must have stood for the next to be kept at once.
constexpr int kStoodLong = 4;

// The key of the picture in the one target every scene shares; 0 while it holds none.
std::uint64_t g_stillHeld = 0;

void drawStillInto(void* user) {
  const Scene& scene = *static_cast<const Scene*>(user);
  scene.drawBackdrop(scene.placement(), false);
  scene.drawTerrain(scene.placement());
}

// What llvmpipe spends on a screen of pixels, in screens of opaque copies: at 1280x720 a plain
// fill cost a quarter of a copy and a blended copy half as much again.
constexpr double kFillCost = 0.25;
constexpr double kBlendCost = 1.5;
// The parts are weighed the way a lone pass would cost, but llvmpipe drops the part of a pass
// that a later opaque one covers whole: a pad's sky, ridges, base and rock (about 1.9 screens by
// these weights) cost as much again as the copy of the picture, and a cave's fill under its
// rock (about 0.8) cost far less than the copy, a seventh of the whole frame less.
constexpr double kPartsWorthACopy = 1.5;

}  // namespace

bool keptCopyPays(const GpuTally& parts, double pixels) {
  const double cost = parts.copied + kBlendCost * parts.blended + kFillCost * parts.filled;
  return cost > kPartsWorthACopy * pixels;
}

bool Scene::drawStill() const {
  const std::uint64_t key = stillKey();
  if (key == still_.key) {
    ++still_.stood;
  } else {
    still_.stoodBefore = still_.stood;
    still_.stood = 0;
    still_.key = key;
  }
  // Drawing the target costs a copy more than the frame: it must be copied back a few times to
  // pay. A camera that moves every frame never stands; one that pans slowly stands a frame or
  // two at each pixel, so it is kept at once only where the last place stood for longer.
  const int wait = still_.stoodBefore >= kStoodLong ? 1 : kStoodLong - 1;
  if (still_.stood < wait || coverClosed()) return false;
  const double W = camera_.viewW;
  const double H = camera_.viewH;
  const double g = gpuScale();
  // The stars twinkle: their band is drawn as ever, everything below it comes from the target.
  // Where a clip would change the band's pixels, only a frame without stars is kept.
  const double from = std::clamp(std::ceil(starsReach() * g) / g, 0.0, H);
  if (from > 0 && !gpuClipKeepsPixels()) return false;
  const SDL_Rect all = deviceRect(0, 0, W, H);
  // The last frame here drew the parts afresh: the tally of what they covered is this place's.
  if (!keptCopyPays(still_.parts, gpuAreaInTarget(all))) return false;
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

void Scene::drawWorldAfresh() const {
  gpuTallyBegin();
  drawBackdrop(placed_);
  drawTerrain(placed_);
  still_.parts = gpuTallyEnd();
}

}  // namespace gfx
