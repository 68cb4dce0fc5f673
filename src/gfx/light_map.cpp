// The CPU light map: the band's rows, the glows and cones sampled from the painted masks as the
// renderer samples their textures, and the upload into the map's streaming texture.
#include "gfx/light_map.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/angles.h"
#include "gfx/blit.h"
#include "gfx/corner_sample.h"
#include "gfx/cover.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "gfx/light_fold.h"
#include "gfx/target.h"

namespace gfx {

namespace {

using detail::st;

constexpr float kFar = 1e30f;

// A colour's channels in the map's word order, from the high one.
struct Channels {
  int hi = 0, mid = 0, lo = 0;
};

Channels channelsOf(std::uint32_t rgb, bool swapRB) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return swapRB ? Channels{b, g, r} : Channels{r, g, b};
}

// The tint of a copy: each channel times strength in [0, 1], rounded as a tint is.
Channels tintOf(std::uint32_t rgb, double strength, bool swapRB) {
  const double k = !(strength >= 0) ? 0.0 : std::min(strength, 1.0);
  const auto ch = [&](int shift) { return static_cast<int>(((rgb >> shift) & 0xFF) * k + 0.5); };
  const Channels c{ch(16), ch(8), ch(0)};
  return swapRB ? Channels{c.lo, c.mid, c.hi} : c;
}

// What copies of a premultiplied white mask in a tint add where its sampled alpha is a8 (a
// byte), worked in bytes as the rasteriser blends: the texel times the tint, that times the texel's
// alpha again (additive blending weighs the colour by alpha), each product rounded to a byte.
struct Added {
  int tint[3];  // per copy, in word order from the high channel
  int copies;
};

inline int mul8(int x, int y) {
  const int t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

inline void addAt(std::uint32_t* p, int a8, const Added& k) {
  const std::uint32_t v = *p;
  const auto ch = [&](int shift, int c) {
    return std::min(255, static_cast<int>((v >> shift) & 0xFF) + k.copies * mul8(mul8(a8, c), a8));
  };
  *p = 0xFF000000u | static_cast<std::uint32_t>(ch(16, k.tint[0])) << 16 |
       static_cast<std::uint32_t>(ch(8, k.tint[1])) << 8 |
       static_cast<std::uint32_t>(ch(0, k.tint[2]));
}

#if defined(__SSE2__)
inline __m128i mul8x(__m128i x, __m128i y) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
#endif

// addAt over n pixels of a row with the alpha a[j] + (b[j] - a[j]) f / 256 in bytes, rounded
// (a and b hold whole bytes, f whole 256ths, as the rasteriser filters), four at a time where
// SSE2 is there.
void addRow(std::uint32_t* px, const float* a, const float* b, float f, int n, const Added& k) {
  const float w = f / 256;
  int j = 0;
#if defined(__SSE2__)
  const __m128 fv = _mm_set1_ps(w), half = _mm_set1_ps(0.5f);
  const __m128i t0 = _mm_set1_epi16(static_cast<short>(k.tint[0]));
  const __m128i t1 = _mm_set1_epi16(static_cast<short>(k.tint[1]));
  const __m128i t2 = _mm_set1_epi16(static_cast<short>(k.tint[2]));
  const __m128i copies = _mm_set1_epi16(static_cast<short>(k.copies));
  const __m128i cap = _mm_set1_epi16(255);
  const auto channel = [&](__m128i a8, __m128i tint) {
    return _mm_min_epi16(_mm_mullo_epi16(mul8x(mul8x(a8, tint), a8), copies), cap);
  };
  const auto alpha = [&](int i) {
    const __m128 a4 = _mm_loadu_ps(a + i);
    const __m128 av =
        _mm_add_ps(_mm_add_ps(a4, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(b + i), a4), fv)), half);
    return _mm_cvttps_epi32(av);
  };
  // Eight pixels a step, a channel of each in a 16-bit lane.
  for (; j + 8 <= n; j += 8) {
    const __m128i a8 = _mm_packs_epi32(alpha(j), alpha(j + 4));
    const __m128i c0 = channel(a8, t0), c1 = channel(a8, t1), c2 = channel(a8, t2);
    // Low and high channel of each pixel side by side in 16 bits, then the middle one's byte.
    const __m128i lohi = _mm_or_si128(c2, _mm_slli_epi16(c1, 8));
    for (int half4 = 0; half4 < 2; ++half4) {
      const __m128i word = half4 == 0 ? _mm_unpacklo_epi16(lohi, c0) : _mm_unpackhi_epi16(lohi, c0);
      auto* p = reinterpret_cast<__m128i*>(px + j + 4 * half4);
      _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), word));
    }
  }
#endif
  for (; j < n; ++j) addAt(px + j, static_cast<int>(a[j] + (b[j] - a[j]) * w + 0.5f), k);
}

// Where a texture coordinate t in [0, 1] of a side of n texels samples, as indices into the
// mask's plane with its border: the two texels and the weight of the second in 256ths, linearly
// filtered with the edge texels repeated, or the one texel a nearest filter takes.
struct Tap {
  int i0 = 0, i1 = 0;
  float f = 0;
};

inline Tap tapOf(double t, int n, bool smooth) {
  if (!smooth) {
    const int i = std::clamp(static_cast<int>(std::floor(t * n)), 0, n - 1);
    return Tap{i + 1, i + 1, 0};
  }
  // A filtered sample takes the texel position to 256ths of a texel, rounded.
  const double s = std::round((t * n - 0.5) * 256) / 256;
  const int i = std::clamp(static_cast<int>(std::floor(s)), -1, n - 1);
  return Tap{i + 1, i + 2, static_cast<float>(std::clamp((s - i) * 256, 0.0, 256.0))};
}

// The band: per column where it starts, where the first triangle of its quad gives way to the
// second and where it is full, as the renderer interpolates the band's two triangles per quad;
// then row by row. Returns the first row that is not all white (lights added to white leave it
// white), the height when none is.
int paintBand(const LightList& L, LightPixels& m) {
  const int W = m.w, H = m.h;
  std::uint32_t* px = m.px.data();
  const std::size_t n = L.xs.size();
  if (n < 2 || L.ya.size() != n || L.yb.size() != n) {
    std::fill(m.px.begin(), m.px.end(), 0xFFFFFFFFu);
    return H;
  }
  const double g = m.scale, k = m.divisor;
  // Corners on whole device pixels, as gpuShadeBand puts them.
  const auto X = [&](std::size_t i) { return std::round(L.xs[i] * g) / k; };
  const auto T = [&](std::size_t i) { return std::round(L.ya[i] * g) / k; };
  const auto F = [&](std::size_t i) { return std::round(std::max(L.ya[i], L.yb[i]) * g) / k; };

  m.scratch.resize(static_cast<std::size_t>(5) * W);
  float* top = m.scratch.data();
  float* diag = top + W;
  float* full = diag + W;
  float* inv1 = full + W;
  float* inv0 = inv1 + W;
  float minTop = kFar, maxFull = -kFar;
  std::size_t i = 0;
  for (int c = 0; c < W; ++c) {
    const double xc = c + 0.5;
    while (i + 2 < n && X(i + 1) <= xc) ++i;
    const double x0 = X(i), x1 = X(i + 1);
    if (xc < x0 || xc >= x1 || !(x1 > x0)) {
      // No triangle covers the column: left white.
      top[c] = diag[c] = full[c] = kFar;
      inv1[c] = inv0[c] = 0;
      continue;
    }
    const double s = (xc - x0) / (x1 - x0);
    const double t0 = T(i), t1 = T(i + 1), f0 = F(i), f1 = F(i + 1);
    top[c] = static_cast<float>(t0 + s * (t1 - t0));
    diag[c] = static_cast<float>(t0 + s * (f1 - t0));
    full[c] = static_cast<float>(f0 + s * (f1 - f0));
    inv1[c] = f1 > t1 ? static_cast<float>(1 / (f1 - t1)) : 0.0f;
    inv0[c] = f0 > t0 ? static_cast<float>(1 / (f0 - t0)) : 0.0f;
    minTop = std::min(minTop, top[c]);
    maxFull = std::max(maxFull, full[c]);
  }

  const Channels col = channelsOf(L.bandRgb, m.swapRB);
  const float a = alphaByte(L.bandAlpha) / 255.0f;
  // Over white: 255 + (colour - 255) x alpha x t, per channel.
  const float kh = (col.hi - 255) * a, km = (col.mid - 255) * a, kl = (col.lo - 255) * a;
  const auto shade = [&](float t) {
    const auto ch = [&](float kc) { return static_cast<std::uint32_t>(255.5f + kc * t); };
    return 0xFF000000u | ch(kh) << 16 | ch(km) << 8 | ch(kl);
  };
  const std::uint32_t dark = shade(1);
  // A white column keeps the rows below the band from being all dark.
  const bool covered = std::all_of(top, top + W, [](float t) { return t < kFar; });
  int first = H;
  for (int y = 0; y < H; ++y) {
    std::uint32_t* row = px + static_cast<std::size_t>(y) * W;
    const float yc = y + 0.5f;
    if (yc < minTop) {
      std::fill(row, row + W, 0xFFFFFFFFu);
      continue;
    }
    first = std::min(first, y);
    if (yc >= maxFull && covered) {
      std::fill(row, row + W, dark);
      continue;
    }
    for (int c = 0; c < W; ++c) {
      float t = yc < diag[c] ? (yc - top[c]) * inv1[c] : 1 - (full[c] - yc) * inv0[c];
      if (yc < top[c]) t = 0;
      t = std::clamp(t, 0.0f, 1.0f);
      row[c] = shade(t);
    }
  }
  return first;
}

void addGlow(const LightGlow& G, LightPixels& m) {
  const MaskAlpha& s = m.glow;
  if (s.w <= 0 || s.h <= 0) return;
  const double g = m.scale, k = m.divisor;
  // The copy's device rectangle, each value rounded on its own as deviceRect does.
  const double dx = std::lround(G.x * g), dy = std::lround(G.y * g);
  const double dw = std::lround(G.w * g), dh = std::lround(G.h * g);
  if (dw <= 0 || dh <= 0) return;
  const double x0 = dx / k, x1 = (dx + dw) / k, y0 = dy / k, y1 = (dy + dh) / k;
  // Pixels whose centres lie inside.
  const int c0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5)));
  const int c1 = std::min(m.w, static_cast<int>(std::ceil(x1 - 0.5)));
  const int r0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5)));
  const int r1 = std::min(m.h, static_cast<int>(std::ceil(y1 - 0.5)));
  if (c0 >= c1 || r0 >= r1) return;
  const Channels tint = tintOf(G.rgb, G.strength, m.swapRB);
  if (tint.hi == 0 && tint.mid == 0 && tint.lo == 0) return;
  const Added kc{{tint.hi, tint.mid, tint.lo}, 1};
  // Filtering is separable: each mask row is filtered across once for the columns (and kept
  // while the next map row still needs it), then two such rows are mixed per map row.
  const int nc = c1 - c0, stride = s.w + 2;
  m.scratch.resize(static_cast<std::size_t>(3) * nc);
  m.taps.resize(static_cast<std::size_t>(2) * nc);
  float* fu = m.scratch.data();
  float* across[2] = {fu + nc, fu + 2 * nc};
  std::int32_t* iu0 = m.taps.data();
  std::int32_t* iu1 = iu0 + nc;
  for (int j = 0; j < nc; ++j) {
    const Tap t = tapOf((c0 + j + 0.5 - x0) / (x1 - x0), s.w, m.smooth);
    iu0[j] = t.i0;
    iu1[j] = t.i1;
    fu[j] = t.f;
  }
  int held[2] = {-1, -1};  // the mask rows across[] holds
  const auto rowAcross = [&](int i, int keep) -> const float* {
    for (int b = 0; b < 2; ++b)
      if (held[b] == i) return across[b];
    const int b = held[0] == keep ? 1 : 0;
    const std::uint8_t* a = s.a.data() + static_cast<std::size_t>(i) * stride;
    float* out = across[b];
    for (int j = 0; j < nc; ++j) {
      const int t0 = a[iu0[j]], t1 = a[iu1[j]];
      out[j] = static_cast<float>((t0 * 256 + (t1 - t0) * static_cast<int>(fu[j]) + 128) >> 8);
    }
    held[b] = i;
    return out;
  };
  for (int r = r0; r < r1; ++r) {
    const Tap tv = tapOf((r + 0.5 - y0) / (y1 - y0), s.h, m.smooth);
    const float* h0 = rowAcross(tv.i0, tv.i1);
    const float* h1 = rowAcross(tv.i1, tv.i0);
    addRow(m.px.data() + static_cast<std::size_t>(r) * m.w + c0, h0, h1, tv.f, nc, kc);
  }
}

// The interval of x where lo <= a + b x < hi, intersected into [*from, *to).
void within(double a, double b, double lo, double hi, double* from, double* to) {
  if (b == 0) {
    if (!(a >= lo && a < hi)) *to = *from;
    return;
  }
  double p = (lo - a) / b, q = (hi - a) / b;
  if (p > q) std::swap(p, q);
  *from = std::max(*from, p);
  *to = std::min(*to, q);
}

void addCone(const LightCone& K, LightPixels& m) {
  const MaskAlpha& s = m.cone;
  if (s.w <= 0 || s.h <= 0 || K.copies <= 0) return;
  const double g = m.scale, k = m.divisor;
  const double dx = std::lround((K.cx - 0.5 * K.w) * g), dy = std::lround((K.cy - 0.5 * K.h) * g);
  const double dw = std::lround(K.w * g), dh = std::lround(K.h * g);
  if (dw <= 0 || dh <= 0) return;
  const Channels tint = tintOf(K.rgb, K.strength, m.swapRB);
  if (tint.hi == 0 && tint.mid == 0 && tint.lo == 0) return;
  const Added kc{{tint.hi, tint.mid, tint.lo}, K.copies};
  // Turned about the rectangle's centre, clockwise on screen, with the corners worked out in
  // floats as the copy's quad is, then the map's pixels mapped back onto the texture through
  // those corners, as the rasteriser interpolates the texture coordinates.
  const float fw = static_cast<float>(dw), fh = static_cast<float>(dh);
  const float ftx = static_cast<float>(dx) + 0.5f * fw, fty = static_cast<float>(dy) + 0.5f * fh;
  float sn = 0, cs = 1;
  if (K.angle != 0) {
    const double rad = core::radians(K.angle);
    sn = static_cast<float>(std::sin(rad));
    cs = static_cast<float>(std::cos(rad));
  }
  const float inv = 1.0f / static_cast<float>(k);
  struct Corner {
    double x, y;
  };
  const auto at = [&](float x, float y) {
    return Corner{(cs * x - sn * y + ftx) * inv, (sn * x + cs * y + fty) * inv};
  };
  const Corner o = at(-0.5f * fw, -0.5f * fh), a = at(0.5f * fw, -0.5f * fh),
               b = at(-0.5f * fw, 0.5f * fh), d = at(0.5f * fw, 0.5f * fh);
  const double ex = a.x - o.x, ey = a.y - o.y, fx = b.x - o.x, fy = b.y - o.y;
  const double det = ex * fy - ey * fx;
  if (det == 0) return;
  const double lowest = std::min({o.y, a.y, b.y, d.y}), highest = std::max({o.y, a.y, b.y, d.y});
  const int r0 = std::max(0, static_cast<int>(std::floor(lowest)));
  const int r1 = std::min(m.h, static_cast<int>(std::ceil(highest)) + 1);
  m.scratch.resize(static_cast<std::size_t>(m.w));
  float* alpha = m.scratch.data();
  const int stride = s.w + 2;
  // Texel positions in 16.16 fixed point within the bordered plane, stepped along a row.
  const double half = m.smooth ? 0.5 : 0.0;
  const std::int64_t round = m.smooth ? 128 : 0;
  const int maxU = s.w << 16, maxV = s.h << 16;
  for (int r = r0; r < r1; ++r) {
    // Along the row, the texture coordinates are straight lines in the map's x.
    const double py = r + 0.5 - o.y;
    const double ua = (-o.x * fy - py * fx) / det, ub = fy / det;
    const double va = (ex * py + ey * o.x) / det, vb = -ey / det;
    double from = -1e9, to = 1e9;
    within(ua, ub, 0, 1, &from, &to);
    within(va, vb, 0, 1, &from, &to);
    // Only where the mask is not clear: inside its wedge from the top's middle.
    within(ua - 0.5 - m.coneSlope * va, ub - m.coneSlope * vb, -1e9, m.coneBase, &from, &to);
    within(0.5 - ua - m.coneSlope * va, -ub - m.coneSlope * vb, -1e9, m.coneBase, &from, &to);
    if (!(to > from)) continue;
    const int c0 = std::max(0, static_cast<int>(std::ceil(from - 0.5)));
    const int c1 = std::min(m.w, static_cast<int>(std::ceil(to - 0.5)));
    if (c0 >= c1) continue;
    const double xc = c0 + 0.5;
    auto su = static_cast<std::int64_t>(std::llround(((ua + ub * xc) * s.w - half + 1) * 65536));
    auto sv = static_cast<std::int64_t>(std::llround(((va + vb * xc) * s.h - half + 1) * 65536));
    const auto dsu = static_cast<std::int64_t>(std::llround(ub * s.w * 65536));
    const auto dsv = static_cast<std::int64_t>(std::llround(vb * s.h * 65536));
    for (int c = c0; c < c1; ++c, su += dsu, sv += dsv) {
      // Filtered, to 256ths of a texel, rounded.
      const int pu = static_cast<int>(std::clamp<std::int64_t>(su + round, 0, maxU));
      const int pv = static_cast<int>(std::clamp<std::int64_t>(sv + round, 0, maxV));
      const int fu = m.smooth ? (pu >> 8) & 0xFF : 0, fv = m.smooth ? (pv >> 8) & 0xFF : 0;
      const std::uint8_t* p = s.a.data() + static_cast<std::size_t>(pv >> 16) * stride + (pu >> 16);
      const int h0 = (p[0] * 256 + (p[1] - p[0]) * fu + 128) >> 8;
      const int h1 = (p[stride] * 256 + (p[stride + 1] - p[stride]) * fu + 128) >> 8;
      alpha[c - c0] = static_cast<float>((h0 * 256 + (h1 - h0) * fv + 128) >> 8);
    }
    addRow(m.px.data() + static_cast<std::size_t>(r) * m.w + c0, alpha, alpha, 0, c1 - c0, kc);
  }
}

// The cone mask's wedge: |u - 0.5| <= coneBase + coneSlope v holds wherever a filtered sample
// can be other than clear, found from the mask's texels with the filter's reach of a texel.
void findConeWedge(LightPixels& m) {
  const MaskAlpha& s = m.cone;
  m.coneWedgeScale = s.scale;
  m.coneBase = 0.5;
  m.coneSlope = 0;
  if (s.w <= 0 || s.h <= 0) return;
  const int stride = s.w + 2;
  // Per texel row, the farthest reach from the middle of a texel that is not clear, in texels.
  std::vector<double> reach(static_cast<std::size_t>(s.h), -1);
  for (int y = 0; y < s.h; ++y) {
    const std::uint8_t* row = s.a.data() + static_cast<std::size_t>(y + 1) * stride + 1;
    for (int x = 0; x < s.w; ++x)
      if (row[x] != 0) reach[y] = std::max(reach[y], std::fabs(x + 0.5 - 0.5 * s.w));
  }
  // What a sample at row y may see: the rows beside it too, and a texel further out.
  std::vector<double> seen(reach.size(), -1);
  for (int y = 0; y < s.h; ++y)
    for (int d = -1; d <= 1; ++d)
      if (y + d >= 0 && y + d < s.h && reach[y + d] >= 0)
        seen[y] = std::max(seen[y], (reach[y + d] + 1.5) / s.w);
  int first = 0;
  while (first < s.h && seen[first] < 0) ++first;
  if (first >= s.h) return;
  // Above the first row that is not clear nothing shows; the line goes through its reach
  // there, at the top of the texel before it, and over every row below.
  const double v0 = std::max(0.0, (first - 1.0) / s.h);
  double slope = 0;
  for (int y = first; y < s.h; ++y) {
    const double v = (y + 0.5 + 1.0) / s.h;
    slope = std::max(slope, (seen[y] - seen[first]) / (v - v0));
  }
  m.coneSlope = slope;
  m.coneBase = seen[first] - slope * v0;
}

// The filter's mix of two texels in each byte of their words: (a (256 - w) + b w) / 256, rounded,
// w in 256ths.
inline std::uint32_t mixWords(std::uint32_t a, std::uint32_t b, int w) {
  std::uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    const int x = static_cast<int>((a >> sh) & 0xFF), y = static_cast<int>((b >> sh) & 0xFF);
    out |= static_cast<std::uint32_t>((x * (256 - w) + y * w + 128) >> 8) << sh;
  }
  return out;
}

#if defined(__SSE2__)
// The same in 16-bit lanes of bytes: at most 255 x 256 + 128, so no lane overflows unsigned.
inline __m128i mixLanes(__m128i a, __m128i b, __m128i wa, __m128i wb) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(128)), 8);
}
#endif

// Texels [i0, i1) of a map row of n pixels stretched across to device pixels [2 i0, 2 i1) as the
// filter samples it at their centres, a quarter of a texel off each texel's own: the even one
// takes 3/4 of its texel and 1/4 of the left one, the odd one 3/4 and 1/4 of the right one, the
// edge texels repeated.
void stretchAcross(const std::uint32_t* row, int n, int i0, int i1, std::uint32_t* out) {
  const auto one = [&](int i) {
    out[2 * i] = mixWords(row[std::max(i - 1, 0)], row[i], 192);
    out[2 * i + 1] = mixWords(row[i], row[std::min(i + 1, n - 1)], 64);
  };
  int i = i0;
  if (i == 0 && i < i1) one(i++);
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), w1 = _mm_set1_epi16(64), w3 = _mm_set1_epi16(192);
  // Four texels a step, with the ones beside them on both sides inside the row.
  for (; i + 4 <= i1 && i + 5 <= n; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - 1));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + 1));
    const __m128i bl = _mm_unpacklo_epi8(b, zero), bh = _mm_unpackhi_epi8(b, zero);
    const __m128i even = _mm_packus_epi16(mixLanes(_mm_unpacklo_epi8(a, zero), bl, w1, w3),
                                          mixLanes(_mm_unpackhi_epi8(a, zero), bh, w1, w3));
    const __m128i odd = _mm_packus_epi16(mixLanes(bl, _mm_unpacklo_epi8(c, zero), w3, w1),
                                         mixLanes(bh, _mm_unpackhi_epi8(c, zero), w3, w1));
    auto* p = reinterpret_cast<__m128i*>(out + 2 * i);
    _mm_storeu_si128(p, _mm_unpacklo_epi32(even, odd));
    _mm_storeu_si128(p + 1, _mm_unpackhi_epi32(even, odd));
  }
#endif
  for (; i < i1; ++i) one(i);
}

// n device pixels of a row mixed from two stretched map rows, w 256ths of the second.
void mixRows(const std::uint32_t* a, const std::uint32_t* b, int w, int n, std::uint32_t* out) {
  int j = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
  const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
  for (; j + 4 <= n; j += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
    __m128i r = x;
    // Much of a dark map is one shade: where both rows agree the mix is that shade.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xFFFF)
      r = _mm_packus_epi16(
          mixLanes(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero), wa, wb),
          mixLanes(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero), wa, wb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), r);
  }
#endif
  for (; j < n; ++j) out[j] = mixWords(a[j], b[j], w);
}

// The map pixels that device pixels [d0, d1) of a side sample, as the first and last index: from
// the one beside the first's own on the low side to the one beside the last's own on the high
// side, within the n there are.
struct Span {
  int first, last;
};

Span mapSpan(int d0, int d1, int n) {
  const int a = d0 % 2 == 0 ? d0 / 2 - 1 : d0 / 2;
  const int b = (d1 - 1) % 2 == 0 ? (d1 - 1) / 2 : (d1 - 1) / 2 + 1;
  return Span{std::max(a, 0), std::min(b, n - 1)};
}

// A channel of the stretched map at device point (x, y), as the renderer samples the map filtered
// over twice its size a side: a texel's middle at device 2i + 1, the edge texels repeated.
double channelAt(const LightPixels& m, int shift, double x, double y) {
  const double u = std::clamp(0.5 * x - 0.5, 0.0, m.w - 1.0);
  const double v = std::clamp(0.5 * y - 0.5, 0.0, m.h - 1.0);
  const int i0 = static_cast<int>(u), j0 = static_cast<int>(v);
  const int i1 = std::min(i0 + 1, m.w - 1), j1 = std::min(j0 + 1, m.h - 1);
  const double fu = u - i0, fv = v - j0;
  const auto at = [&](int i, int j) {
    return static_cast<double>((m.px[static_cast<std::size_t>(j) * m.w + i] >> shift) & 0xFFu);
  };
  return (1 - fv) * ((1 - fu) * at(i0, j0) + fu * at(i1, j0)) +
         fv * ((1 - fu) * at(i0, j1) + fu * at(i1, j1));
}

// Whether the map pixels that the device pixels x0..x1, y0..y1 sample (cols, rows) lie within
// kSmoothLevels of the two triangles the tile multiplies as (top left, top right, bottom left;
// top right, bottom right, bottom left), shaded from the map's values at the corners rounded to
// levels, which go into corner. A device pixel's value is a mix of those map pixels, so it lies as
// near the triangles.
bool smoothTile(const LightPixels& m, int x0, int y0, int x1, int y1, Span cols, Span rows,
                std::uint32_t corner[4]) {
  double c[3][4];  // per channel from the high one, per corner
  const int xs[2] = {x0, x1}, ys[2] = {y0, y1};
  for (int k = 0; k < 4; ++k) {
    std::uint32_t word = 0xFF000000u;
    for (int ch = 0; ch < 3; ++ch) {
      const int shift = 16 - 8 * ch;
      c[ch][k] = std::round(channelAt(m, shift, xs[k & 1], ys[k >> 1]));
      word |= static_cast<std::uint32_t>(c[ch][k]) << shift;
    }
    corner[k] = word;
  }
  const double sx = 1.0 / (x1 - x0), sy = 1.0 / (y1 - y0);
  for (int r = rows.first; r <= rows.last; ++r) {
    const double t = (2.0 * r + 1.0 - y0) * sy;
    const std::uint32_t* p = m.px.data() + static_cast<std::size_t>(r) * m.w;
    for (int i = cols.first; i <= cols.last; ++i) {
      const double s = (2.0 * i + 1.0 - x0) * sx;
      for (int ch = 0; ch < 3; ++ch) {
        const double texel = static_cast<double>((p[i] >> (16 - 8 * ch)) & 0xFFu);
        if (std::abs(texel - shadedAt(c[ch], s, t)) > kSmoothLevels) return false;
      }
    }
  }
  return true;
}

// The stretched map's rows from firstRow down in tiles, sorted by what the map pixels under each
// hold: white ones left out, those of one shade throughout (deep rock, lit sky) kept as a shade,
// smooth ones as triangles, the others to be copied; tiles of a kind side by side in a row joined.
void findRuns(LightPixels& m) {
  m.runs.clear();
  m.shaded.clear();
  m.smoothTiles.clear();
  m.vignette = nullptr;
  for (int y0 = m.firstRow; y0 < m.fullH;) {
    const int y1 = std::min(m.fullH, (y0 / kLightTile + 1) * kLightTile);
    const Span rows = mapSpan(y0, y1, m.h);
    for (int x0 = 0; x0 < m.fullW; x0 += kLightTile) {
      const int x1 = std::min(m.fullW, x0 + kLightTile);
      const Span cols = mapSpan(x0, x1, m.w);
      const std::uint32_t v = m.px[static_cast<std::size_t>(rows.first) * m.w + cols.first];
      bool one = true;
      for (int r = rows.first; r <= rows.last && one; ++r) {
        const std::uint32_t* p = m.px.data() + static_cast<std::size_t>(r) * m.w;
        one =
            std::all_of(p + cols.first, p + cols.last + 1, [v](std::uint32_t q) { return q == v; });
      }
      if (one && v == 0xFFFFFFFFu) continue;
      if (!one) {
        LightPixels::SmoothTile t{SDL_Rect{x0, y0, x1 - x0, y1 - y0}, {}};
        if (smoothTile(m, x0, y0, x1, y1, cols, rows, t.corner)) {
          m.smoothTiles.push_back(t);
          continue;
        }
      }
      if (!m.runs.empty()) {
        LightRun& last = m.runs.back();
        if (last.at.y == y0 && last.at.x + last.at.w == x0 && last.uniform == one &&
            (!one || last.shade == v)) {
          last.at.w += x1 - x0;
          continue;
        }
      }
      m.runs.push_back(LightRun{SDL_Rect{x0, y0, x1 - x0, y1 - y0}, v, one});
    }
    y0 = y1;
  }
}

// Per row of tiles, the device columns from the first run to be copied to the end of the last
// one; nothing where all are shades.
template <class F>
void eachCopiedSpan(const LightPixels& m, F&& f) {
  for (std::size_t k = 0; k < m.runs.size();) {
    const int y = m.runs[k].at.y, h = m.runs[k].at.h;
    int x0 = m.fullW, x1 = 0;
    for (; k < m.runs.size() && m.runs[k].at.y == y; ++k) {
      if (m.runs[k].uniform) continue;
      x0 = std::min(x0, m.runs[k].at.x);
      x1 = std::max(x1, m.runs[k].at.x + m.runs[k].at.w);
    }
    if (x0 < x1) f(SDL_Rect{x0, y, x1 - x0, h});
  }
}

// The map stretched to the view's device pixels where its runs are copied, as a copy of it onto
// twice its size a side samples it filtered: separable, each map row stretched across once and
// kept while the device rows below still need it.
void stretchMap(LightPixels& m) {
  const int n = 2 * m.w;
  m.full.resize(static_cast<std::size_t>(m.fullW) * m.fullH);
  m.across.resize(static_cast<std::size_t>(2) * n);
  std::uint32_t* across[2] = {m.across.data(), m.across.data() + n};
  eachCopiedSpan(m, [&](const SDL_Rect& span) {
    // Tiles start on even device columns: texels [x / 2, (x + w + 1) / 2) give them.
    const int i0 = span.x / 2, i1 = std::min(m.w, (span.x + span.w + 1) / 2);
    int held[2] = {-1, -1};  // the map rows across[] holds
    const auto rowAcross = [&](int i, int keep) -> const std::uint32_t* {
      for (int b = 0; b < 2; ++b)
        if (held[b] == i) return across[b];
      const int b = held[0] == keep ? 1 : 0;
      stretchAcross(m.px.data() + static_cast<std::size_t>(i) * m.w, m.w, i0, i1, across[b]);
      held[b] = i;
      return across[b];
    };
    for (int y = span.y; y < span.y + span.h; ++y) {
      // Device row y samples the map a quarter of a texel above or below its own row's middle.
      const int own = y / 2, other = std::clamp(y % 2 == 0 ? own - 1 : own + 1, 0, m.h - 1);
      const int r0 = std::min(own, other), r1 = std::max(own, other);
      std::uint32_t* out = m.full.data() + static_cast<std::size_t>(y) * m.fullW + span.x;
      const std::uint32_t* a = rowAcross(r0, r1) + span.x;
      if (r0 == r1) {
        std::copy(a, a + span.w, out);
      } else {
        mixRows(a, rowAcross(r1, r0) + span.x, y % 2 == 0 ? 192 : 64, span.w, out);
      }
    }
  });
}

}  // namespace

void paintLightMap(const LightList& list, LightPixels* map) {
  LightPixels& m = *map;
  if (m.w <= 0 || m.h <= 0) return;
  m.px.resize(static_cast<std::size_t>(m.w) * m.h);
  glowAlpha(m.scale, &m.glow);
  coneAlpha(m.scale, &m.cone);
  if (m.coneWedgeScale != m.cone.scale) findConeWedge(m);
  // Room for the band's five values a column or a glow's five: no frame allocates.
  m.scratch.reserve(static_cast<std::size_t>(5) * m.w);
  m.taps.reserve(static_cast<std::size_t>(2) * m.w);
  const int first = paintBand(list, m);
  for (const LightGlow& g : list.glows) addGlow(g, m);
  for (const LightCone& c : list.cones) addCone(c, m);
  if (!m.stretch) {
    m.firstRow = first;
    return;
  }
  m.fullW = std::clamp(m.fullW, 0, 2 * m.w);
  m.fullH = std::clamp(m.fullH, 0, 2 * m.h);
  // A device row mixes the map row it lies in with the one above or below: the first that is
  // not white is the one just above the map's first.
  m.firstRow = first >= m.h ? m.fullH : std::min(std::max(0, 2 * first - 1), m.fullH);
  const std::size_t tiles = static_cast<std::size_t>((m.fullW + kLightTile - 1) / kLightTile) *
                            ((m.fullH + kLightTile - 1) / kLightTile);
  m.runs.reserve(tiles);
  m.smoothTiles.reserve(tiles);
  findRuns(m);
  stretchMap(m);
}

namespace {

// The painter thread and its one job: the list and the map of the open paint, and the texture it
// goes into (main thread only).
struct LightPainter {
  std::mutex m;
  std::condition_variable cv;
  std::thread thread;
  const LightList* list = nullptr;
  LightPixels* map = nullptr;  // the open paint's map, until it is uploaded or waited for
  bool queued = false;         // handed on, not yet taken
  bool busy = false;           // being painted
  bool stop = false;
  bool failed = false;  // the thread could not be started: paint on the main thread
  SDL_Texture* tex = nullptr;
};

LightPainter& painter() {
  static LightPainter p;
  return p;
}

void paintLoop() {
  LightPainter& p = painter();
  std::unique_lock lock(p.m);
  for (;;) {
    p.cv.wait(lock, [&] { return p.stop || p.queued; });
    if (p.stop) return;
    p.queued = false;
    p.busy = true;
    const LightList* list = p.list;
    LightPixels* map = p.map;
    lock.unlock();
    paintLightMap(*list, map);
    lock.lock();
    p.busy = false;
    p.cv.notify_all();
  }
}

// Waits until the painter holds no job of map (of any map for null) and forgets it.
void waitFor(const LightPixels* map) {
  LightPainter& p = painter();
  std::unique_lock lock(p.m);
  if (p.map == nullptr || (map != nullptr && p.map != map)) return;
  p.cv.wait(lock, [&] { return !p.queued && !p.busy; });
  p.map = nullptr;
  p.list = nullptr;
}

bool ensurePainter() {
  LightPainter& p = painter();
  if (p.thread.joinable()) return true;
  if (p.failed) return false;
  p.stop = false;
  try {
    p.thread = std::thread(paintLoop);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "[licht] Lichtfaden startet nicht: %s\n", e.what());
    p.failed = true;
    return false;
  }
  return true;
}

}  // namespace

LightMap::~LightMap() {
  gpuLightMapWait(&pixels);
}

SDL_Texture* gpuLightMapBegin(const LightList& list, double w, double h, LightPixels* map) {
  detail::State& s = st();
  if (s.renderer == nullptr) return nullptr;
  const SmoothMapSize size = gpuSmoothMapSize(w, h);
  // The texture has the view's device pixels: the painter stretches the map to them, so that
  // the copy takes a texel per pixel unfiltered, which costs the rasteriser half of a filtered
  // stretch over the whole view.
  const int fw = static_cast<int>(std::ceil(w * s.scale)),
            fh = static_cast<int>(std::ceil(h * s.scale));
  if (size.w <= 0 || size.h <= 0 || detail::tooLarge(fw, fh)) return nullptr;
  // A paint still open (a map never uploaded) ends first: its pixels are about to change.
  waitFor(nullptr);

  static const std::string kKey = "lightmap";
  SDL_Texture* tex = detail::nearestTexture(kKey, fw, fh, SDL_TEXTUREACCESS_STREAMING, nullptr);
  if (tex == nullptr) return nullptr;

  map->w = size.w;
  map->h = size.h;
  map->fullW = fw;
  map->fullH = fh;
  map->scale = s.scale;
  map->divisor = gpuSmoothMapDivisor();
  map->stretch = map->divisor == 2;
  map->smooth = s.smooth;
  map->swapRB = s.format == SDL_PIXELFORMAT_ABGR8888;
  LightPainter& p = painter();
  p.tex = tex;
  if (!ensurePainter()) {
    paintLightMap(list, map);
    std::lock_guard lock(p.m);
    p.map = map;
    return tex;
  }
  {
    std::lock_guard lock(p.m);
    p.list = &list;
    p.map = map;
    p.queued = true;
  }
  p.cv.notify_all();
  return tex;
}

void gpuLightMapUpload(LightPixels* map, const VignetteFold* fold) {
  LightPainter& p = painter();
  {
    std::unique_lock lock(p.m);
    if (p.map != map || p.tex == nullptr) return;
    p.cv.wait(lock, [&] { return !p.queued && !p.busy; });
    p.map = nullptr;
    p.list = nullptr;
  }
  if (st().renderer == nullptr) return;
  if (fold != nullptr) foldVignette(map, *fold);
  // What is never copied (white rows above, tiles of one shade) the texture need not hold.
  if (map->stretch) {
    if (map->full.size() < static_cast<std::size_t>(map->fullW) * map->fullH) return;
    eachCopiedSpan(*map, [&](const SDL_Rect& span) {
      const std::size_t at = static_cast<std::size_t>(span.y) * map->fullW + span.x;
      SDL_UpdateTexture(p.tex, &span, map->full.data() + at, map->fullW * 4);
    });
    return;
  }
  if (map->px.size() < static_cast<std::size_t>(map->w) * map->h || map->firstRow >= map->h) return;
  const SDL_Rect rows{0, map->firstRow, map->w, map->h - map->firstRow};
  SDL_UpdateTexture(p.tex, &rows, map->px.data() + static_cast<std::size_t>(map->firstRow) * map->w,
                    map->w * 4);
}

namespace {

// A tile as two triangles (top left, top right, bottom left; top right, bottom right, bottom
// left), shaded from colour(k) at its corners k (top left, top right, bottom left, bottom right).
template <class Colour>
void addShadedTile(const SDL_Rect& at, std::vector<SDL_Vertex>& verts, std::vector<int>& indices,
                   Colour&& colour) {
  const int first = static_cast<int>(verts.size());
  const float x0 = static_cast<float>(at.x), y0 = static_cast<float>(at.y);
  const float x1 = static_cast<float>(at.x + at.w), y1 = static_cast<float>(at.y + at.h);
  const SDL_FPoint corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  for (int k = 0; k < 4; ++k) verts.push_back(SDL_Vertex{corners[k], colour(k), {0, 0}});
  for (const int k : {0, 1, 2, 1, 3, 2}) indices.push_back(first + k);
  detail::countCoverRect(nullptr, SDL_BLENDMODE_MOD, at);
}

}  // namespace

void gpuLightMapMultiply(SDL_Texture* tex, const LightPixels& map, double from) {
  detail::State& s = st();
  SDL_Renderer* r = s.renderer;
  if (tex == nullptr || r == nullptr) return;
  const double g = s.scale;
  if (!map.stretch) {
    if (map.firstRow >= map.h) return;
    // The clip reaches past the view's bottom so that its rounding never leaves the last row.
    const double W = map.w / g, H = map.h / g, top = std::max(from, map.firstRow / g);
    gpuBlitPart(tex, 0, 0, W, H, 1, true, 0, top, W, H - top + 1);
    return;
  }
  // The shades first, as fills that multiply: no texel is read for them.
  detail::flushBatch();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_MOD);
  for (const LightRun& run : map.runs) {
    if (!run.uniform || run.vignette) continue;
    const Channels c = channelsOf(run.shade, map.swapRB);
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(c.hi), static_cast<Uint8>(c.mid),
                           static_cast<Uint8>(c.lo), 255);
    detail::countCoverRect(nullptr, SDL_BLENDMODE_MOD, run.at);
    SDL_RenderFillRect(r, &run.at);
    ++s.drawCalls;
  }
  // The shades darkened by the vignette and the smooth tiles, as triangles shaded from their
  // corners, in one call. Kept between calls: the map is multiplied every frame and must not
  // allocate.
  if (!map.shaded.empty() || !map.smoothTiles.empty()) {
    static std::vector<SDL_Vertex> verts;
    static std::vector<int> indices;
    verts.clear();
    indices.clear();
    for (const LightPixels::ShadedTile& t : map.shaded) {
      const Channels c = channelsOf(t.shade, map.swapRB);
      const auto times = [](int channel, int k) {
        const int x = channel * k + 128;
        return static_cast<Uint8>((x + (x >> 8)) >> 8);
      };
      addShadedTile(t.at, verts, indices, [&](int k) {
        const int f = t.factor[k];
        return SDL_Color{times(c.hi, f), times(c.mid, f), times(c.lo, f), 255};
      });
    }
    for (const LightPixels::SmoothTile& t : map.smoothTiles) {
      addShadedTile(t.at, verts, indices, [&](int k) {
        const Channels c = channelsOf(t.corner[k], map.swapRB);
        return SDL_Color{static_cast<Uint8>(c.hi), static_cast<Uint8>(c.mid),
                         static_cast<Uint8>(c.lo), 255};
      });
    }
    SDL_RenderGeometry(r, nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
    ++s.drawCalls;
  }
  // Then the rest copied texel for pixel, gathered where blits are: the map's own pixels, and
  // the vignette's factor tinted with a shade.
  const float tw = static_cast<float>(map.fullW), th = static_cast<float>(map.fullH);
  for (const LightRun& run : map.runs) {
    if (!run.vignette || map.vignette == nullptr) continue;
    const Channels c = channelsOf(run.shade, map.swapRB);
    const SDL_Color tint{static_cast<Uint8>(c.hi), static_cast<Uint8>(c.mid),
                         static_cast<Uint8>(c.lo), 255};
    const float x0 = static_cast<float>(run.at.x), y0 = static_cast<float>(run.at.y);
    const float x1 = x0 + static_cast<float>(run.at.w), y1 = y0 + static_cast<float>(run.at.h);
    const detail::Quad q{
        {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}},
        {{x0 / tw, y0 / th}, {x1 / tw, y0 / th}, {x1 / tw, y1 / th}, {x0 / tw, y1 / th}}};
    if (detail::queueQuad(map.vignette, SDL_BLENDMODE_MOD, tint, q)) continue;
    SDL_SetTextureBlendMode(map.vignette, SDL_BLENDMODE_MOD);
    SDL_SetTextureAlphaMod(map.vignette, 255);
    SDL_SetTextureColorMod(map.vignette, tint.r, tint.g, tint.b);
    detail::countCoverRect(map.vignette, SDL_BLENDMODE_MOD, run.at);
    SDL_RenderCopy(r, map.vignette, &run.at, &run.at);
    ++s.drawCalls;
  }
  for (const LightRun& run : map.runs) {
    if (run.uniform) continue;
    const float x0 = static_cast<float>(run.at.x), y0 = static_cast<float>(run.at.y);
    const float x1 = x0 + static_cast<float>(run.at.w), y1 = y0 + static_cast<float>(run.at.h);
    const detail::Quad q{
        {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}},
        {{x0 / tw, y0 / th}, {x1 / tw, y0 / th}, {x1 / tw, y1 / th}, {x0 / tw, y1 / th}}};
    if (detail::queueQuad(tex, SDL_BLENDMODE_MOD, SDL_Color{255, 255, 255, 255}, q)) continue;
    SDL_BlendMode own = s.blend;
    SDL_GetTextureBlendMode(tex, &own);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_MOD);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    detail::countCoverRect(tex, SDL_BLENDMODE_MOD, run.at);
    SDL_RenderCopy(r, tex, &run.at, &run.at);
    SDL_SetTextureBlendMode(tex, own);
    ++s.drawCalls;
  }
}

namespace detail {

SDL_Texture* nearestTexture(const std::string& key, int w, int h, int access, bool* made) {
  State& s = st();
  if (made != nullptr) *made = false;
  SDL_Texture* tex = gpuCached(key, w, h, nullptr);
  if (tex != nullptr) return tex;
  gpuDrop(key);  // one of another size
  tex = SDL_CreateTexture(s.renderer, s.format, access, w, h);
  if (tex == nullptr) return nullptr;
  applyBlend(tex);
  gpuSetNearest(s.renderer, tex, true);
  store(key, tex, w, h);
  if (made != nullptr) *made = true;
  return tex;
}

}  // namespace detail

void gpuLightMapWait(const LightPixels* map) {
  if (map != nullptr) waitFor(map);
}

SDL_Texture* gpuLightMap(const LightList& list, double w, double h, LightPixels* map) {
  SDL_Texture* tex = gpuLightMapBegin(list, w, h, map);
  if (tex != nullptr) gpuLightMapUpload(map);
  return tex;
}

namespace detail {

void stopLightPainter() {
  LightPainter& p = painter();
  {
    std::lock_guard lock(p.m);
    p.stop = true;
    p.queued = false;
  }
  p.cv.notify_all();
  if (p.thread.joinable()) p.thread.join();
  std::lock_guard lock(p.m);
  p.stop = false;
  p.map = nullptr;
  p.list = nullptr;
  p.tex = nullptr;
  p.failed = false;
}

}  // namespace detail

}  // namespace gfx
