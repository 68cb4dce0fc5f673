// The texture cache: paints a texture once per key and pixel size, hands it out
// again on later requests and evicts the least recently used third past 900.
#include "gfx/gpu.h"

#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx/cover.h"
#include "gfx/gpu_state.h"
#include "gfx/light_map.h"

namespace gfx {

namespace {

// Never reset, unlike the state's own count: a new renderer's first textures must not repeat
// numbers already seen.
int64_t g_texturesMade = 0;

}  // namespace

namespace detail {

State& st() {
  static State s;
  return s;
}

bool profOn() {
  static const bool on = std::getenv("TQDELVEWICK_STATS") != nullptr;
  return on;
}

void applyBlend(SDL_Texture* tex) {
  if (SDL_SetTextureBlendMode(tex, st().blend) != 0) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
}

bool tooLarge(int w, int h) {
  const State& s = st();
  return (s.maxW > 0 && w > s.maxW) || (s.maxH > 0 && h > s.maxH);
}

cairo_surface_t* makeSurface(int w, int h) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (!surfaceOk(surf)) {
    cairo_surface_destroy(surf);
    return nullptr;
  }
  return surf;
}

bool surfaceOk(cairo_surface_t* s) {
  return s != nullptr && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
         cairo_image_surface_get_data(s) != nullptr;
}

namespace {

// Whether any pixel of a w x h picture of 4 bytes a pixel, alpha last, is neither opaque nor
// transparent: only such pixels differ between straight and premultiplied alpha.
bool halfTransparent(const unsigned char* data, int stride, int w, int h) {
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = data + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      const unsigned char a = row[4 * x + 3];
      if (a != 0 && a != 255) return true;
    }
  }
  return false;
}

}  // namespace

cairo_surface_t* addedPixels(cairo_surface_t* s, int w, int h, Uint32 format, bool straight) {
  if (!straight || !surfaceOk(s)) return nullptr;
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  if (!halfTransparent(data, stride, w, h)) return nullptr;
  cairo_surface_t* added = makeSurface(w, h);
  if (added == nullptr) return nullptr;
  gpuConvertPixels(data, stride, cairo_image_surface_get_data(added),
                   cairo_image_surface_get_stride(added), w, h, format, false);
  return added;
}

SDL_Texture* uploadSurface(cairo_surface_t* s, int w, int h, bool inTextureOrder,
                           cairo_surface_t* added) {
  if (!surfaceOk(s)) return nullptr;
  const State& state = st();
  SDL_Texture* tex =
      SDL_CreateTexture(state.renderer, state.format, SDL_TEXTUREACCESS_STATIC, w, h);
  if (tex == nullptr) return nullptr;
  // The surface is thrown away after the upload, so it is reordered where it lies.
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  cairo_surface_t* own = nullptr;
  if (!inTextureOrder) {
    own = added = addedPixels(s, w, h, state.format, state.straight);
    gpuConvertPixels(data, stride, data, stride, w, h, state.format, state.straight);
  }
  SDL_UpdateTexture(tex, nullptr, data, stride);
  if (surfaceOk(added)) {
    SDL_Texture* t =
        SDL_CreateTexture(state.renderer, state.format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t != nullptr) {
      SDL_UpdateTexture(t, nullptr, cairo_image_surface_get_data(added),
                        cairo_image_surface_get_stride(added));
      SDL_SetTextureUserData(tex, t);
    }
  }
  cairo_surface_destroy(own);
  ++st().uploads;
  ++g_texturesMade;
  applyBlend(tex);
  return tex;
}

SDL_Texture* addedForm(SDL_Texture* tex) {
  if (!st().straight) return tex;
  auto* added = static_cast<SDL_Texture*>(SDL_GetTextureUserData(tex));
  return added != nullptr ? added : tex;
}

void destroyTexture(SDL_Texture* tex) {
  if (tex == nullptr) return;
  // A later texture made at the same address is neither round nor a mask with levels.
  if (tex == st().roundGlow) st().roundGlow = nullptr;
  for (auto& m : st().masks)
    if (m.tex == tex) m = {};
  if (auto* added = static_cast<SDL_Texture*>(SDL_GetTextureUserData(tex)))
    SDL_DestroyTexture(added);
  SDL_DestroyTexture(tex);
}

CellMasks cellMasks(const unsigned char* data, int stride, int w, int h) {
  CellMasks m;
  if (data == nullptr || w < 8 || h < 8) return m;
  // Per pixel row, the cell columns whose pixels (and one beyond each side) are all opaque, and
  // those whose pixels are all transparent.
  std::vector<uint16_t> rows(static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = data + static_cast<ptrdiff_t>(y) * stride;
    uint16_t bits = 0;
    for (int c = 0; c < 8; ++c) {
      const int x0 = std::max(0, w * c / 8 - 1), x1 = std::min(w, w * (c + 1) / 8 + 1);
      bool full = true, empty = true;
      for (int x = x0; x < x1 && (full || empty); ++x) {
        const unsigned char a = row[4 * x + 3];
        full = full && a == 255;
        // Premultiplied: no alpha means no colour either.
        empty = empty && a == 0;
      }
      if (full) bits |= static_cast<uint16_t>(1u << c);
      if (empty) bits |= static_cast<uint16_t>(1u << (c + 8));
    }
    rows[static_cast<size_t>(y)] = bits;
  }
  for (int r = 0; r < 8; ++r) {
    const int y0 = std::max(0, h * r / 8 - 1), y1 = std::min(h, h * (r + 1) / 8 + 1);
    uint16_t bits = 0xffff;
    for (int y = y0; y < y1; ++y) bits &= rows[static_cast<size_t>(y)];
    m.opaque |= static_cast<uint64_t>(bits & 0xff) << (8 * r);
    m.clear |= static_cast<uint64_t>(bits >> 8) << (8 * r);
  }
  return m;
}

void store(const std::string& key, SDL_Texture* tex, int w, int h, CellMasks cells) {
  State& s = st();
  flushBatch();
  auto [it, fresh] = s.textures.try_emplace(key);
  if (!fresh && it->second.tex != nullptr && it->second.tex != tex) {
    destroyTexture(it->second.tex);
  }
  it->second = Entry{tex, w, h, s.frame, cells};
}

}  // namespace detail

namespace {

using detail::Entry;
using detail::st;
using detail::State;

constexpr size_t kMaxEntries = 900;

// One premultiplied pixel (alpha in the top byte) with its colour divided by its alpha, rounded;
// red and blue trade places when swap. Opaque and transparent pixels, most of any picture, are
// only reordered.
uint32_t unpremultiplied(uint32_t p, bool swap) {
  const uint32_t a = p >> 24;
  if (a != 0 && a != 255) {
    const auto channel = [&](int shift) {
      const uint32_t c = ((p >> shift) & 0xffu) * 255 + a / 2;
      return std::min<uint32_t>(c / a, 255) << shift;
    };
    p = (a << 24) | channel(16) | channel(8) | channel(0);
  }
  return swap ? (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16) : p;
}

double nowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Drops the n / 3 least recently used entries, ties in key order. What this frame has asked for
// stays: the scene takes its tiles in its update and draws them later in the frame.
void evict(State& s) {
  detail::flushBatch();
  std::vector<std::pair<int64_t, const std::string*>> order;
  order.reserve(s.textures.size());
  for (const auto& [key, e] : s.textures)
    if (e.stamp != s.frame) order.emplace_back(e.stamp, &key);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : *a.second < *b.second;
  });
  const size_t n = std::min(order.size(), s.textures.size() / 3);
  std::vector<std::string> victims;
  victims.reserve(n);
  for (size_t i = 0; i < n; ++i) victims.push_back(*order[i].second);
  for (const std::string& key : victims) {
    auto it = s.textures.find(key);
    detail::destroyTexture(it->second.tex);
    s.textures.erase(it);
  }
}

}  // namespace

void gpuAskPlainFramebuffer() {
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

void gpuInit(SDL_Renderer* renderer) {
  gpuShutdown();
  State& s = st();
  s.renderer = renderer;
  s.maxW = s.maxH = 0;
  s.batchable = false;
  s.warmUpNext = 0;
  s.format = SDL_PIXELFORMAT_ARGB8888;
  s.straight = false;
  const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  s.smooth = quality != nullptr &&
             (std::strcmp(quality, "1") == 0 || std::strcmp(quality, "2") == 0 ||
              SDL_strcasecmp(quality, "linear") == 0 || SDL_strcasecmp(quality, "best") == 0);
  s.blend = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                       SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                       SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  if (renderer == nullptr) return;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    s.maxW = info.max_texture_width;
    s.maxH = info.max_texture_height;
    // Each copy is a draw call of its own to a GL driver; the software renderer draws a copy
    // faster than it would the two triangles.
    s.batchable = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    s.format = gpuTextureFormat(renderer);
  }
  SDL_Texture* probe =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (probe == nullptr) return;
  if (SDL_SetTextureBlendMode(probe, s.blend) != 0) {
    std::fputs("[gpu] kein vormultipliziertes Mischen — nehme das normale\n", stderr);
    s.blend = SDL_BLENDMODE_BLEND;
    s.straight = true;
  }
  SDL_DestroyTexture(probe);
}

void gpuShutdown() {
  detail::flushBatch();
  detail::stopWorkers();
  detail::stopLightPainter();
  State& s = st();
  for (auto& [key, e] : s.textures) detail::destroyTexture(e.tex);
  s.textures.clear();
  s.renderer = nullptr;
}

SDL_Renderer* gpuRenderer() {
  return st().renderer;
}

void gpuSetScale(double s) {
  st().scale = (std::isfinite(s) && s > 0) ? s : 1.0;
}

double gpuScale() {
  return st().scale;
}

Uint32 gpuTextureFormat(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 ||
      (info.flags & SDL_RENDERER_SOFTWARE) != 0)
    return SDL_PIXELFORMAT_ARGB8888;
  return SDL_PIXELFORMAT_ABGR8888;
}

bool gpuStraightAlpha() {
  return st().straight;
}

bool gpuFiltersTexels() {
  const State& s = st();
  return s.renderer != nullptr && s.smooth && s.batchable && !s.straight;
}

void gpuConvertPixels(const unsigned char* src, int srcStride, unsigned char* dst, int dstStride,
                      int w, int h, Uint32 format, bool straight) {
  const bool swap = format == SDL_PIXELFORMAT_ABGR8888;
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(y) * srcStride);
    auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstStride);
    if (straight) {
      for (int x = 0; x < w; ++x) out[x] = unpremultiplied(in[x], swap);
      continue;
    }
    if (!swap) {
      if (in != out) std::memcpy(out, in, static_cast<size_t>(w) * 4);
      continue;
    }
    // Red and blue trade places, four pixels a step: the overlay's upload runs every frame.
    int x = 0;
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
    const __m128i low = _mm_set1_epi32(0xff);
    for (; x + 4 <= w; x += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
      const __m128i swapped = _mm_or_si128(_mm_and_si128(p, keep),
                                           _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                                        _mm_slli_epi32(_mm_and_si128(p, low), 16)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), swapped);
    }
    for (; x < w; ++x) {
      const uint32_t p = in[x];
      out[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
  }
}

void gpuBeginFrame() {
  State& s = st();
  s.drawCalls = 0;
  ++s.frame;
  detail::resetCover();
}

int gpuDrawCalls() {
  return st().drawCalls;
}

int64_t gpuTexturesMade() {
  return g_texturesMade;
}

SDL_Texture* gpuTexture(const std::string& key, int w, int h, Painter painter, void* data) {
  State& s = st();
  if (s.renderer == nullptr || w < 1 || h < 1) return nullptr;
  // Refused before painting: a size the renderer cannot hold would otherwise
  // be painted again on every frame that asks for it.
  if (detail::tooLarge(w, h)) return nullptr;
  if (auto it = s.textures.find(key); it != s.textures.end()) {
    if (it->second.w == w && it->second.h == h) {
      it->second.stamp = s.frame;
      return it->second.tex;
    }
    detail::flushBatch();
    detail::destroyTexture(it->second.tex);
    s.textures.erase(it);
  }
  if (s.textures.size() > kMaxEntries) evict(s);

  const double t0 = detail::profOn() ? nowSeconds() : 0.0;
  cairo_surface_t* surf = detail::makeSurface(w, h);
  if (surf == nullptr) return nullptr;
  cairo_surface_set_device_scale(surf, s.scale, s.scale);
  cairo_t* cr = cairo_create(surf);
  if (painter != nullptr) painter(cr, data);
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  if (detail::profOn()) {
    const double ms = (nowSeconds() - t0) * 1000.0;
    if (ms > 2.0) std::fprintf(stderr, "[malen] %-14s %4dx%-4d %6.1f ms\n", key.c_str(), w, h, ms);
  }
  // Its cells, as the paint workers find them: a copy can leave the clear ones out.
  const CellMasks cells = detail::cellMasks(cairo_image_surface_get_data(surf),
                                            cairo_image_surface_get_stride(surf), w, h);
  SDL_Texture* tex = detail::uploadSurface(surf, w, h);
  cairo_surface_destroy(surf);
  if (tex == nullptr) return nullptr;
  detail::store(key, tex, w, h, cells);
  return tex;
}

SDL_Texture* gpuCached(const std::string& key, int w, int h, CellMasks* cells) {
  State& s = st();
  auto it = s.textures.find(key);
  if (it == s.textures.end() || it->second.w != w || it->second.h != h) return nullptr;
  it->second.stamp = s.frame;
  if (cells != nullptr) *cells = it->second.cells;
  return it->second.tex;
}

CellMasks gpuCellsOf(SDL_Texture* tex) {
  if (tex == nullptr) return {};
  for (const auto& [key, entry] : st().textures)
    if (entry.tex == tex) return entry.cells;
  return {};
}

bool gpuHas(const std::string& key, int w, int h) {
  const State& s = st();
  auto it = s.textures.find(key);
  return it != s.textures.end() && it->second.w == w && it->second.h == h;
}

void gpuDrop(const std::string& key) {
  State& s = st();
  if (auto it = s.textures.find(key); it != s.textures.end()) {
    detail::flushBatch();
    detail::destroyTexture(it->second.tex);
    s.textures.erase(it);
  }
}

}  // namespace gfx
