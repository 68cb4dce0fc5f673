// The stage the frame benchmarks share: a 1280 x 720 renderer (GL or software)
// with the backend and the overlay started, the bundled fonts, and the timing helpers.
#pragma once

#include <SDL.h>
#include <cairo.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/overlay.h"
#include "gfx/draw.h"
#include "gfx/gpu.h"
#include "platform/paths.h"

namespace benchstage {

inline constexpr int kW = 1280;
inline constexpr int kH = 720;

inline void fonts() {
  static const bool ok = [] {
    if (std::getenv("TQDELVEWICK_ASSET_DIR") == nullptr) {
      setenv("TQDELVEWICK_ASSET_DIR", (paths::exeDir() + "/../bin").c_str(), 1);
    }
    return gfx::registerBundledFonts();
  }();
  (void)ok;
}

inline double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

inline void clear(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The renderer and the overlay for a whole benchmark.
struct Stage {
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  app::Overlay overlay;
  cairo_t* cr = nullptr;

  explicit Stage(bool gl) {
    if (gl) {
      if (std::getenv("XDG_RUNTIME_DIR") == nullptr) setenv("XDG_RUNTIME_DIR", "/tmp", 0);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
      window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
      if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
      if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    if (!renderer) return;
    gfx::gpuInit(renderer);
    if (app::ensureOverlay(overlay, renderer, kW, kH)) cr = cairo_create(overlay.surface);
  }
  ~Stage() {
    if (cr) cairo_destroy(cr);
    app::destroyOverlay(overlay);
    gfx::gpuShutdown();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
  }
};

}  // namespace benchstage
