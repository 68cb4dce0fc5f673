// Main-thread cost at 1280 x 720 of one main-menu frame (the backdrop scene through the
// renderer, the menu's widgets onto the overlay, the overlay's upload) on the software
// renderer and on GL (llvmpipe), and of one HUD frame onto the overlay. Counters: ms of
// main-thread CPU and of wall time per frame (median, p99), the overlay part alone, and the
// share of the frame spent laying out and drawing text (the same text calls timed alone).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ctx.h"
#include "app/overlay.h"
#include "bench_stage.h"
#include "cover_table.h"
#include "game/ship.h"
#include "gfx/cover.h"
#include "gfx/draw.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "hud/hud.h"
#include "hud/pad.h"
#include "hud/status_panel.h"
#include "platform/i18n.h"
#include "platform/paths.h"
#include "screens/backdrop.h"
#include "screens/factory.h"

namespace {

using namespace benchstage;

gfx::TextStyle style(double size, bool bold, double maxWidth, int align) {
  gfx::TextStyle t;
  t.size = size;
  t.bold = bold;
  t.maxWidth = maxWidth;
  t.align = align;
  return t;
}

// The menu's texts at their sizes and places, without anything else.
void menuTexts(cairo_t* cr) {
  gfx::drawText(cr, 290, 54, "QUORVALE", style(22, true, 0, 1));
  for (int i = 0; i < 5; ++i)
    gfx::drawText(cr, 290 + i, 82 + i, "DELVEWICK", style(58, true, 0, 1));
  gfx::drawText(cr, 290, 150, i18n::T("app.slogan"), style(15, false, 440, 1));
  gfx::drawTextCentered(cr, 290, 217.7, i18n::T("menu.play"), style(20, true, 270, 1));
  gfx::drawTextCentered(cr, 290, 239, "Level 1", style(12, false, 270, 1));
  double y = 268.2;
  for (const char* key :
       {"menu.levels", "menu.hangar", "menu.gallery", "menu.settings", "menu.about", "menu.quit"}) {
    gfx::drawTextCentered(cr, 290, y + 19, i18n::T(key), style(16, true, 270, 1));
    y += 47;
  }
  gfx::drawText(cr, 640, 690, "v1.0.1 Build 1088", style(12, false, 0, 1));
}

void menuFrame(benchmark::State& state, bool gl) {
  fonts();
  Stage stage(gl);
  if (!stage.cr) {
    state.SkipWithError("kein Renderer");
    return;
  }
  app::Ctx ctx;
  ctx.cr = stage.cr;
  ctx.width = kW;
  ctx.height = kH;
  ctx.scale = 1;
  ctx.dt = 1.0 / 60;
  std::unique_ptr<app::Screen> menu = screens::makeMenu();
  auto frame = [&] {
    gfx::gpuBeginFrame();
    SDL_RenderClear(stage.renderer);
    clear(stage.cr);
    menu->update(ctx);
    cairo_surface_flush(stage.overlay.surface);
    app::copyOverlay(stage.overlay, stage.renderer);
    SDL_RenderFlush(stage.renderer);
    ctx.time += ctx.dt;
  };
  // Paint the backdrop's tiles and let its cover lift.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int settled = 0;
  while (settled < 120 && std::chrono::steady_clock::now() < until) {
    gfx::gpuPumpAsync(6);
    frame();
    settled = gfx::gpuAsyncQueued() == 0 ? settled + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  std::vector<double> cpu, wall, scene, upload, text;
  for (auto _ : state) {
    const double c0 = threadMs();
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    const auto t1 = std::chrono::steady_clock::now();
    cpu.push_back(threadMs() - c0);
    wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    state.PauseTiming();
    // The parts alone: the backdrop scene, the upload, and the menu's text calls.
    double p0 = threadMs();
    screens::drawBackdrop(ctx);
    SDL_RenderFlush(stage.renderer);
    scene.push_back(threadMs() - p0);
    p0 = threadMs();
    app::copyOverlay(stage.overlay, stage.renderer);
    SDL_RenderFlush(stage.renderer);
    upload.push_back(threadMs() - p0);
    clear(stage.cr);
    p0 = threadMs();
    menuTexts(stage.cr);
    cairo_surface_flush(stage.overlay.surface);
    text.push_back(threadMs() - p0);
    state.ResumeTiming();
  }
  const double median = percentile(cpu, 0.5);
  state.counters["cpu_median_ms"] = median;
  state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
  state.counters["wall_median_ms"] = percentile(wall, 0.5);
  state.counters["wall_p99_ms"] = percentile(wall, 0.99);
  state.counters["scene_ms"] = percentile(scene, 0.5);
  state.counters["upload_ms"] = percentile(upload, 0.5);
  state.counters["text_ms"] = percentile(text, 0.5);
  state.counters["text_share"] = median > 0 ? percentile(text, 0.5) / median : 0;
}

// The status panel's texts at their sizes and places.
void hudTexts(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 18, 18);
  cairo_scale(cr, 0.5, 0.5);
  cairo_translate(cr, -18, -18);
  const char* values[5] = {"3.4", "1.2", "12", "64", "80"};
  const char* units[5] = {"m/s", "m/s", "m", "%", "%"};
  gfx::TextStyle v = style(19, true, 0, 2);
  gfx::TextStyle u = style(13, false, 0, 0);
  for (int k = 0; k < 5; ++k) {
    const double y = 48 + 38 * k;
    gfx::drawText(cr, 292, y - 0.62 * 19, values[k], v);
    gfx::drawText(cr, 298, y - 0.45 * 13, units[k], u);
  }
  cairo_restore(cr);
  // The pad's key caps.
  for (const char* cap : {"W", "A", "D", "S", "E"}) gfx::drawTextCentered(cr, 1100, 600, cap, v);
}

// 0 the whole HUD, 1 the status panel alone, 2 the pad alone.
void hudFrame(benchmark::State& state, int part) {
  fonts();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(surface);
  app::Ctx ctx;
  ctx.cr = cr;
  ctx.width = kW;
  ctx.height = kH;
  ctx.scale = 1;
  const core::ShipSpec& spec = game::baseShip();
  core::ShipState ship = core::inFlight(spec, {0, 12}, {1.2, -3.4}, 0.64 * spec.fuelCapacity);
  ship.shield = 0.8 * spec.maxShield;
  gfx::HudInfo info;
  info.ship = &ship;
  info.spec = &spec;
  info.hasGround = true;
  info.altitude = 12.4;
  info.hasLaser = true;
  info.laserCharge = 0.7;
  info.hasArm = true;
  info.actions = 1;
  info.shieldHitAgo = 0.2;
  gfx::HudCaches caches;
  std::vector<double> full, text;
  for (auto _ : state) {
    clear(cr);
    const double c0 = threadMs();
    if (part == 0) gfx::drawHud(ctx, info, caches);
    if (part == 1) gfx::drawStatusPanel(ctx, info, caches);
    if (part == 2) {
      gfx::PadState pad;
      pad.actions = info.actions;
      pad.hasLaser = pad.hasArm = true;
      pad.laserCharge = info.laserCharge;
      gfx::drawPad(ctx, pad, caches.pad);
    }
    cairo_surface_flush(surface);
    full.push_back(threadMs() - c0);
    state.PauseTiming();
    clear(cr);
    const double t0 = threadMs();
    hudTexts(cr);
    cairo_surface_flush(surface);
    text.push_back(threadMs() - t0);
    ctx.time += 1.0 / 60;
    state.ResumeTiming();
  }
  const double median = percentile(full, 0.5);
  state.counters["cpu_median_ms"] = median;
  state.counters["cpu_p99_ms"] = percentile(full, 0.99);
  state.counters["text_share"] = median > 0 ? percentile(text, 0.5) / median : 0;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_MenuFrameSoftware(benchmark::State& s) {
  menuFrame(s, false);
}
void BM_MenuFrameGl(benchmark::State& s) {
  menuFrame(s, true);
}

BENCHMARK(BM_MenuFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_MenuFrameGl)->Unit(benchmark::kMillisecond)->Iterations(300);
// The menu on GL at a window size (args: width, height), over ten seconds of its pan after the
// cover lifted: process_ms, the CPU time of all threads per frame (llvmpipe's too), then over
// as many frames where their pixels go, the cover table's counters and px_overlay, the
// overlay's copies of its texture.
void BM_MenuCover(benchmark::State& state) {
  fonts();
  Stage stage(true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!stage.cr) {
    state.SkipWithError("kein Renderer");
    return;
  }
  app::Ctx ctx = stage.ctx();
  std::unique_ptr<app::Screen> menu = screens::makeMenu();
  const auto frame = [&] {
    stage.frame([&] { menu->update(ctx); });
    ctx.time += ctx.dt;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int settled = 0;
  while (settled < 120 && std::chrono::steady_clock::now() < until) {
    frame();
    settled = gfx::gpuAsyncQueued() == 0 ? settled + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::vector<double> process;
  process.reserve(state.max_iterations);
  for (auto _ : state) {
    const double p0 = processMs();
    frame();
    process.push_back(processMs() - p0);
  }
  state.counters["process_ms"] = percentile(process, 0.5);
  // The same number of frames again, counted.
  CoverTable cover;
  double overlay = 0;
  gfx::gpuCountCover(true);
  for (size_t i = 0; i < process.size(); ++i) {
    frame();
    cover.add();
    for (const SDL_Rect& r : stage.overlay.runs) overlay += static_cast<double>(r.w) * r.h;
  }
  gfx::gpuCountCover(false);
  state.counters["px_overlay"] = overlay / std::max(1, cover.frames);
  cover.report(state, "menu " + std::to_string(stage.w) + "x" + std::to_string(stage.h));
}
BENCHMARK(BM_MenuCover)
    ->ArgNames({"w", "h"})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Iterations(600);
void BM_HudFrame(benchmark::State& s) {
  hudFrame(s, 0);
}
void BM_HudStatusPanel(benchmark::State& s) {
  hudFrame(s, 1);
}
void BM_HudPad(benchmark::State& s) {
  hudFrame(s, 2);
}

BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_HudStatusPanel)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_HudPad)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
