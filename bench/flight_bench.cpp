// Main-thread cost at 1280 x 720 of one whole flight frame on GL (llvmpipe): input, the
// sub-steps, the world scene, the HUD, the overlay's upload and the present. Level 1 with the
// ship hovering over the pad, and a busy later level started beside its enemies. Counters: ms
// of main-thread CPU and of wall time per frame, median and 99th percentile.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ctx.h"
#include "app/overlay.h"
#include "gfx/draw.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "platform/paths.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

void fonts() {
  static const bool ok = [] {
    if (std::getenv("TQDELVEWICK_ASSET_DIR") == nullptr) {
      setenv("TQDELVEWICK_ASSET_DIR", (paths::exeDir() + "/../bin").c_str(), 1);
    }
    return gfx::registerBundledFonts();
  }();
  (void)ok;
}

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

void clear(cairo_t* cr) {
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

void flightFrame(benchmark::State& state, int level, const char* spawn) {
  fonts();
  Stage stage(true);
  if (!stage.cr) {
    state.SkipWithError("kein Renderer");
    return;
  }
  *store::progress() = game::Progress{};
  screens::testSwitches().spawn = spawn;
  screens::testSwitches().fuelInf = true;
  app::Ctx ctx;
  ctx.cr = stage.cr;
  ctx.width = kW;
  ctx.height = kH;
  ctx.scale = 1;
  ctx.dt = 1.0 / 60;
  screens::Flight flight(level);
  int n = 0;
  auto frame = [&] {
    // Pulsing the main engine keeps the ship hovering near where it started.
    ctx.held = flight.ship.vel.y < 0 ? 1u : 0u;
    gfx::gpuBeginFrame();
    SDL_RenderClear(stage.renderer);
    clear(stage.cr);
    flight.update(ctx);
    cairo_surface_flush(stage.overlay.surface);
    app::copyOverlay(stage.overlay, stage.renderer);
    SDL_RenderPresent(stage.renderer);
    ctx.time += ctx.dt;
    ++n;
  };
  // Paint the tiles and let the cover lift.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int settled = 0;
  while (settled < 120 && std::chrono::steady_clock::now() < until) {
    gfx::gpuPumpAsync(6);
    frame();
    settled = gfx::gpuAsyncQueued() == 0 && flight.scene->introFading ? settled + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    const double c0 = threadMs();
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    const auto t1 = std::chrono::steady_clock::now();
    cpu.push_back(threadMs() - c0);
    wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
  state.counters["wall_median_ms"] = percentile(wall, 0.5);
  state.counters["wall_p99_ms"] = percentile(wall, 0.99);
  screens::testSwitches() = screens::TestSwitches{};
}

void BM_FlightFrameLevel1(benchmark::State& state) {
  flightFrame(state, 1, "air");
}
void BM_FlightFrameBusyLevel(benchmark::State& state) {
  flightFrame(state, 64, "enemy");
}

}  // namespace

BENCHMARK(BM_FlightFrameLevel1)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightFrameBusyLevel)->Iterations(600)->Unit(benchmark::kMillisecond);
