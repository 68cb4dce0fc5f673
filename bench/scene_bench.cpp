// One frame of the world view (scene update plus draw) of level 1 at 1280x720 with
// the terrain tiles cached, on the software renderer and on GL (llvmpipe): a quiet
// hover with the main engine burning, and a frame shortly after the explosion, when
// its fireballs, smoke, shards and sparks are all under way.
// Counters: ms per frame of main-thread CPU time and of wall time (median, p99, the
// wall time includes waiting for the GL driver's threads), the mean CPU ms of update,
// draw and the renderer's flush, and draw calls per frame.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "../tests/support/scene_probe.h"
#include "core/flight.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "scene/scene.h"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

// One renderer for the whole run; switching kinds restarts the backend on it.
struct Stage {
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;

  explicit Stage(bool gl) {
    if (gl) {
      if (std::getenv("XDG_RUNTIME_DIR") == nullptr) setenv("XDG_RUNTIME_DIR", "/tmp", 0);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
      // Naming the driver turns SDL's batching off unless asked for; the game batches.
      SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
      gfx::gpuAskPlainFramebuffer();
      window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
      if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
      if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    if (renderer) gfx::gpuInit(renderer);
  }
  ~Stage() {
    gfx::gpuShutdown();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
  }
};

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

void sceneFrame(benchmark::State& state, bool gl, bool exploded) {
  Stage stage(gl);
  if (!stage.renderer) {
    state.SkipWithError("kein Renderer");
    return;
  }
  const game::Site& site = game::level(1);
  const core::ShipSpec& spec = game::baseShip();
  core::ShipState ship = core::inFlight(spec, {0, site.padY + 8}, {0.4, 0}, spec.fuelCapacity);
  ship.thrusterOn[0] = true;
  game::Rescue rescue;
  rescue.reset(site);
  gfx::Scene scene(site, spec);
  scene.reset(ship, kW, kH);
  const core::StepEvents quiet;

  auto frame = [&](double dt) {
    scene.update(dt, ship, ship.pos, quiet, kW, kH);
    scene.draw(ship, ship.pos, rescue);
    SDL_RenderFlush(stage.renderer);
  };
  // Paint the tiles in view and around it, let the cover lift and the exhaust build up.
  scene.setFrameDt(0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do {
    gfx::gpuBeginFrame();
    gfx::gpuPumpAsync(gfx::kPumpUploads, gfx::kPumpMs);
    frame(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while ((scene.tilesPending() > 0 || gfx::gpuAsyncQueued() > 0) &&
           std::chrono::steady_clock::now() < until);
  scene.setFrameDt(1.0 / 60);
  for (int i = 0; i < 60; ++i) frame(1.0 / 60);

  if (exploded) {
    // A third of a second after the blast: every kind of its particles is out.
    ship.phase = core::FlightPhase::Destroyed;
    core::StepEvents blast;
    blast.destroyed = true;
    scene.update(1.0 / 60, ship, ship.pos, blast, kW, kH);
    scene.draw(ship, ship.pos, rescue);
    for (int i = 0; i < 20; ++i) frame(1.0 / 60);
  }
  // Each measured frame starts from the same particles, clock and shake.
  const gfx::Particles particles = scene.particles();
  const gfx::Camera camera = scene.camera();
  const double time = scene.time();
  const std::uint32_t rng = scene.rng();

  std::vector<double> cpu;
  std::vector<double> wall;
  double updateMs = 0, drawMs = 0, flushMs = 0;
  int calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    qdtest::particlesOf(scene).items = particles.items;
    qdtest::cameraOf(scene) = camera;
    qdtest::timeOf(scene) = time;
    qdtest::rngOf(scene) = rng;
    state.ResumeTiming();
    gfx::gpuBeginFrame();
    const double c0 = threadMs();
    const auto t0 = std::chrono::steady_clock::now();
    scene.update(1.0 / 60, ship, ship.pos, quiet, kW, kH);
    const double c1 = threadMs();
    scene.draw(ship, ship.pos, rescue);
    const double c2 = threadMs();
    SDL_RenderFlush(stage.renderer);
    const auto t1 = std::chrono::steady_clock::now();
    const double c3 = threadMs();
    cpu.push_back(c3 - c0);
    updateMs += c1 - c0;
    drawMs += c2 - c1;
    flushMs += c3 - c2;
    calls = gfx::gpuDrawCalls();
    wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
  const double n = static_cast<double>(cpu.size());
  state.counters["update_ms"] = updateMs / n;
  state.counters["draw_ms"] = drawMs / n;
  state.counters["flush_ms"] = flushMs / n;
  state.counters["wall_median_ms"] = percentile(wall, 0.5);
  state.counters["wall_p99_ms"] = percentile(wall, 0.99);
  state.counters["draw_calls"] = calls;
  state.counters["particles"] = static_cast<double>(scene.particles().items.size());
}

void BM_SceneHoverSoftware(benchmark::State& s) {
  sceneFrame(s, false, false);
}
void BM_SceneExplosionSoftware(benchmark::State& s) {
  sceneFrame(s, false, true);
}
void BM_SceneHoverGl(benchmark::State& s) {
  sceneFrame(s, true, false);
}
void BM_SceneExplosionGl(benchmark::State& s) {
  sceneFrame(s, true, true);
}

BENCHMARK(BM_SceneHoverSoftware)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_SceneExplosionSoftware)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_SceneHoverGl)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_SceneExplosionGl)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
