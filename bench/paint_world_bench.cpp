// Paint costs of the world's backdrop and rock: one 512 x 512 terrain tile per
// world (mean and worst over the tiles of a screenful), the full-window sky,
// each ridge strip, and tiles per second through the paint workers.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "core/world.h"
#include "game/level_cache.h"
#include "gfx/gpu.h"
#include "gfx/paint/ridges.h"
#include "gfx/paint/sky.h"
#include "gfx/paint/tiles.h"
#include "gfx/workers.h"
#include "gfx/worldlook.h"

namespace {

constexpr double kPpu = 720.0 / 26;  // the camera's base scale at 1280 x 720
constexpr int kTile = 512;

struct Tile {
  int tx, ty;
};

// The non-empty tiles around the base pad that a 1280 x 720 view shows.
std::vector<Tile> screenful(const game::Site& site) {
  std::vector<Tile> tiles;
  for (int ty = -1; ty <= 1; ++ty)
    for (int tx = -2; tx <= 1; ++tx)
      if (!gfx::terrainTileEmpty(site, tx, ty, kPpu)) tiles.push_back({tx, ty});
  return tiles;
}

// A software renderer for the cache; held for the whole run.
struct Backend {
  Backend() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    gfx::gpuSetScale(1);
    gfx::gpuInit(renderer);
  }
  // Joins the paint workers before the process ends.
  ~Backend() {
    gfx::gpuShutdown();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

Backend& backend() {
  static Backend b;
  return b;
}

void BM_TerrainTile(benchmark::State& state) {
  const int world = int(state.range(0));
  const game::Site& site = game::level(1 + 10 * world);
  const std::vector<Tile> tiles = screenful(site);
  if (tiles.empty()) {
    state.SkipWithError("no rock near the pad");
    return;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTile, kTile);
  const double side = kTile / kPpu;
  double worst = 0;
  size_t i = 0;
  for (auto _ : state) {
    const Tile& t = tiles[i++ % tiles.size()];
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    const auto t0 = std::chrono::steady_clock::now();
    gfx::paint::paintTerrain(
        cr, site, gfx::WorldBox{t.tx * side, t.ty * side, (t.tx + 1) * side, (t.ty + 1) * side},
        kPpu);
    cairo_surface_flush(s);
    worst = std::max(
        worst,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    cairo_destroy(cr);
  }
  cairo_surface_destroy(s);
  state.counters["worst_ms"] = worst;
  state.SetLabel(core::kWorlds[size_t(world)].name);
}
BENCHMARK(BM_TerrainTile)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void BM_SkyFullWindow(benchmark::State& state) {
  backend();
  const gfx::WorldLook& look = *gfx::worldLook(core::kWorlds[size_t(state.range(0))].name);
  for (auto _ : state) {
    gfx::gpuDrop("sky");
    benchmark::DoNotOptimize(gfx::skyTexture(1280, 720, look));
  }
  state.SetLabel(look.name);
}
BENCHMARK(BM_SkyFullWindow)->Arg(0)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_SkyBody(benchmark::State& state) {
  backend();
  const gfx::WorldLook& look = *gfx::worldLook(core::kWorlds[size_t(state.range(0))].name);
  for (auto _ : state) {
    gfx::gpuDrop("skyBody");
    benchmark::DoNotOptimize(gfx::skyBodyTexture(0.075 * 720 * look.skyBodySize, look));
  }
  state.SetLabel(look.name);
}
BENCHMARK(BM_SkyBody)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void BM_RidgeStrip(benchmark::State& state) {
  backend();
  const int index = int(state.range(1));
  const gfx::WorldLook& look = *gfx::worldLook(core::kWorlds[size_t(state.range(0))].name);
  const double height = (index == 0 ? 0.5 : 0.4) * 720;
  for (auto _ : state) {
    gfx::gpuDrop(index == 0 ? "ridge0" : "ridge1");
    benchmark::DoNotOptimize(gfx::ridgeTexture(index, height, look));
  }
  state.SetLabel(look.name);
}
BENCHMARK(BM_RidgeStrip)->ArgsProduct({{0, 6, 9}, {0, 1}})->Unit(benchmark::kMillisecond);

// Queues a screenful of tiles of one level and pumps until all are cached.
void BM_TilesThroughWorkers(benchmark::State& state) {
  backend();
  const game::Site& site = game::level(12);
  const std::vector<Tile> tiles = screenful(site);
  int64_t total = 0;
  for (auto _ : state) {
    gfx::gpuDropPrefix("terrain:");
    for (const Tile& t : tiles) gfx::terrainTile(site, t.tx, t.ty, kPpu, true);
    while (gfx::gpuAsyncQueued() > 0) {
      if (gfx::gpuPumpAsync(6) == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    total += int64_t(tiles.size());
  }
  state.counters["tiles"] = double(tiles.size());
  state.counters["tiles_per_s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TilesThroughWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
