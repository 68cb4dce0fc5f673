// Main-thread cost at 1280 x 720 of one overlay frame of the settings, about, licences and
// mission gallery screens (ten cards of made-up solves), drawn onto a cairo image surface as
// the frame loop's overlay; the backdrop goes through the renderer and is not part of it.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>

#include "app/ctx.h"
#include "app/nav.h"
#include "gfx/draw.h"
#include "platform/paths.h"
#include "screens/factory.h"

namespace {

void fonts() {
  static const bool ok = [] {
    if (std::getenv("TQDELVEWICK_ASSET_DIR") == nullptr) {
      setenv("TQDELVEWICK_ASSET_DIR", (paths::exeDir() + "/../bin").c_str(), 1);
    }
    setenv("TQDELVEWICK_SOLVES", "10", 0);
    return gfx::registerBundledFonts();
  }();
  (void)ok;
}

void screenFrame(benchmark::State& state, nav::Id id) {
  fonts();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
  cairo_t* cr = cairo_create(surface);
  app::Ctx ctx;
  ctx.cr = cr;
  ctx.width = 1280;
  ctx.height = 720;
  ctx.dt = 1.0 / 60;
  nav::reset();
  nav::setFactory(&screens::make);
  nav::root(id, 0);
  auto frame = [&] {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    nav::update(ctx);
    cairo_surface_flush(surface);
    app::clearFrameInputs(ctx);
  };
  for (int i = 0; i < 5; ++i) frame();  // layouts cached, sites built
  for (auto _ : state) frame();
  nav::reset();
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_Settings(benchmark::State& s) {
  screenFrame(s, nav::Id::Settings);
}
void BM_About(benchmark::State& s) {
  screenFrame(s, nav::Id::About);
}
void BM_Licenses(benchmark::State& s) {
  screenFrame(s, nav::Id::Licenses);
}
void BM_Gallery(benchmark::State& s) {
  screenFrame(s, nav::Id::Gallery);
}
BENCHMARK(BM_Settings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_About)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Licenses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gallery)->Unit(benchmark::kMillisecond);

}  // namespace
