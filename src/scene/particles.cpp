// Particle stepping and the two draw passes of the pool.
#include "scene/particles.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/terrain.h"
#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/paint/masks.h"
#include "gfx/paint/pickups.h"
#include "scene/camera.h"

namespace gfx {

// Steps the pooled particles and turns each one into a tinted, textured quad. Particles::update
// moves the pool and drops the expired; the two draw passes then read it without changing it,
// taking age from the same clock, position and size from place and blended colours from lerpColor.
// isNormalKind splits the kinds between the passes, except that a coin shows in both. The draws
// never test for expiry, so update has to run first with the same time: past the end of life the
// remaining share 1 - t turns negative.
std::uint32_t lerpColor(std::uint32_t a, std::uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  std::uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const double ca = (a >> shift) & 0xff;
    const double cb = (b >> shift) & 0xff;
    // Adding 0.5 before the cast rounds instead of truncating: 0 to 255 at t = 0.5 gives 128.
    const auto c = static_cast<std::uint32_t>(ca * (1 - t) + cb * t + 0.5);
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

// Velocity changes before position, so gravity acts within the same step. Removal does not keep
// the order of the pool.
void Particles::update(double now, double dt, double g, const core::Terrain* terrain) {
  std::size_t i = 0;
  while (i < items.size()) {
    Particle& p = items[i];
    const double age = now - p.born;
    if (age > p.life) {
      // The last particle fills the hole and is looked at next.
      p = items.back();
      // If the expired particle is itself the last, it was copied onto itself and this alone
      // removes it.
      items.pop_back();
      continue;
    }
    if (age < 0) {
      ++i;
      continue;
    }
    p.vel.y -= g * p.gravity * dt;
    // Exponential decay makes drag independent of the frame rate: drag 2 over 0.1 s keeps about
    // 82% of the speed, in one step or two.
    if (p.drag > 0) p.vel *= std::exp(-p.drag * dt);
    if (p.kind == Particle::Confetti) p.vel.x += std::sin(p.variant + 3.7 * age) * 3 * dt;
    const core::Vec2 old = p.pos;
    p.pos += p.vel * dt;
    p.rot += p.spin * dt;
    if (p.collide && terrain && terrain->inside(p.pos)) {
      // Undoing the move keeps the particle from sinking further into the rock. No surface normal
      // is used: vertical speed flips and sideways speed shrinks, so a coin falling at 4 leaves at
      // 2, other kinds at 1.4.
      p.pos = old;
      p.vel.y = -p.vel.y * (p.kind == Particle::Coin ? 0.5 : 0.35);
      p.vel.x *= 0.55;
      p.spin *= 0.6;
      // Ends the endless tiny bounces of a particle at rest.
      if (std::fabs(p.vel.y) < 0.4) p.vel.y = 0;
    }
    ++i;
  }
}

namespace {

// Kinds not listed here, unknown values included, go to the additive pass, which draws them as a
// glow by default.
bool isNormalKind(std::uint8_t kind) {
  switch (kind) {
    case Particle::Smoke:
    case Particle::Dust:
    case Particle::Debris:
    case Particle::Confetti:
    case Particle::Grain:
    case Particle::Coin:
      return true;
    default:
      return false;
  }
}

// Where and how large one particle shows this frame.
struct Placed {
  double t;   // 0 at birth, 1 at death
  double S;   // size in logical pixels
  double sx;  // screen centre
  double sy;
};

// Life must not be zero, as age is divided by it. Size runs linearly: from 2 to 6 over 4 s, it is
// 3 at age 1. World y points up and screen y down, hence the reversed sign.
Placed place(const Particle& p, const Camera& cam, double age) {
  const double t = age / p.life;
  const double size = p.size0 + (p.size1 - p.size0) * t;
  return {t, size * cam.scale, (p.pos.x - cam.snapped.x) * cam.scale + cam.viewW / 2,
          cam.viewH / 2 - (p.pos.y - cam.snapped.y) * cam.scale};
}

bool offScreen(const Placed& q, const Camera& cam, double margin) {
  return q.sx < -margin || q.sy < -margin || q.sx > cam.viewW + margin || q.sy > cam.viewH + margin;
}

// For a coin, rot is the turn about its upright axis, not a tilt on screen: 1 is face-on, 0
// edge-on, and 60 degrees gives 0.5.
double coinFacing(const Particle& p) {
  return std::fabs(std::cos(core::radians(p.rot)));
}

}  // namespace

void Particles::drawNormal(const Camera& camera, double now) const {
  SDL_Texture* smoke = smokeTexture();
  SDL_Texture* confetti = confettiTexture();
  SDL_Texture* grain = grainTexture();
  SDL_Texture* coin = coinTexture();
  for (const Particle& p : items) {
    if (!isNormalKind(p.kind)) continue;
    const double age = now - p.born;
    if (age < 0) continue;
    const Placed q = place(p, camera, age);
    if (offScreen(q, camera, q.S)) continue;
    const double a = p.alpha;
    const double u = 1 - q.t;
    switch (p.kind) {
      case Particle::Smoke:
      case Particle::Dust:
        // Quick fade-in over the first sixth of the life, then a quadratic fade-out.
        gpuBlitTintedRotated(smoke, q.sx, q.sy, q.S, q.S, p.rot, lerpColor(p.color0, p.color1, q.t),
                             a * std::min(6 * q.t, 1.0) * u * u);
        break;
      // Opaque until the last quarter of life, then fades linearly.
      case Particle::Debris:
        gpuBlitRotated(debrisTexture(p.variant), q.sx, q.sy, q.S, q.S, p.rot,
                       a * std::min(4 * u, 1.0));
        break;
      case Particle::Confetti: {
        // The variant also sets the flutter rate, 5 radians per second at 0 and 12 at 10. The
        // floor keeps an edge-on flake visible.
        const double c = std::max(std::fabs(std::cos((0.7 * p.variant + 5) * age)), 0.12);
        gpuBlitTintedRotated(confetti, q.sx, q.sy, 0.6 * q.S * c, q.S, p.rot,
                             lerpColor(0x202020, p.color0, 0.55 + 0.45 * c),
                             a * std::min(4 * u, 1.0));
        break;
      }
      case Particle::Grain: {
        const double w = std::max(q.S, 1.2);
        // The stretch tops out at 2.6 times the width, from a vertical speed of about 13.3.
        const double h = w * (1 + std::min(0.12 * std::fabs(p.vel.y), 1.6));
        // The fade-in takes an eighth of a second whatever the life; the fade-out takes its last
        // fifth.
        gpuBlitTintedRotated(grain, q.sx, q.sy, w, h, 0, lerpColor(p.color0, p.color1, q.t),
                             a * std::min(5 * u, 1.0) * std::min(8 * age, 1.0));
        break;
      }
      case Particle::Coin: {
        // The coin turns about its vertical axis: narrow and dark when seen edge-on.
        const double c = std::max(coinFacing(p), 0.14);
        gpuBlitTintedRotated(coin, q.sx, q.sy, c * q.S, q.S, 0,
                             lerpColor(0x6a4a20, 0xffffff, 0.35 + 0.65 * c),
                             a * std::min(5 * u, 1.0));
        break;
      }
      default:
        break;
    }
  }
}

void Particles::drawAdditive(const Camera& camera, double now) const {
  SDL_Texture* glow = glowTexture();
  SDL_Texture* spark = sparkTexture();
  SDL_Texture* ring = ringTexture();
  for (const Particle& p : items) {
    // Coins are handled before the isNormalKind test, which would skip them.
    if (p.kind == Particle::Coin) {
      const double age = now - p.born;
      if (age < 0) continue;
      const double c = coinFacing(p);
      // The glint shows only within about 21.6 degrees of face-on, and grows from nothing to 2.4
      // times the birth size.
      if (c < 0.93) continue;
      const Placed q = place(p, camera, age);
      const double g = p.size0 * camera.scale * 2.4 * (c - 0.93) / 0.07;
      gpuBlitAdditive(glow, q.sx - g / 2, q.sy - g / 2, g, g, 0xfff0b0, 0.8 * p.alpha * (1 - q.t));
      continue;
    }
    if (isNormalKind(p.kind)) continue;
    const double age = now - p.born;
    if (age < 0) continue;
    const Placed q = place(p, camera, age);
    if (offScreen(q, camera, 2 * q.S)) continue;
    const std::uint32_t col = lerpColor(p.color0, p.color1, q.t);
    const double fade = p.alpha * (1 - q.t);
    const double S = q.S;
    switch (p.kind) {
      case Particle::SoftGlow:
        // Starts at a fifth of its strength and is full at 8% of life.
        gpuBlitAdditive(glow, q.sx - S / 2, q.sy - S / 2, S, S, col,
                        fade * std::min(10 * q.t + 0.2, 1.0));
        break;
      case Particle::Ring:
        gpuBlitAdditive(ring, q.sx - S / 2, q.sy - S / 2, S, S, col, fade);
        break;
      case Particle::Spark: {
        // Stretched along the velocity: upright when moving up or down, flat sideways.
        const double len =
            std::max(std::min(core::length(p.vel) * 0.045 * camera.scale, 8 * S), 1.5 * S);
        // The arguments are swapped to measure from vertical: straight up gives 0, right gives 90.
        const double angle = core::degrees(std::atan2(p.vel.x, p.vel.y));
        gpuBlitAdditiveRotated(spark, q.sx, q.sy, S, len, angle, col, fade);
        break;
      }
      default:  // Glow
        gpuBlitAdditive(glow, q.sx - S / 2, q.sy - S / 2, S, S, col, fade);
        break;
    }
  }
}

}  // namespace gfx
