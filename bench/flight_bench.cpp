// Main-thread cost of one whole flight frame on GL (llvmpipe), the game loop's pass: the
// backend's upload budget, input, the sub-steps, the world scene, the HUD, the overlay's upload
// and the present.
// - Level 1 with the ship hovering over the pad, the same flight paused under its menu, and a
//   busy later level started beside its enemies, at 1280 x 720 with the tiles painted.
// - The level checker's autopilot flying the first level of every world from a cold texture
//   cache, at 1280 x 720 and 1920 x 1080: the frames of the first second (the cold start, when
//   the tiles and sprites are painted) are counted apart from the flight after it; so are the
//   frames from the moment the intro cover starts to lift, when the player first sees them
//   (under the closed cover the driver meets the flight's kinds of copy, which can be slow).
// Main-thread time is the CPU time of the main thread: llvmpipe rasterises on threads of its
// own and the present waits for them, and on a shared machine the wall time also counts the
// moments the thread is not running, so only the CPU time shows what a frame costs here. The
// wall time is given beside it. The overlay counts as one upload in a frame that sent any of
// its tiles; overlay_tiles is how many it sent.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ctx.h"
#include "app/frame_rules.h"
#include "bench_stage.h"
#include "game/levels.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "gfx/workers.h"
#include "levelkit/autopilot.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"

namespace {

using namespace benchstage;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void hoverFrame(benchmark::State& state, int level, const char* spawn, bool paused = false) {
  fonts();
  Stage stage(true);
  if (!stage.cr) {
    state.SkipWithError("kein Renderer");
    return;
  }
  *store::progress() = game::Progress{};
  screens::testSwitches().spawn = spawn;
  screens::testSwitches().fuelInf = true;
  app::Ctx ctx = stage.ctx();
  screens::Flight flight(level);
  auto frame = [&] {
    // Pulsing the main engine keeps the ship hovering near where it started.
    ctx.held = flight.sim().ship.vel.y < 0 ? 1u : 0u;
    stage.frame([&] { flight.update(ctx); });
    ctx.time += ctx.dt;
  };
  // Paint the tiles and let the cover lift.
  const auto until = Clock::now() + std::chrono::seconds(60);
  int settled = 0;
  while (settled < 120 && Clock::now() < until) {
    frame();
    settled = gfx::gpuAsyncQueued() == 0 && flight.scene().introFading() ? settled + 1 : 0;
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
    const auto t0 = Clock::now();
    frame();
    wall.push_back(msSince(t0));
    cpu.push_back(threadMs() - c0);
  }
  state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
  state.counters["wall_median_ms"] = percentile(wall, 0.5);
  state.counters["wall_p99_ms"] = percentile(wall, 0.99);
  screens::testSwitches() = screens::TestSwitches{};
}

void BM_FlightFrameLevel1(benchmark::State& state) {
  hoverFrame(state, 1, "air");
}
void BM_FlightFramePaused(benchmark::State& state) {
  hoverFrame(state, 1, "air", true);
}
void BM_FlightFrameBusyLevel(benchmark::State& state) {
  hoverFrame(state, 64, "enemy");
}

// Args: world index (its first level is flown), output height (16:9), seconds of flight at
// most.
void BM_AutopilotWorld(benchmark::State& state) {
  fonts();
  const int level = 10 * static_cast<int>(state.range(0)) + 1;
  const int h = static_cast<int>(state.range(1));
  const int w = h * 16 / 9;
  const int maxFrames = 60 * static_cast<int>(state.range(2));
  for (auto _ : state) {
    // A fresh backend on a fresh renderer: nothing painted yet, as at the game's start.
    Stage stage(true, w, h);
    if (!stage.cr) {
      state.SkipWithError("kein Renderer");
      return;
    }
    *store::progress() = game::Progress{};
    screens::testSwitches() = screens::TestSwitches{};
    screens::testSwitches().fuelInf = true;
    app::Ctx ctx = stage.ctx();

    std::vector<double> cpu, wall, coldCpu, liftedCpu;
    cpu.reserve(maxFrames);
    liftedCpu.reserve(maxFrames);
    wall.reserve(maxFrames);
    coldCpu.reserve(1000);
    const auto t0 = Clock::now();
    const double c0 = threadMs();
    screens::Flight flight(level);
    const levelkit::FreeMap map = levelkit::buildFreeMap(flight.site());
    levelkit::Autopilot pilot(flight.site(), flight.sim().spec, map);
    const double setupCpu = threadMs() - c0;

    int64_t uploadsCold = 0, uploadsAfter = 0, drawCalls = 0, overlayUploads = 0, overlayTiles = 0;
    double coldPaintMs = -1, firstFrameCpu = 0;
    Clock::time_point firstFrameAt = t0;
    double liftedMs = -1;
    int frames = 0;
    bool flying = true;
    std::string error;
    while (frames < maxFrames && flight.run().completedAt < 0) {
      unsigned bits = 0;
      if (flight.scene().introFading() && flying && !pilot.next(flight.sim(), ctx.dt, &bits)) {
        error = pilot.error();
        flying = false;
      }
      ctx.held = bits;
      const int64_t up0 = gfx::detail::st().uploads;
      const double fc = threadMs();
      const auto fw = Clock::now();
      stage.frame([&] { flight.update(ctx); });
      const double frameCpu = threadMs() - fc;
      const double frameWall = msSince(fw);
      ctx.time += ctx.dt;
      if (frames == 0) {
        firstFrameCpu = frameCpu;
        firstFrameAt = fw;
      }
      ++frames;
      const int64_t up = gfx::detail::st().uploads - up0;
      // The cold start ends when everything the first view asked for is painted and uploaded.
      if (coldPaintMs < 0 && flight.scene().introFading() && gfx::gpuAsyncQueued() == 0) {
        coldPaintMs = msSince(t0);
      }
      // Once the cover lifts the player sees every frame (under it, the warm-up may be slow).
      if (flight.scene().introFading()) {
        if (liftedMs < 0)
          liftedMs = std::chrono::duration<double, std::milli>(fw - firstFrameAt).count();
        liftedCpu.push_back(frameCpu);
      }
      // The first second of frames, counted from the first one's start, is the cold start.
      if (std::chrono::duration<double, std::milli>(fw - firstFrameAt).count() < 1000.0) {
        coldCpu.push_back(frameCpu);
        uploadsCold += up;
      } else {
        cpu.push_back(frameCpu);
        wall.push_back(frameWall);
        uploadsAfter += up;
        overlayUploads += stage.overlay.uploadedTiles > 0 ? 1 : 0;
        overlayTiles += stage.overlay.uploadedTiles;
        drawCalls += gfx::gpuDrawCalls();
      }
      if (!flying && flight.sim().ship.phase != core::FlightPhase::Flying) break;
    }
    const double n = std::max<double>(1, static_cast<double>(cpu.size()));
    state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
    state.counters["cpu_worst_ms"] = percentile(cpu, 1.0);
    state.counters["over16"] =
        static_cast<double>(std::count_if(cpu.begin(), cpu.end(), [](double v) { return v > 16; }));
    state.counters["lifted_ms"] = liftedMs;
    state.counters["lifted_worst_ms"] = percentile(liftedCpu, 1.0);
    state.counters["lifted_over16"] = static_cast<double>(
        std::count_if(liftedCpu.begin(), liftedCpu.end(), [](double v) { return v > 16; }));
    state.counters["wall_median_ms"] = percentile(wall, 0.5);
    state.counters["wall_p99_ms"] = percentile(wall, 0.99);
    state.counters["first_s_worst_ms"] = percentile(coldCpu, 1.0);
    state.counters["first_frame_ms"] = firstFrameCpu;
    state.counters["setup_ms"] = setupCpu;
    state.counters["cold_paint_ms"] = coldPaintMs;
    state.counters["draws"] = static_cast<double>(drawCalls) / n;
    state.counters["uploads"] = static_cast<double>(uploadsAfter + overlayUploads) / n;
    state.counters["overlay_tiles"] = static_cast<double>(overlayTiles) / n;
    state.counters["uploads_1s"] = static_cast<double>(uploadsCold);
    state.counters["frames"] = frames;
    state.counters["done"] = flight.run().completedAt >= 0 ? 1 : 0;
    state.SetLabel(std::string(flight.site().body.name) +
                   (error.empty() ? "" : " (" + error + ")"));
    screens::testSwitches() = screens::TestSwitches{};
  }
}

}  // namespace

BENCHMARK(BM_FlightFrameLevel1)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightFramePaused)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightFrameBusyLevel)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutopilotWorld)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {720, 1080}, {10, 180}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
