// The particle pool: birth, expiry, gravity, drag and spin, bounces off rock and the cap.
#include "scene/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/terrain.h"

namespace gfx {
namespace {

// Rock filling x in [-50, 50], y in [-10, 0]: its top surface is y = 0.
core::Terrain slab() {
  core::Terrain t;
  t.polygons.push_back({{{-50, -10}, {50, -10}, {50, 0}, {-50, 0}}, {}, {}});
  t.finish();
  return t;
}

// Fields not set here keep Particle's own defaults, so a test that needs gravity, drag, spin or
// collision sets it on the returned copy.
Particle moving(core::Vec2 pos, core::Vec2 vel, double born = 0, double life = 10) {
  Particle p;
  p.pos = pos;
  p.vel = vel;
  p.born = born;
  p.life = life;
  p.kind = Particle::Spark;
  return p;
}

TEST(Particles, LerpColor) {
  EXPECT_EQ(lerpColor(0x000000, 0xffffff, 0.5), 0x808080u);  // 127.5 + 0.5 truncated
  // A position outside 0 to 1 is held at the nearer end: -1 gives the first colour and 7 the
  // second, unchanged.
  EXPECT_EQ(lerpColor(0x123456, 0xabcdef, -1), 0x123456u);
  EXPECT_EQ(lerpColor(0x123456, 0xabcdef, 7), 0xabcdefu);
  // Red: 106 + 149 * 0.441 = 171.7, rounded to 172 (ac). Green gives 153.8, so 154 (9a), and blue
  // 130.3, so 130 (82).
  EXPECT_EQ(lerpColor(0x6a4a20, 0xffffff, 0.441), 0xac9a82u);
  EXPECT_EQ(lerpColor(0xff0000, 0x0000ff, 0.25), 0xbf0040u);  // channels stay apart
}

TEST(Particles, FutureBirthWaitsUntouched) {
  Particles pool;
  pool.items.push_back(moving({1, 2}, {3, 0}, 0.2));
  // The clock stands at 0.1, before the birth at 0.2: the particle must stay in the pool and not
  // drift, although it already has a speed.
  pool.update(0.1, 0.1, 1.62, nullptr);
  ASSERT_EQ(pool.items.size(), 1u);
  EXPECT_EQ(pool.items[0].pos, (core::Vec2{1, 2}));
  pool.update(0.2, 0.1, 1.62, nullptr);  // born now: age 0 moves
  EXPECT_NEAR(pool.items[0].pos.x, 1.3, 1e-12);
}

TEST(Particles, ExpiredAreSwappedOutAndTheMovedOneIsStepped) {
  Particles pool;
  // age 2 > life 1 for the three dead ones; the live one comes last.
  pool.items = {moving({0, 0}, {}, 0, 1), moving({5, 5}, {1, 0}, 0, 9), moving({0, 0}, {}, 0, 1),
                moving({0, 0}, {}, 0, 1)};
  pool.items[1].pos = {5, 5};
  pool.update(2, 0.5, 0, nullptr);
  ASSERT_EQ(pool.items.size(), 1u);
  // One step of 0.5 s at speed 1 takes x from 5 to 5.5. Missing the survivor after the swap would
  // leave 5, and stepping it again in its new slot would give 6.
  EXPECT_EQ(pool.items[0].pos, (core::Vec2{5.5, 5}));  // stepped exactly once

  Particles edge;  // age equal to life is still alive
  edge.items = {moving({0, 0}, {}, 0, 2)};
  edge.update(2, 0.1, 0, nullptr);
  EXPECT_EQ(edge.items.size(), 1u);
}

TEST(Particles, GravityDragSpin) {
  Particles pool;
  Particle p = moving({0, 50}, {10, 0});
  p.gravity = 0.5;
  p.drag = 2;
  p.spin = 90;
  pool.items = {p};
  pool.update(0.1, 0.1, 4, nullptr);
  const Particle& q = pool.items[0];
  // Drag is an exponential decay over the step: exp(-2 * 0.1).
  const double k = std::exp(-0.2);
  EXPECT_NEAR(q.vel.x, 10 * k, 1e-12);
  // The particle's 0.5 scales the world's 4, so 0.1 s adds -0.2, which the drag then shrinks too.
  EXPECT_NEAR(q.vel.y, -0.2 * k, 1e-12);  // gravity first, then drag
  // The position moves with the speed already slowed in this step, not with the 10 it began with.
  EXPECT_NEAR(q.pos.x, 0.1 * 10 * k, 1e-12);
  EXPECT_NEAR(q.rot, 9, 1e-12);
}

TEST(Particles, ConfettiFlutters) {
  Particles pool;
  Particle p = moving({0, 50}, {0, 0}, 0);
  p.kind = Particle::Confetti;
  p.variant = 2;
  pool.items = {p};
  pool.update(1, 0.1, 0, nullptr);
  // With no starting speed and no gravity, the flutter alone sets vel.x: sin(5.7) * 0.3 is about
  // -0.165, a push to the left.
  EXPECT_NEAR(pool.items[0].vel.x, std::sin(2 + 3.7) * 0.3, 1e-12);
}

TEST(Particles, BouncesOffRock) {
  const core::Terrain rock = slab();
  const struct {
    std::uint8_t kind;
    double vy, bounced;
  } cases[] = {
      {Particle::Smoke, -2, 0.7},
      {Particle::Coin, -2, 1.0},
      {Particle::Coin, -1, 0.5},
      {Particle::Debris, -1, 0},  // 0.35 is below 0.4: comes to rest
  };
  for (const auto& c : cases) {
    Particles pool;
    Particle p = moving({1, 0.01}, {3, c.vy});
    p.kind = c.kind;
    p.collide = 1;
    p.spin = 100;
    pool.items = {p};
    // In 0.02 s both fall speeds cross the surface from y = 0.01: -2 would reach -0.03 and -1
    // would reach -0.01.
    pool.update(0.02, 0.02, 0, &rock);
    const Particle& q = pool.items[0];
    // The step into the rock is not taken: the particle keeps its old place and only its speeds
    // change.
    EXPECT_EQ(q.pos, (core::Vec2{1, 0.01})) << int(c.kind) << " " << c.vy;
    EXPECT_NEAR(q.vel.y, c.bounced, 1e-12) << int(c.kind) << " " << c.vy;
    // Sliding keeps 0.55 of the sideways speed (3 to 1.65) and 0.6 of the spin (100 to 60),
    // whatever the kind.
    EXPECT_NEAR(q.vel.x, 1.65, 1e-12);
    EXPECT_NEAR(q.spin, 60, 1e-12);
  }
}

TEST(Particles, NoCollisionWithoutTerrainOrFlag) {
  const core::Terrain rock = slab();
  Particles pool;
  Particle p = moving({1, 0.01}, {0, -2});
  p.collide = 1;
  Particle ghost = p;
  ghost.collide = 0;
  pool.items = {p};
  pool.update(0.02, 0.02, 0, nullptr);
  // The fall goes on through y = 0: 0.01 - 2 * 0.02 = -0.03. The ghost below has rock but no flag
  // and must end at the same depth.
  EXPECT_NEAR(pool.items[0].pos.y, -0.03, 1e-12);
  pool.items = {ghost};
  pool.update(0.02, 0.02, 0, &rock);
  EXPECT_NEAR(pool.items[0].pos.y, -0.03, 1e-12);
}

TEST(Particles, CapDropsNewOnesAndALoweredCapRemovesNothing) {
  Particles pool;
  pool.cap = 3;
  for (int i = 0; i < 5; ++i) pool.add(moving({double(i), 0}, {}));
  ASSERT_EQ(pool.items.size(), 3u);
  EXPECT_EQ(pool.items[2].pos.x, 2);  // the late ones were dropped, nothing replaced

  pool.cap = 1;
  // No time passes and nobody is past its life, so a smaller pool could only come from the cap.
  pool.update(0, 0, 0, nullptr);
  EXPECT_EQ(pool.items.size(), 3u);
  pool.add(moving({9, 0}, {}));
  EXPECT_EQ(pool.items.size(), 3u);
  pool.items.resize(0);
  pool.add(moving({9, 0}, {}));
  EXPECT_EQ(pool.items.size(), 1u);
}

}  // namespace
}  // namespace gfx
