// Overlay pictures painted once and composited back from their own surface.
#include "gfx/cached_layer.h"

#include <cmath>

namespace gfx {

namespace {

// The whole user-to-device transform of cr, the target's device scale included.
cairo_matrix_t deviceMatrix(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  cairo_matrix_t d;
  cairo_matrix_init_scale(&d, sx, sy);
  cairo_matrix_t out;
  // The multiply applies m first and d second, so the translation is scaled too: an offset of 10
  // user units at device scale 2 comes out as 20 device pixels.
  cairo_matrix_multiply(&out, &m, &d);
  return out;
}

// Compared exactly, translation included, so even a move by a fraction of a pixel makes drawCached
// paint again.
bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  return a.xx == b.xx && a.yy == b.yy && a.xy == b.xy && a.yx == b.yx && a.x0 == b.x0 &&
         a.y0 == b.y0;
}

bool sameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

void release(CachedLayer& layer) {
  if (layer.surface != nullptr) cairo_surface_destroy(layer.surface);
  layer.surface = nullptr;
}

}  // namespace

CachedLayer::~CachedLayer() {
  release(*this);
}

uint64_t hashBytes(uint64_t h, const void* bytes, size_t n) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Folds in the stored bytes of v, not its numeric value, so 0.0 and -0.0 give different hashes
// although they compare equal.
uint64_t hashMix(uint64_t h, double v) {
  return hashBytes(h, &v, sizeof v);
}

uint64_t hashText(uint64_t h, std::string_view text) {
  return hashBytes(h, text.data(), text.size());
}

void drawCached(cairo_t* cr, CachedLayer& layer, uint64_t key, const Rect& area, LayerPainter paint,
                const void* data) {
  const cairo_matrix_t m = deviceMatrix(cr);
  // Compositing a turned picture would blur it; such a context gets the direct paint.
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0) || !(area.w > 0) || !(area.h > 0)) {
    paint(cr, data);
    return;
  }
  if (layer.surface == nullptr || layer.key != key || !sameRect(layer.area, area) ||
      !sameMatrix(layer.matrix, m)) {
    // Leaves the layer without a surface, so if the new one cannot be made the next call tries
    // again instead of showing the old picture.
    release(layer);
    // Rounded outwards so that partly covered edge pixels fit: with scale 1.5, offset 0, area.x 1
    // and area.w 3, the edges 1.5 and 6 become 1 and 6, a surface 5 pixels wide.
    const int x0 = static_cast<int>(std::floor(m.xx * area.x + m.x0));
    const int y0 = static_cast<int>(std::floor(m.yy * area.y + m.y0));
    const int x1 = static_cast<int>(std::ceil(m.xx * (area.x + area.w) + m.x0));
    const int y1 = static_cast<int>(std::ceil(m.yy * (area.y + area.h) + m.y0));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      paint(cr, data);
      return;
    }
    cairo_t* c = cairo_create(s);
    cairo_matrix_t shifted = m;
    // Only whole pixels are taken off, so the fraction stays: an offset of 10.25 with x0 10
    // becomes 0.25, and edges fall within their pixels as they would on cr.
    shifted.x0 -= x0;
    shifted.y0 -= y0;
    cairo_set_matrix(c, &shifted);
    paint(c, data);
    cairo_destroy(c);
    cairo_surface_flush(s);
    layer.surface = s;
    layer.key = key;
    layer.area = area;
    layer.matrix = m;
    layer.x0 = x0;
    layer.y0 = y0;
    ++layer.repaints;
  }
  // Composited in device pixels at whole-pixel offsets, so nothing is resampled.
  cairo_save(cr);
  // The surface already holds device pixels, so the user transform is dropped and the target's
  // device scale cancelled. This must come before the source is set, because cairo places the
  // source by the matrix in force at that moment.
  cairo_identity_matrix(cr);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  cairo_scale(cr, 1 / sx, 1 / sy);
  cairo_set_source_surface(cr, layer.surface, layer.x0, layer.y0);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace gfx
