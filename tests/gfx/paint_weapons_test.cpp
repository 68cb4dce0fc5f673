// Ship weapon sprites: barrels starting at their turning point, the parts the scene places (muzzle
// glow, pod tubes, satellite lens), nothing reaching the edges the box leaves free. Sizes, keys and
// repaints are in painters_test.
#include "gfx/paint/weapons.h"

#include <gtest/gtest.h>

#include "gfx/paint/boxes.h"
#include "gfx/sprite_probe.h"

namespace {

using qdtest::atWorld;
using qdtest::Picture;
using qdtest::Rgba;
using WeaponSprites = qdtest::SpriteTest;

// Colour tests on premultiplied pixels: a glow's edge is dim but keeps its hue.
bool cyan(const Rgba& c) {
  return c.a >= 100 && c.b > 2 * c.r && c.g > 2 * c.r;
}
bool orange(const Rgba& c) {
  return c.r >= 180 && c.g >= 60 && c.g <= 130 && c.b <= 80;
}

TEST_F(WeaponSprites, FeaturesWhereTheSceneExpectsThem) {
  const double ppu = 100;
  const Picture laser = read(gfx::laserBarrelTexture(ppu));
  EXPECT_TRUE(cyan(atWorld(laser, gfx::kLaserBarrelBox, ppu, 0.57, 0)));  // muzzle along +x
  EXPECT_FALSE(cyan(atWorld(laser, gfx::kLaserBarrelBox, ppu, -0.12, 0)));
  EXPECT_GE(atWorld(laser, gfx::kLaserBarrelBox, ppu, -0.1, 0).a, 250);  // hub about the origin
  EXPECT_EQ(atWorld(laser, gfx::kLaserBarrelBox, ppu, 0.3, 0.11).a, 0);

  const Picture base = read(gfx::laserBaseTexture(ppu));
  EXPECT_TRUE(
      cyan(atWorld(base, gfx::kLaserBaseBox, ppu, 0, -0.045)));       // emitter strip at the foot
  EXPECT_GE(atWorld(base, gfx::kLaserBaseBox, ppu, 0, 0.15).a, 250);  // dome above it

  const Picture housing = read(gfx::gunHousingTexture(ppu));
  EXPECT_TRUE(orange(atWorld(housing, gfx::kGunHousingBox, ppu, 0, 0.18)));  // arc over the top
  EXPECT_FALSE(orange(atWorld(housing, gfx::kGunHousingBox, ppu, 0, -0.18)));

  const Picture guns = read(gfx::gunBarrelsTexture(ppu));
  for (double y : {-0.07, 0.0, 0.07}) {
    EXPECT_GE(atWorld(guns, gfx::kGunBarrelsBox, ppu, 0.12, y).a, 250) << y;
  }
  EXPECT_EQ(atWorld(guns, gfx::kGunBarrelsBox, ppu, 0.01, 0).a, 0);  // starts at the pivot

  const Picture pod = read(gfx::missilePodTexture(ppu));
  for (double x : {-0.15, 0.15})
    EXPECT_TRUE(qdtest::isRedLamp(atWorld(pod, gfx::kMissilePodBox, ppu, x, 0.02)));

  const Picture missile = read(gfx::missileTexture(ppu));
  EXPECT_GE(atWorld(missile, gfx::kMissileBox, ppu, 0.55, 0).a, 250);  // nose along +x
  EXPECT_EQ(atWorld(missile, gfx::kMissileBox, ppu, -0.55, 0).a, 0);   // between the fins

  const Picture miner = read(gfx::minerTexture(ppu));
  const Rgba lens = atWorld(miner, gfx::kMinerBox, ppu, 0.26 * 0.75, 0.2 * 0.75);
  EXPECT_GT(lens.g, lens.r + 30) << lens;
}

// The rows and columns that the box keeps free of paint: above the laser
// dome and below its strip, beyond the satellite's antenna tips.
TEST_F(WeaponSprites, MarginsStayClear) {
  const double ppu = 100;
  auto rowClear = [](const Picture& p, int y) {
    for (int x = 0; x < p.w; ++x)
      if (p.at(x, y).a != 0) return false;
    return true;
  };
  const Picture base = read(gfx::laserBaseTexture(ppu));
  ASSERT_EQ(base.h, 30);
  EXPECT_TRUE(rowClear(base, 0));  // dome top at 0.2, box top at 0.22
  EXPECT_TRUE(rowClear(base, 1));
  EXPECT_FALSE(rowClear(base, 3));
  EXPECT_TRUE(rowClear(base, base.h - 1));  // nothing below -0.06
  const Picture miner = read(gfx::minerTexture(ppu));
  ASSERT_EQ(miner.h, 136);
  for (int y : {0, 1, 2, miner.h - 1, miner.h - 2}) EXPECT_TRUE(rowClear(miner, y)) << y;
  // The antennas themselves are there, just short of the tips.
  EXPECT_GT(atWorld(miner, gfx::kMinerBox, ppu, 0.23, 0.65).a, 100);
  EXPECT_GT(atWorld(miner, gfx::kMinerBox, ppu, -0.28, -0.57).a, 100);
}

}  // namespace
