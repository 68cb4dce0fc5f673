// Shapes the level rock is made of, as signed fields (positive inside), and
// the generator's own random numbers, so every tool run gives the same texts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/vec2.h"

namespace levelgen {

struct Rng {
  std::uint64_t s;
  explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t bits() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double unit() { return (bits() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * unit(); }
  int irange(int a, int b) { return a + static_cast<int>(unit() * (b - a + 1)); }
  bool chance(double p) { return unit() < p; }
};

inline double ss(double t) {
  if (t <= 0.0) return 0.0;
  if (t >= 1.0) return 1.0;
  return t * t * (3.0 - 2.0 * t);
}
// Exactly 1 on [a + w, b], ramps of width w on both sides.
inline double band(double x, double a, double b, double w) {
  return ss((x - a) / w) * (1.0 - ss((x - b) / w));
}
inline double r2(double v) {  // to hundredths, the precision of the text
  return std::round(v * 100.0) / 100.0;
}

// Where a shape's field can be positive: beyond these bounds it is not.
struct Extent {
  double x0, x1, y0, y1;
};

struct Plateau {
  double a, b, w, h;
};
struct Mound {  // a mountain mass raised on the ground, with the world's crags on top
  double a, b, w, h, ph;
};
struct Box {  // axis-aligned block of rock or air, with a wavy top or ceiling
  double x0, x1, y0, y1, wob, ph, freq = 0.45;
  double dome = 0.0;   // the ceiling rises by this much towards the middle
  double bevel = 0.0;  // upper corners cut away at 45 degrees
  double side = 0.0;   // the side walls wander by this much
  // As far as the wandering sides and the wavy, domed top can reach.
  Extent outer() const {
    const double wander = std::abs(side);
    return {x0 - wander, x1 + wander, y0, y1 + std::abs(wob) + std::max(dome, 0.0)};
  }
  double topAt(double x) const {
    const double u = std::clamp((2.0 * x - x0 - x1) / std::max(x1 - x0, 1e-9), -1.0, 1.0);
    return y1 + wob * std::sin(freq * x + ph) + dome * (1.0 - u * u);
  }
  double value(double x, double y) const {
    const double top = topAt(x);
    const double l = x0 + side * std::sin(0.31 * y + ph),
                 r = x1 + side * std::sin(0.27 * y + 2 * ph);
    double v = std::min(std::min(x - l, r - x), std::min(y - y0, top - y));
    if (bevel > 0.0) {
      v = std::min(v, 0.7071 * ((x - l) + (y1 - y) - bevel));
      v = std::min(v, 0.7071 * ((r - x) + (y1 - y) - bevel));
    }
    return v;
  }
};
struct Tube {  // a round passage between two points
  core::Vec2 a, b;
  double r;
  double value(double x, double y) const {
    const core::Vec2 p{x, y}, ab = b - a;
    const double t = std::clamp(core::dot(p - a, ab) / std::max(core::dot(ab, ab), 1e-9), 0.0, 1.0);
    return r - core::distance(p, a + ab * t);
  }
};
struct Spike {  // a hanging mass: rock pointing down from a ceiling
  double c, top, len, hw;
  double value(double x, double y) const {
    if (y > top + 3.0 || y < top - len) return -1.0;
    const double t = (top - y) / len;  // 0 at the ceiling, 1 at the tip
    return hw * (1.0 - std::max(t, 0.0)) - std::abs(x - c);
  }
};
struct Island {  // flat top, rounded underside
  double c, hw, top, thick, ph;
  double value(double x, double y) const {
    const double u = (x - c) / hw;
    if (std::abs(u) >= 1.0) return -(std::abs(x - c) - hw) - 0.01;
    const double under =
        top - thick * std::sqrt(1.0 - u * u) * (0.85 + 0.15 * std::sin(3.0 * u + ph)) - 0.3;
    return std::min(std::min(top - y, y - under), hw - std::abs(x - c));
  }
};
// An organic chamber: an ellipse whose rim bulges and dents with a few
// waves, cut flat at `floor` where astronauts or the ship must stand. A jagged
// rim (`jag`) wears sharp teeth of rock pointing into the air, as crags do.
struct Blob {
  core::Vec2 c;
  double rx, ry;
  double a2, a3, a5, p2, p3, p5;
  double floor = -1e9;
  double jag = 0.0, pj = 0.0;
  double teeth = 5.5;  // half the number of teeth round the rim; twice it is whole
  double value(double x, double y) const {
    const double dx = (x - c.x) / rx, dy = (y - c.y) / ry;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d > 1.7)
      return std::min((1.6 - d) * std::min(rx, ry), y - floor);  // no rim reaches this far
    const double t = std::atan2(dy, dx);
    // |sin| has a cusp at each zero: there the rim dips to a point.
    const double crag = jag > 0.0 ? jag * (2.0 * std::abs(std::sin(teeth * t + pj)) - 1.0) : 0.0;
    const double rim = 1.0 + a2 * std::sin(2 * t + p2) + a3 * std::sin(3 * t + p3) +
                       a5 * std::sin(5 * t + p5) + crag;
    return std::min((rim - d) * std::min(rx, ry), y - floor);
  }
};

}  // namespace levelgen
