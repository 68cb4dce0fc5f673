// Render targets in the texture cache, partial copies, the shade band and the section timing.
#include "gfx/target.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "gfx/blit.h"
#include "gfx/cover.h"
#include "gfx/gpu_state.h"
#include "gfx/measure.h"

namespace gfx {

namespace {

using detail::st;

struct ProfEntry {
  double total = 0;
  double start = 0;
  int count = 0;
  bool open = false;  // a begin is waiting for its end
};

std::map<std::string, ProfEntry>& profMap() {
  static std::map<std::string, ProfEntry> m;
  return m;
}

double nowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Binds tex, clears it and runs draw; false (nothing drawn) when it cannot be bound.
bool drawInto(SDL_Texture* tex, TargetDraw draw, void* user, double drawScale) {
  SDL_Renderer* r = st().renderer;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  // Gathered copies belong to the target they were asked on.
  detail::flushBatch();
  if (SDL_SetRenderTarget(r, tex) != 0) return false;
  // The renderer's scale belongs to the target: binding the previous one brings its own back.
  const auto k = static_cast<float>(drawScale);
  SDL_RenderSetScale(r, k, k);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  if (draw != nullptr) {
    // A target's own draws are drawn, whatever the window's are doing.
    const detail::MeasureAside aside;
    draw(user);
  }
  detail::flushBatch();
  SDL_RenderSetScale(r, 1, 1);
  SDL_SetRenderTarget(r, previous);
  return true;
}

}  // namespace

SDL_Texture* gpuRenderTarget(const std::string& key, int w, int h, TargetDraw draw, void* user,
                             bool redraw, double drawScale) {
  detail::State& s = st();
  if (s.renderer == nullptr || w <= 0 || h <= 0 || detail::tooLarge(w, h)) return nullptr;
  if (!(std::isfinite(drawScale) && drawScale > 0)) drawScale = 1;
  if (auto it = s.textures.find(key); it != s.textures.end()) {
    if (it->second.w == w && it->second.h == h) {
      it->second.stamp = s.frame;
      SDL_Texture* tex = it->second.tex;
      // A target that cannot be bound keeps its last picture; drawing on
      // regardless would land on the window's frame.
      if (redraw) drawInto(tex, draw, user, drawScale);
      return tex;
    }
    detail::flushBatch();
    detail::destroyTexture(it->second.tex);
    s.textures.erase(it);
  }
  SDL_Texture* tex =
      SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (tex == nullptr) return nullptr;
  detail::applyBlend(tex);
  // A map kept small is stretched back up; without filtering its texels would show as blocks.
  if (drawScale < 1) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  if (!drawInto(tex, draw, user, drawScale)) {
    SDL_DestroyTexture(tex);
    return nullptr;
  }
  detail::store(key, tex, w, h);
  return tex;
}

int gpuSmoothMapDivisor() {
  // Exactly the renderers that gather blits: every one but the software renderer.
  return st().batchable ? 2 : 1;
}

bool gpuClipKeepsPixels() {
  return st().batchable;
}

SmoothMapSize gpuSmoothMapSize(double w, double h) {
  const double g = st().scale;
  const int k = gpuSmoothMapDivisor();
  SmoothMapSize m;
  m.w = static_cast<int>(std::ceil(w * g / k));
  m.h = static_cast<int>(std::ceil(h * g / k));
  m.spanW = m.w * k / g;
  m.spanH = m.h * k / g;
  return m;
}

namespace {

// gpuBlitPart in a given blend mode: opaque copies it in no blending at full strength.
void blitPart(SDL_Texture* tex, double x, double y, double w, double h, double alpha, bool multiply,
              bool opaque, double cx, double cy, double cw, double ch) {
  detail::State& s = st();
  SDL_Renderer* r = s.renderer;
  if (tex == nullptr || r == nullptr) return;
  const SDL_Rect whole = deviceRect(x, y, w, h);
  const SDL_Rect clip = deviceRect(cx, cy, cw, ch);
  SDL_Rect part;
  if (whole.w <= 0 || whole.h <= 0 || !SDL_IntersectRect(&whole, &clip, &part)) return;
  const bool all = SDL_RectEquals(&part, &whole) == SDL_TRUE;
  if (all && !opaque) {
    if (multiply)
      gpuBlitMultiply(tex, x, y, w, h);
    else
      gpuBlit(tex, x, y, w, h, alpha);
    return;
  }
  SDL_BlendMode own = s.blend;
  SDL_GetTextureBlendMode(tex, &own);
  const SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : multiply ? SDL_BLENDMODE_MOD : own;
  const Uint8 a = multiply || opaque ? 255 : alphaByte(alpha);
  // Faded as gpuBlit fades: in the colour too only where the texture is premultiplied.
  const Uint8 c = gpuStraightAlpha() ? 255 : a;
  const SDL_Color colour{c, c, c, a};
  // The part's texture coordinates are the whole copy's at the part's corners, so every pixel
  // samples the texture where the whole copy would.
  const auto fx = [&](int px) { return static_cast<float>(px); };
  const auto u = [&](int px) { return static_cast<float>(px - whole.x) / whole.w; };
  const auto v = [&](int py) { return static_cast<float>(py - whole.y) / whole.h; };
  const int x1 = part.x + part.w, y1 = part.y + part.h;
  const detail::Quad q{
      {{fx(part.x), fx(part.y)}, {fx(x1), fx(part.y)}, {fx(x1), fx(y1)}, {fx(part.x), fx(y1)}},
      {{u(part.x), v(part.y)}, {u(x1), v(part.y)}, {u(x1), v(y1)}, {u(part.x), v(y1)}}};
  if (detail::queueQuad(tex, mode, colour, q)) return;

  // Drawn now: the whole copy under a clip narrowed to the part, then the caller's clip back.
  detail::flushBatch();
  const bool clipped = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
  SDL_Rect before{};
  SDL_RenderGetClipRect(r, &before);
  SDL_Rect narrow = part;
  if (clipped && !SDL_IntersectRect(&before, &part, &narrow)) return;
  if (!all) SDL_RenderSetClipRect(r, &narrow);
  detail::countCoverRect(tex, mode, narrow);
  SDL_SetTextureBlendMode(tex, mode);
  SDL_SetTextureAlphaMod(tex, a);
  SDL_SetTextureColorMod(tex, c, c, c);
  SDL_RenderCopy(r, tex, nullptr, &whole);
  SDL_SetTextureBlendMode(tex, own);
  if (!all) SDL_RenderSetClipRect(r, clipped ? &before : nullptr);
  ++s.drawCalls;
}

}  // namespace

void gpuBlitPart(SDL_Texture* tex, double x, double y, double w, double h, double alpha,
                 bool multiply, double cx, double cy, double cw, double ch) {
  blitPart(tex, x, y, w, h, alpha, multiply, false, cx, cy, cw, ch);
}

void gpuBlitPartOpaque(SDL_Texture* tex, double x, double y, double w, double h, double cx,
                       double cy, double cw, double ch) {
  blitPart(tex, x, y, w, h, 1, false, true, cx, cy, cw, ch);
}

void gpuBlitCells(SDL_Texture* tex, const CellMasks& cells, double x, double y, double w,
                  double h) {
  if (cells.opaque == 0 && cells.clear == 0) {
    gpuBlit(tex, x, y, w, h, 1);
    return;
  }
  if (cells.opaque == ~0ull) {
    gpuBlitPartOpaque(tex, x, y, w, h, x, y, w, h);
    return;
  }
  // The cells' edges in whole device pixels of the copy itself, so that the parts meet its
  // edges and each other exactly.
  const double g = st().scale;
  const SDL_Rect d = deviceRect(x, y, w, h);
  auto edgeX = [&](int c) { return (d.x + std::lround(d.w * c / 8.0)) / g; };
  auto edgeY = [&](int r) { return (d.y + std::lround(d.h * r / 8.0)) / g; };
  for (int r = 0; r < 8; ++r) {
    const unsigned clear = static_cast<unsigned>((cells.clear >> (8 * r)) & 0xffu);
    const unsigned opaque = static_cast<unsigned>((cells.opaque >> (8 * r)) & 0xffu);
    if (clear == 0xffu) continue;
    const double y0 = edgeY(r), y1 = edgeY(r + 1);
    auto kind = [&](int c) { return (clear >> c) & 1u ? 0 : (opaque >> c) & 1u ? 2 : 1; };
    for (int c = 0; c < 8;) {
      const int k = kind(c);
      int e = c + 1;
      while (e < 8 && kind(e) == k) ++e;
      const double x0 = edgeX(c), x1 = edgeX(e);
      if (k == 2)
        gpuBlitPartOpaque(tex, x, y, w, h, x0, y0, x1 - x0, y1 - y0);
      else if (k == 1)
        gpuBlitPart(tex, x, y, w, h, 1, false, x0, y0, x1 - x0, y1 - y0);
      c = e;
    }
  }
}

void gpuShadeBand(const std::vector<double>& xs, const std::vector<double>& ya,
                  const std::vector<double>& yb, double yFloor, uint32_t rgb, double alpha) {
  SDL_Renderer* r = st().renderer;
  const size_t n = xs.size();
  if (r == nullptr || n < 2 || ya.size() != n || yb.size() != n) return;
  detail::flushBatch();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  const Uint8 a = alphaByte(alpha);
  const Uint8 cr = (rgb >> 16) & 0xFF, cg = (rgb >> 8) & 0xFF, cb = rgb & 0xFF;
  const float scale = static_cast<float>(st().scale);
  // Kept between calls: the band is drawn every frame and must not allocate.
  static std::vector<SDL_Vertex> verts;
  static std::vector<int> indices;
  verts.resize(3 * n);
  indices.resize(12 * (n - 1));
  // Corners on whole pixels: the software renderer leaves a gap of light where two
  // triangles meet between pixels, and drops the last row of a triangle whose top lies
  // between pixels (that row would be the bottom of the view, left undarkened).
  auto vertex = [&](double x, double deviceY, Uint8 alphaByteOf) {
    return SDL_Vertex{{static_cast<float>(std::round(x * scale)), static_cast<float>(deviceY)},
                      {cr, cg, cb, alphaByteOf},
                      {0, 0}};
  };
  // The floor goes on to the next whole pixel: a last row only partly in the view is shaded too.
  const double floorY = std::ceil(yFloor * scale);
  for (size_t i = 0; i < n; ++i) {
    const double top = std::round(ya[i] * scale);
    const double full = std::round(std::max(ya[i], yb[i]) * scale);
    verts[3 * i] = vertex(xs[i], top, 0);
    verts[3 * i + 1] = vertex(xs[i], full, a);
    verts[3 * i + 2] = vertex(xs[i], std::max(std::round(yb[i] * scale), floorY), a);
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    const int k = static_cast<int>(3 * i);
    const int quad[12] = {k,     k + 3, k + 4, k,     k + 4, k + 1,
                          k + 1, k + 4, k + 5, k + 1, k + 5, k + 2};
    std::copy(quad, quad + 12, indices.begin() + static_cast<std::ptrdiff_t>(12 * i));
  }
  SDL_RenderGeometry(r, nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                     static_cast<int>(indices.size()));
  ++st().drawCalls;
}

void profBegin(const char* name) {
  if (!detail::profOn()) return;
  ProfEntry& e = profMap()[name];
  e.start = nowSeconds();
  e.open = true;
}

void profEnd(const char* name) {
  if (!detail::profOn()) return;
  auto it = profMap().find(name);
  // Without a begin there is nothing to measure (it would count from clock zero).
  if (it == profMap().end() || !it->second.open) return;
  ProfEntry& e = it->second;
  e.open = false;
  ++e.count;
  e.total += nowSeconds() - e.start;
}

std::string profReport() {
  if (!detail::profOn()) return std::string();
  std::string out;
  for (auto& [name, e] : profMap()) {
    if (e.count <= 0) continue;
    char piece[128];
    std::snprintf(piece, sizeof piece, " %s %.1f", name.c_str(), 1000.0 * e.total / e.count);
    out += piece;
    e.total = 0;
    e.count = 0;
  }
  return out;
}

}  // namespace gfx
