// Drawing a scene: rock tiles dropped on a resize, scale or scene switch; the cover and the
// flash; the vignette left to the owner.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/gpu.h"
#include "scene_fixture.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::introOf;
using qdtest::particlesOf;
using qdtest::timeOf;
using testing::flatSite;
using testing::hovering;

// The tile tests ask only whether a texture exists under its name, so its picture does not matter.
void paintNothing(cairo_t*, void*) {}

// A scene on the software renderer.
struct SceneDraw : ::testing::Test {
  qdtest::SoftCanvas canvas{320, 180};
  game::Site site = flatSite();
  Scene scene{site, game::baseShip()};
  core::ShipState ship = hovering({0, 20});
  game::Rescue rescue;
  core::StepEvents none;

  void SetUp() override {
    gpuInit(canvas.renderer());
    gpuSetScale(1);
    // The view matches the canvas, so pixels read from the canvas line up with the scene's own
    // view.
    scene.reset(ship, 320, 180);
  }
  void TearDown() override { gpuShutdown(); }

  // Stands in for a painted rock tile by taking a name of the kind the scene drops. The size must
  // be the same here and in tilePlanted, since the lookup asks for both.
  void plantTile() { gpuTexture("terrain:0:0", 4, 4, paintNothing, nullptr); }
  bool tilePlanted() const { return gpuHas("terrain:0:0", 4, 4); }
};

TEST_F(SceneDraw, TerrainTilesDropOnResizeScaleOrSceneSwitch) {
  // Let the scene become the active one before planting: taking over drops the tiles, which would
  // spoil the check that an unchanged view keeps them.
  scene.update(0, ship, ship.pos, none, 320, 180);
  plantTile();
  scene.update(0, ship, ship.pos, none, 320, 180);
  EXPECT_TRUE(tilePlanted());  // same view, same scene: kept

  // A single pixel of extra width is enough to drop the tiles.
  scene.update(0, ship, ship.pos, none, 321, 180);
  EXPECT_FALSE(tilePlanted());
  plantTile();
  scene.update(0, ship, ship.pos, none, 321, 180);
  EXPECT_TRUE(tilePlanted());

  gpuSetScale(1.5);
  scene.update(0, ship, ship.pos, none, 321, 180);
  EXPECT_FALSE(tilePlanted());
  plantTile();

  {
    // It shares the site, view size and scale, so the change of scene is the only reason left to
    // drop the tile.
    Scene other{site, game::baseShip()};
    other.update(0, ship, ship.pos, none, 321, 180);  // another scene becomes active
    EXPECT_FALSE(tilePlanted());
    plantTile();
  }
  scene.update(0, ship, ship.pos, none, 321, 180);  // and back again
  EXPECT_FALSE(tilePlanted());
}

TEST_F(SceneDraw, CoverAndExplosionFlash) {
  canvas.clear(0, 0, 0);
  scene.draw(ship, ship.pos, rescue);
  EXPECT_TRUE(qdtest::near(canvas.pixel(160, 90), {0, 0, 0, 255}));  // the cover hides all

  introOf(scene).introAlpha = 0;
  timeOf(scene) = 10;
  scene.explode(ship, ship.pos);
  // The explosion's own particles could colour the probed corner, so they are removed and the
  // flash is measured alone.
  particlesOf(scene).items.clear();
  canvas.clear(0, 0, 0);
  scene.draw(ship, ship.pos, rescue);
  // 255 * 0.55 = 140, 241 * 0.55 = 133 and 216 * 0.55 = 119 are the three values expected below.
  const qdtest::Rgba flash = canvas.pixel(5, 5);  // fff1d8 at 0.55 over black
  EXPECT_NEAR(flash.r, 140, 3);
  EXPECT_NEAR(flash.g, 133, 3);
  EXPECT_NEAR(flash.b, 119, 3);

  timeOf(scene) = 10.25;  // gone a quarter second later
  canvas.clear(0, 0, 0);
  scene.draw(ship, ship.pos, rescue);
  const qdtest::Rgba after = canvas.pixel(5, 5);
  EXPECT_LT(after.r, 100);
}

TEST_F(SceneDraw, TheVignetteIsLeftOutWhereTheOwnerLaysItElsewhere) {
  scene.update(0, ship, ship.pos, none, 320, 180);
  introOf(scene).introAlpha = 0;
  auto picture = [&] {
    canvas.clear(0, 0, 0);
    scene.draw(ship, ship.pos, rescue);
    // SDL may hold drawing commands back in a batch; without the flush the surface could still
    // lack part of the picture.
    SDL_RenderFlush(canvas.renderer());
    const auto* px = static_cast<const uint32_t*>(canvas.surface()->pixels);
    // Copies the surface as one block, which needs rows of exactly 320 four-byte pixels with no
    // padding between them.
    return std::vector<uint32_t>(px, px + 320 * 180);
  };
  const std::vector<uint32_t> with = picture();
  scene.setVignetteElsewhere(true);
  const std::vector<uint32_t> without = picture();
  scene.setVignetteElsewhere(false);
  // The clock has not moved, so switching back must give the very same pixels. This also shows
  // that the differences below come from the vignette and not from chance.
  EXPECT_EQ(picture(), with);
  // The middle is clear of it; towards the edges the picture is lighter without it.
  int lighter = 0, darker = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x) {
      const size_t k = static_cast<size_t>(y) * 320 + x;
      const qdtest::Rgba a = qdtest::unpackArgb(with[k]), b = qdtest::unpackArgb(without[k]);
      // Summed over three channels, so a rounding difference of one in each, 3 in all, does not
      // count as lighter. No such slack is given to darker pixels.
      const int d = (b.r + b.g + b.b) - (a.r + a.g + a.b);
      lighter += d > 3;
      darker += d < 0;
    }
  EXPECT_EQ(with[90 * 320 + 160], without[90 * 320 + 160]);
  // At least a tenth of the picture, more than 5760 pixels, has to change, so a few stray ones
  // cannot pass the test.
  EXPECT_GT(lighter, 320 * 180 / 10);
  EXPECT_EQ(darker, 0);
}

TEST_F(SceneDraw, FlashingForAQuarterSecondAfterTheExplosion) {
  timeOf(scene) = 10;
  EXPECT_FALSE(scene.flashing());
  scene.explode(ship, ship.pos);
  for (const double t : {10.0, 10.1, 10.24}) {
    timeOf(scene) = t;
    EXPECT_TRUE(scene.flashing()) << t;
  }
  // The flash includes its first moment and excludes its end: 10 is in and 10.25 is out. A clock
  // set back before the explosion shows no flash either. 10.25 is exact in binary, so this
  // boundary does not depend on rounding.
  for (const double t : {9.99, 10.25, 12.0}) {
    timeOf(scene) = t;
    EXPECT_FALSE(scene.flashing()) << t;
  }
}

}  // namespace
}  // namespace gfx
