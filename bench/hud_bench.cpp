// Main-thread cost of one whole flight HUD frame at 1280 x 720 with every piece showing
// (status panel, guides, minimap, column, gains, tag, marker, radar arrows, pad, dials,
// badge), drawn onto a cairo image surface without upload: standing still, in flight with the
// numbers changing, and the text layout cache's hit against a text shaped afresh.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/combat.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "gfx/draw.h"
#include "gfx/text_cache.h"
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

// Times the flight HUD as a whole and piece by piece. Each benchmark hands a lambda to runFrames,
// which sets up an image surface, a drawing context and a fresh Flight, then calls the lambda once
// per iteration on a cleared surface. Flight holds a made-up game state, and its info points at
// its sibling members, so it has to stay where it was built: a copy's info would still point into
// the original. The caches live as long as one run, so early frames fill them and later ones can
// reuse them.
struct Flight {
  core::ShipSpec spec = game::baseShip();
  core::ShipState ship;
  game::Site site;
  game::Rescue rescue;
  game::Combat combat;
  gfx::Camera cam;
  gfx::HudInfo info;
  gfx::HudCaches caches;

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
    // One closed loop: along the floor at -14 from the left bound to the right, then back over the
    // ground, which peaks at y = 4 at x = 120.
    site.outlines = {{{-100, -14}, {300, -14}, {300, 2}, {120, 4}, {60, 0}, {-100, 0}}};
    for (double x : {150.0, -60.0}) {
      game::Stranded p;
      p.pos = p.home = {x, 0};
      rescue.people.push_back(p);
    }
    game::Enemy e;
    e.pos = {60, 10};
    // Both start as copies of e at (60, 10); the next line moves only the second.
    combat.enemies = {e, e};
    combat.enemies[1].pos = {210, 4};
    game::Crate c;
    c.pos = {130, 4};
    combat.crates = {c};
    // Has to match the 1280 x 720 surface and context size in runFrames.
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
    // Set by hand, not worked out from shipPos and the outline, so moving the ship does not change
    // it.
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
    info.pops.push_back({{98, 15}, 50, false, 0.4, game::GainKind::Amount});
    info.pops.push_back({{103, 15}, 25, false, 0.6, game::GainKind::FuelPercent});
    info.pops.push_back({{100, 14}, 120, true, 1.0, game::GainKind::Amount});
  }
};

// One piece or the whole frame per iteration onto a cleared overlay; draw may change the flight
// for the next frame. Reports the text layouts shaped and reused per frame.
template <typename Draw>
void runFrames(benchmark::State& state, Draw draw) {
  // Only a fallback: a directory already set in the environment wins. It has to be in place before
  // the fonts are registered below.
  if (std::getenv("TQDELVEWICK_ASSET_DIR") == nullptr) {
    setenv("TQDELVEWICK_ASSET_DIR", (paths::exeDir() + "/../bin").c_str(), 1);
  }
  // A static in a template exists once per Draw type, so registration runs once for each
  // benchmark's lambda and is not repeated when the library calls the same benchmark again with
  // more iterations.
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
  // The counts keep running across benchmarks in one process, so only the difference between start
  // and end belongs to this run.
  const gfx::detail::TextCacheCounts start = gfx::detail::textCacheCounts();
  for (auto _ : state) {
    // The save and restore keep the CLEAR operator away from draw, which would otherwise erase
    // pixels instead of painting them. This clearing is inside the timed loop; BM_ClearOnly shows
    // its share.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    draw(ctx, f);
    // Time advances by one 60 Hz frame even when the flight stands still, so anything that depends
    // on ctx.time still moves.
    ctx.time += 1.0 / 60;
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  const gfx::detail::TextCacheCounts end = gfx::detail::textCacheCounts();
  const double n = static_cast<double>(state.iterations());
  // Averages over the whole run, first frame included: 5 texts shaped once in 1000 frames show as
  // 0.005, not 0.
  state.counters["text_shaped"] = (end.misses - start.misses) / n;
  state.counters["text_reused"] = (end.hits - start.hits) / n;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// Sits 18 px from the top and right edges: x = 1280 - 18 - 340 = 922.
const gfx::Rect kMap{1280 - 18 - 340, 18, 340, 124};
const gfx::Rect kNone;

void BM_HudFrame(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight& f) { gfx::drawHud(c, f.info, f.caches); });
}
// A descent: the speeds, the altitude and the fuel move every frame as in flight, so the status
// panel repaints whenever a shown digit or a bar's half pixel changes.
void BM_HudFrameFlying(benchmark::State& s) {
  // Kept outside the lambda so it survives from frame to frame; it starts again at 0 on each call
  // of the benchmark.
  int frame = 0;
  runFrames(s, [&frame](app::Ctx& c, Flight& f) {
    // Ten seconds of flight in a loop: t climbs from 0 to 599 / 60 = 9.98 and jumps back to 0. At
    // t = 5 the vertical speed is -0.3, the altitude 10 and the fuel 95 % of capacity. All are
    // computed from t rather than added up, so long runs repeat the same values without drift.
    const double t = (frame++ % 600) / 60.0;
    f.ship.vel = {0.4 + 0.3 * std::sin(t), -2.8 + 0.5 * t};
    f.info.altitude = 40 - 6 * t;
    f.ship.fuel = f.spec.fuelCapacity * (1 - 0.01 * t);
    gfx::drawHud(c, f.info, f.caches);
  });
}
// One HUD-sized text drawn again unchanged, and a text new every time (a counter that changes
// every frame) that is shaped and measured afresh.
void BM_TextReused(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight&) {
    gfx::TextStyle st;
    st.size = 19;
    st.bold = true;
    gfx::drawText(c.cr, 100, 100, "12345 XP", st);
  });
}
void BM_TextShaped(benchmark::State& s) {
  int n = 0;
  // Counting from 10000 keeps the number at five digits for the first 90000 frames, as long as the
  // "12345 XP" of BM_TextReused, so the two differ in reuse and not in length.
  runFrames(s, [&n](app::Ctx& c, Flight&) {
    gfx::TextStyle st;
    st.size = 19;
    st.bold = true;
    gfx::drawText(c.cr, 100, 100, std::to_string(10000 + n++) + " XP", st);
  });
}
// The baseline: subtract it from the other figures to get the drawing alone.
void BM_ClearOnly(benchmark::State& s) {
  runFrames(s, [](app::Ctx&, Flight&) {});
}
// Against BM_ClearOnly this shows what a single tiny fill costs, with hardly any pixels to paint.
void BM_OneSmallRect(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight&) { gfx::fillRect(c.cr, {10, 10, 4, 4}, 0xffffff, 1); });
}
void BM_StatusPanel(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight& f) { gfx::drawStatusPanel(c, f.info, f.caches); });
}
void BM_Minimap(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight& f) { gfx::drawMap(c, kMap, f.info, f.caches); });
}
void BM_Column(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight& f) { gfx::drawColumn(c, f.info, f.caches); });
}
void BM_Gains(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight& f) { gfx::drawPops(c, f.info, {1200, 110}); });
}
// drawTarget takes the result of drawLevelTag, so the tag is drawn first and the two are measured
// together.
void BM_TagAndMarker(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight& f) {
    gfx::drawTarget(c, f.info, kMap, kNone, kNone, gfx::drawLevelTag(c, f.info, f.caches));
  });
}
void BM_GuidesArrowsBadge(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight& f) {
    gfx::drawLandingGuides(c, f.info);
    gfx::drawRadarArrows(c, f.info, kNone);
    gfx::drawBadge(c, f.info, f.caches);
  });
}
void BM_Pad(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight& f) {
    // Built anew each frame, while the cache in f.caches.pad carries over between frames.
    gfx::PadState p;
    p.hasLaser = p.hasArm = true;
    p.laserCharge = 0.7;
    gfx::drawPad(c, p, f.caches.pad);
  });
}
void BM_Dials(benchmark::State& s) {
  runFrames(s, [](app::Ctx& c, Flight& f) { gfx::drawDials(c, f.info, f.caches); });
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudFrameFlying)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextReused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextShaped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneSmallRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatusPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Minimap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Column)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gains)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagAndMarker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuidesArrowsBadge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dials)->Unit(benchmark::kMicrosecond);

}  // namespace
