// Main-thread cost of one whole flight HUD frame at 1280 x 720 with every piece showing
// (status panel, guides, minimap, column, gains, tag, marker, radar arrows, pad, dials,
// badge), drawn onto a cairo image surface without upload.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>

#include "game/combat.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "gfx/draw.h"
#include "hud/column.h"
#include "hud/guidance_marker.h"
#include "hud/hud.h"
#include "hud/level_tag.h"
#include "hud/minimap.h"
#include "hud/pad.h"
#include "hud/status_panel.h"
#include "hud/weapon_dials.h"
#include "hud/world_marks.h"
#include "platform/paths.h"
#include "scene/camera.h"

namespace {

struct Flight {
  core::ShipSpec spec = game::baseShip();
  core::ShipState ship;
  game::Site site;
  game::Rescue rescue;
  game::Combat combat;
  gfx::Camera cam;
  gfx::HudInfo info;

  Flight() {
    ship.phase = core::FlightPhase::Flying;
    ship.fuel = spec.fuelCapacity;
    ship.shield = spec.maxShield;
    ship.vel = {0.4, -2.8};
    ship.passengers = 1;
    spec.seats = 2;
    site.boundsLeft = -100;
    site.boundsRight = 300;
    site.floorY = -14;
    site.skyTop = 40;
    site.padX0 = -8;
    site.padX1 = 8;
    site.body.name = "europa";
    site.hasOutpost = true;
    site.outpost = {220, 4};
    site.outlines = {{{-100, -14}, {300, -14}, {300, 2}, {120, 4}, {60, 0}, {-100, 0}}};
    for (double x : {150.0, -60.0}) {
      game::Stranded p;
      p.pos = p.home = {x, 0};
      rescue.people.push_back(p);
    }
    game::Enemy e;
    e.pos = {60, 10};
    combat.enemies = {e, e};
    combat.enemies[1].pos = {210, 4};
    game::Crate c;
    c.pos = {130, 4};
    combat.crates = {c};
    cam.viewW = 1280;
    cam.viewH = 720;
    cam.center = cam.snapped = {100, 13};
    info.ship = &ship;
    info.spec = &spec;
    info.site = &site;
    info.rescue = &rescue;
    info.camera = &cam;
    info.combat = &combat;
    info.shipPos = {100, 13};
    info.altitude = 6;
    info.hasGround = true;
    info.shipsLeft = 2;
    info.shipsTotal = 3;
    info.level = 12;
    info.difficultyKey = "difficulty.hard";
    info.radar = 3;
    info.hasLaser = info.hasArm = info.hasGun = true;
    info.laserCharge = 0.7;
    info.missileCharge = 0.6;
    info.credits = 12345;
    info.xpShown = 4321;
    info.xpFlash = 0.6;
    info.stock[0] = info.stock[1] = info.stock[2] = info.stock[3] = 1;
    info.hasMiner = 1;
    info.guardsTotal = 5;
    info.guardsLeft = 2;
    info.onBasePad = true;
    info.pops.push_back({{98, 15}, 50, false, 0.4, 0});
    info.pops.push_back({{103, 15}, 25, false, 0.6, 1});
    info.pops.push_back({{100, 14}, 120, true, 1.0, 0});
  }
};

// One piece or the whole frame per iteration onto a cleared overlay.
template <typename Draw>
void runFrames(benchmark::State& state, Draw draw) {
  if (std::getenv("TQDELVEWICK_ASSET_DIR") == nullptr) {
    setenv("TQDELVEWICK_ASSET_DIR", (paths::exeDir() + "/../bin").c_str(), 1);
  }
  static const bool fonts = gfx::registerBundledFonts();
  (void)fonts;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
  cairo_t* cr = cairo_create(surface);
  app::Ctx ctx;
  ctx.cr = cr;
  ctx.width = 1280;
  ctx.height = 720;
  ctx.scale = 1;
  Flight f;
  for (auto _ : state) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    draw(ctx, f.info);
    ctx.time += 1.0 / 60;
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

const gfx::Rect kMap{1280 - 18 - 340, 18, 340, 124};
const gfx::Rect kNone;

void BM_HudFrame(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, const gfx::HudInfo& i) { gfx::drawHud(c, i); });
}
void BM_ClearOnly(benchmark::State& s) {
  runFrames(s, [](app::Ctx&, const gfx::HudInfo&) {});
}
void BM_OneSmallRect(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, const gfx::HudInfo&) {
    gfx::fillRect(c.cr, {10, 10, 4, 4}, 0xffffff, 1);
  });
}
void BM_StatusPanel(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, const gfx::HudInfo& i) { gfx::drawStatusPanel(c, i); });
}
void BM_Minimap(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, const gfx::HudInfo& i) { gfx::drawMap(c, kMap, i); });
}
void BM_Column(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, const gfx::HudInfo& i) { gfx::drawColumn(c, i); });
}
void BM_Gains(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, const gfx::HudInfo& i) { gfx::drawPops(c, i, {1200, 110}); });
}
void BM_TagAndMarker(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, const gfx::HudInfo& i) {
    gfx::drawTarget(c, i, kMap, kNone, kNone, gfx::drawLevelTag(c, i));
  });
}
void BM_GuidesArrowsBadge(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, const gfx::HudInfo& i) {
    gfx::drawLandingGuides(c, i);
    gfx::drawRadarArrows(c, i);
    gfx::drawBadge(c, i);
  });
}
void BM_Dials(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, const gfx::HudInfo& i) { gfx::drawDials(c, i); });
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneSmallRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatusPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Minimap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Column)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gains)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagAndMarker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuidesArrowsBadge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dials)->Unit(benchmark::kMicrosecond);

}  // namespace
