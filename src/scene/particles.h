// The particle pool of one scene: every short-lived effect of the world, stepped
// once per frame and drawn in a normal and an additive pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/vec2.h"

namespace core {
struct Terrain;
}

namespace gfx {

struct Camera;

struct Particle {
  enum Kind : std::uint8_t {
    Glow = 0,      // additive soft round glow
    Spark = 1,     // additive streak along the velocity
    SoftGlow = 2,  // additive glow that fades in quickly
    Smoke = 3,     // normal smoke puff
    Dust = 4,      // normal, drawn like smoke
    Ring = 5,      // additive expanding shock ring
    Debris = 6,    // normal wreck shard or rock chip (texture `variant`)
    Confetti = 7,  // normal fluttering flake (`variant` is the flutter phase)
    Grain = 8,     // normal sand grain stretched by its fall
    Coin = 9,      // normal spinning coin with an additive glint
  };

  core::Vec2 pos;            // world units, y up
  core::Vec2 vel;            // world units per second
  double born = 0;           // scene time of birth; a future birth waits untouched
  double life = 0;           // seconds
  double size0 = 0;          // diameter at birth
  double size1 = 0;          // diameter at death
  std::uint32_t color0 = 0;  // 0xRRGGBB at birth
  std::uint32_t color1 = 0;  // 0xRRGGBB at death
  double alpha = 0;          // opacity, or strength for additive kinds
  double rot = 0;            // degrees
  double spin = 0;           // degrees per second
  double drag = 0;           // 1/s; 0 or less means none
  double gravity = 0;        // factor of the site's gravity; negative rises
  std::uint8_t collide = 0;  // bounces off rock
  std::uint8_t kind = Glow;
  std::uint8_t variant = 0;
};

struct Particles {
  std::size_t cap = 4000;
  std::vector<Particle> items;

  // Appends while there is room under the cap, drops the particle otherwise.
  void add(const Particle& p) {
    if (items.size() < cap) items.push_back(p);
  }

  // Steps every born particle and removes the expired ones; terrain may be null.
  void update(double now, double dt, double g, const core::Terrain* terrain);
  // Smoke, dust, debris, confetti, grains and coins.
  void drawNormal(const Camera& camera, double now) const;
  // Glows, sparks, soft glows, rings and the glint of coins.
  void drawAdditive(const Camera& camera, double now) const;
};

// A particle of a kind born at `born` with its colours and alpha; the shape is for the emitters
// that know it at birth, the others fill it in after.
inline Particle particle(double born, std::uint8_t kind, std::uint32_t c0, std::uint32_t c1,
                         double alpha, core::Vec2 pos = {}, double life = 0, double size0 = 0,
                         double size1 = 0) {
  Particle p;
  p.pos = pos;
  p.born = born;
  p.life = life;
  p.size0 = size0;
  p.size1 = size1;
  p.kind = kind;
  p.color0 = c0;
  p.color1 = c1;
  p.alpha = alpha;
  return p;
}

// Channel-wise blend of two 0xRRGGBB colours, t clamped to [0, 1], rounded half up.
std::uint32_t lerpColor(std::uint32_t a, std::uint32_t b, double t);

}  // namespace gfx
