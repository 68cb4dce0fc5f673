// Render targets in the texture cache, the shade band and the section timing.
#include "gfx/target.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "gfx/blit.h"
#include "gfx/gpu_state.h"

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
bool drawInto(SDL_Texture* tex, TargetDraw draw, void* user) {
  SDL_Renderer* r = st().renderer;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  // Gathered copies belong to the target they were asked on.
  detail::flushBatch();
  if (SDL_SetRenderTarget(r, tex) != 0) return false;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  if (draw != nullptr) draw(user);
  detail::flushBatch();
  SDL_SetRenderTarget(r, previous);
  return true;
}

}  // namespace

SDL_Texture* gpuRenderTarget(const std::string& key, int w, int h, TargetDraw draw, void* user,
                             bool redraw) {
  detail::State& s = st();
  if (s.renderer == nullptr || w <= 0 || h <= 0 || detail::tooLarge(w, h)) return nullptr;
  if (auto it = s.textures.find(key); it != s.textures.end()) {
    if (it->second.w == w && it->second.h == h) {
      it->second.stamp = s.frame;
      SDL_Texture* tex = it->second.tex;
      // A target that cannot be bound keeps its last picture; drawing on
      // regardless would land on the window's frame.
      if (redraw) drawInto(tex, draw, user);
      return tex;
    }
    detail::flushBatch();
    SDL_DestroyTexture(it->second.tex);
    s.textures.erase(it);
  }
  SDL_Texture* tex =
      SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (tex == nullptr) return nullptr;
  detail::applyBlend(tex);
  if (!drawInto(tex, draw, user)) {
    SDL_DestroyTexture(tex);
    return nullptr;
  }
  detail::store(key, tex, w, h);
  return tex;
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
  auto vertex = [&](double x, double y, Uint8 alphaByteOf) {
    // Column edges on whole pixels: the software renderer leaves a gap of
    // light where two triangles meet between pixels.
    return SDL_Vertex{{static_cast<float>(std::round(x * scale)), static_cast<float>(y) * scale},
                      {cr, cg, cb, alphaByteOf},
                      {0, 0}};
  };
  for (size_t i = 0; i < n; ++i) {
    verts[3 * i] = vertex(xs[i], ya[i], 0);
    verts[3 * i + 1] = vertex(xs[i], std::max(ya[i], yb[i]), a);
    verts[3 * i + 2] = vertex(xs[i], std::max(yb[i], yFloor), a);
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
