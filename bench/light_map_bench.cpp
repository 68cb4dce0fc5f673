// The light map in a cave of level 35 at 1280 x 720: the ship beside the first stranded
// astronaut with its engines burning and the searchlight's last stage, the level's crystals
// around. BM_LightMap is the main-thread CPU time of making the map and multiplying it (listing
// the lights, handing them to the painter thread, waiting for it, the upload and the copy) on GL
// (at half the view's pixels a side) and on the software renderer (at all of them);
// BM_LightMapPaint the painting alone, as the painter thread does it. BM_CaveFrameGl is
// a whole frame of the scene there on GL with its present: the main thread's CPU time and the
// process's (llvmpipe rasterises on threads of its own), per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench_stage.h"
#include "core/flight.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "game/upgrades.h"
#include "gfx/gpu.h"
#include "gfx/light_map.h"
#include "gfx/workers.h"
#include "scene/scene.h"

namespace {

using benchstage::kH;
using benchstage::kW;
using benchstage::percentile;
using benchstage::Stage;

double clockMs(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The cave scene with its tiles painted and the cover lifted.
struct Cave {
  const game::Site& site = game::level(35);
  core::ShipSpec spec = game::baseShip();
  core::ShipState ship;
  game::Rescue rescue;
  gfx::Scene scene{site, spec};

  explicit Cave(SDL_Renderer* renderer) {
    const core::Vec2 p = site.stranded.empty() ? core::Vec2{0, 0} : site.stranded.front();
    ship = core::inFlight(spec, {p.x, p.y + 7}, {}, spec.fuelCapacity);
    ship.thrusterOn = {true, true, false, true};
    rescue.reset(site);
    game::UpgradeLevels up{};
    up[static_cast<int>(game::Upgrade::Light)] = 3;
    scene.setUpgrades(up);
    scene.setSearchlight(3);
    scene.setHeadlightRange(game::headlightRange(up));
    scene.reset(ship, kW, kH);
    scene.setFrameDt(0);
    const core::StepEvents quiet;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int frames = 0;
    do {
      gfx::gpuBeginFrame();
      gfx::gpuPumpAsync(gfx::kPumpUploads, gfx::kPumpMs);
      scene.update(frames < 10 ? 0 : 1.0 / 60, ship, ship.pos, quiet, kW, kH);
      if (frames == 10) scene.setFrameDt(1.0 / 60);
      scene.draw(ship, ship.pos, rescue);
      SDL_RenderPresent(renderer);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ++frames;
    } while ((scene.tilesPending() > 0 || gfx::gpuAsyncQueued() > 0 || !scene.introFading() ||
              frames < 120) &&
             std::chrono::steady_clock::now() < until);
  }
};

void lightMap(benchmark::State& state, bool gl) {
  Stage stage(gl);
  if (!stage.renderer) {
    state.SkipWithError("kein Renderer");
    return;
  }
  Cave cave(stage.renderer);
  std::vector<double> cpu;
  for (auto _ : state) {
    gfx::gpuBeginFrame();
    const double c0 = clockMs(CLOCK_THREAD_CPUTIME_ID);
    double from = 0;
    SDL_Texture* map = cave.scene.renderLightMap(cave.ship, cave.ship.pos, cave.rescue, &from);
    cave.scene.multiplyLightMap(map, from);
    cpu.push_back(clockMs(CLOCK_THREAD_CPUTIME_ID) - c0);
    SDL_RenderFlush(stage.renderer);
  }
  const gfx::LightMap& m = cave.scene.lightMap();
  state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
  state.counters["map_w"] = m.pixels.w;
  state.counters["map_h"] = m.pixels.h;
  // How much of the view the stretched map copies, and how much it fills with one shade.
  double copied = 0, filled = 0;
  for (const gfx::LightRun& run : m.pixels.runs)
    (run.uniform ? filled : copied) += static_cast<double>(run.at.w) * run.at.h;
  state.counters["copied_px"] = copied;
  state.counters["filled_px"] = filled;
  state.counters["glows"] = static_cast<double>(m.list.glows.size());
  state.counters["cones"] = static_cast<double>(m.list.cones.size());
}

void BM_LightMap(benchmark::State& state) {
  lightMap(state, state.range(0) != 0);
}

void BM_LightMapPaint(benchmark::State& state) {
  Stage stage(state.range(0) != 0);
  if (!stage.renderer) {
    state.SkipWithError("kein Renderer");
    return;
  }
  Cave cave(stage.renderer);
  double from = 0;
  cave.scene.multiplyLightMap(
      cave.scene.renderLightMap(cave.ship, cave.ship.pos, cave.rescue, &from), from);
  gfx::LightList list = cave.scene.lightMap().list;
  if (state.range(1) == 1) list.glows.clear(), list.cones.clear();
  if (state.range(1) == 2) list.cones.clear();
  gfx::LightPixels pixels = cave.scene.lightMap().pixels;
  double area = 0;
  for (const gfx::LightGlow& g : list.glows) {
    const double k = pixels.divisor / pixels.scale;
    const double x0 = std::max(0.0, g.x / k), x1 = std::min<double>(pixels.w, (g.x + g.w) / k);
    const double y0 = std::max(0.0, g.y / k), y1 = std::min<double>(pixels.h, (g.y + g.h) / k);
    if (x1 > x0 && y1 > y0) area += (x1 - x0) * (y1 - y0);
  }
  state.counters["glow_px"] = area;
  for (auto _ : state) {
    gfx::paintLightMap(list, &pixels);
    benchmark::DoNotOptimize(pixels.px.data());
  }
}

void BM_CaveFrameGl(benchmark::State& state) {
  Stage stage(true);
  if (!stage.renderer) {
    state.SkipWithError("kein Renderer");
    return;
  }
  Cave cave(stage.renderer);
  const core::StepEvents quiet;
  std::vector<double> cpu, process;
  for (auto _ : state) {
    const double c0 = clockMs(CLOCK_THREAD_CPUTIME_ID);
    const double p0 = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    gfx::gpuBeginFrame();
    SDL_SetRenderDrawColor(stage.renderer, 0, 0, 0, 255);
    SDL_RenderClear(stage.renderer);
    cave.scene.update(1.0 / 60, cave.ship, cave.ship.pos, quiet, kW, kH);
    cave.scene.draw(cave.ship, cave.ship.pos, cave.rescue);
    SDL_RenderPresent(stage.renderer);
    cpu.push_back(clockMs(CLOCK_THREAD_CPUTIME_ID) - c0);
    process.push_back(clockMs(CLOCK_PROCESS_CPUTIME_ID) - p0);
  }
  state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
  state.counters["process_median_ms"] = percentile(process, 0.5);
  state.counters["process_mean_ms"] = [&] {
    double sum = 0;
    for (double v : process) sum += v;
    return process.empty() ? 0 : sum / static_cast<double>(process.size());
  }();
}

}  // namespace

BENCHMARK(BM_LightMap)
    ->ArgName("gl")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightMapPaint)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaveFrameGl)->Iterations(600)->Unit(benchmark::kMillisecond);
