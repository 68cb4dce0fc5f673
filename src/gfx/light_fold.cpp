// The vignette laid into the stretched light map, tile by tile, where nothing covers the world
// after the map.
#include "gfx/light_fold.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/corner_sample.h"
#include "gfx/gpu_state.h"

namespace gfx {

namespace {

using detail::st;

// a times b over 255 per byte, rounded as the renderer's blend rounds.
std::uint32_t mulWords(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t x = ((a >> shift) & 0xffu) * ((b >> shift) & 0xffu) + 128;
    out |= ((x + (x >> 8)) >> 8) << shift;
  }
  return out;
}

void mulRow(std::uint32_t* to, const std::uint32_t* by, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  auto lanes = [&](__m128i a, __m128i b) {
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(a, b), half);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  for (; i + 4 <= n; i += 4) {
    auto* p = reinterpret_cast<__m128i*>(to + i);
    const __m128i a = _mm_loadu_si128(p);
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(by + i));
    const __m128i lo = lanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i hi = lanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) to[i] = mulWords(to[i], by[i]);
}

// The factor as a texture of the renderer's, uploaded once a painting; null where it cannot be
// made.
SDL_Texture* factorTexture(const VignetteFold& f) {
  static const std::string kKey = "lightmap:vignette";
  static std::int64_t g_held = 0;  // the painting the texture holds
  bool made = false;
  SDL_Texture* tex = detail::nearestTexture(kKey, f.w, f.h, SDL_TEXTUREACCESS_STATIC, &made);
  if (tex == nullptr) return nullptr;
  if (made || g_held != f.painting) {
    // Its colour bytes are all one and its alpha byte on top: the same in either byte order.
    if (SDL_UpdateTexture(tex, nullptr, f.factor->data(), f.w * 4) != 0) return nullptr;
    g_held = f.painting;
  }
  return tex;
}

void add(std::vector<LightRun>& runs, const LightRun& run) {
  if (!runs.empty()) {
    LightRun& last = runs.back();
    if (last.at.y == run.at.y && last.at.h == run.at.h && last.at.x + last.at.w == run.at.x &&
        last.uniform == run.uniform && last.vignette == run.vignette &&
        (!run.uniform || last.shade == run.shade)) {
      last.at.w += run.at.w;
      return;
    }
  }
  runs.push_back(run);
}

// The factor at the corners of at (top left, top right, bottom left, bottom right) into k;
// false where it is white at any of them (the vignette's clear middle).
bool factorAtCorners(const SDL_Rect& at, const VignetteFold& f, std::uint8_t k[4]) {
  const auto factor = [&f](int x, int y) {
    return static_cast<double>((*f.factor)[static_cast<std::size_t>(y) * f.w + x] & 0xffu);
  };
  bool below = true;
  int c = 0;
  for (const int y : {at.y, at.y + at.h}) {
    for (const int x : {at.x, at.x + at.w}) {
      const double v = std::clamp(atCorner(x, y, f.w, f.h, factor), 0.0, 255.0);
      below = below && v < 254.5;
      k[c++] = static_cast<std::uint8_t>(std::lround(v));
    }
  }
  return below;
}

// A smooth tile that keep leaves and the vignette darkens takes the factor at its corners where it
// is below white at every one and the products of map and factor stay within a level of the
// triangles through the corners' products (looked at on a lattice of the tile's pixels: both are
// smooth there); else the interface's vignette goes over it.
void foldSmooth(LightPixels::SmoothTile& tile, const VignetteFold& f) {
  const SDL_Rect& at = tile.at;
  const int tx = at.x / kLightTile, ty = at.y / kLightTile;
  const std::size_t t = static_cast<std::size_t>(ty) * f.cols + tx;
  if ((*f.keep)[t] != 0 || (*f.dark)[t] == 0 || at.y != ty * kLightTile) return;
  std::uint8_t k8[4];
  if (!factorAtCorners(at, f, k8)) return;
  std::uint32_t folded[4];
  // Per channel from the high one, per corner: the map's, and times the factor.
  double was[3][4], now[3][4];
  for (int c = 0; c < 4; ++c) {
    folded[c] = mulWords(tile.corner[c], 0xff000000u | k8[c] * 0x010101u);
    for (int ch = 0; ch < 3; ++ch) {
      was[ch][c] = static_cast<double>((tile.corner[c] >> (16 - 8 * ch)) & 0xffu);
      now[ch][c] = static_cast<double>((folded[c] >> (16 - 8 * ch)) & 0xffu);
    }
  }
  constexpr int kLook = 8;
  for (int j = 0; j < kLook; ++j) {
    const int y = at.y + (at.h - 1) * j / (kLook - 1);
    const double t = (y + 0.5 - at.y) / at.h;
    for (int i = 0; i < kLook; ++i) {
      const int x = at.x + (at.w - 1) * i / (kLook - 1);
      const double s = (x + 0.5 - at.x) / at.w;
      const double by = ((*f.factor)[static_cast<std::size_t>(y) * f.w + x] & 0xffu) / 255.0;
      for (int ch = 0; ch < 3; ++ch)
        if (std::abs(shadedAt(now[ch], s, t) - shadedAt(was[ch], s, t) * by) > 1.0) return;
    }
  }
  std::copy(folded, folded + 4, tile.corner);
  (*f.folded)[t] = 1;
}

}  // namespace

void foldVignette(LightPixels* map, const VignetteFold& f) {
  if (f.folded != nullptr)
    f.folded->assign(static_cast<std::size_t>(std::max(f.cols, 0)) * std::max(f.rows, 0), 0);
  LightPixels& m = *map;
  if (!m.stretch || f.factor == nullptr || f.keep == nullptr || f.folded == nullptr ||
      f.w != m.fullW || f.h != m.fullH || f.factor->size() < static_cast<std::size_t>(f.w) * f.h ||
      m.full.size() < static_cast<std::size_t>(m.fullW) * m.fullH ||
      f.cols != (m.fullW + kLightTile - 1) / kLightTile ||
      f.rows != (m.fullH + kLightTile - 1) / kLightTile ||
      f.keep->size() < static_cast<std::size_t>(f.cols) * f.rows || f.dark == nullptr ||
      f.dark->size() < static_cast<std::size_t>(f.cols) * f.rows)
    return;
  m.vignette = nullptr;
  m.shaded.clear();
  SDL_Texture* tinted = st().renderer != nullptr ? factorTexture(f) : nullptr;
  m.refolded.clear();
  m.refolded.reserve(m.runs.capacity());
  for (const LightRun& run : m.runs) {
    const int ty = run.at.y / kLightTile;
    for (int x = run.at.x; x < run.at.x + run.at.w;) {
      const int tx = x / kLightTile;
      const int x1 = std::min(run.at.x + run.at.w, (tx + 1) * kLightTile);
      const SDL_Rect at{x, run.at.y, x1 - x, run.at.h};
      const std::size_t t = static_cast<std::size_t>(ty) * f.cols + tx;
      x = x1;
      // Of the first row of tiles the map may multiply only the lower part: the interface's
      // vignette goes over the whole tile or none of it.
      if ((*f.keep)[t] != 0 || (*f.dark)[t] == 0 || at.y != ty * kLightTile) {
        add(m.refolded, LightRun{at, run.shade, run.uniform, run.vignette});
        continue;
      }
      (*f.folded)[t] = 1;
      if (run.uniform && tinted != nullptr) {
        LightPixels::ShadedTile shade{at, run.shade, {}};
        if (factorAtCorners(at, f, shade.factor)) {
          m.shaded.push_back(shade);
          continue;
        }
        add(m.refolded, LightRun{at, run.shade, true, true});
        m.vignette = tinted;
        continue;
      }
      for (int y = at.y; y < at.y + at.h; ++y) {
        std::uint32_t* row = m.full.data() + static_cast<std::size_t>(y) * m.fullW + at.x;
        // A tile of one shade was never stretched: it is that shade throughout.
        if (run.uniform) std::fill(row, row + at.w, run.shade);
        mulRow(row, f.factor->data() + static_cast<std::size_t>(y) * f.w + at.x, at.w);
      }
      add(m.refolded, LightRun{at, 0, false});
    }
  }
  m.runs.swap(m.refolded);
  for (LightPixels::SmoothTile& tile : m.smoothTiles) foldSmooth(tile, f);
}

void vignetteFactor(const unsigned char* argb, int stride, int w, int h,
                    std::vector<std::uint32_t>* out, std::vector<std::uint8_t>* dark) {
  out->resize(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0));
  const int cols = (std::max(w, 0) + kLightTile - 1) / kLightTile;
  dark->assign(static_cast<std::size_t>(cols) * ((std::max(h, 0) + kLightTile - 1) / kLightTile),
               0);
  for (int y = 0; y < h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(argb + static_cast<std::size_t>(y) * stride);
    std::uint32_t* to = out->data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t k = 255 - (row[x] >> 24);
      to[x] = 0xFF000000u | (k << 16) | (k << 8) | k;
      if (k != 255) (*dark)[static_cast<std::size_t>(y / kLightTile) * cols + x / kLightTile] = 1;
    }
  }
}

}  // namespace gfx
