// The fight's glow pass: beams, charges, the satellite's lights and the gun flash.
#include <cmath>

#include "combat_fixture.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using game::EnemyType;
using qdtest::outfitOf;
using qdtest::siteOf;
using qdtest::timeOf;
using testing::CombatDraw;

using CombatGlow = CombatDraw;

// The glow tests set fields of the fixture's combat and gear, which the scene reads through
// pointers, then call drawCombatGlow and either count its draw calls or read single pixels.
// Counting starts afresh in calls(), but the canvas keeps its content, so tests that compare
// pixels of several states clear it between them. Here the same state is drawn with and without
// the pointer to combat; the first count must be above 0, or the second would prove nothing.
TEST_F(CombatGlow, NothingWithoutCombat) {
  combat.enemies.push_back(enemy(EnemyType::Tank, {0, 0}));
  combat.beamTime = 0.1;
  combat.beamTo = {5, 0};
  combat.minerOut = true;
  gear.gun = 1;
  combat.gunFlash = 0.05;
  EXPECT_GT(calls([&] { scene.drawCombatGlow(); }), 0);
  outfitOf(scene).combat = nullptr;
  EXPECT_EQ(calls([&] { scene.drawCombatGlow(); }), 0);
}

TEST_F(CombatGlow, DrawsPerItemAndState) {
  const struct {
    const char* what;
    void (*set)(game::Combat&, game::Gear&);
    int draws;
  } cases[] = {
      {"enemy lamp",
       [](game::Combat& c, game::Gear&) { c.enemies = {enemy(EnemyType::Cannon, {})}; }, 1},
      {"dead enemy",
       [](game::Combat& c, game::Gear&) {
         c.enemies = {enemy(EnemyType::Cannon, {})};
         c.enemies[0].alive = false;
       },
       0},
      {"charging, hit and jammed",
       [](game::Combat& c, game::Gear&) {
         // 7 draws: one for the lamp, as in the first case, and six for the charge, the hit and
         // the jam together.
         c.enemies = {enemy(EnemyType::Flak, {})};
         c.enemies[0].charge = 0.2;
         c.enemies[0].hitFlash = 0.1;
         c.enemies[0].delay = 1;
       },
       1 + 2 + 1 + 3},
      {"closed crate", [](game::Combat& c, game::Gear&) { c.crates.resize(1); }, 1},
      {"opened crate",
       [](game::Combat& c, game::Gear&) {
         c.crates.resize(1);
         c.crates[0].opened = true;
       },
       0},
      {"loot", [](game::Combat& c, game::Gear&) { c.loot.resize(1); }, 5},
      {"taken loot",
       [](game::Combat& c, game::Gear&) {
         c.loot.resize(1);
         c.loot[0].taken = true;
       },
       0},
      {"shell",
       [](game::Combat& c, game::Gear&) {
         // A moving shell takes 8 draws, and so does the default projectile at rest further down,
         // which has no direction of flight.
         c.projectiles = {{{}, {5, 5}, true}};
       },
       8},
      {"rocket",
       [](game::Combat& c, game::Gear&) {
         c.projectiles = {{{}, {5, 5}, false, true}};
       },
       3},
      {"shot at rest", [](game::Combat& c, game::Gear&) { c.projectiles = {{}}; }, 8},
      {"own missile",
       [](game::Combat& c, game::Gear&) {
         c.ownShots = {{{}, {0, 9}, true}};
       },
       3},
      {"own bullet",
       [](game::Combat& c, game::Gear&) {
         c.ownShots = {{{}, {0, 9}}};
       },
       2},
      {"gun flash",
       [](game::Combat& c, game::Gear& g) {
         // The flash needs both a gun and time left in gunFlash; the two cases after this one set
         // only one of them and draw nothing.
         g.gun = 1;
         c.gunFlash = 0.01;
       },
       2},
      {"flash without a gun", [](game::Combat& c, game::Gear&) { c.gunFlash = 0.01; }, 0},
      {"gun without a flash", [](game::Combat&, game::Gear& g) { g.gun = 2; }, 0},
      {"beam",
       [](game::Combat& c, game::Gear&) {
         c.beamTime = 0.01;
         // Just long enough: a beam of 0.11 m is drawn, while one of exactly 0.1 m in the next
         // case is not, however much time it has left.
         c.beamTo = {0.11, 0};
       },
       6},
      {"beam of 0.1 m",
       [](game::Combat& c, game::Gear&) {
         c.beamTime = 0.14;
         c.beamTo = {0, 0.1};
       },
       0},
      {"faded beam",
       [](game::Combat& c, game::Gear&) {
         // The length would do, but beamTime is left at its default.
         c.beamTo = {5, 0};
       },
       0},
      {"satellite", [](game::Combat& c, game::Gear&) { c.minerOut = true; }, 4},
      {"mining a stale target",
       [](game::Combat& c, game::Gear&) {
         c.minerOut = true;
         // An index past the end of the decorations must leave the satellite's own 4 draws and add
         // no beam.
         c.minerTarget = 3;  // the test site has no decorations
         c.minerProgress = 0.5;
       },
       4},
  };
  for (const auto& c : cases) {
    // Assigning a fresh value resets every field but keeps the object's address, so the pointers
    // in the scene's outfit stay valid.
    combat = game::Combat{};
    gear = game::Gear{};
    c.set(combat, gear);
    EXPECT_EQ(calls([&] { scene.drawCombatGlow(); }), c.draws) << c.what;
  }
}

TEST_F(CombatGlow, MiningBeamReachesTheCrystalTip) {
  core::LevelDeco crystal;
  crystal.pos = {6, -2};
  // At 90 degrees the crystal points straight up, so its tip lies at y = -2 + 1.4 = -0.6.
  crystal.angle = 90;
  crystal.size = 2;  // tip 1.4 m above its foot
  game::Site withCrystal = testing::flatSite({crystal});
  siteOf(scene) = &withCrystal;
  combat.minerOut = true;
  combat.minerPos = {0, 3};
  combat.minerTarget = 0;
  combat.minerProgress = 0;
  EXPECT_EQ(calls([&] { scene.drawCombatGlow(); }), 4);  // no progress, no beam
  combat.minerProgress = 1;
  // The beam adds 3 draws to the satellite's 4.
  EXPECT_EQ(calls([&] { scene.drawCombatGlow(); }), 7);
  const qdtest::Rgba tip = at({6, -0.6});
  EXPECT_GT(tip.g, 230);  // 9affd0 at full strength
  EXPECT_GT(tip.r, 120);
  EXPECT_LT(at({6, -3.2}).g, 10);  // size 4: nothing 2.6 m below the tip
  // withCrystal dies at the end of this body, before the fixture and its scene, so the scene must
  // not keep pointing at it.
  siteOf(scene) = &site;
}

// The two charges lie on either side of the switch, and 0.7 itself already counts as pale.
TEST_F(CombatGlow, ChargeTurnsPaleAtSevenTenths) {
  // A drone's muzzle is one metre along its aim; its lamp lies well away from it.
  combat.enemies = {enemy(EnemyType::Drone, {0, 0})};
  const core::Vec2 muzzle{1, 0};
  combat.enemies[0].charge = 0.69;
  scene.drawCombatGlow();
  const qdtest::Rgba red = at(muzzle);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 100);

  // The red glow of the first draw would otherwise add to the second reading.
  canvas.clear(0, 0, 0);
  combat.enemies[0].charge = 0.7;
  scene.drawCombatGlow();
  const qdtest::Rgba pale = at(muzzle);
  EXPECT_GT(pale.r, 240);
  EXPECT_GT(pale.g, 170);
  EXPECT_GT(pale.b, 140);
}

// Brightness is proportional to the time left: 0.14 is the full beam, and 0.07 must give half of
// each channel.
TEST_F(CombatGlow, BeamFadesWithItsTime) {
  combat.beamFrom = {-8, 0};
  combat.beamTo = {8, 0};
  // Beside the axis of the middle no layer saturates and no end glow reaches (nearer the axis
  // the blue tops out).
  auto probe = [&](double beamTime) {
    canvas.clear(0, 0, 0);
    combat.beamTime = beamTime;
    scene.drawCombatGlow();
    return at({0, 0.2});
  };
  const qdtest::Rgba full = probe(0.14);
  const qdtest::Rgba half = probe(0.07);
  EXPECT_GT(full.b, 60);
  // A channel that had topped out would not halve, so the reading must stay clear of 255; the
  // lower bound keeps it well above the tolerance of 2.
  EXPECT_LT(full.b, 250);
  EXPECT_NEAR(half.r, full.r / 2.0, 2);
  EXPECT_NEAR(half.g, full.g / 2.0, 2);
  EXPECT_NEAR(half.b, full.b / 2.0, 2);
  EXPECT_GT(full.b, full.g);  // blue-white, not a warm colour
}

TEST_F(CombatGlow, SatelliteLightsAndStrobeByTime) {
  combat.minerOut = true;
  combat.minerPos = {0, 0};
  // Returns where the satellite is at time t. It bobs by up to 0.12 m, a little over 2 pixels, and
  // the probes must move with it to stay on its small lights: at t = 0.5 it is about 0.11 m up.
  auto satAt = [&](double t) {
    canvas.clear(0, 0, 0);
    timeOf(scene) = t;
    scene.drawCombatGlow();
    return core::Vec2{0, 0.12 * std::sin(2.3 * t)};
  };
  // The lights and the strobe are not on together in any of these cases, and at 0.5 both are dark.
  // 1.66 lies 1.1 s after 0.56, and the strobe shows at both.
  const struct {
    double t;
    bool lights, strobe;
  } cases[] = {{0, true, false},    {0.1, true, false},  {0.5, false, false},
               {0.56, false, true}, {1.15, true, false}, {1.66, false, true}};
  for (const auto& c : cases) {
    const core::Vec2 s = satAt(c.t);
    const qdtest::Rgba red = at(s + core::Vec2{-0.48, 0});
    const qdtest::Rgba green = at(s + core::Vec2{0.48, 0});
    const qdtest::Rgba strobe = at(s + core::Vec2{0.24, 0.68});
    if (c.lights) {
      EXPECT_GT(red.r, 200) << c.t;
      EXPECT_GT(green.g, 200) << c.t;
    } else {
      EXPECT_LT(red.r, 130) << c.t;
      EXPECT_LT(green.g, 130) << c.t;
    }
    if (c.strobe) {
      EXPECT_GT(strobe.b, 200) << c.t;
    } else {
      EXPECT_LT(strobe.b, 100) << c.t;
    }
  }
}

// drawCombatGlow takes no ship position; it uses the one stored by the last onCombat, so that call
// has to come first, even with no events.
TEST_F(CombatGlow, GunFlashSitsAtTheGunOfTheLastShipPosition) {
  gear.gun = 1;
  combat.gunFlash = 0.03;
  combat.gunAim = {0, -1};
  game::CombatEvents none;
  scene.onCombat(none, {5, 4});
  scene.drawCombatGlow();
  // For a ship at (5, 4) aiming straight down, the probe lies at (3.95, 2.57).
  const qdtest::Rgba flash = at({5 - 1.05, 4 - 0.48 - 0.95});
  EXPECT_GT(flash.r, 240);
  EXPECT_GT(flash.g, 200);
  // The fixture reset the scene with the ship at the origin; a flash placed by that old position
  // would light up around there.
  EXPECT_LT(at({0, 0}).r, 10);
}

}  // namespace
}  // namespace gfx
