// Enemy sprites: none without a renderer, the eye lamps where the scene expects them, the
// barrels' cooling grooves and no wear in the air. Sizes, keys and repaints are in painters_test.
#include "gfx/paint/enemies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/paint/boxes.h"
#include "gfx/sprite_probe.h"

namespace {

using qdtest::atWorld;
using qdtest::Picture;
using SpriteFn = SDL_Texture* (*)(double);

struct Sprite {
  const char* key;
  SpriteFn get;
};

const std::vector<Sprite>& sprites() {
  static const std::vector<Sprite> all{
      {"cannonBase", gfx::cannonBaseTexture}, {"cannonBarrel", gfx::cannonBarrelTexture},
      {"tankBody", gfx::tankBodyTexture},     {"tankBarrel", gfx::tankBarrelTexture},
      {"drone", gfx::droneTexture},           {"trooperBody", gfx::trooperBodyTexture},
      {"launcher", gfx::launcherTexture},     {"flak", gfx::flakTexture},
  };
  return all;
}

using EnemySprites = qdtest::SpriteTest;

TEST_F(EnemySprites, NullWithoutRenderer) {
  gfx::gpuShutdown();
  for (const Sprite& s : sprites()) EXPECT_EQ(s.get(20), nullptr) << s.key;
}

// Each machine's red eye, at the point its painter names; the cannon's sits at
// the height of the barrel's pivot.
TEST_F(EnemySprites, EyeLampsWhereDrawn) {
  struct Eye {
    SpriteFn get;
    gfx::WorldBox box;
    double x, y;
  };
  const Eye eyes[] = {
      {gfx::cannonBaseTexture, gfx::kCannonBaseBox, 0.38, gfx::kCannonPivot.y},
      {gfx::tankBodyTexture, gfx::kTankBodyBox, 0.45, 1.22},
      {gfx::droneTexture, gfx::kDroneBox, 0, 0.46},
      {gfx::flakTexture, gfx::kFlakBox, 0.05, 0.05},
  };
  for (const Eye& e : eyes) {
    for (double ppu : {20.0, 60.0}) {
      const Picture p = read(e.get(ppu));
      const qdtest::Rgba c = atWorld(p, e.box, ppu, e.x, e.y);
      EXPECT_TRUE(qdtest::isRedLamp(c)) << e.x << "," << e.y << " at ppu " << ppu << ": " << c;
    }
  }
  // The cannon's eye is on the right of its dome, not mirrored to the left.
  const Picture base = read(gfx::cannonBaseTexture(60));
  EXPECT_FALSE(qdtest::isRedLamp(atWorld(base, gfx::kCannonBaseBox, 60, -0.38, 0.62)));
}

TEST_F(EnemySprites, SoldierFacesPlusX) {
  const double ppu = 100;
  const Picture p = read(gfx::trooperBodyTexture(ppu));
  EXPECT_TRUE(qdtest::isRedLamp(atWorld(p, gfx::kTrooperBodyBox, ppu, 0.14, 1.762)));
  EXPECT_FALSE(qdtest::isRedLamp(atWorld(p, gfx::kTrooperBodyBox, ppu, -0.14, 1.762)));
  // The rifle's red muzzle points forward, turned up by 0.1 rad about (-0.05, 1.5).
  EXPECT_GT(atWorld(p, gfx::kTrooperBodyBox, ppu, 0.8, 1.585).r, 150);
  EXPECT_EQ(atWorld(p, gfx::kTrooperBodyBox, ppu, -0.45, 1.45).a, 0);
}

// Dark groove bands along the middle of the tube, left of the coloured band.
int grooves(const Picture& p, const gfx::WorldBox& box, double ppu, double length) {
  std::vector<int> lum;
  for (double x = 0.15; x < 0.62 * length - 0.01; x += 1 / ppu) {
    const qdtest::Rgba c = atWorld(p, box, ppu, x, 0.02);
    lum.push_back(c.r + c.g + c.b);
  }
  std::vector<int> sorted = lum;
  std::sort(sorted.begin(), sorted.end());
  const int typical = sorted[sorted.size() * 3 / 4];
  int runs = 0;
  bool in = false;
  for (int v : lum) {
    const bool dark = v < typical - 40;
    if (dark && !in) ++runs;
    in = dark;
  }
  return runs;
}

TEST_F(EnemySprites, BarrelGrooveCounts) {
  const double ppu = 200;
  EXPECT_EQ(grooves(read(gfx::cannonBarrelTexture(ppu)), gfx::kCannonBarrelBox, ppu, 1.55), 6);
  EXPECT_EQ(grooves(read(gfx::tankBarrelTexture(ppu)), gfx::kTankBarrelBox, ppu, 1.45), 5);
}

// Wear strokes and sheens stay on the machine: points of the box beside the
// body hold no paint at all, so the box never shows against a dark cave.
TEST_F(EnemySprites, NoWearInTheAirAroundTheBody) {
  struct Empty {
    SpriteFn get;
    gfx::WorldBox box;
    double x, y;
  };
  const Empty points[] = {
      {gfx::tankBodyTexture, gfx::kTankBodyBox, -1.7, 1.45},
      {gfx::droneTexture, gfx::kDroneBox, -1.4, 0.8},
      {gfx::cannonBarrelTexture, gfx::kCannonBarrelBox, 1.0, 0.3},
      {gfx::tankBarrelTexture, gfx::kTankBarrelBox, 0.5, 0.17},
      {gfx::trooperBodyTexture, gfx::kTrooperBodyBox, 0.8, 2.1},
      {gfx::launcherTexture, gfx::kLauncherBox, -1.0, 1.6},
      {gfx::flakTexture, gfx::kFlakBox, -0.82, -0.45},
  };
  const double ppu = 100;
  for (const Empty& e : points) {
    const Picture p = read(e.get(ppu));
    EXPECT_EQ(atWorld(p, e.box, ppu, e.x, e.y).a, 0) << e.x << "," << e.y;
  }
}

}  // namespace
