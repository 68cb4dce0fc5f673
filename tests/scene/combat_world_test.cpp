// The fight drawn in the world: enemies, crates and loot, culling, the grabber arm and turns.
#include <numbers>

#include "combat_fixture.h"
#include "gfx/paint/boxes.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using game::EnemyType;
using qdtest::cameraOf;
using qdtest::outfitOf;
using qdtest::timeOf;
using testing::CombatDraw;

using CombatWorld = CombatDraw;

TEST_F(CombatWorld, WithoutCombatOnlyTheGearHousingsAreDrawn) {
  gear.arm = gear.gun = gear.missile = gear.laser = 1;
  combat.armLength = 3;
  combat.enemies.push_back(enemy(EnemyType::Tank, {0, 0}));
  combat.crates.push_back({});
  combat.loot.push_back({});
  combat.minerOut = true;
  EXPECT_EQ(calls([&] { scene.drawArmHousing({0, 0}); }), 6);  // housing, gun 2, pod, laser 2

  outfitOf(scene).combat = nullptr;
  EXPECT_EQ(calls([&] {
              scene.drawCombatWorld();
              scene.drawLoot();
              scene.drawArm({0, 0});
            }),
            0);
  EXPECT_EQ(calls([&] { scene.drawArmHousing({0, 0}); }), 2);  // arm housing and missile pod

  outfitOf(scene).gear = nullptr;
  EXPECT_EQ(calls([&] { scene.drawArmHousing({0, 0}); }), 0);
}

TEST_F(CombatWorld, EachEnemyTypeDrawsItsPartsAndTheDeadNone) {
  const struct {
    EnemyType type;
    int parts;
  } cases[] = {{EnemyType::Cannon, 2},  {EnemyType::Tank, 2},     {EnemyType::Drone, 1},
               {EnemyType::Soldier, 3}, {EnemyType::Launcher, 1}, {EnemyType::Flak, 1}};
  for (const auto& c : cases) {
    combat.enemies = {enemy(c.type, {2, 1})};
    EXPECT_EQ(calls([&] { scene.drawCombatWorld(); }), c.parts) << int(c.type);
    combat.enemies[0].alive = false;
    EXPECT_EQ(calls([&] { scene.drawCombatWorld(); }), 0) << int(c.type);
  }
}

TEST_F(CombatWorld, OpenedCratesAndTakenLootCostNothing) {
  combat.crates.resize(3);
  combat.crates[1].opened = true;
  combat.loot.resize(2);
  combat.loot[0].taken = true;
  EXPECT_EQ(calls([&] { scene.drawCombatWorld(); }), 2);
  EXPECT_EQ(calls([&] { scene.drawLoot(); }), 1);
  combat.minerOut = true;
  EXPECT_EQ(calls([&] { scene.drawCombatWorld(); }), 3);
}

TEST_F(CombatWorld, CullingIsStrictAtTheMargin) {
  // The view is 32 x 18 m around the origin; margins are 6 for enemies, 3 for crates and loot.
  const struct {
    core::Vec2 pos;
    int enemies, crates, loot;
  } cases[] = {
      {{22, 0}, 0, 0, 0}, {{21.99, 0}, 1, 0, 0},  {{-19, 0}, 1, 0, 0},   {{-18.99, 0}, 1, 1, 1},
      {{0, 15}, 0, 0, 0}, {{0, -14.99}, 1, 0, 0}, {{0, 11.99}, 1, 1, 1}, {{0, -12}, 1, 0, 0},
  };
  for (const auto& c : cases) {
    combat.enemies = {enemy(EnemyType::Launcher, c.pos)};
    combat.crates = {game::Crate{}};
    combat.crates[0].pos = c.pos;
    combat.loot = {game::LootItem{}};
    combat.loot[0].pos = c.pos;
    const int world = calls([&] { scene.drawCombatWorld(); });
    EXPECT_EQ(world, c.enemies + c.crates) << c.pos.x << "," << c.pos.y;
    EXPECT_EQ(calls([&] { scene.drawLoot(); }), c.loot) << c.pos.x << "," << c.pos.y;
  }
  // Culling follows the eased centre, not the shaken or snapped one.
  cameraOf(scene).snapped = {40, 0};
  combat.enemies = {enemy(EnemyType::Launcher, {0, 0})};
  combat.crates.clear();
  EXPECT_EQ(calls([&] { scene.drawCombatWorld(); }), 1);
  combat.enemies[0].pos = {40, 0};
  EXPECT_EQ(calls([&] { scene.drawCombatWorld(); }), 0);
}

TEST_F(CombatWorld, ArmRodClawAndHeldCrateByLength) {
  gear.arm = 1;
  const struct {
    double length;
    int grabbed;
    int draws;
  } cases[] = {
      {0.02, -1, 0},   // not out yet
      {0.455, -1, 1},  // the claw only, lowered out of the housing
      {0.455, 0, 2},   // with a crate under it
      {0.459, -1, 1},  // a rod under 0.01 is not drawn
      {2.5, -1, 2},    // rod and claw
      {2.5, 1, 3},
  };
  for (const auto& c : cases) {
    combat.armLength = c.length;
    combat.grabbedCrate = c.grabbed;
    EXPECT_EQ(calls([&] { scene.drawArm({0, 0}); }), c.draws) << c.length;
  }
  gear.arm = 0;
  EXPECT_EQ(calls([&] { scene.drawArm({0, 0}); }), 0);
}

// A white sprite in a box reaching 1 m along +x from its anchor turned by 90 degrees
// must point up the screen: world angles count counter-clockwise.
void paintWhite(cairo_t* cr, void*) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
}

TEST_F(CombatWorld, SpritesTurnCounterClockwiseAboutTheirAnchor) {
  SDL_Texture* white = gpuTexture("test:white", 8, 8, paintWhite, nullptr);
  const WorldBox box{0, -0.1, 1, 0.1};
  placeSprite(cameraOf(scene), white, box, {2, 1}, 90);
  EXPECT_GT(at({2, 1.7}).r, 200);  // above the anchor
  EXPECT_LT(at({2, 0.3}).r, 20);   // not below it
  EXPECT_LT(at({2.7, 1}).r, 20);   // nor to the right
  canvas.clear(0, 0, 0);
  placeSprite(cameraOf(scene), white, box, {2, 1}, 0);
  EXPECT_GT(at({2.7, 1}).r, 200);
  EXPECT_LT(at({1.3, 1}).r, 20);
}

TEST_F(CombatWorld, ClawHangsBelowTheMountAndTheCrateBelowTheClaw) {
  gear.arm = 1;
  combat.armLength = 3;  // claw 2.55 m below the mount at y -0.62
  combat.grabbedCrate = 0;
  scene.drawArm({0, 4});
  const qdtest::Rgba rod = at({-0.05, 2});  // the rod is lit from the left
  EXPECT_GT(rod.r + rod.g + rod.b, 60);
  const qdtest::Rgba crate = at({0, 4 - 0.62 - 2.55 - 1.25 + 0.45});
  EXPECT_GT(crate.r + crate.g + crate.b, 60);
  EXPECT_LT(at({0, -2}).r + at({0, -2}).g + at({0, -2}).b, 10);  // nothing below the crate
}

// Whether anything was drawn in the world rectangle (x0, y0)..(x1, y1).
bool drawnIn(const CombatDraw& d, double x0, double y0, double x1, double y1) {
  for (double y = y0; y <= y1; y += 0.05)
    for (double x = x0; x <= x1; x += 0.05) {
      const qdtest::Rgba c = d.at({x, y});
      if (c.r + c.g + c.b > 15) return true;
    }
  return false;
}

TEST_F(CombatWorld, SoldierStandsStillToAimAndFacesItsAim) {
  combat.enemies = {enemy(EnemyType::Soldier, {0, 0})};
  game::Enemy& s = combat.enemies[0];
  s.id = 0;
  timeOf(scene) = std::numbers::pi / 14;  // legs swung fully apart
  scene.drawCombatWorld();
  EXPECT_TRUE(drawnIn(*this, 0.3, 0.15, 0.4, 0.25));
  EXPECT_TRUE(drawnIn(*this, -0.4, 0.15, -0.3, 0.25));
  EXPECT_FALSE(drawnIn(*this, -0.05, 0.15, 0.05, 0.25));
  EXPECT_TRUE(drawnIn(*this, 0.55, 1, 0.95, 2)) << "facing right";
  EXPECT_FALSE(drawnIn(*this, -0.95, 1, -0.55, 2));

  canvas.clear(0, 0, 0);
  s.charge = 0.3;
  s.aim = {-0.2, 0.98};
  scene.drawCombatWorld();
  EXPECT_FALSE(drawnIn(*this, 0.3, 0.15, 0.4, 0.25));
  EXPECT_TRUE(drawnIn(*this, -0.05, 0.15, 0.05, 0.25));  // both legs straight down
  EXPECT_FALSE(drawnIn(*this, 0.55, 1, 0.95, 2));
  EXPECT_TRUE(drawnIn(*this, -0.95, 1, -0.55, 2)) << "facing left";

  canvas.clear(0, 0, 0);
  s.aim = {0, 1};  // straight up still counts as facing right
  scene.drawCombatWorld();
  EXPECT_TRUE(drawnIn(*this, 0.55, 1, 0.95, 2));
}

}  // namespace
}  // namespace gfx
