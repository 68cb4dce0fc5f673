// Rewards and celebrations in the world: fireworks, coins, crystal shards, the
// burst of a picked-up item and confetti. They only add particles.
#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "game/levels.h"
#include "scene/scene.h"

namespace gfx {

namespace {

using core::kTwoPi;

// Unit vector for an angle in radians, counter-clockwise from +x, so a factor in front of it is
// the speed.
core::Vec2 dir(double a) {
  return {std::cos(a), std::sin(a)};
}

}  // namespace

// Queues the whole show in one call by giving particles birth times ahead of the scene clock, so
// nothing has to be called again later. The fireworks ignore the effect level; the confetti
// follows it.
void Scene::celebrate() {
  static constexpr std::uint32_t cols[6] = {0xffd24a, 0x5cf08e, 0xff6a4a,
                                            0x7ad0ff, 0xff8ae0, 0xffffff};
  const double t = time_;
  for (int i = 0; i < 9; ++i) {
    const std::uint32_t c = cols[i % 6];
    // The jitter of 0.2 s is smaller than the 0.45 s spacing, so bursts keep their order. Each
    // rand01 call advances the scene's one generator, so adding or moving a draw changes all later
    // random effects.
    const double T = t + 0.3 + 0.45 * i + 0.2 * rand01();
    const double x = 44 * rand01() - 22;
    const double h = 16 + 14 * rand01();
    const core::Vec2 B{x, h};

    // Launched 0.6 s before its burst so that it arrives exactly there.
    Particle rocket = particle(T - 0.6, Particle::Spark, 0xfff0c0, c, 1);
    rocket.pos = {0.3 * x, 1};
    // Distance over flight time, for a straight path. A burst at (20, 25) starts from (6, 1) with
    // about (23.3, 40), and 0.6 s later is there. Gravity or drag set here would make it miss.
    rocket.vel = {(x - 0.3 * x) / 0.6, (h - 1) / 0.6};
    rocket.life = 0.6;
    rocket.size0 = rocket.size1 = 0.25;
    particles_.add(rocket);

    Particle flash = particle(T, Particle::Glow, 0xffffff, c, 0.8);
    flash.pos = B;
    flash.life = 0.5;
    flash.size0 = 6;
    flash.size1 = 16;
    particles_.add(flash);

    for (int k = 0; k < 70; ++k) {
      Particle p = particle(T, Particle::Spark, 0xffffff, c, 1);
      const double a = kTwoPi * rand01();
      // Random speeds fill the burst's disc; one shared speed would draw a bare ring.
      p.vel = (6 + 8 * rand01()) * dir(a);
      p.life = 1.2 + rand01();
      p.pos = B;
      p.size0 = p.size1 = 0.22;
      p.drag = 0.8;
      p.gravity = 0.5;
      particles_.add(p);
    }
  }
  // Six is the largest strength emitConfetti tells apart.
  emitConfetti({-7, 1.5}, 6);
  emitConfetti({0, 1.5}, 6);
  emitConfetti({7, 1.5}, 6);
}

// Throws coins one after another from pos, leaning right for a positive side and left for a
// negative one. A count of zero or less adds nothing.
void Scene::emitCoins(core::Vec2 pos, int count, double side) {
  if (count <= 0) return;
  // The floor keeps the division by g below finite on a body with hardly any gravity.
  const double g = std::max(site_->body.gravity, 0.5);
  for (int i = 0; i < count; ++i) {
    // Ten coins leave between 0.12 and 0.75 s from now.
    Particle p = particle(time_ + 0.12 + 0.07 * i, Particle::Coin, 0xffffff, 0xffffff, 1);
    // Leans 0.1 to 0.6 radians from straight up when side is 1 or -1.
    const double a = core::kPi / 2 - (0.1 + 0.5 * rand01()) * side;
    // From v² = 2gh, so a coin thrown straight up would rise 1.8 to 3 units whatever the gravity.
    const double v = std::sqrt(2 * g * (1.8 + 1.2 * rand01()));
    const double ox = 0.3 * rand01() - 0.15;
    const double oy = 0.2 * rand01();
    p.pos = pos + core::Vec2{ox, oy};
    p.vel = v * dir(a);
    // 2v / g is the time up and back to launch height, so a coin gets 1.4 to 2 s beyond that. With
    // g = 2 and a rise of 2, v is 2.83 and the flight takes 2.83 s.
    p.life = 1.4 + 0.6 * rand01() + 2 * v / g;
    p.size0 = p.size1 = 0.58 + 0.14 * rand01();
    p.rot = 360 * rand01();
    const double spin = 500 + 400 * rand01();
    // Turns either way, but never slower than 500, which a plain range around zero would allow.
    p.spin = rand01() < 0.5 ? -spin : spin;
    p.gravity = 1;
    p.collide = 1;
    particles_.add(p);
  }
}

// Shards alternate between two colours and fall under gravity, while the flash shrinks instead of
// growing.
void Scene::emitCrystalShards(core::Vec2 pos) {
  for (int i = 0; i < 26; ++i) {
    Particle p = particle(time_, Particle::Spark, 0xffffff, i % 2 ? 0x8a6aff : 0x5ae0ff, 1);
    const double a = kTwoPi * rand01();
    p.vel = (2 + 6 * rand01()) * dir(a);
    p.life = 0.5 + 0.7 * rand01();
    p.size0 = 0.1 + 0.1 * rand01();
    p.size1 = 0.04;
    p.pos = pos;
    p.gravity = 0.9;
    p.collide = 1;
    particles_.add(p);
  }
  Particle flash = particle(time_, Particle::Glow, 0xd8f4ff, 0x5ae0ff, 1);
  flash.pos = pos;
  flash.life = 0.35;
  flash.size0 = 3.5;
  flash.size1 = 1;
  particles_.add(flash);
}

void Scene::emitPickup(core::Vec2 pos, core::LootKind kind) {
  // Any kind other than these two gets the orange.
  const std::uint32_t k = kind == core::LootKind::Shield      ? 0x5ab8ff
                          : kind == core::LootKind::SpareShip ? 0xffe27a
                                                              : 0xffa040;

  Particle ring = particle(time_, Particle::Ring, 0xffffff, k, 0.8);
  ring.pos = pos;
  ring.life = 0.45;
  ring.size0 = 0.8;
  ring.size1 = 5.5;
  particles_.add(ring);

  Particle flash = particle(time_, Particle::Glow, 0xffffff, k, 0.7);
  flash.pos = pos;
  flash.life = 0.5;
  flash.size0 = 3;
  flash.size1 = 7;
  particles_.add(flash);

  const int sparks = outfit_.effectLevel == 0 ? 14 : outfit_.effectLevel == 1 ? 24 : 36;
  for (int i = 0; i < sparks; ++i) {
    // The 0 is only a placeholder: born is set below, after the draws for direction and speed.
    Particle p = particle(0, Particle::Spark, 0xffffff, k, 1);
    const double a = kTwoPi * rand01();
    p.vel = (3 + 6 * rand01()) * dir(a);
    p.born = time_ + 0.08 * rand01();
    p.life = 0.4 + 0.5 * rand01();
    p.pos = pos;
    p.size0 = 0.2;
    p.size1 = 0.05;
    p.drag = 2;
    particles_.add(p);
  }

  // Slow motes drift upward after the burst, born 0.05 to 0.4 s later, ten at every effect level.
  for (int i = 0; i < 10; ++i) {
    Particle p = particle(0, Particle::Glow, k, 0xffffff, 0.8);
    const double ox = 1.2 * rand01() - 0.6;
    const double oy = 0.6 * rand01() - 0.3;
    p.pos = pos + core::Vec2{ox, oy};
    const double vx = 0.6 * rand01() - 0.3;
    const double vy = 0.8 + rand01();
    p.vel = {vx, vy};
    p.born = time_ + 0.05 + 0.35 * rand01();
    p.life = 0.7 + 0.6 * rand01();
    p.size0 = 0.45;
    p.size1 = 0.1;
    particles_.add(p);
  }
}

void Scene::emitConfetti(core::Vec2 pos, int n) {
  static constexpr std::uint32_t cols[8] = {0xffd24a, 0x5cf08e, 0xff6a4a, 0x7ad0ff,
                                            0xff8ae0, 0xffffff, 0xb07aff, 0xff9a3a};
  const int b = outfit_.effectLevel == 0 ? 14 : outfit_.effectLevel == 1 ? 26 : 42;
  // Caps the growth with n: at high effects 6 or more gives 1.72 * 42, cut to 72 flakes, and at
  // low effects 24.
  const int m = std::min(n, 6);

  const int flakes = static_cast<int>((1 + 0.12 * m) * b);
  for (int i = 0; i < flakes; ++i) {
    Particle p = particle(0, Particle::Confetti, 0, 0xffffff, 1);
    // A fan of 1.05 radians, about 60 degrees, to either side of straight up.
    const double a = core::kPi / 2 + 2.1 * rand01() - 1.05;
    const double ox = 0.6 * rand01() - 0.3;
    const double oy = 0.4 * rand01();
    p.pos = pos + core::Vec2{ox, oy};
    p.vel = (3.5 + 5.5 * rand01()) * dir(a);
    p.born = time_ + 0.12 * rand01();
    p.life = 2.8 + 1.7 * rand01();
    p.size0 = p.size1 = 0.26 + 0.16 * rand01();
    // The draw stays below 1, so the index is 0 to 7; the min keeps it inside the table
    // regardless.
    p.color0 = cols[std::min(static_cast<int>(8 * rand01()), 7)];
    p.rot = 360 * rand01();
    p.spin = 840 * rand01() - 420;
    p.drag = 1.3;
    p.gravity = 0.45;
    p.collide = 1;
    p.variant = static_cast<std::uint8_t>(8 * rand01());
    particles_.add(p);
  }

  for (int i = 0; i < 3 * m + 14; ++i) {
    Particle p = particle(time_, Particle::Spark, 0xffffff, i % 2 ? 0x6aff9a : 0xffd24a, 1);
    const double a = kTwoPi * rand01();
    const double s = 2.5 + 3.5 * rand01();
    p.pos = pos + core::Vec2{0, 0.6};
    // The vertical factor runs from 0.2 to 1.4, so no spark starts downward.
    p.vel = {s * std::cos(a), s * (0.6 * std::sin(a) + 0.8)};  // biased upward
    p.life = 0.5 + 0.5 * rand01();
    p.size0 = 0.18;
    p.size1 = 0.05;
    p.drag = 1;
    p.gravity = 0.4;
    particles_.add(p);
  }

  Particle flash = particle(time_, Particle::Glow, 0xd8ffe4, 0x5cf08e, 0.55);
  flash.pos = pos + core::Vec2{0, 0.8};
  flash.life = 0.45;
  flash.size0 = 2.5;
  flash.size1 = 6;
  particles_.add(flash);
}

}  // namespace gfx
