// Graphics backend costs on the software renderer: a cache hit, one blit, a
// 512x512 upload, and background painting throughput with one and two workers.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "gfx/workers.h"

namespace {

// A software renderer on a surface of its own, with the backend started on it.
struct Backend {
  explicit Backend(int w = 512, int h = 512) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    gfx::gpuSetScale(1);
    gfx::gpuInit(renderer);
  }
  ~Backend() {
    gfx::gpuShutdown();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
};

void paintDisc(cairo_t* cr, void*) {
  cairo_set_source_rgba(cr, 1, 0.8, 0.3, 0.9);
  cairo_arc(cr, 32, 32, 30, 0, 6.2832);
  cairo_fill(cr);
}

// A plain tile: a gradient and a few shapes over the whole 512 x 512.
void paintPlainTile(cairo_t* cr) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 512);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.3, 0.25, 0.2);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.08, 0.06);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0.6, 0.5, 0.4, 0.5);
  for (int i = 0; i < 24; ++i) {
    cairo_arc(cr, 20 + 21 * i, 256 + 120 * ((i % 3) - 1), 18, 0, 6.2832);
    cairo_fill(cr);
  }
}

void BM_CacheHit(benchmark::State& state) {
  Backend b;
  const std::string key = "glow";
  gfx::gpuTexture(key, 64, 64, paintDisc, nullptr);
  for (auto _ : state) {
    benchmark::DoNotOptimize(gfx::gpuTexture(key, 64, 64, paintDisc, nullptr));
  }
}
BENCHMARK(BM_CacheHit);

void BM_BlitSoftware(benchmark::State& state) {
  Backend b;
  SDL_Texture* t = gfx::gpuTexture("disc", 64, 64, paintDisc, nullptr);
  for (auto _ : state) {
    gfx::gpuBlit(t, 100, 100, 64, 64, 0.8);
    SDL_RenderFlush(b.renderer);
  }
}
BENCHMARK(BM_BlitSoftware);

void BM_Upload512(benchmark::State& state) {
  Backend b;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 512);
  cairo_t* cr = cairo_create(s);
  paintPlainTile(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  for (auto _ : state) {
    SDL_Texture* t = gfx::detail::uploadSurface(s, 512, 512);
    benchmark::DoNotOptimize(t);
    SDL_DestroyTexture(t);
  }
  cairo_surface_destroy(s);
}
BENCHMARK(BM_Upload512);

// Tiles per second through the workers: 16 tiles queued, pumped until all are in.
void BM_BackgroundTiles(benchmark::State& state) {
  gfx::detail::setWorkerLimit(static_cast<int>(state.range(0)));
  Backend b;
  constexpr int kTiles = 16;
  int round = 0;
  for (auto _ : state) {
    for (int i = 0; i < kTiles; ++i) {
      gfx::gpuPaintAsync("terrain:" + std::to_string(round) + ":" + std::to_string(i), 512, 512,
                         paintPlainTile, false);
    }
    int uploaded = 0;
    while (uploaded < kTiles) uploaded += gfx::gpuPumpAsync(6);
    gfx::gpuDropPrefix("terrain:");
    ++round;
  }
  state.counters["workers"] = gfx::detail::runningWorkers();
  state.SetItemsProcessed(state.iterations() * kTiles);
  gfx::detail::setWorkerLimit(0);
}
BENCHMARK(BM_BackgroundTiles)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
