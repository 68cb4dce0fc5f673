// Overlay surface and texture upkeep, and the upload of the tiles that changed.
#include "app/overlay.h"

#include <algorithm>
#include <cstring>

#include "app/overlay_shade.h"
#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/paint/masks.h"

namespace app {

namespace {

// What the texture holds in a tile.
constexpr std::uint8_t kTileEmpty = 0;    // transparent, as is the surface after a clear
constexpr std::uint8_t kTileHeld = 1;     // the pixels in `uploaded`, not all transparent
constexpr std::uint8_t kTileUnknown = 2;  // a new texture's undefined pixels
constexpr std::uint8_t kTileCopy = 3;  // held and to be copied this frame (within prepareOverlay)

// Brings the tile of `to` (the texture's copy) up to `from` (the surface); true when any byte
// differed. Unchanged rows, the common case, are only read.
bool syncTile(const unsigned char* from, int fromStride, unsigned char* to, int toStride, int x0,
              int y0, int x1, int y1) {
  const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
  bool changed = false;
  for (int y = y0; y < y1; ++y) {
    const unsigned char* a =
        from + static_cast<size_t>(y) * fromStride + static_cast<size_t>(x0) * 4;
    unsigned char* b = to + static_cast<size_t>(y) * toStride + static_cast<size_t>(x0) * 4;
    if (std::memcmp(a, b, bytes) != 0) {
      std::memcpy(b, a, bytes);
      changed = true;
    }
  }
  return changed;
}

// Premultiplied a over b, per channel, rounded as the renderer's blend rounds.
std::uint32_t over(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t keep = 255 - (a >> 24);
  if (keep == 0 || b == 0) return a;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t x = ((b >> shift) & 0xffu) * keep + 128;
    out |= (((a >> shift) & 0xffu) + ((x + (x >> 8)) >> 8)) << shift;
  }
  return out;
}

// The rectangle of the surface laid over the vignette, into the composed upload.
void compose(const Overlay& o, const unsigned char* data, int stride, std::uint32_t* to,
             const SDL_Rect& r) {
  const unsigned char* under = cairo_image_surface_get_data(o.vignette);
  const int underStride = cairo_image_surface_get_stride(o.vignette);
  for (int y = r.y; y < r.y + r.h; ++y) {
    const auto* a = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    const auto* b =
        reinterpret_cast<const std::uint32_t*>(under + static_cast<size_t>(y) * underStride);
    std::uint32_t* row = to + static_cast<size_t>(y) * o.w;
    for (int x = r.x; x < r.x + r.w; ++x) row[x] = over(a[x], b[x]);
  }
}

// Adds the tile columns [a, b) of the tile row ty to the runs, joining a run of the row above
// with the same columns.
void addRun(std::vector<SDL_Rect>& runs, size_t rowStart, int a, int b, int ty, int w, int h) {
  const int x = a * kOverlayTileW, y = ty * kOverlayTileH;
  const int rw = std::min(b * kOverlayTileW, w) - x, rh = std::min(kOverlayTileH, h - y);
  for (size_t i = 0; i < rowStart; ++i) {
    SDL_Rect& r = runs[i];
    if (r.x == x && r.w == rw && r.y + r.h == y) {
      r.h += rh;
      return;
    }
  }
  runs.push_back(SDL_Rect{x, y, rw, rh});
}

// The square tiles of the world's light map across the overlay, and the one that holds the
// overlay's tile (tx, ty).
int vignetteCols(const Overlay& o) {
  return (o.w + kVignetteTile - 1) / kVignetteTile;
}
size_t vignetteTiles(const Overlay& o) {
  return static_cast<size_t>(vignetteCols(o)) * ((o.h + kVignetteTile - 1) / kVignetteTile);
}
size_t vignetteTileOf(const Overlay& o, int tx, int ty) {
  return static_cast<size_t>(ty * kOverlayTileH / kVignetteTile) * vignetteCols(o) +
         tx * kOverlayTileW / kVignetteTile;
}

// The square tiles the interface held anything in at the last upload (or where the texture's
// pixels are not known).
void interfaceTilesOf(Overlay& o) {
  o.interfaceTiles.assign(vignetteTiles(o), 0);
  for (int ty = 0; ty < o.tilesY; ++ty)
    for (int tx = 0; tx < o.tilesX; ++tx)
      if (o.shown[static_cast<size_t>(ty) * o.tilesX + tx] != kTileEmpty)
        o.interfaceTiles[vignetteTileOf(o, tx, ty)] = 1;
}

// The overlay tile (tx, ty) lies in a tile whose vignette the world took this frame.
bool inWorld(const Overlay& o, int tx, int ty) {
  return o.vignetteInWorld.size() == vignetteTiles(o) &&
         o.vignetteInWorld[vignetteTileOf(o, tx, ty)] != 0;
}

// The tile t is drawn as its shaded quads this frame, each two triangles.
void addShade(Overlay& o, size_t t) {
  for (int part = 0; part < 2; ++part) {
    if ((o.smooth[t] & (1 << part)) == 0) continue;
    const int first = static_cast<int>(8 * t) + 4 * part;
    for (const int k : {0, 1, 2, 1, 3, 2}) o.shadeIndices.push_back(first + k);
  }
}

// Where the world took the vignette, the copy leaves out the tiles where the interface draws
// nothing; where it draws after all (it had not at the last upload), the texture gets the
// interface alone there for this frame, and the next preparation sends the tile up again.
void leaveOutWorldVignette(Overlay& o) {
  o.runs.clear();
  o.shadeIndices.clear();
  const bool under = o.vignetteHeld != 0;
  for (int ty = 0; ty < o.tilesY; ++ty) {
    const size_t rowStart = o.runs.size();
    const int y0 = ty * kOverlayTileH, y1 = std::min(y0 + kOverlayTileH, o.h);
    int runStart = -1;
    for (int tx = 0; tx <= o.tilesX; ++tx) {
      bool used = false;
      if (tx < o.tilesX) {
        const size_t t = static_cast<size_t>(ty) * o.tilesX + tx;
        const bool drawn = o.shown[t] == kTileHeld;
        if (!inWorld(o, tx, ty)) {
          used = drawn || (under && o.vignetteTiles[t] != 0);
          if (used && o.smooth[t] != 0) {
            addShade(o, t);
            used = false;
          }
        } else if (drawn) {
          used = true;
          const int x0 = tx * kOverlayTileW, x1 = std::min(x0 + kOverlayTileW, o.w);
          const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
          const auto* from = reinterpret_cast<const unsigned char*>(o.uploaded.data()) +
                             (static_cast<size_t>(r.y) * o.w + r.x) * 4;
          if (o.staging.empty()) {
            SDL_UpdateTexture(o.texture, &r, from, o.w * 4);
          } else {
            auto* to = reinterpret_cast<unsigned char*>(o.staging.data()) +
                       (static_cast<size_t>(r.y) * o.w + r.x) * 4;
            gfx::gpuConvertPixels(from, o.w * 4, to, o.w * 4, r.w, r.h, o.format, o.straight);
            SDL_UpdateTexture(o.texture, &r, to, o.w * 4);
          }
          o.shown[t] = kTileUnknown;
        }
      }
      if (used && runStart < 0) runStart = tx;
      if (!used && runStart >= 0) {
        addRun(o.runs, rowStart, runStart, tx, ty, o.w, o.h);
        runStart = -1;
      }
    }
  }
}

}  // namespace

void destroyOverlay(Overlay& o) {
  if (o.surface != nullptr) cairo_surface_destroy(o.surface);
  if (o.texture != nullptr) SDL_DestroyTexture(o.texture);
  if (o.vignette != nullptr) cairo_surface_destroy(o.vignette);
  o = Overlay{};
}

bool ensureOverlay(Overlay& o, SDL_Renderer* renderer, int w, int h) {
  if (o.surface != nullptr && o.w == w && o.h == h) return true;
  destroyOverlay(o);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // cairo hands back an error object rather than null; drawing into it would show nothing and
  // its data pointer is null, which the upload must never see.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_data(surface) == nullptr) {
    cairo_surface_destroy(surface);
    return false;
  }
  const Uint32 format = gfx::gpuTextureFormat(renderer);
  SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (texture == nullptr) {
    cairo_surface_destroy(surface);
    return false;
  }
  // cairo writes premultiplied alpha.
  const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  // Where the renderer refuses that, ordinary blending of straight alpha gives the same picture.
  const bool straight = SDL_SetTextureBlendMode(texture, premultiplied) != 0;
  if (straight) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Always copied texel for pixel.
  gfx::gpuSetNearest(renderer, texture, true);
  o.surface = surface;
  o.texture = texture;
  o.w = w;
  o.h = h;
  o.tilesX = (w + kOverlayTileW - 1) / kOverlayTileW;
  o.tilesY = (h + kOverlayTileH - 1) / kOverlayTileH;
  // A new texture holds no defined pixels: every tile is uploaded once.
  o.shown.assign(static_cast<size_t>(o.tilesX) * o.tilesY, kTileUnknown);
  o.uploaded.assign(static_cast<size_t>(w) * h, 0);
  o.runs.clear();
  o.runs.reserve(static_cast<size_t>(o.tilesX) * o.tilesY);
  o.uploads.clear();
  o.uploads.reserve(static_cast<size_t>(o.tilesX) * o.tilesY);
  o.prepared = false;
  o.format = format;
  o.straight = straight;
  if (format != SDL_PIXELFORMAT_ARGB8888 || straight)
    o.staging.assign(static_cast<size_t>(w) * h, 0);
  SDL_RendererInfo info{};
  o.shadeTiles = SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
                 std::strcmp(info.name, "software") != 0;
  const size_t tiles = static_cast<size_t>(o.tilesX) * o.tilesY;
  o.smooth.assign(tiles, 0);
  o.shadeQuads.assign(8 * tiles, SDL_Vertex{});
  o.shadeIndices.reserve(12 * tiles);
  return true;
}

void clearOverlay(Overlay& o) {
  o.prepared = false;
  o.vignetteWanted = 0;
  o.vignetteInWorld.clear();
  if (o.surface == nullptr) return;
  cairo_surface_flush(o.surface);
  unsigned char* data = cairo_image_surface_get_data(o.surface);
  const int stride = cairo_image_surface_get_stride(o.surface);
  for (int ty = 0; ty < o.tilesY; ++ty) {
    const int y0 = ty * kOverlayTileH, y1 = std::min(y0 + kOverlayTileH, o.h);
    for (int tx = 0; tx < o.tilesX;) {
      if (o.shown[static_cast<size_t>(ty) * o.tilesX + tx] == kTileEmpty) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < o.tilesX && o.shown[static_cast<size_t>(ty) * o.tilesX + end] != kTileEmpty) {
        ++end;
      }
      const int x0 = tx * kOverlayTileW, x1 = std::min(end * kOverlayTileW, o.w);
      for (int y = y0; y < y1; ++y) {
        std::memset(data + static_cast<size_t>(y) * stride + static_cast<size_t>(x0) * 4, 0,
                    static_cast<size_t>(x1 - x0) * 4);
      }
      tx = end;
    }
  }
  cairo_surface_mark_dirty(o.surface);
}

void prepareOverlay(Overlay& o) {
  o.prepared = false;
  if (o.surface == nullptr || o.texture == nullptr) return;
  const unsigned char* data = cairo_image_surface_get_data(o.surface);
  const int stride = cairo_image_surface_get_stride(o.surface);
  // Another vignette under the interface, or none now: every tile goes up once more.
  if (o.vignetteWanted != o.vignetteHeld) {
    std::fill(o.shown.begin(), o.shown.end(), kTileUnknown);
    o.vignetteHeld = o.vignetteWanted;
  }
  const bool under = o.vignetteHeld != 0;

  // Upload: tiles whose pixels are not what the texture holds there.
  auto* held = reinterpret_cast<unsigned char*>(o.uploaded.data());
  const int heldStride = o.w * 4;
  o.uploads.clear();
  o.uploadedTiles = 0;
  for (int ty = 0; ty < o.tilesY; ++ty) {
    const size_t rowStart = o.uploads.size();
    const int y0 = ty * kOverlayTileH, y1 = std::min(y0 + kOverlayTileH, o.h);
    int runStart = -1;
    for (int tx = 0; tx <= o.tilesX; ++tx) {
      bool upload = false;
      if (tx < o.tilesX) {
        std::uint8_t& shown = o.shown[static_cast<size_t>(ty) * o.tilesX + tx];
        const int x0 = tx * kOverlayTileW, x1 = std::min(x0 + kOverlayTileW, o.w);
        if (shown == kTileEmpty) {
          // The texture and its copy are transparent here: only a drawn pixel changes that.
          upload = tileUsed(data, stride, x0, y0, x1, y1);
          if (upload) syncTile(data, stride, held, heldStride, x0, y0, x1, y1);
        } else {
          upload =
              syncTile(data, stride, held, heldStride, x0, y0, x1, y1) || shown == kTileUnknown;
        }
        if (upload) shown = tileUsed(held, heldStride, x0, y0, x1, y1) ? kTileHeld : kTileEmpty;
        if (shown == kTileHeld) shown = kTileCopy;
      }
      if (upload && runStart < 0) runStart = tx;
      if (!upload && runStart >= 0) {
        addRun(o.uploads, rowStart, runStart, tx, ty, o.w, o.h);
        o.uploadedTiles += tx - runStart;
        runStart = -1;
      }
    }
  }
  // Over the vignette, then in the texture's byte order and alpha, each run at its own place in
  // the composed and the staging copy.
  const unsigned char* from = data;
  int fromStride = stride;
  if (under) {
    for (const SDL_Rect& r : o.uploads) compose(o, data, stride, o.composed.data(), r);
    from = reinterpret_cast<const unsigned char*>(o.composed.data());
    fromStride = o.w * 4;
  }
  // Whether each tile sent up is smooth enough for its shaded triangles.
  if (o.shadeTiles) {
    for (const SDL_Rect& r : o.uploads) {
      for (int y = r.y; y < r.y + r.h; y += kOverlayTileH) {
        for (int x = r.x; x < r.x + r.w; x += kOverlayTileW) {
          const size_t t = static_cast<size_t>(y / kOverlayTileH) * o.tilesX + x / kOverlayTileW;
          o.smooth[t] = static_cast<std::uint8_t>(
              smoothParts(from, fromStride, x, y, std::min(x + kOverlayTileW, o.w),
                          std::min(y + kOverlayTileH, o.h), &o.shadeQuads[8 * t]));
        }
      }
    }
  }
  if (!o.staging.empty()) {
    auto* to = reinterpret_cast<unsigned char*>(o.staging.data());
    for (const SDL_Rect& r : o.uploads) {
      const size_t at = (static_cast<size_t>(r.y) * o.w + r.x) * 4;
      gfx::gpuConvertPixels(from + static_cast<size_t>(r.y) * fromStride + r.x * 4, fromStride,
                            to + at, o.w * 4, r.w, r.h, o.format, o.straight);
    }
  }

  // Copy: only tiles holding something; the rest of the texture is transparent.
  o.runs.clear();
  o.shadeIndices.clear();
  for (int ty = 0; ty < o.tilesY; ++ty) {
    const size_t rowStart = o.runs.size();
    int runStart = -1;
    for (int tx = 0; tx <= o.tilesX; ++tx) {
      const size_t t = static_cast<size_t>(ty) * o.tilesX + tx;
      std::uint8_t* shown = tx < o.tilesX ? &o.shown[t] : nullptr;
      const bool drawn = shown != nullptr && *shown == kTileCopy;
      if (drawn) *shown = kTileHeld;
      bool used = drawn || (shown != nullptr && under && o.vignetteTiles[t] != 0);
      if (used && o.smooth[t] != 0) {
        addShade(o, t);
        used = false;
      }
      if (used && runStart < 0) runStart = tx;
      if (!used && runStart >= 0) {
        addRun(o.runs, rowStart, runStart, tx, ty, o.w, o.h);
        runStart = -1;
      }
    }
  }
  o.prepared = true;
}

void copyOverlay(Overlay& o, SDL_Renderer* renderer) {
  if (o.surface == nullptr || o.texture == nullptr) return;
  if (!o.prepared) prepareOverlay(o);
  o.prepared = false;
  const unsigned char* data = cairo_image_surface_get_data(o.surface);
  const int stride = cairo_image_surface_get_stride(o.surface);
  for (const SDL_Rect& r : o.uploads) {
    if (!o.staging.empty()) {
      const auto* to = reinterpret_cast<const unsigned char*>(o.staging.data());
      SDL_UpdateTexture(o.texture, &r, to + (static_cast<size_t>(r.y) * o.w + r.x) * 4, o.w * 4);
    } else if (o.vignetteHeld != 0) {
      const auto* to = reinterpret_cast<const unsigned char*>(o.composed.data());
      SDL_UpdateTexture(o.texture, &r, to + (static_cast<size_t>(r.y) * o.w + r.x) * 4, o.w * 4);
    } else {
      SDL_UpdateTexture(o.texture, &r, data + static_cast<size_t>(r.y) * stride + r.x * 4, stride);
    }
  }
  if (!o.vignetteInWorld.empty()) leaveOutWorldVignette(o);
  o.copies = static_cast<int>(o.runs.size());
  for (const SDL_Rect& r : o.runs) SDL_RenderCopy(renderer, o.texture, &r, &r);
  if (!o.shadeIndices.empty()) {
    SDL_BlendMode before = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &before);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, o.shadeQuads.data(),
                       static_cast<int>(o.shadeQuads.size()), o.shadeIndices.data(),
                       static_cast<int>(o.shadeIndices.size()));
    SDL_SetRenderDrawBlendMode(renderer, before);
    ++o.copies;
  }
}

bool foldVignette(Overlay& o, double w, double h, double scale) {
  if (o.surface == nullptr || !(w > 0 && h > 0 && scale > 0)) return false;
  if (o.vignette == nullptr || w != o.vignetteW || h != o.vignetteH || scale != o.vignetteScale) {
    if (o.vignette == nullptr) {
      o.vignette = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, o.w, o.h);
      if (cairo_surface_status(o.vignette) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(o.vignette);
        o.vignette = nullptr;
        return false;
      }
      o.composed.assign(static_cast<size_t>(o.w) * o.h, 0);
    }
    cairo_surface_set_device_scale(o.vignette, scale, scale);
    gfx::paintVignetteInto(o.vignette, w, h);
    cairo_surface_flush(o.vignette);
    const unsigned char* px = cairo_image_surface_get_data(o.vignette);
    const int stride = cairo_image_surface_get_stride(o.vignette);
    o.vignetteTiles.assign(o.shown.size(), 0);
    for (int ty = 0; ty < o.tilesY; ++ty) {
      for (int tx = 0; tx < o.tilesX; ++tx) {
        const int x0 = tx * kOverlayTileW, y0 = ty * kOverlayTileH;
        o.vignetteTiles[static_cast<size_t>(ty) * o.tilesX + tx] =
            tileUsed(px, stride, x0, y0, std::min(x0 + kOverlayTileW, o.w),
                     std::min(y0 + kOverlayTileH, o.h));
      }
    }
    o.vignetteW = w;
    o.vignetteH = h;
    o.vignetteScale = scale;
    ++o.vignettePainted;
  }
  o.vignetteWanted = o.vignettePainted;
  interfaceTilesOf(o);
  return true;
}

}  // namespace app
