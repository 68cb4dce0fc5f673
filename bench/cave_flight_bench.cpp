// The whole process's CPU per frame of the flight screen on GL (llvmpipe) at 1280 x 720, as the
// side-by-side runs beside the peer see it: the ship standing on the pad of a level, and the
// moving flight from one of its caves with the main engine pulsed (held 0.3 s, then the right
// thruster 0.2 s, then nothing for 0.2 s, over and over), when the flame, exhaust smoke, dust
// blown off the rock and sparks are drawn.
// Args: level, moving (0 the pad, 1 the cave flight).
// process_ms is CPU time of all threads per frame (llvmpipe rasterises on threads of its own),
// main_ms the main thread's, draws the draw calls of the world scene. After the timed frames as
// many again are counted for where their pixels go: px is the device pixels the blits covered per
// frame, px_add, px_blend and px_turned the additive, blended and turned or cut part of them;
// px_overlay the interface's copies of its texture, px_overlay_shaded its tiles drawn as shaded
// triangles and px_overlay_sent the part of it uploaded again (none of them in px); with
// QD_COVER set the table of textures, blend modes and shapes goes to stderr, largest first.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/ctx.h"
#include "app/frame_rules.h"
#include "bench_stage.h"
#include "cover_table.h"
#include "game/actions.h"
#include "game/levels.h"
#include "gfx/cover.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "gfx/workers.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"

namespace {

using namespace benchstage;
using Clock = std::chrono::steady_clock;

double clockMs(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The pulse of the side-by-side runs in frames of 1/60 s: up 18, right 12, nothing 12.
unsigned pulse(int frame) {
  const int k = frame % 42;
  return k < 18 ? game::kActUp : k < 30 ? game::kActRight : 0u;
}

// One flight of the level as the game loop runs it, frame by frame.
struct Flown {
  screens::Flight flight;
  app::Ctx& ctx;
  Stage& stage;
  bool moving;
  int pulses = 0;
  Flown(int level, app::Ctx& c, Stage& s, bool m) : flight(level), ctx(c), stage(s), moving(m) {}
  template <class Inside>
  void frame(Inside&& inside) {
    ctx.held = moving && flight.scene().introFading() ? pulse(pulses++) : 0u;
    stage.frame([&] {
      flight.update(ctx);
      inside();
    });
    ctx.time += ctx.dt;
  }
  void frame() {
    frame([] {});
  }
  // Up to the frame the cover starts to lift: from there on every flight of the level is the same.
  void toCoverLift() {
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!flight.scene().introFading() && Clock::now() < until) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

void flight(benchmark::State& state) {
  fonts();
  const int level = static_cast<int>(state.range(0));
  const bool moving = state.range(1) != 0;
  const int frames = static_cast<int>(state.max_iterations);
  Stage stage(true);
  if (!stage.cr) {
    state.SkipWithError("kein Renderer");
    return;
  }
  *store::progress() = game::Progress{};
  screens::testSwitches() = screens::TestSwitches{};
  if (moving) screens::testSwitches().spawn = "cave";
  screens::testSwitches().fuelInf = true;
  app::Ctx ctx = stage.ctx();
  {
    // A first flight along the same path paints every tile and sprite the measured ones see.
    Flown warm(level, ctx, stage, moving);
    warm.toCoverLift();
    for (int i = 0; i < frames; ++i) warm.frame();
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (gfx::gpuAsyncQueued() > 0 && Clock::now() < until) {
      warm.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::vector<double> process, main;
  double draws = 0;
  process.reserve(frames);
  main.reserve(frames);
  {
    Flown timed(level, ctx, stage, moving);
    timed.toCoverLift();
    for (auto _ : state) {
      const double p0 = clockMs(CLOCK_PROCESS_CPUTIME_ID);
      const double c0 = clockMs(CLOCK_THREAD_CPUTIME_ID);
      timed.frame([&] { draws += gfx::gpuDrawCalls(); });
      main.push_back(clockMs(CLOCK_THREAD_CPUTIME_ID) - c0);
      process.push_back(clockMs(CLOCK_PROCESS_CPUTIME_ID) - p0);
    }
  }
  double sum = 0;
  for (double v : process) sum += v;
  state.counters["process_ms"] = percentile(process, 0.5);
  state.counters["process_mean_ms"] = process.empty() ? 0 : sum / process.size();
  state.counters["main_ms"] = percentile(main, 0.5);
  state.counters["draws"] = draws / std::max<double>(1, static_cast<double>(process.size()));

  // Where the pixels go, over the same frames of a third flight.
  CoverTable cover;
  double copied = 0, shaded = 0, uploaded = 0;
  gfx::gpuCountCover(true);
  {
    Flown counted(level, ctx, stage, moving);
    counted.toCoverLift();
    for (int i = 0; i < frames; ++i) {
      counted.frame([&] { cover.add(); });
      for (const SDL_Rect& r : stage.overlay.runs) copied += static_cast<double>(r.w) * r.h;
      for (const SDL_Rect& r : stage.overlay.uploads) uploaded += static_cast<double>(r.w) * r.h;
      shaded += static_cast<double>(stage.overlay.shadeIndices.size() / 6) * app::kOverlayTileW *
                app::kOverlayTileH;
    }
    gfx::gpuCountCover(false);
  }
  state.counters["px_overlay"] = copied / std::max(1, frames);
  state.counters["px_overlay_shaded"] = shaded / std::max(1, frames);
  state.counters["px_overlay_sent"] = uploaded / std::max(1, frames);
  cover.report(state, "level " + std::to_string(level) + (moving ? ", cave flight" : ", pad"));
  screens::testSwitches() = screens::TestSwitches{};
}

void BM_Flight(benchmark::State& state) {
  flight(state);
}

}  // namespace

BENCHMARK(BM_Flight)
    ->ArgNames({"level", "moving"})
    ->Args({35, 0})
    ->Args({35, 1})
    ->Args({61, 0})
    ->Args({61, 1})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
