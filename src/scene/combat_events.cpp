// What one frame of fighting looks like: muzzle flashes, impacts, hurt sparks, explosions,
// crate sparkles, missile smoke and flashes, crystal shards and the jammer ring.
#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "game/combat.h"
#include "scene/scene.h"

namespace gfx {

namespace {

using core::kTwoPi;

// Angle in radians, counterclockwise from +x. The result has length 1, so multiplying it by a
// speed or a radius gives a vector of exactly that length.
core::Vec2 dirOf(double a) {
  return {std::cos(a), std::sin(a)};
}

}  // namespace

// Expects one call per frame: the missile trails below come from the shots in flight, not from an
// event, so a second call would double them. Random values go into named locals one statement at a
// time, because C++ does not fix the order in which function arguments are evaluated.
void Scene::onCombat(const game::CombatEvents& events, core::Vec2 shipPos) {
  // Every random value is drawn before the pool decides to keep the particle, so a
  // full pool leaves the later sequence unchanged.
  for (const game::CombatEvents::Shot& shot : events.shots) {
    particles_.add(
        particle(time_, Particle::Glow, 0xffffff, 0xff6a30, 1, shot.pos, 0.18, 2.6, 0.8));
    for (int k = 0; k < 6; ++k) {
      const double r1 = rand01();
      const double r2 = rand01();
      const double r3 = rand01();
      Particle p = particle(time_, Particle::Smoke, 0x3a3634, 0x5a5654, 0.5, shot.pos,
                            0.6 + 0.6 * r3, 0.5, 1.8);
      // With draws from 0 to 1 this gives -1 to 1 sideways and 0 to 1.5 upward, so no puff starts
      // out sinking.
      p.vel = {2 * r1 - 1, 1.5 * r2};
      p.drag = 1.5;
      particles_.add(p);
    }
  }

  for (core::Vec2 at : events.impacts) {
    for (int k = 0; k < 10; ++k) {
      const double a = kTwoPi * rand01();
      const double speed = 3 + 6 * rand01();
      const double r3 = rand01();
      Particle p =
          particle(time_, Particle::Spark, 0xffe0b0, 0xff5020, 1, at, 0.2 + 0.3 * r3, 0.14, 0.04);
      p.vel = speed * dirOf(a);
      p.gravity = 0.5;
      particles_.add(p);
    }
    particles_.add(particle(time_, Particle::Dust, 0x8a8278, 0x6a645c, 0.6, at, 0.9, 0.8, 2.6));
  }

  // A grazing hit still has to be felt.
  for (const game::CombatEvents::Hit& hit : events.hits)
    emitHit(hit.pos, shipPos, std::max(hit.damage, 8.0));

  for (core::Vec2 at : events.sparks) {
    for (int k = 0; k < 8; ++k) {
      const double a = kTwoPi * rand01();
      const double speed = 2 + 5 * rand01();
      const double r3 = rand01();
      Particle p =
          particle(time_, Particle::Spark, 0xd8ffff, 0x3ae0ff, 1, at, 0.15 + 0.25 * r3, 0.12, 0.03);
      // Unlike the impact sparks above, these get no gravity.
      p.vel = speed * dirOf(a);
      particles_.add(p);
    }
  }

  // A tank's 1.3 also raises the particle counts in emitBlast: 23 fire puffs instead of 18, and 10
  // shards instead of 8.
  for (const game::CombatEvents::Down& down : events.downs)
    emitBlast(down.pos, down.type == game::EnemyType::Tank ? 1.3 : 1);

  for (const game::CombatEvents::Loot& loot : events.crateLoot) {
    const bool credits = loot.kind == 0;
    for (int k = 0; k < 16; ++k) {
      const double r1 = rand01();
      const double r2 = rand01();
      const double r3 = rand01();
      const double r4 = rand01();
      // Start times are spread over 0.2 s, so the sparkles do not all appear in one frame.
      Particle p = particle(time_ + 0.2 * r3, Particle::Spark, credits ? 0xfff4c0 : 0x8ac8ff,
                            credits ? 0xffc020 : 0x8ac8ff, 1, loot.pos, 0.5 + 0.4 * r4, 0.14, 0.05);
      p.vel = {5 * r1 - 2.5, 4 * r2 + 2};
      p.gravity = 0.7;
      particles_.add(p);
    }
  }

  // drawCombatGlow takes no ship position and hangs the gun flash on this one, so it has to be
  // refreshed every frame, even when no event came in.
  marks_.combatShipPos = shipPos;

  // One puff a frame behind every own missile in flight makes its trail.
  if (outfit_.combat != nullptr) {
    for (const game::OwnShot& shot : outfit_.combat->ownShots) {
      if (!shot.missile) continue;
      const double speed = core::length(shot.vel);
      // A time, not a distance: at speed 3 it is 0.2, and 0.2 * vel reaches 0.6 units back. The
      // constant equals 0.6 / 1e-6, which avoids a division by zero; a shot at rest gets its puff
      // at its own position.
      const double d = speed > 1e-6 ? 0.6 / speed : 600000;
      const double r1 = rand01();
      const double r2 = rand01();
      const double r3 = rand01();
      Particle p = particle(time_, Particle::Smoke, 0x8a8682, 0x3a3836, 0.55,
                            shot.pos - d * shot.vel, 0.8 + 0.6 * r3, 0.35, 1.6);
      p.vel = {0.8 * r1 - 0.4, 0.6 * r2 - 0.2};
      p.drag = 1.2;
      particles_.add(p);
    }
  }

  for (core::Vec2 at : events.missileBlasts) emitBlast(at, 0.7);
  for (core::Vec2 at : events.minedCrystals) emitCrystalShards(at);
  for (core::Vec2 at : events.missileLaunches)
    particles_.add(particle(time_, Particle::Glow, 0xffffff, 0xff9a30, 1, at, 0.2, 2.2, 0.6));

  // One ring is enough, however many jammers went off in the frame.
  if (events.jammersUsed >= 1)
    particles_.add(particle(time_, Particle::Ring, 0xc0e8ff, 0x3a7aff, 0.8, shipPos, 0.8, 2, 60));
}

// s scales the glow, ring, fire and smoke sizes and the particle counts. Counts are cut to whole
// numbers: s = 0.7 gives 12 fire puffs, 16 sparks, 5 shards and 9 smoke puffs.
void Scene::emitBlast(core::Vec2 pos, double s) {
  // Blasts in the same frame do not add up, since addShake keeps the larger strength and the
  // longer time.
  camera_.addShake(0.35 * s, 0.4);
  particles_.add(particle(time_, Particle::Glow, 0xffffff, 0xff7a30, 1, pos, 0.35, 4 * s, 16 * s));
  particles_.add(particle(time_, Particle::Ring, 0xffe2b0, 0xff5a20, 0.7, pos, 0.45, 1, 12 * s));

  for (int k = static_cast<int>(18 * s); k > 0; --k) {
    const double r1 = rand01();
    const double r2 = rand01();
    const double r3 = rand01();
    const double r4 = rand01();
    const double r5 = rand01();
    const double r6 = rand01();
    const double r7 = rand01();
    const double r8 = rand01();
    Particle p = particle(time_ + 0.15 * r5, Particle::SoftGlow, 0xfff4d0, 0xc0300a, 1,
                          pos + 0.8 * s * r1 * dirOf(kTwoPi * r2), 0.4 + 0.5 * r6, (1.2 + r7) * s,
                          (3 + 2.5 * r8) * s);
    // The extra (0, 1) makes the fire rise as a whole while it spreads.
    p.vel = (1.5 + 5.5 * r3) * s * dirOf(kTwoPi * r4) + core::Vec2{0, 1};
    p.drag = 2.5;
    particles_.add(p);
  }

  for (int k = static_cast<int>(24 * s); k > 0; --k) {
    const double r1 = rand01();
    const double r2 = rand01();
    const double r3 = rand01();
    Particle p =
        particle(time_, Particle::Spark, 0xffffe0, 0xff6a20, 1, pos, 0.3 + 0.5 * r3, 0.18, 0.05);
    // Speed, 5 to 16, does not depend on s; a bigger blast only throws more sparks.
    p.vel = (5 + 11 * r1) * dirOf(kTwoPi * r2);
    p.gravity = 0.6;
    p.collide = 1;
    particles_.add(p);
  }

  const int shards = static_cast<int>(8 * s);
  for (int i = 0; i < shards; ++i) {
    const double r1 = rand01();
    const double r2 = rand01();
    const double r3 = rand01();
    const double r4 = rand01();
    const double r5 = rand01();
    const double size = 0.25 + 0.25 * r4;
    Particle p =
        particle(time_, Particle::Debris, 0xffffff, 0xffffff, 1, pos, 1.5 + r3, size, size);
    p.vel = (3 + 6 * r1) * dirOf(kTwoPi * r2) + core::Vec2{0, 3};
    p.spin = 1000 * r5 - 500;
    p.gravity = 1;
    p.collide = 1;
    // Cycles through 0 to 5, so neighbouring shards differ; ten shards use 0 to 5 and then 0 to 3.
    p.variant = static_cast<std::uint8_t>(i % 6);
    particles_.add(p);
  }

  for (int k = static_cast<int>(14 * s); k > 0; --k) {
    const double r1 = rand01();
    const double r2 = rand01();
    const double r3 = rand01();
    const double r4 = rand01();
    const double r5 = rand01();
    const double r6 = rand01();
    // Smoke starts 0.1 to 0.5 s after the blast, so the flash and the fire are seen first.
    Particle p = particle(time_ + 0.1 + 0.4 * r5, Particle::Smoke, 0x221e1c, 0x4d4946, 0.7,
                          pos + r1 * dirOf(kTwoPi * r2), 1.8 + 1.4 * r6, 1.5 * s, 6 * s);
    p.vel = (0.3 + 1.7 * r3) * dirOf(kTwoPi * r4) + core::Vec2{0, 1};
    p.drag = 1;
    particles_.add(p);
  }
}

}  // namespace gfx
