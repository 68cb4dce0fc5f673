// What one kind of copy costs llvmpipe: a frame of copies (60 unless asked) of a 128-pixel
// mask onto an opaque screen on GL at 1280 x 720, upright or turned, in the textures' "over" or
// added. process_ms is the CPU time of all threads per frame.
// Args: angle (degrees), added (0 or 1), side in pixels, kind (0 as drawn, 1 sampled nearest,
// 2 opaque, 3 opaque and nearest), copies.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <vector>

#include "bench_stage.h"
#include "gfx/batch.h"
#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/paint/masks.h"

namespace {

using namespace benchstage;

double clockMs(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_Copies(benchmark::State& state) {
  const double angle = static_cast<double>(state.range(0));
  const bool added = state.range(1) != 0;
  const double side = static_cast<double>(state.range(2));
  const int kind = static_cast<int>(state.range(3));
  const int copies = static_cast<int>(state.range(4));
  Stage stage(true);
  if (!stage.renderer) {
    state.SkipWithError("kein Renderer");
    return;
  }
  SDL_Texture* smoke = gfx::smokeTexture();
  SDL_Texture* glow = gfx::glowTexture();
  gfx::gpuSetNearest(stage.renderer, smoke, kind & 1);
  gfx::gpuSetNearest(stage.renderer, glow, kind & 1);
  if (kind & 2) SDL_SetTextureBlendMode(smoke, SDL_BLENDMODE_NONE);
  std::vector<double> process;
  for (auto _ : state) {
    const double p0 = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    gfx::gpuBeginFrame();
    SDL_SetRenderDrawColor(stage.renderer, 20, 24, 30, 255);
    SDL_RenderClear(stage.renderer);
    {
      const gfx::GpuBatch batch;
      for (int i = 0; i < copies; ++i) {
        const double x = 100 + (i % 10) * 110 + (i / 60) % 50, y = 100 + (i / 10) % 6 * 100;
        if (added) {
          if (angle != 0)
            gfx::gpuBlitAdditiveRotated(glow, x, y, side, side, angle + i, 0xffb050, 0.5);
          else
            gfx::gpuBlitAdditive(glow, x - side / 2, y - side / 2, side, side, 0xffb050, 0.5);
        } else {
          gfx::gpuBlitTintedRotated(smoke, x, y, side, side, angle == 0 ? 0 : angle + i, 0x8f8a86,
                                    0.25);
        }
      }
    }
    SDL_RenderPresent(stage.renderer);
    process.push_back(clockMs(CLOCK_PROCESS_CPUTIME_ID) - p0);
  }
  state.counters["process_ms"] = percentile(process, 0.5);
}

}  // namespace

BENCHMARK(BM_Copies)
    ->ArgNames({"angle", "added", "side", "kind", "copies"})
    ->Args({0, 0, 1, 0, 60})
    ->Args({0, 0, 1, 0, 1500})
    ->Args({0, 0, 4, 0, 1500})
    ->Args({0, 0, 128, 0, 60})
    ->Args({30, 0, 128, 0, 60})
    ->Args({0, 0, 128, 1, 60})
    ->Args({0, 0, 128, 2, 60})
    ->Args({0, 0, 128, 3, 60})
    ->Args({0, 0, 64, 0, 60})
    ->Args({0, 1, 128, 0, 60})
    ->Args({30, 1, 128, 0, 60})
    ->Args({0, 1, 128, 1, 60})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
