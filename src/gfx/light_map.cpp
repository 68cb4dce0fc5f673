// The CPU light map: the band's rows, the glows and cones sampled from the painted masks as the
// renderer samples their textures, and the upload into the map's streaming texture.
#include "gfx/light_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/angles.h"
#include "gfx/blit.h"
#include "gfx/gpu_state.h"
#include "gfx/target.h"

namespace gfx {

namespace {

using detail::st;

constexpr float kFar = 1e30f;

// A colour's channels in the map's word order, each a byte times k (rounded as a tint is).
struct Channels {
  int hi = 0, mid = 0, lo = 0;
};

Channels channelsOf(std::uint32_t rgb, bool swapRB) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return swapRB ? Channels{b, g, r} : Channels{r, g, b};
}

// The tint of a copy: each channel times strength in [0, 1], rounded, times the copies.
Channels tintOf(std::uint32_t rgb, double strength, int copies, bool swapRB) {
  const double k = !(strength >= 0) ? 0.0 : std::min(strength, 1.0);
  const auto ch = [&](int shift) {
    return copies * static_cast<int>(((rgb >> shift) & 0xFF) * k + 0.5);
  };
  const Channels c{ch(16), ch(8), ch(0)};
  return swapRB ? Channels{c.lo, c.mid, c.hi} : c;
}

// Adds a mask's alpha (0..1, as sampled) weighed by itself, as additive blending weighs a
// premultiplied copy, in the tint's colour, saturating each channel.
inline void addAt(std::uint32_t* p, float a, const float k[3]) {
  const float q = a * a;
  const std::uint32_t v = *p;
  const int hi =
      std::min(255, static_cast<int>((v >> 16) & 0xFF) + static_cast<int>(q * k[0] + 0.5f));
  const int mid =
      std::min(255, static_cast<int>((v >> 8) & 0xFF) + static_cast<int>(q * k[1] + 0.5f));
  const int lo = std::min(255, static_cast<int>(v & 0xFF) + static_cast<int>(q * k[2] + 0.5f));
  *p = 0xFF000000u | static_cast<std::uint32_t>(hi) << 16 | static_cast<std::uint32_t>(mid) << 8 |
       static_cast<std::uint32_t>(lo);
}

// Where a texture coordinate t in [0, 1] of a side of n texels samples: the two texels and the
// weight of the second, linearly filtered with the edge texels repeated, or the one texel a
// nearest filter takes.
struct Tap {
  int i0 = 0, i1 = 0;
  float f = 0;
};

inline Tap tapOf(double t, int n, bool smooth) {
  if (!smooth) {
    const int i = std::clamp(static_cast<int>(std::floor(t * n)), 0, n - 1);
    return Tap{i, i, 0};
  }
  const double s = t * n - 0.5;
  const double fl = std::floor(s);
  const int i = static_cast<int>(fl);
  return Tap{std::clamp(i, 0, n - 1), std::clamp(i + 1, 0, n - 1), static_cast<float>(s - fl)};
}

// The band: per column where it starts, where the first triangle of its quad gives way to the
// second and where it is full, as the renderer interpolates the band's two triangles per quad;
// then row by row.
void paintBand(const LightList& L, LightPixels& m) {
  const int W = m.w, H = m.h;
  std::uint32_t* px = m.px.data();
  const std::size_t n = L.xs.size();
  if (n < 2 || L.ya.size() != n || L.yb.size() != n) {
    std::fill(m.px.begin(), m.px.end(), 0xFFFFFFFFu);
    return;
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
  for (int y = 0; y < H; ++y) {
    std::uint32_t* row = px + static_cast<std::size_t>(y) * W;
    const float yc = y + 0.5f;
    if (yc < minTop) {
      std::fill(row, row + W, 0xFFFFFFFFu);
      continue;
    }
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
  const Channels tint = tintOf(G.rgb, G.strength, 1, m.swapRB);
  if (tint.hi == 0 && tint.mid == 0 && tint.lo == 0) return;
  const float kc[3] = {static_cast<float>(tint.hi), static_cast<float>(tint.mid),
                       static_cast<float>(tint.lo)};
  // The columns' taps, shared by every row.
  const int nc = c1 - c0;
  m.scratch.resize(static_cast<std::size_t>(3) * nc);
  float* fu = m.scratch.data();
  auto* iu0 = reinterpret_cast<std::int32_t*>(fu + nc);
  auto* iu1 = iu0 + nc;
  static_assert(sizeof(float) == sizeof(std::int32_t));
  for (int c = c0; c < c1; ++c) {
    const Tap t = tapOf((c + 0.5 - x0) / (x1 - x0), s.w, m.smooth);
    iu0[c - c0] = t.i0;
    iu1[c - c0] = t.i1;
    fu[c - c0] = t.f;
  }
  constexpr float kUnit = 1.0f / 255;
  for (int r = r0; r < r1; ++r) {
    const Tap tv = tapOf((r + 0.5 - y0) / (y1 - y0), s.h, m.smooth);
    const std::uint8_t* a0 = s.a.data() + static_cast<std::size_t>(tv.i0) * s.w;
    const std::uint8_t* a1 = s.a.data() + static_cast<std::size_t>(tv.i1) * s.w;
    std::uint32_t* row = m.px.data() + static_cast<std::size_t>(r) * m.w + c0;
    for (int j = 0; j < nc; ++j) {
      const float h0 = a0[iu0[j]] + (a0[iu1[j]] - a0[iu0[j]]) * fu[j];
      const float h1 = a1[iu0[j]] + (a1[iu1[j]] - a1[iu0[j]]) * fu[j];
      const float a = (h0 + (h1 - h0) * tv.f) * kUnit;
      if (a > 0) addAt(row + j, a, kc);
    }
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
  const Channels tint = tintOf(K.rgb, K.strength, K.copies, m.swapRB);
  if (tint.hi == 0 && tint.mid == 0 && tint.lo == 0) return;
  const float kc[3] = {static_cast<float>(tint.hi), static_cast<float>(tint.mid),
                       static_cast<float>(tint.lo)};
  // Turned about the rectangle's centre, clockwise on screen, as the renderer turns a copy.
  const double tx = dx + 0.5 * dw, ty = dy + 0.5 * dh;
  const double rad = core::radians(K.angle);
  const double sn = std::sin(rad), cs = std::cos(rad);
  // The corners' reach down and up, for the rows to visit.
  const double ey = 0.5 * (std::fabs(sn * dw) + std::fabs(cs * dh));
  const int r0 = std::max(0, static_cast<int>(std::floor((ty - ey) / k)));
  const int r1 = std::min(m.h, static_cast<int>(std::ceil((ty + ey) / k)) + 1);
  constexpr float kUnit = 1.0f / 255;
  for (int r = r0; r < r1; ++r) {
    // Along the row, the texture coordinates are straight lines in the map's x.
    const double ry = k * (r + 0.5) - ty;
    const double ua = (cs * -tx + sn * ry) / dw + 0.5, ub = cs * k / dw;
    const double va = (-sn * -tx + cs * ry) / dh + 0.5, vb = -sn * k / dh;
    double from = -1e9, to = 1e9;
    within(ua, ub, 0, 1, &from, &to);
    within(va, vb, 0, 1, &from, &to);
    if (!(to > from)) continue;
    const int c0 = std::max(0, static_cast<int>(std::ceil(from - 0.5)));
    const int c1 = std::min(m.w, static_cast<int>(std::ceil(to - 0.5)));
    std::uint32_t* row = m.px.data() + static_cast<std::size_t>(r) * m.w;
    for (int c = c0; c < c1; ++c) {
      const double xc = c + 0.5;
      const double u = ua + ub * xc, v = va + vb * xc;
      if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
      const Tap tu = tapOf(u, s.w, m.smooth), tv = tapOf(v, s.h, m.smooth);
      const std::uint8_t* a0 = s.a.data() + static_cast<std::size_t>(tv.i0) * s.w;
      const std::uint8_t* a1 = s.a.data() + static_cast<std::size_t>(tv.i1) * s.w;
      const float h0 = a0[tu.i0] + (a0[tu.i1] - a0[tu.i0]) * tu.f;
      const float h1 = a1[tu.i0] + (a1[tu.i1] - a1[tu.i0]) * tu.f;
      const float a = (h0 + (h1 - h0) * tv.f) * kUnit;
      if (a > 0) addAt(row + c, a, kc);
    }
  }
}

}  // namespace

void paintLightMap(const LightList& list, LightPixels* map) {
  LightPixels& m = *map;
  if (m.w <= 0 || m.h <= 0) return;
  m.px.resize(static_cast<std::size_t>(m.w) * m.h);
  glowAlpha(m.scale, &m.glow);
  coneAlpha(m.scale, &m.cone);
  paintBand(list, m);
  for (const LightGlow& g : list.glows) addGlow(g, m);
  for (const LightCone& c : list.cones) addCone(c, m);
}

SDL_Texture* gpuLightMap(const LightList& list, double w, double h, LightPixels* map) {
  detail::State& s = st();
  if (s.renderer == nullptr) return nullptr;
  const SmoothMapSize size = gpuSmoothMapSize(w, h);
  if (size.w <= 0 || size.h <= 0 || detail::tooLarge(size.w, size.h)) return nullptr;
  map->w = size.w;
  map->h = size.h;
  map->scale = s.scale;
  map->divisor = gpuSmoothMapDivisor();
  map->smooth = s.smooth;
  map->swapRB = s.format == SDL_PIXELFORMAT_ABGR8888;
  paintLightMap(list, map);

  static const std::string kKey = "lightmap";
  SDL_Texture* tex = nullptr;
  if (auto it = s.textures.find(kKey); it != s.textures.end()) {
    if (it->second.w == size.w && it->second.h == size.h) {
      it->second.stamp = s.frame;
      tex = it->second.tex;
    } else {
      detail::flushBatch();
      detail::destroyTexture(it->second.tex);
      s.textures.erase(it);
    }
  }
  if (tex == nullptr) {
    tex = SDL_CreateTexture(s.renderer, s.format, SDL_TEXTUREACCESS_STREAMING, size.w, size.h);
    if (tex == nullptr) return nullptr;
    detail::applyBlend(tex);
    // Stretched back up over the view: without filtering its pixels would show as blocks.
    if (map->divisor > 1) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    detail::store(kKey, tex, size.w, size.h);
  }
  SDL_UpdateTexture(tex, nullptr, map->px.data(), size.w * 4);
  return tex;
}

}  // namespace gfx
