// Particle stepping and the two draw passes of the pool.
#include "scene/particles.h"

#include <algorithm>
#include <cmath>

#include "core/terrain.h"

namespace gfx {

std::uint32_t lerpColor(std::uint32_t a, std::uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  std::uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const double ca = (a >> shift) & 0xff;
    const double cb = (b >> shift) & 0xff;
    const auto c = static_cast<std::uint32_t>(ca * (1 - t) + cb * t + 0.5);
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

void Particles::update(double now, double dt, double g, const core::Terrain* terrain) {
  std::size_t i = 0;
  while (i < items.size()) {
    Particle& p = items[i];
    const double age = now - p.born;
    if (age > p.life) {
      // The last particle fills the hole and is looked at next.
      p = items.back();
      items.pop_back();
      continue;
    }
    if (age < 0) {
      ++i;
      continue;
    }
    p.vel.y -= g * p.gravity * dt;
    if (p.drag > 0) p.vel *= std::exp(-p.drag * dt);
    if (p.kind == Particle::Confetti) p.vel.x += std::sin(p.variant + 3.7 * age) * 3 * dt;
    const core::Vec2 old = p.pos;
    p.pos += p.vel * dt;
    p.rot += p.spin * dt;
    if (p.collide && terrain && terrain->inside(p.pos)) {
      p.pos = old;
      p.vel.y = -p.vel.y * (p.kind == Particle::Coin ? 0.5 : 0.35);
      p.vel.x *= 0.55;
      p.spin *= 0.6;
      if (std::fabs(p.vel.y) < 0.4) p.vel.y = 0;
    }
    ++i;
  }
}

}  // namespace gfx
