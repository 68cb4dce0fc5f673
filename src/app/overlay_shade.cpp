// The smooth tiles of the overlay: which tiles hold anything, their corners, and the check that
// the shaded triangles between them show what the texture holds.
#include "app/overlay_shade.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "gfx/corner_sample.h"

namespace app {

namespace {

// Premultiplied channel k (0 blue, 1 green, 2 red, 3 alpha) of a cairo word.
int channel(std::uint32_t word, int k) {
  return static_cast<int>((word >> (8 * k)) & 0xffu);
}

}  // namespace

bool smoothTile(const unsigned char* px, int stride, int x0, int y0, int x1, int y1,
                SDL_Vertex quad[4]) {
  const int w = x1 - x0, h = y1 - y0;
  if (w < 2 || h < 2) return false;
  const auto word = [&](int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(px +
                                                  static_cast<size_t>(y0 + y) * stride)[x0 + x];
  };
  // Each corner's premultiplied channels from the tile's own pixels, carried on to the corner.
  double corner[4][4];
  const int cx[4] = {0, w, 0, w}, cy[4] = {0, 0, h, h};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k)
      corner[c][k] = std::clamp(
          gfx::atCorner(cx[c], cy[c], w, h,
                        [&](int x, int y) { return static_cast<double>(channel(word(x, y), k)); }),
          0.0, 255.0);
  // As the renderer takes them: straight colour and alpha, a byte each.
  int straight[4][4];
  for (int c = 0; c < 4; ++c) {
    const double a = std::round(corner[c][3]);
    straight[c][3] = static_cast<int>(a);
    for (int k = 0; k < 3; ++k)
      straight[c][k] =
          a > 0 ? static_cast<int>(std::clamp(std::round(corner[c][k] * 255 / a), 0.0, 255.0)) : 0;
    quad[c] = SDL_Vertex{{static_cast<float>(x0 + cx[c]), static_cast<float>(y0 + cy[c])},
                         {static_cast<Uint8>(straight[c][2]), static_cast<Uint8>(straight[c][1]),
                          static_cast<Uint8>(straight[c][0]), static_cast<Uint8>(straight[c][3])},
                         {0, 0}};
  }
  if (straight[0][3] + straight[1][3] + straight[2][3] + straight[3][3] == 0) return false;
  // Every pixel centre against the triangles' colour there, premultiplied.
  for (int y = 0; y < h; ++y) {
    const double v = (y + 0.5) / h;
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w;
      // Weights of top left, top right, bottom left, bottom right.
      double wt[4];
      if (u + v <= 1) {
        wt[0] = 1 - u - v, wt[1] = u, wt[2] = v, wt[3] = 0;
      } else {
        wt[0] = 0, wt[1] = 1 - v, wt[2] = 1 - u, wt[3] = u + v - 1;
      }
      const auto at = [&](int k) {
        return wt[0] * straight[0][k] + wt[1] * straight[1][k] + wt[2] * straight[2][k] +
               wt[3] * straight[3][k];
      };
      const double a = at(3);
      const std::uint32_t want = word(x, y);
      if (std::abs(a - channel(want, 3)) > 2.0) return false;
      for (int k = 0; k < 3; ++k)
        if (std::abs(at(k) * a / 255 - channel(want, k)) > 2.0) return false;
    }
  }
  return true;
}

bool tileUsed(const unsigned char* data, int stride, int x0, int y0, int x1, int y1) {
  const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
  for (int y = y0; y < y1; ++y) {
    const unsigned char* row = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x0) * 4;
    __m128i any = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + 16));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + 32));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + 48));
      any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
    }
    for (; i + 16 <= bytes; i += 16)
      any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) return true;
    for (; i < bytes; ++i)
      if (row[i] != 0) return true;
  }
  return false;
}

int smoothParts(const unsigned char* px, int stride, int x0, int y0, int x1, int y1,
                SDL_Vertex quad[8]) {
  if (smoothTile(px, stride, x0, y0, x1, y1, quad)) return 1;
  const int mid = x0 + (x1 - x0) / 2;
  int parts = 0;
  const int from[2] = {x0, mid}, to[2] = {mid, x1};
  for (int h = 0; h < 2; ++h) {
    if (smoothTile(px, stride, from[h], y0, to[h], y1, quad + 4 * h)) {
      parts |= 1 << h;
    } else if (tileUsed(px, stride, from[h], y0, to[h], y1)) {
      return 0;
    }
  }
  return parts;
}

}  // namespace app
