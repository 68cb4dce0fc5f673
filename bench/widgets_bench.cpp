// Main-thread cost of the interface overlay at 1280 x 720: a settings-like widget frame, the
// 44-item modal list and the control pad, drawn onto a cairo image surface (no upload). Each
// iteration times the frame and, in the same pass, the text calls alone of that frame, so the
// counters give the median and 99th percentile in microseconds and the share of text layout.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/button_sprites.h"
#include "app/scroll.h"
#include "app/widgets.h"
#include "gfx/draw.h"
#include "hud/pad.h"
#include "platform/paths.h"

namespace {

struct Overlay {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
  cairo_t* cr = cairo_create(surface);
  app::Ctx ctx;
  Overlay() {
    static const bool fonts = [] {
      if (std::getenv("TQDELVEWICK_ASSET_DIR") == nullptr) {
        setenv("TQDELVEWICK_ASSET_DIR", (paths::exeDir() + "/../bin").c_str(), 1);
      }
      return gfx::registerBundledFonts();
    }();
    (void)fonts;
    ctx.cr = cr;
    ctx.width = 1280;
    ctx.height = 720;
    ctx.scale = 1;
    ctx.mouseX = 400;
    ctx.mouseY = 140;
  }
  ~Overlay() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void clear() {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
  }
};

double micros(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

// Times frame() per iteration and textOnly() beside it; reports median, p99 and text share.
void run(benchmark::State& state, Overlay& o, const std::function<void()>& frame,
         const std::function<void()>& textOnly) {
  std::vector<double> full, text;
  full.reserve(100000);
  text.reserve(100000);
  for (auto _ : state) {
    o.clear();
    auto t0 = std::chrono::steady_clock::now();
    frame();
    cairo_surface_flush(o.surface);
    auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    o.clear();
    auto t2 = std::chrono::steady_clock::now();
    textOnly();
    cairo_surface_flush(o.surface);
    auto t3 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    full.push_back(micros(t1 - t0));
    text.push_back(micros(t3 - t2));
  }
  const double median = percentile(full, 0.5);
  state.counters["median_us"] = median;
  state.counters["p99_us"] = percentile(full, 0.99);
  state.counters["text_share"] = median > 0 ? percentile(text, 0.5) / median : 0;
}

const std::vector<std::string>& effectOptions() {
  static const std::vector<std::string> o = {"Aus", "Mittel", "Voll"};
  return o;
}

void settingsFrame(app::Ctx& ctx, ui::Focus& focus, bool* a, bool* b, double* v, int* c,
                   bool backing) {
  if (backing) ui::dim(ctx, 0.6);
  ui::begin(ctx, focus);
  ui::backButton(ctx, focus);
  ui::screenTitle(ctx, "Einstellungen");
  if (backing) ui::panel(ctx.cr, {60, 80, 1160, 610}, 18, 1);
  ui::button(ctx, focus, {100, 110, 260, 64}, "Starten", ui::Style::Primary, "Level 12");
  ui::button(ctx, focus, {380, 110, 260, 64}, "Hangar", ui::Style::Normal, "1200 XP");
  ui::button(ctx, focus, {660, 110, 200, 64}, "Gesperrt", ui::Style::Normal, "", false);
  ui::toggle(ctx, focus, {100, 210, 520, 50}, "Ton an", a);
  ui::toggle(ctx, focus, {100, 270, 520, 50}, "Vollbild", b);
  ui::slider(ctx, focus, {100, 330, 520, 50}, "Musik", v);
  ui::choice(ctx, focus, {100, 390, 520, 50}, "Effekte", effectOptions(), c);
  ui::dropdown(ctx, focus, {100, 450, 520, 50}, "Sprache", "Deutsch", false);
  ui::end(focus);
}

// The same texts at the same sizes and places, without anything else.
void settingsText(cairo_t* cr) {
  gfx::TextStyle t;
  t.bold = true;
  t.size = 16;
  t.maxWidth = 130;
  gfx::drawTextCentered(cr, 91, 34, "\u2039  Back", t);
  t.size = 28;
  t.maxWidth = 900;
  gfx::drawTextCentered(cr, 640, 34, "Einstellungen", t);
  t.size = 20;
  t.maxWidth = 240;
  gfx::drawTextCentered(cr, 230, 132, "Starten", t);
  t.size = 16;
  gfx::drawTextCentered(cr, 510, 132, "Hangar", t);
  gfx::drawTextCentered(cr, 760, 142, "Gesperrt", t);
  t.bold = false;
  t.size = 12;
  gfx::drawTextCentered(cr, 230, 158, "Level 12", t);
  gfx::drawTextCentered(cr, 510, 158, "1200 XP", t);
  t.size = 16;
  t.maxWidth = 0;
  double h = 0;
  for (const char* label : {"Ton an", "Vollbild", "Musik", "Effekte", "Sprache"}) {
    gfx::measureText(cr, label, t, nullptr, &h);
    gfx::drawText(cr, 100, 220, label, t);
  }
  t.size = 14;
  t.bold = true;
  gfx::measureText(cr, "62 %", t, nullptr, &h);
  gfx::drawText(cr, 388, 345, "62 %", t);
  for (const std::string& o : effectOptions()) gfx::drawTextCentered(cr, 400, 415, o, t);
  t.size = 16;
  gfx::measureText(cr, "Deutsch", t, nullptr, &h);
  gfx::drawText(cr, 374, 465, "Deutsch", t);
}

// First argument 1: with the full-screen dim and the large panel behind the widgets, 0: the
// widgets alone; second: buttons copied from sprites (1) or painted stroke by stroke (0). The
// text share is that of the frame's texts laid out and drawn on their own, so it is the share
// of the frame without sprites; with sprites, buttons lay out no text in a steady frame.
void BM_SettingsFrame(benchmark::State& state) {
  Overlay o;
  ui::detail::setButtonSprites(state.range(1) != 0);
  ui::Focus focus;
  bool a = true, b = false;
  double v = 0.62;
  int c = 1;
  const bool backing = state.range(0) != 0;
  run(
      state, o, [&] { settingsFrame(o.ctx, focus, &a, &b, &v, &c, backing); },
      [&] { settingsText(o.cr); });
}
BENCHMARK(BM_SettingsFrame)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

// Argument: buttons from sprites (1) or painted (0).
void BM_ModalListFrame(benchmark::State& state) {
  Overlay o;
  ui::detail::setButtonSprites(state.range(0) != 0);
  ui::Focus focus;
  ui::Scroll scroll;
  std::vector<std::string> items;
  for (int i = 0; i < 44; ++i) items.push_back("Sprache " + std::to_string(i));
  run(
      state, o,
      [&] {
        ui::begin(o.ctx, focus);
        ui::dropdownList(o.ctx, focus, scroll, "Sprache", items, 3);
        ui::end(focus);
      },
      [&] {
        gfx::TextStyle t;
        t.bold = true;
        t.size = 20;
        gfx::drawTextCentered(o.cr, 640, 90, "Sprache", t);
        t.size = 16;
        t.maxWidth = 234;
        cairo_save(o.cr);
        cairo_rectangle(o.cr, 246, 118, 788, 526);
        cairo_clip(o.cr);
        for (int i = 0; i < 44; ++i) {
          t.size = i == 3 ? 20 : 16;
          gfx::drawTextCentered(o.cr, 373 + (i % 3) * 262, 138 + (i / 3) * 48, items[i], t);
        }
        cairo_restore(o.cr);
      });
}
BENCHMARK(BM_ModalListFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PadFrame(benchmark::State& state) {
  Overlay o;
  gfx::PadState pad;
  pad.actions = 1 | 16;
  pad.hasLaser = true;
  pad.laserReady = true;
  pad.laserCharge = 0.6;
  pad.hasArm = true;
  gfx::PadSprites sprites;
  // The caps' text lives in the pad's sprites, so a steady frame lays out none.
  run(
      state, o, [&] { gfx::drawPad(o.ctx, pad, sprites); }, [] {});
}
BENCHMARK(BM_PadFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
