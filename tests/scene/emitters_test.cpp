// Particle emitters: touchdown dust, hits, explosions, exhaust, side jets, wear smoke and drips.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene_fixture.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::cameraOf;
using qdtest::carriesOf;
using qdtest::particlesOf;
using qdtest::timeOf;
using testing::flatSite;
using testing::hovering;

// Each test starts with a fresh scene over flat ground. items() hands out the live particle list
// so that a test can clear it between cases, while count() reads through the scene's const
// accessor.
struct Emitters : ::testing::Test {
  // Members are built in the order they are declared, and the scene takes the site in its
  // constructor, so the site has to come first.
  game::Site site = flatSite();
  Scene scene{site, game::baseShip()};
  std::vector<Particle>& items() { return particlesOf(scene).items; }
  int count(std::uint8_t kind) const {
    return static_cast<int>(std::count_if(scene.particles().items.begin(),
                                          scene.particles().items.end(),
                                          [kind](const Particle& p) { return p.kind == kind; }));
  }
};

TEST_F(Emitters, TouchdownDustGrowsWithSpeed) {
  const struct {
    double speed;
    // The counts fit 22 + 16 * speed and 3 + 4 * speed, cut down to whole numbers: 0.99 gives
    // 37.84 and 6.96, so 37 and 6. Rounding would give 38 and 7.
    int puffs, chips;  // per foot
  } cases[] = {{0, 22, 3}, {2, 54, 11}, {0.99, 37, 6}};
  for (const auto& c : cases) {
    items().clear();
    timeOf(scene) = 5;
    scene.emitTouchdownDust({10, 1.7}, c.speed);
    ASSERT_EQ(items().size(), std::size_t(2 * (c.puffs + c.chips))) << c.speed;
    // Left puffs, left chips, right puffs, right chips.
    const int perFoot = c.puffs + c.chips;
    for (int foot = 0; foot < 2; ++foot) {
      const double fx = 10 + testing::feetOf(foot).x;
      for (int k = 0; k < perFoot; ++k) {
        // The index relies on the order of emission and on the list having been cleared. At speed
        // 0 a foot has 25 particles, so the right foot starts at 25 and its chips at 47.
        const Particle& p = items()[foot * perFoot + k];
        EXPECT_NEAR(p.pos.x, fx, 0.4 + 1e-9);
        if (k < c.puffs) {
          EXPECT_EQ(p.kind, Particle::Dust);
          EXPECT_GE(p.born, 5.0);
          EXPECT_LT(p.born, 5.08);
        } else {
          EXPECT_EQ(p.kind, Particle::Debris);
          EXPECT_EQ(p.variant, 6 + (k - c.puffs) % 2);
          EXPECT_EQ(p.vel.x > 0, foot == 1);  // chips fly outwards
          EXPECT_TRUE(p.collide);
        }
      }
    }
  }
}

TEST_F(Emitters, HitShakesAndThrowsSparksAndDust) {
  timeOf(scene) = 2;
  scene.emitHit({3, 4}, {3, 4}, 10);  // at the ship position: thrown downwards
  EXPECT_EQ(count(Particle::Spark), 26);
  EXPECT_EQ(count(Particle::Dust), 6);
  EXPECT_NEAR(scene.camera().shakeTime, 0.35, 1e-12);
  // The strength is checked as a product with the duration: 0.21 over 0.35 s means a strength of
  // 0.6.
  EXPECT_NEAR(scene.camera().shakeStrength * 0.35, 0.21, 1e-12);
  EXPECT_EQ(scene.marks().shieldHitTime, 2);
  EXPECT_EQ(scene.marks().hitPoint, (core::Vec2{3, 4}));
  for (const Particle& p : items())
    if (p.kind == Particle::Dust) {
      // The bound is 0.5 and not 0, as dust thrown downwards may still have a little upward speed.
      EXPECT_LE(p.vel.y, 0.5);
    }

  items().clear();
  scene.emitHit({3, 6}, {3, 4}, 0);  // above the ship: thrown upwards
  // The last argument of emitHit sets how much is thrown: 24 particles at 0 against 32 at 10.
  EXPECT_EQ(items().size(), 24u);
  for (const Particle& p : items())
    if (p.kind == Particle::Dust) {
      EXPECT_GE(p.vel.y, 0.5);
    }
}

TEST_F(Emitters, ExplosionMakes240AndShakes) {
  timeOf(scene) = 7;
  scene.explode(hovering({0, 20}, {10, 0}), {0, 20});
  EXPECT_EQ(items().size(), 240u);
  EXPECT_EQ(scene.marks().explodeTime, 7);
  EXPECT_NEAR(scene.camera().shakeTime, 0.8, 1e-12);
  EXPECT_NEAR(scene.camera().shakeStrength, 0.9 / 0.8, 1e-12);
  EXPECT_EQ(count(Particle::Debris), 24);
  EXPECT_EQ(count(Particle::Ring), 1);
  for (const Particle& p : items())
    if (p.kind == Particle::Debris) {
      EXPECT_GE(p.vel.y, 0.0);  // up or sideways, never down
    }
}

TEST_F(Emitters, FullPoolAdvancesTheGeneratorAlike) {
  Scene full{site, game::baseShip()};
  // With no room at all, every particle is dropped. The random draws must still happen, or the two
  // scenes' generators would drift apart depending on how full the pool is.
  particlesOf(full).cap = 0;
  const core::ShipState ship = hovering({0, 5}, {3, -2});
  for (Scene* s : {&scene, &full}) {
    core::ShipState firing = ship;
    firing.thrusterOn = {true, true, false, true};
    s->explode(ship, {0, 5});
    s->emitTouchdownDust({0, 1.7}, 1.3);
    s->emitHit({1, 5}, {0, 5}, 12);
    s->emitExhaust(firing, {0, 5}, 0.1);
  }
  EXPECT_TRUE(full.particles().items.empty());
  // Makes sure that the other scene really stored particles, so that equal generators mean
  // something.
  EXPECT_FALSE(scene.particles().items.empty());
  EXPECT_EQ(full.rng(), scene.rng());
}

TEST_F(Emitters, ExhaustRateCarriesAcrossFrames) {
  core::ShipState ship = hovering({0, 100});  // far above the ground: no dust
  ship.thrusterOn[0] = true;
  // 110/60 per frame: one or two sparks each frame, the rest carried on.
  int total = 0;
  // 110 / 60 is about 1.83: the first frame makes 1 and carries 0.83, the second has 2.67, makes 2
  // and carries 0.67. Without the carry each frame would make 1, and the total would be 60.
  for (int f = 0; f < 60; ++f) {
    const int before = count(Particle::Spark);
    scene.emitExhaust(ship, {0, 100}, 1.0 / 60);
    const int made = count(Particle::Spark) - before;
    EXPECT_TRUE(made == 1 || made == 2) << made;
    total += made;
  }
  // One spark of slack, because the summed fractions may end just short of a whole number.
  EXPECT_NEAR(total, 110, 1);
  EXPECT_EQ(count(Particle::Dust), 0);
  for (const Particle& p : items()) {
    if (p.kind != Particle::Spark) continue;
    EXPECT_EQ(p.size0, 0.16);
    EXPECT_LT(p.vel.y, 0);  // blown down out of the main nozzle
  }
}

TEST_F(Emitters, GroundDustFadesWithHeight) {
  // The main nozzle sits 1 below the ship; ground at y = 0.
  core::ShipState ship = hovering({0, 9});  // nozzle 8 above the ground: f = 0.5
  ship.thrusterOn[0] = true;
  // A single step of one second, so the counts read directly as rates per second.
  scene.emitExhaust(ship, {0, 9}, 1.0);
  // With f = 1 - 8 / 16, the 45 puffs and the alpha of 0.275 are half of 90 and 0.55.
  EXPECT_EQ(count(Particle::Dust), 45);
  for (const Particle& p : items())
    if (p.kind == Particle::Dust) {
      EXPECT_NEAR(p.alpha, 0.275, 1e-12);
    }

  items().clear();
  // A carry other than zero shows both a reset and an addition in the call below.
  carriesOf(scene).dustAccum = 0.5;
  // The height follows the position passed in, not the one the ship was made with: 17 less 1 for
  // the nozzle is exactly 16.
  scene.emitExhaust(ship, {0, 17}, 1.0);  // exactly 16 below: nothing, carry kept
  EXPECT_EQ(count(Particle::Dust), 0);
  EXPECT_EQ(scene.carries().dustAccum, 0.5);
}

TEST_F(Emitters, SideJetsBlowSideways) {
  core::ShipState ship = hovering({0, 100});
  ship.thrusterOn = {false, true, false, false};  // pushes left: exhaust leaves to the right
  scene.emitExhaust(ship, {0, 100}, 1.0);
  // The product is 49.5, of which only the whole sparks are made.
  EXPECT_EQ(count(Particle::Spark), 49);  // 110 * 0.45
  for (const Particle& p : items())
    if (p.kind == Particle::Spark) {
      EXPECT_GT(p.vel.x, 0);
    }
}

TEST_F(Emitters, WearSmokeBelowFortyPercent) {
  const struct {
    double shield;
    int puffs;  // over one second
  } cases[] = {{40, 0}, {10, 12}, {0, 16}, {25, 6}};
  for (const auto& c : cases) {
    items().clear();
    // Clears the fraction left by the previous case, which could otherwise add a puff to this one.
    carriesOf(scene).wearAccum = 0;
    core::ShipState ship = hovering({0, 30});
    ship.shield = c.shield;  // of 100
    scene.emitWear(ship, {0, 30}, 1.0);
    EXPECT_EQ(count(Particle::Smoke), c.puffs) << c.shield;
    // Sparks are ruled out only for the cases 40 and 25. At 10 and 0 they may appear by chance, so
    // nothing is claimed there.
    if (c.shield >= 20) {
      EXPECT_EQ(count(Particle::Spark), 0) << c.shield;
    }
  }
  // With an empty shield about every second puff throws a spark.
  items().clear();
  core::ShipState wreck = hovering({0, 30});
  wreck.shield = 0;
  for (int i = 0; i < 20; ++i) scene.emitWear(wreck, {0, 30}, 1.0);
  // 20 seconds at 16 puffs make 320, and half of them is 160. The wide margin allows for chance.
  EXPECT_NEAR(count(Particle::Spark), 160, 40);
}

TEST(EmittersDrips, OnlyInViewAndOnTime) {
  core::LevelDeco near{static_cast<int>(core::DecoKind::Drip), {5, 8}, 0, 1};
  core::LevelDeco far{static_cast<int>(core::DecoKind::Drip), {500, 8}, 0, 1};
  core::LevelDeco crystal{static_cast<int>(core::DecoKind::Crystal), {6, 8}, 90, 1};
  game::Site site = flatSite({near, far, crystal});
  Scene scene{site, game::baseShip()};
  cameraOf(scene).viewW = 1280;
  cameraOf(scene).viewH = 720;
  cameraOf(scene).follow({0, 10}, {}, 0, true, -1);
  // Every decoration has a timer slot, the crystal too, so timers and decorations share their
  // index.
  ASSERT_EQ(scene.carries().dripNext.size(), 3u);

  timeOf(scene) = 4;
  scene.emitDrips(0.016);
  ASSERT_EQ(scene.particles().items.size(), 1u);
  const Particle& drop = particlesOf(scene).items[0];
  EXPECT_EQ(drop.pos, (core::Vec2{5, 7.9}));
  EXPECT_EQ(drop.kind, Particle::Spark);
  EXPECT_TRUE(drop.collide);
  // The next drop falls 1.2 to 3.6 s after this one, counted from time 4.
  EXPECT_GE(scene.carries().dripNext[0], 5.2);
  EXPECT_LE(scene.carries().dripNext[0], 7.6);
  EXPECT_EQ(scene.carries().dripNext[1], 0);  // out of view: its timer stands
  EXPECT_EQ(scene.carries().dripNext[2], 0);

  const std::uint32_t rng = scene.rng();
  // Earlier than 5.2, so the drip can't be due whatever delay it got.
  timeOf(scene) = 5;
  scene.emitDrips(0.016);  // not due yet
  EXPECT_EQ(scene.particles().items.size(), 1u);
  EXPECT_EQ(scene.rng(), rng);  // drips never draw from the generator

  particlesOf(scene).cap = 1;  // full: the timer still moves on
  // Later than 7.6, so the drip is surely due, and only the full pool keeps the drop from
  // appearing.
  timeOf(scene) = 8;
  scene.emitDrips(0.016);
  EXPECT_EQ(scene.particles().items.size(), 1u);
  EXPECT_GT(scene.carries().dripNext[0], 8);
}

}  // namespace
}  // namespace gfx
