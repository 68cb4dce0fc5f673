// The scene asks for the base, lander, part and arm textures every frame: once painted, a request
// is a cache hit and must not touch the heap, whatever keys the getters build.
#include <gtest/gtest.h>

#include "gfx/gpu.h"
#include "gfx/paint/arm.h"
#include "gfx/paint/base.h"
#include "gfx/paint/hull.h"
#include "gfx/paint/parts.h"
#include "support/count_allocations.h"
#include "support/gfx_harness.h"

namespace {

using gfx::ShipPart;

// One frame's worth of requests of a fully upgraded lander at its base.
int requestAll(double ppu) {
  int found = 0;
  for (SDL_Texture* t : {gfx::padTexture(ppu),
                         gfx::hangarTexture(ppu),
                         gfx::towerTexture(ppu),
                         gfx::tanksTexture(ppu),
                         gfx::shipBodyTexture(ppu),
                         gfx::legUpperTexture(ppu),
                         gfx::legLowerTexture(ppu),
                         gfx::rampTexture(ppu),
                         gfx::hatchSlotTexture(ppu),
                         gfx::shipPartTexture(ShipPart::Tank, 4, ppu),
                         gfx::shipPartTexture(ShipPart::Jets, 4, ppu),
                         gfx::shipPartTexture(ShipPart::Bell, 5, ppu),
                         gfx::shipPartTexture(ShipPart::Emitters, 4, ppu),
                         gfx::shipPartTexture(ShipPart::Lamps, 3, ppu),
                         gfx::shipPartTexture(ShipPart::Beacon, 1, ppu),
                         gfx::shipPartTexture(ShipPart::Foot, 3, ppu),
                         gfx::armHousingTexture(ppu),
                         gfx::armRodTexture(ppu),
                         gfx::clawTexture(false, ppu),
                         gfx::clawTexture(true, ppu)})
    found += t != nullptr;
  return found;
}

TEST(ObjectTextures, CacheHitsDoNotAllocate) {
  qdtest::SoftCanvas canvas(16, 16);
  gfx::gpuInit(canvas.renderer());
  gfx::gpuSetScale(1);
  const double ppu = 720.0 / 26.0;
  const long cold = g_allocations.load();
  ASSERT_EQ(requestAll(ppu), 20);
  ASSERT_GT(g_allocations.load(), cold) << "the counter sees the first paints";
  const long before = g_allocations.load();
  int found = 0;
  for (int frame = 0; frame < 10; ++frame) {
    gfx::gpuBeginFrame();
    found += requestAll(ppu);
  }
  const long allocations = g_allocations.load() - before;
  EXPECT_EQ(found, 200);
  EXPECT_EQ(allocations, 0);
  gfx::gpuShutdown();
}

}  // namespace
