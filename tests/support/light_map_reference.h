// The light map as the renderer drew it before it was made on the CPU: a target of the map's
// size cleared white, the shade band blended on with gpuShadeBand, every glow and cone copy
// added with the mask textures; and the map of half the view's pixels as the renderer filtered
// it up over the view before the painter stretched it. Tests hold the CPU maps to these
// pictures on GL.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/batch.h"
#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/light_map.h"
#include "gfx/paint/masks.h"
#include "gfx/target.h"

namespace qdtest {

struct DrawnLightMap {
  const gfx::LightList* list = nullptr;
  double spanH = 0;  // the logical height the map spans: the band goes down to it
};

inline void drawLightMapThen(void* data) {
  const auto& job = *static_cast<const DrawnLightMap*>(data);
  SDL_Renderer* r = gfx::gpuRenderer();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  SDL_RenderClear(r);
  const gfx::LightList& L = *job.list;
  gfx::gpuShadeBand(L.xs, L.ya, L.yb, job.spanH, L.bandRgb, L.bandAlpha);
  // Gathered as the frame gathers them.
  const gfx::GpuBatch batch;
  for (const gfx::LightGlow& g : L.glows)
    gfx::gpuBlitAdditive(gfx::glowTexture(), g.x, g.y, g.w, g.h, g.rgb, g.strength);
  for (const gfx::LightCone& c : L.cones)
    for (int k = 0; k < c.copies; ++k)
      gfx::gpuBlitAdditiveRotated(gfx::coneTexture(), c.cx, c.cy, c.w, c.h, c.angle, c.rgb,
                                  c.strength);
}

// The old picture of list at a map pixel for k device pixels a side (the renderer's own
// divisor when 0) for a view of w x h logical pixels, as 0xAARRGGBB words row by row; empty
// when the target cannot be drawn or read.
inline std::vector<std::uint32_t> drawnLightMap(const gfx::LightList& list, double w, double h,
                                                int k = 0) {
  if (k <= 0) k = gfx::gpuSmoothMapDivisor();
  const double g = gfx::gpuScale();
  const int mw = static_cast<int>(std::ceil(w * g / k)),
            mh = static_cast<int>(std::ceil(h * g / k));
  DrawnLightMap job{&list, mh * k / g};
  SDL_Texture* tex =
      gfx::gpuRenderTarget("test:drawn-lightmap", mw, mh, drawLightMapThen, &job, true, 1.0 / k);
  std::vector<std::uint32_t> px;
  if (tex == nullptr) return px;
  SDL_Renderer* r = gfx::gpuRenderer();
  SDL_Texture* before = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, tex) != 0) return px;
  px.resize(static_cast<std::size_t>(mw) * mh);
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), mw * 4) != 0)
    px.clear();
  SDL_SetRenderTarget(r, before);
  return px;
}

// The map's own pixels (px) in a static texture of its size, sampled linearly as the view's copy
// sampled a map of divisor 2 before it was stretched on the CPU; the caller destroys it. Null
// when it cannot be made.
inline SDL_Texture* filteredLightMapTexture(const gfx::LightPixels& m) {
  SDL_Renderer* r = gfx::gpuRenderer();
  SDL_Texture* tex =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, m.w, m.h);
  if (tex == nullptr) return nullptr;
  std::vector<std::uint32_t> argb(m.px.size());
  for (std::size_t i = 0; i < argb.size(); ++i)
    argb[i] = m.swapRB
                  ? (m.px[i] & 0xFF00FF00u) | ((m.px[i] >> 16) & 0xFFu) | ((m.px[i] & 0xFFu) << 16)
                  : m.px[i];
  SDL_UpdateTexture(tex, nullptr, argb.data(), m.w * 4);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return tex;
}

// The current target's w x h pixels as 0xAARRGGBB words row by row; empty when unreadable.
inline std::vector<std::uint32_t> readTarget(int w, int h) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  if (SDL_RenderReadPixels(gfx::gpuRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(),
                           w * 4) != 0)
    px.clear();
  return px;
}

// The map of divisor 2 as the renderer filtered it up over the view: m's pixels stretched onto
// twice their size a side from the top left and cut to m.fullW x m.fullH, read back from a
// target; empty when that cannot be drawn or read.
inline std::vector<std::uint32_t> filteredLightMap(const gfx::LightPixels& m) {
  std::vector<std::uint32_t> px;
  SDL_Renderer* r = gfx::gpuRenderer();
  SDL_Texture* map = filteredLightMapTexture(m);
  SDL_Texture* target =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m.fullW, m.fullH);
  SDL_Texture* before = SDL_GetRenderTarget(r);
  if (map != nullptr && target != nullptr && SDL_SetRenderTarget(r, target) == 0) {
    SDL_SetTextureBlendMode(map, SDL_BLENDMODE_NONE);
    const SDL_Rect whole{0, 0, 2 * m.w, 2 * m.h};
    SDL_RenderCopy(r, map, nullptr, &whole);
    px = readTarget(m.fullW, m.fullH);
    SDL_SetRenderTarget(r, before);
  }
  if (target != nullptr) SDL_DestroyTexture(target);
  if (map != nullptr) SDL_DestroyTexture(map);
  return px;
}

// A word of the CPU map as 0xAARRGGBB.
inline std::uint32_t argbOf(const gfx::LightPixels& m, std::uint32_t p) {
  if (!m.swapRB) return p;
  return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

// How far the CPU map lies from the drawn one: the largest difference of a colour channel, how
// many pixels differ by more than tol, and the first of them.
struct MapDiff {
  int worst = 0;
  int over = 0;
  int x = -1, y = -1;
  std::uint32_t cpu = 0, drawn = 0;
};

// The same between two pictures of 0xAARRGGBB words w wide, from row `from` down (a as cpu,
// b as drawn).
inline MapDiff diffOf(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                      int w, int from, int tol) {
  MapDiff d;
  if (a.size() != b.size() || w <= 0) {
    d.worst = 256;
    return d;
  }
  for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)) * w; i < a.size(); ++i) {
    int e = 0;
    for (int sh = 0; sh < 24; sh += 8)
      e = std::max(e, std::abs(static_cast<int>((a[i] >> sh) & 0xFF) -
                               static_cast<int>((b[i] >> sh) & 0xFF)));
    d.worst = std::max(d.worst, e);
    if (e > tol && d.over++ == 0) {
      d.x = static_cast<int>(i % w);
      d.y = static_cast<int>(i / w);
      d.cpu = a[i] & 0xFFFFFFu;
      d.drawn = b[i] & 0xFFFFFFu;
    }
  }
  return d;
}

inline MapDiff diffOf(const gfx::LightPixels& m, const std::vector<std::uint32_t>& drawn, int tol) {
  MapDiff d;
  if (drawn.size() != m.px.size()) {
    d.worst = 256;
    return d;
  }
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * m.w + x;
      const std::uint32_t a = argbOf(m, m.px[i]) & 0xFFFFFFu, b = drawn[i] & 0xFFFFFFu;
      int e = 0;
      for (int sh = 0; sh < 24; sh += 8)
        e = std::max(
            e, std::abs(static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF)));
      d.worst = std::max(d.worst, e);
      if (e > tol && d.over++ == 0) {
        d.x = x;
        d.y = y;
        d.cpu = a;
        d.drawn = b;
      }
    }
  }
  return d;
}

}  // namespace qdtest
