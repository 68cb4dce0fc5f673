// The base's shoulders and the level walls, drawn per level with each world's
// own habits, so no two levels open onto the same land.
#include "levelgen/land.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"

namespace levelgen {

namespace {

using core::kPi;

// Share of the way from the base's height to the side's own, u from the core
// edge (0) to the end of the shoulder (1). Exactly 0 at and inside the edge,
// so the base stays level to the last hundredth.
double shoulderShape(const Shoulder& s, double u) {
  if (u <= 0.0) return 0.0;
  const double t = std::min(u, 1.0);
  double v = ss(t);
  if (s.kind == ShoulderKind::Steps) {
    const double q = t * s.steps, fl = std::floor(q);
    v = std::min(1.0, (fl + ss((q - fl - 0.6) / 0.4)) / s.steps);
  }
  const double rise = s.rise * v;
  // A bank standing over both levels; it ends where the shoulder does.
  const double bank = s.kind == ShoulderKind::Rim ? s.bump * std::pow(std::sin(kPi * t), 2.0) : 0.0;
  return rise + bank;
}

double outward(const Shoulder& s, double x, int dir) {
  return dir > 0 ? (x - s.edge) / s.width : (s.edge - x) / s.width;
}

// Weights of slope, cliff, steps and rim per world: dusty moons roll, ice
// breaks in shelves, crags and blocks fall off sheer, craters leave rims.
constexpr double kShoulderWeights[10][4] = {{4, 1, 1, 3}, {2, 1, 1, 4}, {1, 3, 4, 0}, {1, 4, 2, 2},
                                            {1, 2, 4, 2}, {3, 1, 2, 3}, {4, 1, 1, 2}, {1, 4, 3, 1},
                                            {1, 4, 2, 2}, {3, 2, 1, 3}};
// Weights of ramp, cliff, steps, ridge, broken wall and overhang per world.
constexpr double kWallWeights[10][6] = {{4, 1, 1, 3, 1, 0}, {3, 1, 1, 3, 2, 1}, {1, 3, 4, 1, 1, 2},
                                        {1, 3, 1, 3, 2, 3}, {2, 1, 4, 3, 1, 1}, {3, 1, 1, 2, 3, 1},
                                        {4, 1, 1, 3, 1, 1}, {1, 3, 2, 1, 4, 2}, {1, 3, 1, 2, 3, 3},
                                        {3, 2, 1, 3, 2, 1}};

template <size_t N>
int pick(const double (&w)[N], Rng& rng) {
  double total = 0.0;
  for (double v : w) total += v;
  double r = rng.range(0.0, total);
  for (size_t k = 0; k < N; ++k) {
    if (r < w[k]) return static_cast<int>(k);
    r -= w[k];
  }
  return static_cast<int>(N) - 1;
}

Shoulder makeShoulder(int decade, double rise, bool gentle, double edge, Rng& rng) {
  Shoulder s;
  s.edge = edge;
  s.rise = rise;
  s.kind =
      gentle ? ShoulderKind::Slope : static_cast<ShoulderKind>(pick(kShoulderWeights[decade], rng));
  // A cliff or steps need height to show; a low side gets a slope or a bank.
  if (std::abs(rise) < 5.0 && (s.kind == ShoulderKind::Cliff || s.kind == ShoulderKind::Steps))
    s.kind = rng.chance(0.5) ? ShoulderKind::Slope : ShoulderKind::Rim;
  switch (s.kind) {
    case ShoulderKind::Slope:
      s.width = rng.range(10.0, 22.0);
      break;
    case ShoulderKind::Cliff:
      s.width = rng.range(2.0, 4.0);
      break;
    case ShoulderKind::Steps:
      s.steps = std::abs(rise) > 10.0 ? rng.irange(2, 3) : 2;
      s.width = rng.range(7.0, 10.0) * s.steps;
      break;
    case ShoulderKind::Rim:
      s.width = rng.range(10.0, 22.0);
      s.bump = rng.range(3.0, 8.0);
      break;
  }
  return s;
}

Wall makeWall(int decade, bool gentle, double hScale, Rng& rng) {
  Wall w;
  w.kind = gentle ? WallKind::Ramp : static_cast<WallKind>(pick(kWallWeights[decade], rng));
  w.height = rng.range(30.0, 95.0) * (gentle ? 0.7 : std::max(0.7, hScale));
  w.ph = rng.range(0.0, 6.28);
  switch (w.kind) {
    case WallKind::Ramp:
      w.width = rng.range(26.0, 46.0);
      break;
    case WallKind::Cliff:
      w.width = rng.range(4.0, 9.0);
      break;
    case WallKind::Steps:
      w.steps = rng.irange(2, 4);
      w.width = rng.range(9.0, 12.0) * w.steps;
      break;
    case WallKind::Ridge:
      w.width = rng.range(30.0, 46.0);
      break;
    case WallKind::Broken:
      w.width = rng.range(14.0, 36.0);
      break;
    case WallKind::Overhang:
      w.width = rng.range(5.0, 9.0);
      w.reach = rng.range(9.0, 18.0);
      w.height = std::max(w.height, 45.0);
      break;
  }
  return w;
}

}  // namespace

double Land::level(double x) const {
  return shoulderShape(left, outward(left, x, -1)) + shoulderShape(right, outward(right, x, 1));
}

double Land::smooth(double x) const {
  return (1.0 - ss(outward(left, x, -1))) * (1.0 - ss(outward(right, x, 1)));
}

double Land::featureStart(int dir) const {
  return dir > 0 ? right.edge + right.width + 4.0 : left.edge - left.width - 4.0;
}

double Land::wallShare(double x, int dir) const {
  const Wall& w = dir > 0 ? wallR : wallL;
  const double v = dir > 0 ? boundR - x : x - boundL;  // in from the bound
  if (v >= w.width) return 0.0;
  const double t = 1.0 - ss((v - 3.0) / (w.width - 3.0));  // 1 at the top, 0 at the foot
  switch (w.kind) {
    case WallKind::Ramp:
    case WallKind::Cliff:
    case WallKind::Overhang:
      return t;
    case WallKind::Steps: {
      const double u = 1.0 - std::clamp((v - 3.0) / (w.width - 3.0), 0.0, 1.0);
      const double q = u * w.steps, fl = std::floor(q);
      return std::min(1.0, (fl + ss((q - fl - 0.72) / 0.28)) / w.steps);
    }
    case WallKind::Ridge: {
      // The crest stands back from the bound; behind it the rock sinks again.
      const double c = 0.55 * w.width;
      if (v >= c) return 1.0 - ss((v - c) / (w.width - c));
      return 0.62 + 0.38 * ss(v / c);
    }
    case WallKind::Broken: {
      // Blocks of rock with notches between them, lower towards the foot.
      const double seg = 0.55 + 0.45 * ss((std::sin(0.8 * v + w.ph) + 0.15) / 0.35);
      return t * seg;
    }
  }
  return t;
}

std::vector<Box> Land::overhangs(double wob, double freq) const {
  std::vector<Box> out;
  for (int dir : {-1, 1}) {
    const Wall& w = dir > 0 ? wallR : wallL;
    if (w.kind != WallKind::Overhang) continue;
    const double foot = sideLevel(dir);
    const double top = r2(foot + w.height * (0.55 + 0.25 * (0.5 + 0.5 * std::sin(w.ph))));
    const double thick = 5.0 + 3.0 * (0.5 + 0.5 * std::cos(w.ph));
    const double bound = dir > 0 ? boundR : boundL;
    const double tip = bound - dir * (w.width + w.reach);
    out.push_back({std::min(tip, bound + dir * 3.0), std::max(tip, bound + dir * 3.0), top - thick,
                   top, wob, w.ph, freq});
  }
  return out;
}

Land makeLand(int decade, double left, double right, bool gentle, double hScale, Rng& rng) {
  Land land;
  land.boundL = left;
  land.boundR = right;
  const double sc = std::max(0.5, hScale);
  // How the base sits in the land: on a mesa, in a valley, on a terrace with
  // a step up on one side and down on the other, or on a shelf.
  double riseL = 0.0, riseR = 0.0;
  const auto mag = [&] { return rng.range(5.0, 16.0) * sc; };
  if (gentle) {
    riseL = rng.range(-3.0, 3.0);
    riseR = rng.range(-3.0, 3.0);
  } else {
    switch (rng.irange(0, 3)) {
      case 0:  // mesa
        riseL = -mag();
        riseR = -mag();
        break;
      case 1:  // valley
        riseL = mag();
        riseR = mag();
        break;
      case 2:  // terrace
        riseL = mag();
        riseR = -mag();
        if (rng.chance(0.5)) std::swap(riseL, riseR);
        break;
      default:  // shelf: one side stays near the base's height
        riseL = rng.range(-2.5, 2.5);
        riseR = rng.chance(0.5) ? mag() : -mag();
        if (rng.chance(0.5)) std::swap(riseL, riseR);
        break;
    }
  }
  land.left =
      makeShoulder(decade, r2(riseL), gentle, r2(rng.range(-52.0, kBaseFlatLeft - 3.0)), rng);
  land.right =
      makeShoulder(decade, r2(riseR), gentle, r2(rng.range(kBaseFlatRight + 3.0, 48.0)), rng);
  land.wallL = makeWall(decade, gentle, hScale, rng);
  land.wallR = makeWall(decade, gentle, hScale, rng);
  return land;
}

}  // namespace levelgen
