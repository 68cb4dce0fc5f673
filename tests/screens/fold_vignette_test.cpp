// The scene's vignette handed to the overlay: taken while nothing but black goes over it, left
// to the scene while the explosion flashes or where there is no overlay.
#include "screens/fold_vignette.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "app/overlay.h"
#include "game/level_cache.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "scene/scene_fixture.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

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

void paintAll() {
  for (int i = 0; i < 4000 && gfx::gpuAsyncQueued() > 0; ++i) {
    gfx::gpuPumpAsync(64);
    SDL_Delay(1);
  }
}

// A frame of a deep cave with the interface's pieces in boxes and the overlay over it: the
// vignette laid into the light map where the world takes it, or all of it under the interface.
struct CaveFrame {
  static constexpr int kW = 640, kH = 360;
  qdtest::GlCanvas canvas{kW, kH};
  const game::Site& site = game::level(35);
  gfx::Scene scene{site, game::baseShip()};
  game::Rescue rescue;
  core::ShipState ship;
  app::Overlay overlay;
  app::Ctx ctx;

  bool start() {
    if (!canvas.ok()) return false;
    gfx::gpuInit(canvas.renderer());
    gfx::gpuSetScale(1);
    rescue.reset(site);
    // Beside the first astronaut, down in the caves.
    ship = gfx::testing::hovering(rescue.people.at(0).pos + core::Vec2{0, 3});
    scene.reset(ship, kW, kH);
    for (int i = 0; i < 3; ++i) {
      scene.update(0, ship, ship.pos, core::StepEvents{}, kW, kH);
      paintAll();
    }
    qdtest::introOf(scene).introAlpha = 0;
    ctx.width = kW;
    ctx.height = kH;
    ctx.overlay = &overlay;
    return app::ensureOverlay(overlay, canvas.renderer(), kW, kH);
  }
  std::vector<uint32_t> draw(bool inMap, const std::vector<SDL_Rect>& pieces) {
    app::clearOverlay(overlay);
    cairo_t* cr = cairo_create(overlay.surface);
    cairo_set_source_rgba(cr, 0.9, 0.8, 0.3, 0.8);
    for (const SDL_Rect& r : pieces) cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_fill(cr);
    cairo_destroy(cr);
    screens::foldVignette(ctx, scene);
    if (!inMap) scene.setVignetteInLightMap(nullptr, nullptr);
    scene.draw(ship, ship.pos, rescue);
    cairo_surface_flush(overlay.surface);
    app::copyOverlay(overlay, canvas.renderer());
    return qdtest::readPixels(canvas.renderer(), kW, kH);
  }
  int tilesInWorld() const {
    return static_cast<int>(
        std::count(overlay.vignetteInWorld.begin(), overlay.vignetteInWorld.end(), 1));
  }
  ~CaveFrame() {
    paintAll();
    app::destroyOverlay(overlay);
    if (canvas.ok()) gfx::gpuShutdown();
  }
};

TEST(FoldVignette, InTheLightMapTheCaveLooksAsUnderTheInterface) {
  CaveFrame f;
  if (!f.canvas.ok()) GTEST_SKIP() << f.canvas.why();
  ASSERT_TRUE(f.start());
  const SDL_Rect panel{8, 8, 120, 40}, later{560, 300, 60, 40};
  const auto before = f.draw(false, {panel});
  const int copied = f.overlay.copies;
  const auto inMap = f.draw(true, {panel});
  EXPECT_GT(f.tilesInWorld(), 10) << "the vignette went into the light map nowhere";
  EXPECT_EQ(f.overlay.vignetteInWorld.at(0), 0) << "under the interface's panel";
  // Dark rock of one shade takes it as shaded triangles, within the same two levels.
  EXPECT_GT(f.scene.lightMap().pixels.shaded.size(), 3u);
  EXPECT_LE(qdtest::mostChannelDiff(before, inMap), 2);
  EXPECT_LE(f.overlay.copies, copied);

  // A piece that appears where the world took the vignette last frame is drawn over it alone.
  const auto appeared = f.draw(true, {panel, later});
  const auto under = f.draw(false, {panel, later});
  EXPECT_LE(qdtest::mostChannelDiff(under, appeared), 2);
  // And the frame after, the interface keeps that tile.
  const auto kept = f.draw(true, {panel, later});
  EXPECT_LE(qdtest::mostChannelDiff(under, kept), 2);
  const int cols = (CaveFrame::kW + app::kVignetteTile - 1) / app::kVignetteTile;
  EXPECT_EQ(f.overlay.vignetteInWorld.at(static_cast<size_t>(300 / app::kVignetteTile) * cols +
                                         560 / app::kVignetteTile),
            0);
}

}  // namespace
