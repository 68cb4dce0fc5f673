// The stage the frame benchmarks share: a renderer (GL or software, 1280 x 720 unless asked
// otherwise) with the backend and the overlay started, the bundled fonts, the game loop's pass
// and the timing helpers.
#pragma once

#include <SDL.h>
#include <cairo.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/ctx.h"
#include "app/frame_rules.h"
#include "app/overlay.h"
#include "gfx/draw.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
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

// CPU time of the whole process, all threads (llvmpipe rasterises on threads of its own).
inline double processMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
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
  int w = kW;
  int h = kH;
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  app::Overlay overlay;
  cairo_t* cr = nullptr;

  explicit Stage(bool gl, int width = kW, int height = kH) : w(width), h(height) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the game has it
    if (gl) {
      if (std::getenv("XDG_RUNTIME_DIR") == nullptr) setenv("XDG_RUNTIME_DIR", "/tmp", 0);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
      // Naming the driver turns SDL's batching off unless asked for; the game batches.
      SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
      gfx::gpuAskPlainFramebuffer();
      window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
      if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    if (!renderer) return;
    gfx::gpuInit(renderer);
    if (app::ensureOverlay(overlay, renderer, w, h)) cr = cairo_create(overlay.surface);
  }
  // What a screen is handed to draw on this stage, as the game's loop hands it at 60 Hz.
  app::Ctx ctx() {
    app::Ctx c;
    c.cr = cr;
    c.overlay = &overlay;
    c.width = w;
    c.height = h;
    c.scale = app::uiScale(w, h);
    c.dt = 1.0 / 60;
    return c;
  }
  // One pass of the game's loop around draw(): the backend's frame start and upload budget,
  // the cleared renderer and overlay, then the overlay's upload and the present.
  template <class Draw>
  void frame(Draw&& draw) {
    gfx::gpuBeginFrame();
    gfx::gpuPumpAsync(gfx::kPumpUploads, gfx::kPumpMs);
    SDL_SetRenderDrawColor(renderer, 2, 3, 9, 255);
    SDL_RenderClear(renderer);
    app::clearOverlay(overlay);
    draw();
    cairo_surface_flush(overlay.surface);
    app::copyOverlay(overlay, renderer);
    SDL_RenderPresent(renderer);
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
