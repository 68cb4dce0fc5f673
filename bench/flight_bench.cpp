// Main-thread cost at 1280 x 720 of one whole flight frame on GL (llvmpipe): input, the
// sub-steps, the world scene, the HUD, the overlay's upload and the present. Level 1 with the
// ship hovering over the pad, the same flight paused under its menu, and a busy later level
// started beside its enemies. Counters: ms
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
#include "bench_stage.h"
#include "gfx/draw.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "platform/paths.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"

namespace {

using namespace benchstage;

void flightFrame(benchmark::State& state, int level, const char* spawn, bool paused = false) {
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
  if (paused) {
    ctx.pause = true;
    frame();
    ctx.pause = false;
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
void BM_FlightFramePaused(benchmark::State& state) {
  flightFrame(state, 1, "air", true);
}
void BM_FlightFrameBusyLevel(benchmark::State& state) {
  flightFrame(state, 64, "enemy");
}

}  // namespace

BENCHMARK(BM_FlightFrameLevel1)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightFramePaused)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightFrameBusyLevel)->Iterations(600)->Unit(benchmark::kMillisecond);
