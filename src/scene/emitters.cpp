// Flight effects: exhaust, touchdown dust, hits, wear smoke, drips and the explosion.
#include <cmath>

#include "core/angles.h"
#include "core/level.h"
#include "game/levels.h"
#include "gfx/paint/boxes.h"
#include "gfx/worldlook.h"
#include "scene/scene.h"

namespace gfx {

namespace {

using core::kTwoPi;

// Rate per second into a whole number of particles this frame, the rest carried on.
int carry(double& c, double rate, double dt) {
  // The fraction left over stays in c, so c must be a counter that lives from frame to frame, one
  // per emitter. At 110 per second and dt = 1/60, c gains 1.83: one particle now and 0.83 kept,
  // then two from 2.67 in the next frame. Truncation drops only the part after the point as long
  // as the rate is not negative.
  c += rate * dt;
  const int n = static_cast<int>(c);
  c -= n;
  return n;
}

const WorldLook& lookOf(const game::Site& site_) {
  return *worldLook(site_.body.name);
}

}  // namespace

// Called with the frame's dt while flying. Each burning nozzle feeds its own spark and smoke
// counters; the ground dust at the end belongs to the main engine alone.
void Scene::emitExhaust(const core::ShipState& ship, core::Vec2 shipPos, double dt) {
  // The three tables share their index with thrusterOn and the counters in carries_, so their
  // order must match: 0 is the main nozzle, blowing down. kDir is the way the exhaust goes,
  // opposite to the push.
  static constexpr core::Vec2 kNozzle[4] = {kMainNozzle, kSideNozzleR, kSideNozzleL, kTopNozzle};
  static constexpr core::Vec2 kDir[4] = {{0, -1}, {1, 0}, {-1, 0}, {0, 1}};
  static constexpr double kSize[4] = {1, 0.45, 0.45, 0.45};
  const core::Vec2 v = ship.vel;

  for (int b = 0; b < 4; ++b) {
    if (!ship.thrusterOn[b]) continue;
    const core::Vec2 N = shipPos + kNozzle[b];
    const core::Vec2 D = kDir[b];
    const double k = kSize[b];
    // D turned a quarter turn to the left, for scatter across the jet: the main jet (0, -1) gives
    // (1, 0).
    const core::Vec2 P{-D.y, D.x};

    // A small nozzle emits 110 * 0.45 = 49.5 sparks per second against the main one's 110.
    for (int n = carry(carries_.sparkAccum[b], 110 * k, dt); n > 0; --n) {
      Particle p = particle(time_, Particle::Spark, 0xffe9b0, 0xff5a10, 0.9);
      // Each draw has a statement of its own because C++ leaves the order of operands in a sum
      // open: drawn inside the expressions below, the same random sequence could give other
      // particles.
      const double j = rand(-0.2, 0.2);
      const double a = rand(0, 0.6);
      p.pos = N + a * D + j * k * P;
      const double s = rand(-3, 3);
      const double e = rand(14, 26);
      p.vel = 0.6 * v + e * D + s * P;
      p.life = rand(0.15, 0.35);
      // Sparks shrink less than their nozzle: 0.16 at the main one, 0.16 * 0.78 = 0.125 at the
      // others.
      p.size0 = p.size1 = 0.16 * (0.6 + 0.4 * k);
      p.drag = 2;
      p.collide = 1;
      particles_.add(p);
    }

    for (int n = carry(carries_.smokeAccum[b], 45 * k, dt); n > 0; --n) {
      Particle p = particle(time_, Particle::SoftGlow, 0xffb050, 0x90300c, 0.55);
      const double a = rand(0.8, 2.2);
      p.pos = N + a * k * D;
      const double s = rand(-1.5, 1.5);
      const double e = rand(8, 14);
      p.vel = 0.5 * v + e * D + s * P;
      p.life = rand(0.18, 0.32);
      p.size0 = 0.9 * k;
      p.size1 = 2.2 * k;
      p.drag = 3;
      particles_.add(p);

      // Smoke has no counter of its own but rides on the glow puffs, about 20 per second at the
      // main nozzle. It starts further down the jet, moves slower and lives longer, so it trails
      // behind the flame.
      if (rand01() < 0.45) {
        Particle m = particle(time_, Particle::Smoke, 0x8f8a86, 0x5b5856, 0.28);
        const double a2 = rand(1.5, 3);
        m.pos = N + a2 * k * D;
        const double s2 = rand(-1, 1);
        const double e2 = rand(4, 8);
        m.vel = 0.4 * v + e2 * D + s2 * P;
        m.life = rand(1.2, 2.2);
        m.rot = rand(0, 360);
        m.spin = rand(-40, 40);
        m.size0 = 0.8 * k;
        m.size1 = 3.2 * k;
        m.drag = 1.4;
        particles_.add(m);
      }
    }
  }

  if (!ship.thrusterOn[0]) return;
  // Dust blown off the ground below the main engine, thicker the closer it is.
  const core::Vec2 Q = shipPos + kMainNozzle;
  double g = Q.y;
  if (!site_->terrain.groundBelow(Q, 16, &g, nullptr)) return;
  // From 1 with the nozzle at the ground down to 0 at the end of the 16-unit search, so dust fades
  // in without a jump; both 16s must change together. Four units up, f is 0.75 and the rate 67.5
  // per second.
  const double f = 1 - (Q.y - g) / 16;
  const WorldLook& look = lookOf(*site_);
  for (int n = carry(carries_.dustAccum, 90 * f, dt); n > 0; --n) {
    Particle p = particle(time_, Particle::Dust, look.dust[0], look.dust[1], 0.55 * f);
    const double side = rand01() >= 0.5 ? 1 : -1;
    p.pos.x = Q.x + rand(-1, 1);
    p.pos.y = g + rand(0.1, 0.5);
    p.vel.x = rand(5, 15) * side * (0.4 + 0.6 * f);
    p.vel.y = rand(0.3, 2.5);
    p.life = rand(1, 2.2);
    p.size1 = rand(2.5, 4.5);
    p.size0 = 0.5;
    p.rot = rand(0, 360);
    p.spin = rand(-60, 60);
    p.drag = 1.6;
    p.gravity = 0.06;
    particles_.add(p);
  }
}

// A single burst at the moment of landing, so the counts come straight from the speed and no
// remainder is carried.
void Scene::emitTouchdownDust(core::Vec2 shipPos, double speed) {
  const WorldLook& look = lookOf(*site_);
  const double v = speed;
  for (int i = 0; i < 2; ++i) {
    // Outward for each foot, which relies on feet[0] being the left one and feet[1] the right.
    const double side = i == 0 ? -1 : 1;
    const core::Vec2 F = shipPos + spec_->feet[i];

    // At speed 2 this is 54 puffs a foot; even the softest landing raises 22.
    for (int n = static_cast<int>(16 * v) + 22; n > 0; --n) {
      Particle p = particle(0, Particle::Dust, look.dust[0], look.dust[1], 0.7);
      // A quarter of the puffs roll inwards, under the ship.
      const double d = rand01() >= 0.75 ? -side : side;
      p.pos.x = F.x + rand(-0.4, 0.4);
      p.pos.y = F.y + 0.05;
      p.vel.x = rand(1, 4.5) * d * (0.8 * v + 0.7);
      p.vel.y = rand(0.2, 1.4) * (0.6 * v + 0.5);
      // Births are spread over 0.08 s so that the burst does not appear all at once; this replaces
      // the 0 passed to particle above.
      p.born = time_ + rand(0, 0.08);
      p.life = rand(1.2, 2.6);
      p.size1 = rand(1.8, 3.6);
      p.size0 = 0.4;
      p.rot = rand(0, 360);
      p.spin = rand(-50, 50);
      p.drag = 1.8;
      p.gravity = 0.12;
      particles_.add(p);
    }

    const int chips = static_cast<int>(4 * v) + 3;
    for (int j = 0; j < chips; ++j) {
      Particle p = particle(time_, Particle::Debris, 0xffffff, 0xffffff, 1);
      p.pos.x = F.x + rand(-0.3, 0.3);
      p.pos.y = F.y + 0.1;
      p.vel.x = rand(0.8, 3) * side * (0.5 * v + 0.6);
      p.vel.y = rand(1, 3) * (0.4 * v + 0.5);
      p.life = rand(1.5, 2.5);
      p.size0 = p.size1 = rand(0.1, 0.22);
      p.rot = rand(0, 360);
      p.spin = rand(-500, 500);
      p.gravity = 1;
      // Alternates variants 6 and 7; the explosion's shards use 0 to 5.
      p.variant = static_cast<std::uint8_t>(6 + j % 2);
      p.collide = 1;
      particles_.add(p);
    }
  }
}

void Scene::emitHit(core::Vec2 hitPos, core::Vec2 shipPos, double damage) {
  marks_.shieldHitTime = time_;
  marks_.hitPoint = hitPos;
  camera_.addShake(0.15 + 0.006 * damage, 0.35);
  const core::Vec2 away = hitPos - shipPos;
  const double dist = core::length(away);
  // A hit almost on the ship's own position has no usable direction and would divide by nearly
  // zero, so it counts as coming from below.
  const core::Vec2 n = dist > 0.01 ? away / dist : core::Vec2{0, -1};

  for (int k = static_cast<int>(0.8 * damage) + 18; k > 0; --k) {
    Particle p = particle(time_, Particle::Spark, 0xffffff, 0xff8a20, 1);
    const double a = rand(0, kTwoPi);
    const double o = rand(2, 6);
    const double r = rand(3, 12);
    // A round burst pushed away from the ship. As r can exceed o, some sparks still fly back
    // across the hull.
    p.vel = o * n + r * core::Vec2{std::cos(a), std::sin(a)};
    p.life = rand(0.3, 0.9);
    p.size0 = p.size1 = rand(0.1, 0.18);
    p.pos = hitPos;
    p.drag = 0.6;
    p.gravity = 0.8;
    p.collide = 1;
    particles_.add(p);
  }

  const WorldLook& look = lookOf(*site_);
  for (int k = 0; k < 6; ++k) {
    Particle p = particle(time_, Particle::Dust, look.dust[0], look.dust[1], 0.6);
    p.pos.x = hitPos.x + rand(-0.4, 0.4);
    p.pos.y = hitPos.y + rand(-0.4, 0.4);
    const double x0 = rand(-1, 1);
    const double y0 = rand(0, 1);
    const double c = rand(0.5, 2);
    p.vel = core::Vec2{x0, y0} + c * n;
    p.life = rand(0.8, 1.6);
    p.size1 = rand(1.4, 2.4);
    p.size0 = 0.4;
    p.drag = 2;
    particles_.add(p);
  }
}

void Scene::emitWear(const core::ShipState& ship, core::Vec2 shipPos, double dt) {
  // Also keeps the division below from a zero maximum.
  if (spec_->maxShield <= 0) return;
  const double f = ship.shield / spec_->maxShield;
  if (f >= 0.4) return;
  // The rate grows from 0 at the threshold to 16 per second with no shield left; at f = 0.1 it is
  // 12. The 0.4 must match the test above: with a higher limit there the rate would turn negative
  // and pull the counter below zero.
  for (int n = carry(carries_.wearAccum, (0.4 - f) * 40, dt); n > 0; --n) {
    Particle p = particle(time_, Particle::Smoke, 0x2a2624, 0x5a5653, 0.55);
    p.pos.x = shipPos.x + rand(-1.2, 1.2);
    p.pos.y = shipPos.y + rand(0, 1.2);
    p.vel.x = rand(-0.5, 0.5) + 0.3 * ship.vel.x;
    p.vel.y = rand(0.8, 2) + 0.3 * ship.vel.y;
    p.life = rand(1.2, 2.2);
    p.size1 = rand(1.8, 3);
    p.size0 = 0.5;
    p.rot = rand(0, 360);
    p.drag = 1;
    particles_.add(p);

    // Under a fifth of the shield, about half the puffs bring a spark from the same spot.
    if (f < 0.2 && rand01() < 0.5) {
      Particle s = particle(time_, Particle::Spark, 0xfff0b0, 0xff6010, 1);
      s.pos = p.pos;
      s.vel.x = rand(-3, 3);
      s.vel.y = rand(1, 4);
      s.life = 0.4;
      s.size0 = s.size1 = 0.12;
      s.gravity = 0.8;
      particles_.add(s);
    }
  }
}

// Drips run on due times compared with time_, not on a rate, so the frame's length is not needed.
void Scene::emitDrips(double /*dt*/) {
  const double s = std::max(camera_.scale, 1e-6);
  // Half the view in world units plus a margin of 10, so that drops from just outside the view can
  // fall into it.
  const double reachX = camera_.viewW / 2 / s + 10;
  const double reachY = camera_.viewH / 2 / s + 10;
  const std::vector<core::LevelDeco>& decos = site_->decos;
  // dripNext runs parallel to decos by index; a decoration without an entry there never drips.
  for (std::size_t i = 0; i < decos.size() && i < carries_.dripNext.size(); ++i) {
    const core::LevelDeco& d = decos[i];
    if (d.kind != static_cast<int>(core::DecoKind::Drip)) continue;
    if (std::fabs(d.pos.x - camera_.center.x) > reachX) continue;
    if (std::fabs(d.pos.y - camera_.center.y) > reachY) continue;
    // Out of reach the due time is left alone, so a drip long overdue falls once when the camera
    // comes near, not once for each interval missed.
    if (carries_.dripNext[i] > time_) continue;
    // Irregular intervals of 1.2 to 3.6 s without touching the generator.
    const double phase = 0.618 * static_cast<double>(i) + 0.37 * time_;
    // For i = 2 at 10 s the phase is 4.936, its fraction 0.936, and the next drop is due at 13.45
    // s. The share of i keeps neighbouring drips out of step.
    carries_.dripNext[i] = time_ + 1.2 + 2.4 * (phase - std::floor(phase));
    Particle p = particle(time_, Particle::Spark, 0xd8f2ff, 0x6ab8ff, 0.9);
    p.pos = d.pos - core::Vec2{0, 0.1};
    p.vel = {0, -0.3};
    p.life = 3;
    p.size0 = p.size1 = 0.09;
    p.gravity = 1;
    p.collide = 1;
    particles_.add(p);
  }
}

void Scene::explode(const core::ShipState& ship, core::Vec2 pos) {
  marks_.explodeTime = time_;
  camera_.addShake(0.9, 0.8);
  // Fire, shards and sparks keep 30% of the ship's motion; smoke and embers spread from where it
  // blew up.
  const core::Vec2 b = 0.3 * ship.vel;
  auto dir = [](double a) { return core::Vec2{std::cos(a), std::sin(a)}; };

  Particle flash = particle(time_, Particle::Glow, 0xffffff, 0xff8a30, 1);
  flash.pos = pos;
  flash.life = 0.45;
  flash.size0 = 12;
  flash.size1 = 46;
  particles_.add(flash);

  Particle ring = particle(time_, Particle::Ring, 0xffe2b0, 0xff7a30, 0.8);
  ring.pos = pos;
  ring.life = 0.6;
  ring.size0 = 2;
  ring.size1 = 30;
  particles_.add(ring);

  for (int k = 0; k < 48; ++k) {
    Particle p = particle(0, Particle::SoftGlow, 0xfff4d0, 0xd0340a, 1);
    // An even draw of the radius crowds the puffs towards the centre. Place and heading use
    // separate angles, so the fireball churns instead of opening as a clean ring.
    const double d = rand(0, 2);
    const double a1 = rand(0, kTwoPi);
    p.pos = pos + d * dir(a1);
    const double s = rand(2, 11);
    const double a2 = rand(0, kTwoPi);
    p.vel = b + s * dir(a2) + core::Vec2{0, 2};
    p.born = time_ + rand(0, 0.35);
    p.life = rand(0.7, 1.5);
    p.size0 = rand(3, 5);
    p.size1 = rand(8, 13);
    p.drag = 2.2;
    particles_.add(p);
  }

  for (int k = 0; k < 36; ++k) {
    Particle p = particle(0, Particle::Smoke, 0x221e1c, 0x4d4946, 0.95);
    const double d = rand(0, 2);
    const double a1 = rand(0, kTwoPi);
    p.pos = pos + d * dir(a1);
    const double up = rand(0.5, 2);
    const double s = rand(0.5, 4);
    const double a2 = rand(0, kTwoPi);
    p.vel = s * dir(a2) + core::Vec2{0, up};
    // Smoke starts after the first flames and overlaps the later ones. The last of it is gone by
    // 5.7 s, while shards can last 7.
    p.born = time_ + rand(0.1, 0.9);
    p.life = rand(2.6, 4.8);
    p.size0 = rand(2.5, 4);
    p.size1 = rand(9, 15);
    p.rot = rand(0, 360);
    p.spin = rand(-30, 30);
    p.drag = 1.2;
    p.gravity = -0.03;  // the smoke rises slowly
    particles_.add(p);
  }

  for (int i = 0; i < 24; ++i) {
    Particle p = particle(time_, Particle::Debris, 0xffffff, 0xffffff, 1);
    const double a = rand(0, kTwoPi);
    core::Vec2 e = dir(a);
    // A direction of (0.6, -0.8) becomes (0.6, 0.32): no longer of length 1, so shards turned up
    // this way are also slower.
    if (e.y < 0) e.y *= -0.4;  // every shard flies up or sideways
    const double d = rand(0, 1);
    p.pos = pos + d * e;
    const double v = rand(6, 19);
    p.vel = b + v * e;
    p.life = rand(4, 7);
    p.size0 = p.size1 = rand(0.5, 1.4);
    p.rot = rand(0, 360);
    p.spin = rand(-900, 900);
    p.gravity = 1;
    // Four shards of each of the six variants.
    p.variant = static_cast<std::uint8_t>(i % 6);
    p.collide = 1;
    particles_.add(p);
  }

  for (int k = 0; k < 90; ++k) {
    Particle p = particle(0, Particle::Spark, 0xfff0b0, 0xff4a08, 1);
    const double v = rand(6, 28);
    const double a = rand(0, kTwoPi);
    p.vel = b + v * dir(a);
    p.born = time_ + rand(0, 0.15);
    p.life = rand(0.6, 1.8);
    p.size0 = p.size1 = rand(0.12, 0.22);
    p.pos = pos;
    p.drag = 0.4;
    p.gravity = 0.7;
    p.collide = 1;
    particles_.add(p);
  }

  for (int k = 0; k < 40; ++k) {
    Particle p = particle(0, Particle::Glow, 0xffa040, 0x801800, 0.9);
    const double d = rand(0, 1.5);
    const double a1 = rand(0, kTwoPi);
    p.pos = pos + d * dir(a1);
    const double v = rand(1, 7);
    const double a2 = rand(0, kTwoPi);
    // The steady 2 upwards lifts the embers as a whole before gravity bends them down.
    p.vel = v * dir(a2) + core::Vec2{0, 2};
    p.born = time_ + rand(0.2, 0.6);
    p.life = rand(1.6, 3.2);
    p.size0 = p.size1 = rand(0.25, 0.5);
    p.gravity = 0.4;
    p.collide = 1;
    particles_.add(p);
  }
}

}  // namespace gfx
