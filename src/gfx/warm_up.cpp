// The flight's kinds of copy, a few per covered frame.
#include "gfx/warm_up.h"

#include <SDL.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "gfx/target.h"

namespace gfx {

namespace {

// Texture sides: a power of two or not, in all four pairings.
constexpr int kShapes[4][2] = {{2, 2}, {3, 3}, {2, 3}, {3, 2}};
constexpr int kKinds = 10;
constexpr int kPerFrame = 2;

void paintGrey(cairo_t* cr, void*) {
  cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.5);
  cairo_paint(cr);
}

std::string shapeKey(int i) {
  return "warm-up:" + std::to_string(kShapes[i][0]) + "x" + std::to_string(kShapes[i][1]);
}

SDL_Texture* shape(int i) {
  return gpuTexture(shapeKey(i), kShapes[i][0], kShapes[i][1], paintGrey, nullptr);
}

// What the light map draws: a fill, a shade band, and glows added on.
void lightMapKinds(void*) {
  gpuFillRect(0, 0, 1, 1, 0x808080, 0.5);
  static const std::vector<double> xs{0, 1}, ya{0, 0}, yb{1, 1};
  gpuShadeBand(xs, ya, yb, 1, 0x808080, 0.5);
  for (int i = 0; i < 4; ++i) gpuBlitAdditive(shape(i), 0, 0, 1, 1, 0x808080, 0.5);
}

void drawKind(int k) {
  if (k < 4) {
    gpuBlit(shape(k), 0, 0, 1, 1, 0.5);  // sprites and tiles
  } else if (k < 8) {
    gpuBlitAdditive(shape(k - 4), 0, 0, 1, 1, 0x808080, 0.5);  // flames, glows, sparks
  } else if (k == 8) {
    gpuRenderTarget("warm-up:map", 3, 3, lightMapKinds, nullptr, true, 0.5);
  } else {
    SDL_Texture* map = gpuRenderTarget("warm-up:map", 3, 3, lightMapKinds, nullptr, false, 0.5);
    if (map != nullptr) gpuBlitMultiply(map, 0, 0, 1, 1);  // the darkness
  }
}

}  // namespace

bool gpuWarmUpStep() {
  detail::State& s = detail::st();
  if (s.renderer == nullptr || !s.batchable || s.warmUpNext >= kKinds) return false;
  for (int n = 0; n < kPerFrame && s.warmUpNext < kKinds; ++n) drawKind(s.warmUpNext++);
  if (s.warmUpNext < kKinds) return true;
  // Done: the little textures are not needed again.
  for (int i = 0; i < 4; ++i) gpuDrop(shapeKey(i));
  gpuDrop("warm-up:map");
  return false;
}

}  // namespace gfx
