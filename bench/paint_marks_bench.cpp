// Ground marks over one 512 x 512 terrain tile per world: their share of a
// tile's paint time on the workers.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "gfx/paint/framework.h"
#include "gfx/paint/marks.h"
#include "gfx/worldlook.h"

namespace {

constexpr const char* kKeys[] = {"moon",   "callisto", "europa", "titania", "ganymede",
                                 "triton", "titan",    "pluto",  "eris",    "io"};

void BM_GroundMarksTile(benchmark::State& state) {
  const gfx::WorldLook& look = *gfx::worldLook(kKeys[state.range(0)]);
  // The scene's rest scale in a 720-pixel-high window: 26 units from top to bottom.
  constexpr double kPpu = 720.0 / 26;
  constexpr double kSide = 512 / kPpu;
  const gfx::WorldBox box{kSide, -2 * kSide, 2 * kSide, -kSide};  // tile (1, -2)
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 512);
  cairo_t* cr = cairo_create(surface);
  gfx::paint::PaintArgs args{box, kPpu};
  gfx::paint::prologue(cr, args);
  for (auto _ : state) {
    gfx::paint::paintGroundMark(cr, box, look);
    cairo_surface_flush(surface);
  }
  state.SetLabel(look.name);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_GroundMarksTile)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

}  // namespace
