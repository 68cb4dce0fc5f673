// Paint time of the home base, lander, ship part and grabber arm sprites at the scene's usual
// sprite scale (view height 720 / 26 ppu): what one cache miss of each costs on the main thread,
// and what painting the whole set once costs at a cold start.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "gfx/paint/arm.h"
#include "gfx/paint/base.h"
#include "gfx/paint/framework.h"
#include "gfx/paint/hull.h"
#include "gfx/paint/parts.h"

namespace {

constexpr double kPpu = 720.0 / 26.0;

struct Sprite {
  const char* name;
  gfx::Painter paint;
  gfx::WorldBox box;
  int variant = 0;
  bool shut = false;
};

const std::vector<Sprite>& sprites() {
  static const std::vector<Sprite> all = {
      {"pad", gfx::paintPad, gfx::kPadBox},
      {"hangar", gfx::paintHangar, gfx::kHangarBox},
      {"tower", gfx::paintTower, gfx::kTowerBox},
      {"tanks", gfx::paintTanks, gfx::kTanksBox},
      {"ship", gfx::paintShipBody, gfx::kShipBodyBox},
      {"legU", gfx::paintLegUpper, gfx::kLegUpperBox},
      {"legL", gfx::paintLegLower, gfx::kLegLowerBox},
      {"ramp", gfx::paintRamp, gfx::kRampBox},
      {"hatchSlot", gfx::paintHatchSlot, gfx::kHatchSlotBox},
      {"lootShip", gfx::paintShipToken, gfx::kLootBox},
      {"lootShield", gfx::paintShieldCell, gfx::kLootBox},
      {"partTank4", gfx::paintSaddleTank, gfx::kShipPartsBox, 4},
      {"partJets4", gfx::paintJetPod, gfx::kShipPartsBox, 4},
      {"partBell5", gfx::paintNozzleBell, gfx::kShipPartsBox, 5},
      {"partEmit4", gfx::paintEmitters, gfx::kShipPartsBox, 4},
      {"partLamps3", gfx::paintFloodlights, gfx::kShipPartsBox, 3},
      {"partBeacon", gfx::paintBeacon, gfx::kShipPartsBox},
      {"partFoot3", gfx::paintFootPad, gfx::kFootPadBox, 3},
      {"armHousing", gfx::paintArmHousing, gfx::kArmHousingBox},
      {"armRod", gfx::paintArmRod, gfx::kArmRodBox},
      {"clawOpen", gfx::paintClaw, gfx::kClawBox},
      {"clawShut", gfx::paintClaw, gfx::kClawBox, 0, true},
  };
  return all;
}

// What the cache does on a miss before the upload: a surface of the sprite's size, the painter,
// the flush.
void paintOnce(const Sprite& s) {
  gfx::paint::PaintArgs args{s.box, kPpu, s.variant};
  args.shut = s.shut;
  const gfx::paint::PixelSize px = gfx::paint::spritePixels(s.box, kPpu, 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px.w, px.h);
  cairo_t* cr = cairo_create(surface);
  s.paint(cr, &args);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  cairo_surface_destroy(surface);
}

void BM_Paint(benchmark::State& state, const Sprite* s) {
  for (auto _ : state) paintOnce(*s);
}

void BM_WholeSetOnce(benchmark::State& state) {
  for (auto _ : state)
    for (const Sprite& s : sprites()) paintOnce(s);
}

double worst(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

const bool kRegistered = [] {
  for (const Sprite& s : sprites())
    benchmark::RegisterBenchmark((std::string("BM_Paint/") + s.name).c_str(), BM_Paint, &s)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->ComputeStatistics("worst", worst)
        ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("BM_WholeSetOnce", BM_WholeSetOnce)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9)
      ->ComputeStatistics("worst", worst)
      ->ReportAggregatesOnly(true);
  return true;
}();

}  // namespace
