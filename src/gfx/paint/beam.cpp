// Beam mask: one vertical gradient across a 256 x 32 strip.
#include "gfx/paint/beam.h"

#include <string>

#include "gfx/paint/framework.h"

namespace gfx {

namespace {

// Makes the beam strip from this one number: it sets the texture's width, its height of 256 / 8 =
// 32, and, handed to the painter as data, the length of the gradient.
constexpr double kBeamWidth = 256;

void paintBeamMask(cairo_t* cr, void* data) {
  const double w = *static_cast<const double*>(data);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, w / 8);
  paint::addStop(g, 0, 0xFFFFFF, 0);
  paint::addStop(g, 0.38, 0xFFFFFF, 0.35);
  paint::addStop(g, 0.5, 0xFFFFFF, 1);
  paint::addStop(g, 0.62, 0xFFFFFF, 0.35);
  paint::addStop(g, 1, 0xFFFFFF, 0);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  // The context keeps its own reference to the source, so the creator's reference is released
  // here.
  cairo_pattern_destroy(g);
}

}  // namespace

SDL_Texture* beamTexture() {
  static const std::string kKey = "beam";
  return paint::fixedSize(kKey, kBeamWidth, kBeamWidth / 8, paintBeamMask, kBeamWidth);
}

}  // namespace gfx
