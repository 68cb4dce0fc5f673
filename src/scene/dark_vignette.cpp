// The vignette laid into the light map where nothing is drawn over the world after the map: the
// world's one multiplied copy then darkens it too, and the interface's copy over the window
// leaves those tiles out.
#include <cairo.h>

#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/measure.h"
#include "gfx/paint/masks.h"
#include "scene/scene.h"

namespace gfx {

namespace {

// Paintings of the factor by every scene: each has a number of its own.
std::int64_t g_vignettePaintings = 0;

}  // namespace

bool Scene::vignetteIntoMap(const core::ShipState& ship, core::Vec2 pos, VignetteFold* fold) const {
  const LightPixels& map = lightMap_.pixels;
  const std::vector<std::uint8_t>* interface = outfit_.interfaceTiles;
  // The flash goes over the vignette: laid under it, the vignette would darken the flash less.
  if (!outfit_.vignetteElsewhere || interface == nullptr || outfit_.vignetteInMap == nullptr ||
      !map.stretch || flashing())
    return false;
  const int cols = (map.fullW + kLightTile - 1) / kLightTile;
  const int rows = (map.fullH + kLightTile - 1) / kLightTile;
  if (interface->size() != static_cast<std::size_t>(cols) * rows) return false;

  VignetteInMap& v = vignetteMap_;
  const double W = camera_.viewW, H = camera_.viewH, g = gpuScale();
  if (v.w != map.fullW || v.h != map.fullH || v.viewW != W || v.viewH != H || v.scale != g) {
    // Painted as the overlay paints its own, to the same pixels.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, map.fullW, map.fullH);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return false;
    }
    cairo_surface_set_device_scale(s, g, g);
    paintVignetteInto(s, W, H);
    cairo_surface_flush(s);
    vignetteFactor(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s), map.fullW,
                   map.fullH, &v.factor, &v.dark);
    cairo_surface_destroy(s);
    v.w = map.fullW;
    v.h = map.fullH;
    v.viewW = W;
    v.viewH = H;
    v.scale = g;
    v.painting = ++g_vignettePaintings;
  }
  // What is drawn after the map is drawn over the vignette: its tiles keep the map as it is.
  gpuMeasureBegin(&v.keep, kLightTile, cols, rows);
  drawAfterDark(ship, pos);
  gpuMeasureEnd();
  for (std::size_t t = 0; t < v.keep.size(); ++t) v.keep[t] |= (*interface)[t];
  *fold = VignetteFold{&v.factor, v.w,  v.h,  v.painting,           &v.dark,
                       &v.keep,   cols, rows, outfit_.vignetteInMap};
  return true;
}

}  // namespace gfx
