// The whole scene covers its view: the frame loop no longer clears the window under it, so any
// pixel it left would show the frame before. One level of every world and the deep levels the
// benchmarks fly, each at its pad and down in the rock's reach beside it (every level would take
// half a minute of rock painting).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/flight.h"
#include "game/level_cache.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "scene/scene.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

constexpr int kW = 320, kH = 180;

// Paints every queued picture and uploads it.
void paintAll() {
  for (int i = 0; i < 2000 && gpuAsyncQueued() > 0; ++i) {
    gpuPumpAsync(64);
    SDL_Delay(1);
  }
}

std::vector<uint32_t> over(qdtest::SoftCanvas& canvas, uint8_t r, uint8_t g, uint8_t b,
                           const Scene& scene, const core::ShipState& ship,
                           const game::Rescue& rescue) {
  canvas.clear(r, g, b);
  scene.draw(ship, ship.pos, rescue);
  std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
  SDL_RenderReadPixels(canvas.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4);
  return px;
}

TEST(SceneCover, EachWorldCoversTheViewAtThePadAndBesideIt) {
  qdtest::SoftCanvas canvas(kW, kH);
  ASSERT_TRUE(canvas.ok()) << canvas.why();
  gpuInit(canvas.renderer());
  gpuSetScale(1);
  std::string holes;
  for (const int n : {1, 11, 21, 31, 35, 41, 51, 61, 71, 81, 91, 95}) {
    const game::Site& site = game::level(n);
    Scene scene(site, game::baseShip());
    game::Rescue rescue;
    rescue.reset(site);
    const core::ShipState ship = core::restingOnGround(game::baseShip(), 0, site.padY, 100);
    scene.reset(ship, kW, kH);
    // At the pad, and off to the side down in the rock's reach.
    for (const core::Vec2 d : {core::Vec2{0, 0}, core::Vec2{150, -90}}) {
      scene.setFocus(ship.pos + d);
      qdtest::cameraOf(scene).follow(ship.pos + d, {}, 0, true, -1);
      scene.update(0, ship, ship.pos, core::StepEvents{}, kW, kH);
      paintAll();
      scene.update(0, ship, ship.pos, core::StepEvents{}, kW, kH);
      qdtest::introOf(scene).introAlpha = 0;  // the cover lifted: the world itself shows
      const auto a = over(canvas, 255, 0, 255, scene, ship, rescue);
      const auto b = over(canvas, 0, 255, 0, scene, ship, rescue);
      int showing = 0;
      for (size_t k = 0; k < a.size(); ++k) showing += a[k] != b[k];
      if (d.x != 0 && qdtest::cameraOf(scene).center.x < ship.pos.x + 100)
        holes += "camera not moved; ";
      if (showing > 0) {
        holes += "level " + std::to_string(n) + " at " + std::to_string(d.x) + "," +
                 std::to_string(d.y) + ": " + std::to_string(showing) + " pixels; ";
      }
    }
    paintAll();  // the painters read the site's scene: none may be at work when it goes
  }
  EXPECT_EQ(holes, "");
  gpuShutdown();
}

}  // namespace
}  // namespace gfx
