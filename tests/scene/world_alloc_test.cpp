// The world's life, people, outpost and light map allocate nothing in steady frames.
#include <gtest/gtest.h>

#include "core/world.h"
#include "gfx/gpu.h"
#include "gfx/paint/pickups.h"
#include "gfx/workers.h"
#include "scene_fixture.h"
#include "support/count_allocations.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::introOf;

// The world's own life, the people, the outpost and the light map allocate
// nothing in steady frames either: io's vents and plumes, a sand slab, an
// outpost with prisoners, waiting and walking people, all below the shade line.
TEST(WorldAlloc, SteadyFramesWithPeopleOutpostSandAndDarkDoNotAllocate) {
  qdtest::SoftCanvas canvas{160, 90};
  gpuInit(canvas.renderer());
  {
    game::Site site = testing::flatSite();
    site.body = core::kWorlds[9];
    site.boundsLeft = -400;
    site.boundsRight = 400;
    site.terrain.polygons.push_back({{{60, 8}, {72, 8}, {72, 10}, {60, 10}}, {}, {}});
    site.outlines.push_back(site.terrain.polygons.back().points);
    site.terrain.finish();
    site.hasOutpost = true;
    site.outpost = {100, 0};
    Scene scene{site, game::baseShip()};
    scene.setEffectLevel(2);
    core::ShipState ship = testing::hovering({66, -2});
    ship.thrusterOn = {true, false, false, false};
    game::Rescue rescue;
    rescue.people.resize(3);
    rescue.people[0].pos = rescue.people[0].home = {62, 0};
    rescue.people[1].pos = rescue.people[1].home = {115, 0};  // in the cage
    rescue.people[2].pos = rescue.people[2].home = {70, 0};
    rescue.people[2].state = game::StrandedState::Walking;
    scene.reset(ship, 160, 90);
    const core::StepEvents ev;
    auto frame = [&] {
      gpuBeginFrame();
      gpuPumpAsync(6);
      scene.update(1.0 / 60, ship, ship.pos, ev, 160, 90);
      scene.draw(ship, ship.pos, rescue);
    };
    // Falling stones are rock chips: their textures are painted on first use.
    debrisTexture(6);
    debrisTexture(7);
    for (int i = 0; i < 600 && (introOf(scene).tilesPending > 0 || gpuAsyncQueued() > 0 || i < 120);
         ++i) {
      frame();
      if (gpuAsyncQueued() > 0) SDL_Delay(1);
    }
    const long before = g_allocations.load();
    for (int i = 0; i < 360; ++i) {
      rescue.people[2].walked += 0.02;
      frame();
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_FALSE(scene.ambient().sandSources.empty());
  }
  gpuShutdown();
}

}  // namespace
}  // namespace gfx
