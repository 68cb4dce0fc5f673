// Placing world things on the screen: the camera mapping, boxed sprites and glows.
#pragma once

#include <cstdint>

#include "core/vec2.h"
#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/paint/boxes.h"
#include "gfx/target.h"
#include "scene/camera.h"

namespace gfx {

// World point to logical screen pixels (y down) through the camera's snapped position.
struct View {
  const Camera& c;
  double sx(double x) const { return (x - c.snapped.x) * c.scale + c.viewW / 2; }
  double sy(double y) const { return c.viewH / 2 - (y - c.snapped.y) * c.scale; }
};

// A sprite painted in box b, placed with the box origin at p; sampled nearest while it lands
// texel for pixel (the base's buildings at rest), where that gives the filtered pixels cheaper,
// and copied by its cells where parts of a copy keep its pixels: the clear ones left out, the
// opaque ones written without blending.
inline void blitBox(const View& v, SDL_Texture* tex, const WorldBox& b, core::Vec2 p) {
  const double s = v.c.scale;
  const double x = v.sx(p.x + b.x0), y = v.sy(p.y + b.y1);
  const double w = (b.x1 - b.x0) * s, h = (b.y1 - b.y0) * s;
  gpuFilterFor(tex, x, y, w, h);
  if (gpuClipKeepsPixels())
    gpuBlitCells(tex, gpuCellsOf(tex), x, y, w, h);
  else
    gpuBlit(tex, x, y, w, h, 1);
}

// A mask of d world units centred on p, added in colour at strength.
inline void glowAt(const View& v, SDL_Texture* mask, core::Vec2 p, double d, std::uint32_t colour,
                   double strength) {
  const double px = d * v.c.scale;
  gpuBlitAdditive(mask, v.sx(p.x) - px / 2, v.sy(p.y) - px / 2, px, px, colour, strength);
}

// Whether a glow of d world units centred on p reaches into the view at all.
inline bool glowInView(const View& v, core::Vec2 p, double d) {
  const double px = d * v.c.scale;
  const double x = v.sx(p.x) - px / 2, y = v.sy(p.y) - px / 2;
  return x + px >= -1 && y + px >= -1 && x <= v.c.viewW + 1 && y <= v.c.viewH + 1;
}

}  // namespace gfx
