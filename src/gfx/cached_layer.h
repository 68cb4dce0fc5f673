// Overlay pictures that change rarely (a panel's background, the minimap's rock) painted once
// into a surface of their own and composited back each frame in one step.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/draw.h"

namespace gfx {

// One cached picture. The owner keeps it for as long as it draws the picture; the surface is
// made again whenever the key, the area or the context's transform changes.
struct CachedLayer {
  cairo_surface_t* surface = nullptr;
  uint64_t key = 0;
  cairo_matrix_t matrix{};  // the context's user-to-device transform it was painted for
  Rect area;
  int x0 = 0;  // device pixel of the surface's top-left corner
  int y0 = 0;
  int repaints = 0;  // for tests: how often the picture was painted

  CachedLayer() = default;
  ~CachedLayer();
  CachedLayer(const CachedLayer&) = delete;
  CachedLayer& operator=(const CachedLayer&) = delete;
};

using LayerPainter = void (*)(cairo_t* cr, const void* data);

// Draws the picture that paint(cr, data) makes inside area (user units of cr) as if painted on
// cr directly: from the cache when key, area and transform are unchanged, else painted afresh
// (at the same pixel phase, so the result matches a direct paint). Where the transform turns
// or shears, it paints straight onto cr every time.
void drawCached(cairo_t* cr, CachedLayer& layer, uint64_t key, const Rect& area, LayerPainter paint,
                const void* data);

// Fold n bytes, a value's bytes or a shown text's bytes into the running hash h (FNV-1a), for
// building the keys of cached layers and layouts; start from kHashStart.
uint64_t hashBytes(uint64_t h, const void* bytes, size_t n);
uint64_t hashMix(uint64_t h, double v);
uint64_t hashText(uint64_t h, std::string_view text);
inline constexpr uint64_t kHashStart = 1469598103934665603ull;

}  // namespace gfx
