// The fight's events turned into particles, sparkles and shakes in the scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/combat.h"
#include "scene_fixture.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using game::CombatEvents;
using game::EnemyType;
using qdtest::cameraOf;
using qdtest::outfitOf;
using qdtest::particlesOf;
using qdtest::timeOf;
using testing::flatSite;

// Tests here fill a CombatEvents and hand it with a ship position to scene.onCombat, or call
// emitBlast directly, then read what was added to the particle pool and to the camera's shake.
// Both outlive a call, so a test that measures several cases empties the pool or resets the shake
// in between. combat stays unconnected until a test puts it into the scene's outfit, which keeps
// missile trails out of the event counts. site is declared before scene because the scene is built
// from it.
struct CombatEffects : ::testing::Test {
  game::Site site = flatSite();
  Scene scene{site, game::baseShip()};
  game::Combat combat;
  CombatEvents events;

  // Birth times are compared with this 5, so a particle that waits 0.1 s reads as born at 5.1.
  void SetUp() override { timeOf(scene) = 5; }
  std::vector<Particle>& items() { return particlesOf(scene).items; }
  int count(std::uint8_t kind) const {
    return static_cast<int>(std::count_if(scene.particles().items.begin(),
                                          scene.particles().items.end(),
                                          [kind](const Particle& p) { return p.kind == kind; }));
  }
  // The camera stores a shake's strength per second of its length, so the product gives back the
  // amplitude: 0.9 over 0.8 s is kept as 1.125, and 1.125 * 0.8 is 0.9. This holds only right
  // after a shake that merged with no earlier one.
  double shakeAmplitude() const { return scene.camera().shakeStrength * scene.camera().shakeTime; }
};

// The lambdas capture nothing, so they convert to plain function pointers; the event point
// therefore comes in as an argument.
TEST_F(CombatEffects, ParticlesPerEvent) {
  const core::Vec2 P{4, 3};
  const struct {
    const char* what;
    void (*fill)(CombatEvents&, core::Vec2);
    int particles;
  } cases[] = {
      {"shot",
       [](CombatEvents& e, core::Vec2 p) {
         e.shots.push_back({p, EnemyType::Tank});
       },
       7},
      {"impact", [](CombatEvents& e, core::Vec2 p) { e.impacts.push_back(p); }, 11},
      {"hurt", [](CombatEvents& e, core::Vec2 p) { e.sparks.push_back(p); }, 8},
      {"crate",
       [](CombatEvents& e, core::Vec2 p) {
         e.crateLoot.push_back({p, 0, 2, 5});
       },
       16},
      {"launch", [](CombatEvents& e, core::Vec2 p) { e.missileLaunches.push_back(p); }, 1},
      {"three jammers", [](CombatEvents& e, core::Vec2) { e.jammersUsed = 3; }, 1},
      {"one jammer", [](CombatEvents& e, core::Vec2) { e.jammersUsed = 1; }, 1},
      // 18 fire, 24 sparks, 8 shards, 14 smoke, a flash and a ring
      {"drone down",
       [](CombatEvents& e, core::Vec2 p) {
         e.downs.push_back({p, EnemyType::Drone, 200, 30});
       },
       66},
      {"tank down",
       [](CombatEvents& e, core::Vec2 p) {
         // A tank's blast has the counts of factor 1.3, cut down to whole numbers: 18 fire becomes
         // 23.4 and so 23, 24 sparks become 31. The missile blast below uses 0.7 in the same way,
         // and 12.6 gives 12.
         e.downs.push_back({p, EnemyType::Tank, 100, 45});
       },
       2 + 23 + 31 + 10 + 18},
      {"missile blast", [](CombatEvents& e, core::Vec2 p) { e.missileBlasts.push_back(p); },
       2 + 12 + 16 + 5 + 9},
      {"beams, pickups and downed missiles show nothing here",
       [](CombatEvents& e, core::Vec2 p) {
         e.beams.push_back({p, p, true});
         e.pickups.push_back({p, 0, core::LootKind::Shield});
         e.interceptions.push_back(p);
         e.charging.push_back(p);
         e.gunRounds = 4;
       },
       0},
  };
  for (const auto& c : cases) {
    // The fillers append, so old events would be counted again. clear() has to reset the plain
    // counters too: a jammersUsed left at 1 would add a ring to the drone's 66.
    events.clear();
    items().clear();
    c.fill(events, P);
    scene.onCombat(events, {0, 10});
    EXPECT_EQ(items().size(), std::size_t(c.particles)) << c.what;
  }
  // A frame with two shots and two impacts adds both of each.
  events.clear();
  items().clear();
  events.shots = {{P, EnemyType::Cannon}, {P, EnemyType::Flak}};
  events.impacts = {P, P};
  scene.onCombat(events, {});
  // 36 in all; handling only the first entry of each list would give 18.
  EXPECT_EQ(items().size(), 2u * (7 + 11));
}

// The pool's order follows onCombat, not the order of the pushes: the shot is pushed last, yet its
// 7 particles come first, then 11 for the impact, 8 for the hurt and 16 for the crate. The index
// ranges below rest on that order.
TEST_F(CombatEffects, SparksAndShardsStartAtTheEventPoint) {
  const core::Vec2 impact{12, -3};
  const core::Vec2 hurt{-7, 8};
  const core::Vec2 crate{30, 2};
  events.impacts.push_back(impact);
  events.sparks.push_back(hurt);
  events.crateLoot.push_back({crate, 1, 0, 40});
  events.shots.push_back({{5, 5}, EnemyType::Soldier});
  scene.onCombat(events, {0, 0});
  ASSERT_EQ(items().size(), 7u + 11u + 8u + 16u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(items()[i].pos, (core::Vec2{5, 5}));
  for (int i = 7; i < 18; ++i) EXPECT_EQ(items()[i].pos, impact) << i;
  for (int i = 18; i < 26; ++i) EXPECT_EQ(items()[i].pos, hurt) << i;
  for (int i = 26; i < 42; ++i) {
    const Particle& p = items()[i];
    EXPECT_EQ(p.pos, crate) << i;
    EXPECT_GE(p.born, 5);
    // The sparkle is spread over less than 0.2 s after the scene's time of 5.
    EXPECT_LT(p.born, 5.2);
    EXPECT_GE(p.vel.y, 2);  // thrown upwards
  }
  // Impact sparks fly out at 3 to 9 m/s, hurt sparks at 2 to 7.
  for (int i = 7; i < 17; ++i) {
    const double v = core::length(items()[i].vel);
    EXPECT_GE(v, 3 - 1e-9);
    EXPECT_LT(v, 9);
  }
  // The impact's eleventh particle is dust, which is why the speed check above stops before index
  // 17.
  EXPECT_EQ(items()[17].kind, Particle::Dust);
}

TEST_F(CombatEffects, CrateSparkleIsGoldForCreditsAndBlueOtherwise) {
  for (int kind : {0, 1, 4}) {
    items().clear();
    events.clear();
    events.crateLoot.push_back({{0, 0}, 0, kind, 10});
    scene.onCombat(events, {});
    ASSERT_FALSE(items().empty());
    const Particle& p = items()[0];
    // Gold uses two different colours, while the blue is the same in both fields.
    EXPECT_EQ(p.color0, kind == 0 ? 0xfff4c0u : 0x8ac8ffu) << kind;
    EXPECT_EQ(p.color1, kind == 0 ? 0xffc020u : 0x8ac8ffu) << kind;
  }
}

// Damage below 8 is raised to 8 before the shake is worked out, so a graze or a hit of 0 is still
// felt.
TEST_F(CombatEffects, WeakHitsShakeLikeDamageEight) {
  auto shakeOf = [&](double damage) {
    // With time left on it, an earlier stronger shake would win the merge and hide a weaker one;
    // at 0 the next shake takes only its own strength.
    cameraOf(scene).shakeTime = 0;
    events.clear();
    events.hits.push_back({{1, 1}, damage});
    scene.onCombat(events, {0, 0});
    return shakeAmplitude();
  };
  const double eight = shakeOf(8);
  EXPECT_DOUBLE_EQ(shakeOf(3), eight);
  EXPECT_DOUBLE_EQ(shakeOf(0), eight);
  EXPECT_GT(shakeOf(20), eight);
  // 0.15 + 0.12 gives an amplitude of 0.27.
  EXPECT_DOUBLE_EQ(shakeOf(20), 0.15 + 0.006 * 20);
}

TEST_F(CombatEffects, BlastScalesWithItsFactor) {
  const struct {
    double s;
    int fire, sparks, shards, smoke;
  } cases[] = {{1, 18, 24, 8, 14}, {1.3, 23, 31, 10, 18}, {0.7, 12, 16, 5, 9}};
  for (const auto& c : cases) {
    items().clear();
    // Without this the 1.3 blast, at 0.455 / 0.4 = 1.1375 per second, would mask the 0.7 blast
    // that follows at 0.6125.
    cameraOf(scene).shakeTime = 0;
    scene.emitBlast({2, 2}, c.s);
    EXPECT_EQ(count(Particle::Glow), 1) << c.s;
    EXPECT_EQ(count(Particle::Ring), 1) << c.s;
    EXPECT_EQ(count(Particle::SoftGlow), c.fire) << c.s;
    EXPECT_EQ(count(Particle::Spark), c.sparks) << c.s;
    EXPECT_EQ(count(Particle::Debris), c.shards) << c.s;
    EXPECT_EQ(count(Particle::Smoke), c.smoke) << c.s;
    EXPECT_NEAR(shakeAmplitude(), 0.35 * c.s, 1e-12) << c.s;
    // The factor changes the amplitude but not the length of the shake.
    EXPECT_DOUBLE_EQ(scene.camera().shakeTime, 0.4);
    // The six wreck shards in turn, and smoke that waits a moment.
    int shard = 0;
    for (const Particle& p : items()) {
      if (p.kind == Particle::Debris) {
        // Eight shards get the variants 0 to 5 and then 0 and 1.
        EXPECT_EQ(p.variant, shard++ % 6);
      }
      if (p.kind == Particle::Smoke) {
        EXPECT_GE(p.born, 5.1);
      }
      // Fire and smoke are left out; the flash, the ring, the sparks and the shards must start
      // exactly at the centre.
      if (p.kind != Particle::SoftGlow && p.kind != Particle::Smoke) {
        EXPECT_EQ(p.pos, (core::Vec2{2, 2}));
      }
    }
  }
}

// The trail comes from combat.ownShots, not from an event, so it needs the outfit's combat, while
// the ship position is stored with or without it.
TEST_F(CombatEffects, OwnMissileLeavesOnePuffAndTheShipPositionIsKept) {
  game::OwnShot missile;
  missile.missile = true;
  missile.pos = {10, 10};
  missile.vel = {30, 0};
  game::OwnShot bullet;
  bullet.pos = {0, 0};
  bullet.vel = {50, 0};
  combat.ownShots = {missile, bullet};

  scene.onCombat(events, {3, 4});  // no events: only the trail, and no combat means none
  EXPECT_TRUE(items().empty());
  EXPECT_EQ(scene.marks().combatShipPos, (core::Vec2{3, 4}));

  outfitOf(scene).combat = &combat;
  scene.onCombat(events, {-1, 2});
  // The bullet leaves nothing, so the one puff is the missile's.
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(items()[0].kind, Particle::Smoke);
  EXPECT_NEAR(items()[0].pos.x, 9.4, 1e-12);  // 0.6 m behind
  EXPECT_NEAR(items()[0].pos.y, 10, 1e-12);
  EXPECT_EQ(scene.marks().combatShipPos, (core::Vec2{-1, 2}));
}

// The ring takes its place from the ship position passed to onCombat, and two jammers in one frame
// still give one ring.
TEST_F(CombatEffects, JammerRingSitsOnTheShip) {
  events.jammersUsed = 2;
  scene.onCombat(events, {7, 8});
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(items()[0].kind, Particle::Ring);
  EXPECT_EQ(items()[0].pos, (core::Vec2{7, 8}));
  EXPECT_DOUBLE_EQ(items()[0].size1, 60);
}

// Random numbers have to be drawn even for particles the pool turns away. Otherwise the number of
// live particles would change the random sequence for everything that comes after.
TEST_F(CombatEffects, FullPoolDrawsTheSameRandomNumbers) {
  events.shots.push_back({{1, 1}, EnemyType::Cannon});
  events.impacts.push_back({2, 2});
  events.sparks.push_back({3, 3});
  events.downs.push_back({{4, 4}, EnemyType::Tank, 100, 45});
  events.crateLoot.push_back({{5, 5}, 0, 0, 40});
  events.missileBlasts.push_back({6, 6});
  events.hits.push_back({{7, 7}, 3});
  game::OwnShot m;
  m.missile = true;
  m.vel = {1, 0};
  combat.ownShots = {m};

  Scene full{site, game::baseShip()};
  // Both scenes need the same combat, or only one of them would go through the missile's trail.
  outfitOf(full).combat = outfitOf(scene).combat = &combat;
  // A cap of 0 makes the pool full from the start.
  particlesOf(full).cap = 0;
  scene.onCombat(events, {});
  full.onCombat(events, {});
  EXPECT_TRUE(full.particles().items.empty());
  // Shows that the other scene did emit, so the equal generators below mean something.
  EXPECT_FALSE(items().empty());
  EXPECT_EQ(full.rng(), scene.rng());
}

}  // namespace
}  // namespace gfx
