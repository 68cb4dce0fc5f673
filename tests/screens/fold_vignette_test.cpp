// The scene's vignette handed to the overlay: taken while nothing but black goes over it, left
// to the scene while the explosion flashes or where there is no overlay.
#include "screens/fold_vignette.h"

#include <gtest/gtest.h>

#include "app/overlay.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "scene/scene_fixture.h"
#include "support/gfx_harness.h"

namespace {

TEST(FoldVignette, TheOverlayTakesItUnlessTheFlashGoesOverIt) {
  qdtest::SoftCanvas canvas(320, 180);
  ASSERT_TRUE(canvas.ok()) << canvas.why();
  gfx::gpuInit(canvas.renderer());
  gfx::gpuSetScale(1);
  {
    const game::Site site = gfx::testing::flatSite();
    gfx::Scene scene(site, game::baseShip());
    const core::ShipState ship = gfx::testing::hovering({0, 20});
    scene.reset(ship, 320, 180);
    scene.update(0.1, ship, ship.pos, core::StepEvents{}, 320, 180);
    app::Overlay o;
    ASSERT_TRUE(app::ensureOverlay(o, canvas.renderer(), 320, 180));
    app::Ctx ctx;
    ctx.width = 320;
    ctx.height = 180;
    ctx.overlay = &o;

    app::clearOverlay(o);
    screens::foldVignette(ctx, scene);
    EXPECT_NE(o.vignetteWanted, 0);
    EXPECT_TRUE(scene.outfit().vignetteElsewhere);

    scene.explode(ship, ship.pos);
    ASSERT_TRUE(scene.flashing());
    app::clearOverlay(o);
    screens::foldVignette(ctx, scene);
    EXPECT_EQ(o.vignetteWanted, 0) << "folded under the flash";
    EXPECT_FALSE(scene.outfit().vignetteElsewhere);

    scene.update(0.3, ship, ship.pos, core::StepEvents{}, 320, 180);
    ASSERT_FALSE(scene.flashing());
    ctx.overlay = nullptr;
    screens::foldVignette(ctx, scene);
    EXPECT_FALSE(scene.outfit().vignetteElsewhere) << "left out with no overlay to take it";
    app::destroyOverlay(o);
    // The painters read the site: none may be at work when it goes.
    for (int i = 0; i < 2000 && gfx::gpuAsyncQueued() > 0; ++i) {
      gfx::gpuPumpAsync(64);
      SDL_Delay(2);
    }
  }
  gfx::gpuShutdown();
}

}  // namespace
