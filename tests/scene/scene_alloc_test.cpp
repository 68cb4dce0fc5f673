// A steady frame of flight allocates nothing once its textures are painted.
#include <gtest/gtest.h>

#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "scene_fixture.h"
#include "support/count_allocations.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::introOf;

// Once its textures are painted, a frame of flight allocates nothing: particles
// come and go inside the reserved pool.
TEST(SceneAlloc, SteadyFramesDoNotAllocate) {
  qdtest::SoftCanvas canvas{320, 180};
  gpuInit(canvas.renderer());
  {
    core::LevelDeco drip{static_cast<int>(core::DecoKind::Drip), {3, 6}, 0, 1};
    core::LevelDeco crystal{static_cast<int>(core::DecoKind::Crystal), {-4, 0}, 80, 1};
    core::LevelDeco glimmer{static_cast<int>(core::DecoKind::Glimmer), {6, 0.5}, 0, 1};
    game::Site site = testing::flatSite({drip, crystal, glimmer});
    Scene scene{site, game::baseShip()};
    core::ShipState ship = testing::hovering({0, 5}, {2, -1});
    ship.thrusterOn = {true, true, false, true};
    ship.shield = 5;
    game::Rescue rescue;
    rescue.ramp = 1;
    scene.setUpgrades({1, 2, 2, 2, 2, 2, 2, 1});
    scene.reset(ship, 320, 180);
    core::StepEvents ev;
    auto frame = [&] {
      gpuBeginFrame();
      gpuPumpAsync(6);
      scene.update(1.0 / 60, ship, ship.pos, ev, 320, 180);
      scene.draw(ship, ship.pos, rescue);
    };
    for (int i = 0; i < 400 && (introOf(scene).tilesPending > 0 || gpuAsyncQueued() > 0 || i < 200);
         ++i) {
      frame();
      SDL_Delay(1);
    }
    ev.touchdowns = 1;
    ev.hits = 1;
    ev.damage = 5;
    ev.hitPos = {1, 5};
    frame();  // every texture these effects use is painted now
    ev = {};
    const long before = g_allocations.load();
    for (int i = 0; i < 120; ++i) {
      if (i == 60) {
        ev.touchdowns = 1;
        ev.hits = 1;
        ev.damage = 5;
      }
      frame();
      ev = {};
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
  }
  gpuShutdown();
}

}  // namespace
}  // namespace gfx
