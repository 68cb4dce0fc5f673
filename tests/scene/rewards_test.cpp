// Reward effects: fireworks, coins, shards, pickups and confetti by count and effects level.
#include <gtest/gtest.h>

#include <cmath>

#include "scene_fixture.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::particlesOf;
using qdtest::timeOf;
using testing::flatSite;

// The comparison adds 1 for a match and 0 otherwise.
int count(const Scene& s, std::uint8_t kind) {
  int n = 0;
  for (const Particle& p : s.particles().items) n += p.kind == kind;
  return n;
}

struct Rewards : ::testing::Test {
  game::Site site = flatSite();
  Scene scene{site, game::baseShip()};
  void SetUp() override {
    // The scene was built before this line but reads the site it was given, so gravity set here,
    // or later in a test, takes effect.
    site.body.gravity = 1.62;
    // Birth times are absolute, so the tests expect them as offsets from 10.
    timeOf(scene) = 10;
  }
};

TEST_F(Rewards, FireworksAreNineRocketsThenThreeShowers) {
  // At the starting effects level this makes 648 + 315 = 963 particles, all of which fit in the
  // pool.
  scene.celebrate();
  // Per rocket: the rocket, a flash and 70 sparks; per shower 72 flakes, 32 sparkles, a flash.
  EXPECT_EQ(scene.particles().items.size(), 9u * 72 + 3 * (72 + 32 + 1));
  EXPECT_EQ(count(scene, Particle::Confetti), 3 * 72);
  EXPECT_EQ(count(scene, Particle::Glow), 9 + 3);

  // Rockets are the sparks of 0.6 s life; each reaches its burst point as it dies.
  double lastBurst = 0;
  int rockets = 0;
  for (const Particle& p : scene.particles().items) {
    // Rockets share their kind with the burst sparks, so the life is what tells them apart. The
    // exact comparison works because both sides come from the same constant.
    if (p.kind != Particle::Spark || p.life != 0.6) continue;
    const double T = p.born + 0.6;
    // The flight is a straight line at constant speed, so position plus 0.6 s of velocity is the
    // burst point.
    const core::Vec2 end = p.pos + p.vel * 0.6;
    EXPECT_GE(end.x, -22);
    EXPECT_LT(end.x, 22);
    EXPECT_GE(end.y, 16);
    EXPECT_LT(end.y, 30);
    // A rocket starts at 0.3 of its burst x and fans outwards: one that bursts at x = 20 leaves
    // from x = 6.
    EXPECT_NEAR(p.pos.x, 0.3 * end.x, 1e-9);
    if (rockets == 0) {  // the first one already flies when the call returns
      // Born 0.1 to 0.3 s in the past with 0.6 s to live, it bursts 0.3 to 0.5 s after the call.
      EXPECT_GE(p.born, 10 - 0.3);
      EXPECT_LE(p.born, 10 - 0.1);
    }
    // Overwritten each time, so it ends as the burst time of the last rocket in pool order.
    lastBurst = T;
    ++rockets;
  }
  EXPECT_EQ(rockets, 9);
  EXPECT_GE(lastBurst - 10, 3.9);
  EXPECT_LE(lastBurst - 10, 4.1);
}

TEST_F(Rewards, AFullPoolDropsParticlesButDrawsTheSameNumbers) {
  scene.setEffectLevel(0);
  scene.celebrate();
  // The lowest level caps the pool at 700, while the full show there makes 648 + 171 = 819, so 119
  // particles are dropped.
  EXPECT_EQ(scene.particles().items.size(), 700u);

  Scene roomy{site, game::baseShip()};
  timeOf(roomy) = 10;
  roomy.setEffectLevel(0);
  // Set after the effects level, because choosing a level sets the cap as well.
  particlesOf(roomy).cap = 4000;
  roomy.celebrate();
  EXPECT_EQ(roomy.particles().items.size(), 9u * 72 + 3 * (24 + 32 + 1));
  // Random numbers are drawn for dropped particles too. Otherwise a full pool would change every
  // effect that follows.
  EXPECT_EQ(roomy.rng(), scene.rng());
}

TEST_F(Rewards, CoinsLeaveOneAfterTheOtherTowardsTheirSide) {
  const std::uint32_t before = scene.rng();
  scene.emitCoins({0, 5}, 0, 1);
  scene.emitCoins({0, 5}, -3, 1);
  EXPECT_TRUE(scene.particles().items.empty());
  // A count of zero or less must return before drawing any random number.
  EXPECT_EQ(scene.rng(), before);

  for (double side : {1.0, -1.0, 0.0}) {
    particlesOf(scene).items.clear();
    scene.emitCoins({0, 5}, 4, side);
    ASSERT_EQ(scene.particles().items.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const Particle& c = particlesOf(scene).items[i];
      EXPECT_EQ(c.kind, Particle::Coin);
      // The first coin waits 0.12 s and each further one 0.07 s more, so the fourth is born at
      // 10.33.
      EXPECT_NEAR(c.born, 10 + 0.12 + 0.07 * i, 1e-9);
      if (side == 0)
        EXPECT_NEAR(c.vel.x, 0, 1e-9);
      else
        EXPECT_GT(c.vel.x * side, 0);
      EXPECT_TRUE(c.collide);
    }
  }

  // Below 0.5 m/s² the throw is worked out with 0.5: up 1.8 to 3 m.
  site.body.gravity = 0.1;
  particlesOf(scene).items.clear();
  scene.emitCoins({0, 5}, 20, 0);
  for (const Particle& c : scene.particles().items) {
    // Speed squared over twice the gravity is the height of the throw. With the site's real 0.1 it
    // would come out five times as high.
    const double rise = c.vel.y * c.vel.y / (2 * 0.5);
    EXPECT_GE(rise, 1.8 - 1e-9);
    EXPECT_LT(rise, 3);
    // Takes the time up and back down off the life. A rise of 1.8 needs a speed of about 1.34 and
    // 5.37 s of flight, and the coin then lasts another 1.4 to 2 s.
    const double rest = c.life - 2 * c.vel.y / 0.5;
    EXPECT_GE(rest, 1.4 - 1e-9);
    EXPECT_LT(rest, 2.0);
  }
}

TEST_F(Rewards, ShardsAndPickupsByKindAndEffects) {
  scene.emitCrystalShards({3, 4});
  EXPECT_EQ(count(scene, Particle::Spark), 26);
  EXPECT_EQ(count(scene, Particle::Glow), 1);

  using core::LootKind;
  // A level text may hold any number as the kind: what is none of the three shows as fuel.
  const struct {
    LootKind kind;
    std::uint32_t tint;
  } tints[] = {{LootKind::Shield, 0x5ab8ff},
               {LootKind::SpareShip, 0xffe27a},
               {LootKind::Fuel, 0xffa040},
               {static_cast<LootKind>(7), 0xffa040}};
  for (const auto& t : tints) {
    const int kind = static_cast<int>(t.kind);
    particlesOf(scene).items.clear();
    scene.emitPickup({0, 0}, t.kind);
    // This and the check of the last item rely on the order of emission: the ring goes in first
    // and the motes last, so neither can move without changing the test.
    EXPECT_EQ(scene.particles().items[0].kind, Particle::Ring);
    EXPECT_EQ(scene.particles().items[0].color1, t.tint) << kind;
    EXPECT_EQ(scene.particles().items.back().color0, t.tint) << kind;  // a rising mote
  }
  const int sparks[3] = {14, 24, 36};
  for (int level = 0; level < 3; ++level) {
    scene.setEffectLevel(level);
    particlesOf(scene).items.clear();
    scene.emitPickup({0, 0}, LootKind::Shield);
    EXPECT_EQ(count(scene, Particle::Spark), sparks[level]);
    // Only the sparks follow the effects level; the glows stay at 11.
    EXPECT_EQ(count(scene, Particle::Glow), 11);
  }
}

TEST_F(Rewards, ConfettiFlakesAndSparklesByCountAndEffects) {
  // Columns are the counts 0 to 6. The top level adds 5 flakes per step to 42 and the middle one 3
  // to 26; the lowest has a third of the top level, cut to a whole number: 47 / 3 gives 15.
  const int flakes[3][7] = {
      {14, 15, 17, 19, 20, 22, 24}, {26, 29, 32, 35, 38, 41, 44}, {42, 47, 52, 57, 62, 67, 72}};
  for (int level = 0; level < 3; ++level) {
    scene.setEffectLevel(level);
    for (int n = 0; n <= 10; ++n) {
      // Counts above 6 give no more than 6 does, which is why the loop runs on to 10.
      const int m = std::min(n, 6);
      particlesOf(scene).items.clear();
      scene.emitConfetti({0, 0}, n);
      EXPECT_EQ(count(scene, Particle::Confetti), flakes[level][m]) << level << " " << n;
      // Even a count of 0 throws 14 sparkles, and the effects level does not change them.
      EXPECT_EQ(count(scene, Particle::Spark), 3 * m + 14);
      EXPECT_EQ(count(scene, Particle::Glow), 1);
    }
  }
  // Looks at the pool left by the last pass, the top level with a count of 10.
  for (const Particle& p : scene.particles().items) {
    if (p.kind == Particle::Confetti) {
      EXPECT_LT(p.variant, 8);
    }
  }
}

}  // namespace
}  // namespace gfx
