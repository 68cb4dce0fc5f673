#include "levelgen/generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/contour.h"
#include "core/level.h"
#include "game/combat_threat.h"
#include "game/levels.h"
#include "levelkit/autopilot.h"
#include "levelkit/traits.h"

namespace levelgen {

using levelkit::Range;

namespace {

constexpr double kPi = 3.14159265358979323846;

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

double ss(double t) {
  if (t <= 0.0) return 0.0;
  if (t >= 1.0) return 1.0;
  return t * t * (3.0 - 2.0 * t);
}
// Exactly 1 on [a + w, b], ramps of width w on both sides.
double band(double x, double a, double b, double w) {
  return ss((x - a) / w) * (1.0 - ss((x - b) / w));
}
double r2(double v) {  // to hundredths, the precision of the text
  return std::round(v * 100.0) / 100.0;
}

struct Plateau {
  double a, b, w, h;
};
struct Box {  // axis-aligned block of rock or air, with a wavy top or ceiling
  double x0, x1, y0, y1, wob, ph;
  double value(double x, double y) const {
    const double top = y1 + wob * std::sin(0.45 * x + ph);
    return std::min(std::min(x - x0, x1 - x), std::min(y - y0, top - y));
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
struct Person {
  double x, y;  // y as designed; the traced rock decides in the end
  bool second;  // written as "stranded2": astronauts in hard places
};

// Everything that shapes one level's rock.
struct Design {
  int n = 1, decade = 0;
  double left = 0, right = 0;
  double wallL = 0, wallR = 0;
  double longAmp = 0, longPh = 0, longFreq = 0.01;
  double roughAmp = 1, ph[4] = {0, 0, 0, 0};
  std::vector<core::Vec2> cones;  // io vents and callisto craters: x, size
  std::vector<Plateau> plateaus;
  std::vector<Box> rock, air;
  std::vector<Island> islands;
  std::vector<Person> people;
  bool outpost = false;
  core::Vec2 outpostPos;
  std::vector<std::pair<double, double>> busy;  // x ranges the features use

  double rough(double x) const {
    const double p0 = ph[0], p1 = ph[1], p2 = ph[2], p3 = ph[3];
    double r = 0.0;
    switch (decade) {
      case 0:  // moon: soft rolling dust
        r = 1.1 * std::sin(0.05 * x + p0) + 0.6 * std::sin(0.13 * x + p1) +
            0.25 * std::sin(0.41 * x + p2);
        break;
      case 1:  // callisto: battered, cratered plains
        r = 1.6 * std::sin(0.06 * x + p0) + 0.9 * std::sin(0.19 * x + p1) +
            0.4 * std::sin(0.53 * x + p2);
        break;
      case 2: {  // europa: ice shelves, flat terraces with sharp steps
        const double raw = 7.0 * std::sin(0.021 * x + p0) + 3.0 * std::sin(0.067 * x + p1);
        const double step = 3.2, q = raw / step, fl = std::floor(q);
        r = step * (fl + ss((q - fl - 0.78) / 0.22)) + 0.15 * std::sin(0.7 * x + p2);
        break;
      }
      case 3: {  // titania: ridged crags
        const double a = 1.0 - std::abs(std::sin(0.083 * x + p0));
        const double b = 1.0 - std::abs(std::sin(0.037 * x + p1));
        r = 7.0 * a * a * a + 4.0 * b * b + 0.5 * std::sin(0.6 * x + p2);
        break;
      }
      case 4:  // ganymede: grooved terrain, parallel ridges
        r = 2.4 * std::sin(0.42 * x + p0) * (0.55 + 0.45 * std::sin(0.027 * x + p1)) +
            1.2 * std::sin(0.09 * x + p2);
        break;
      case 5:  // triton: cantaloupe knobs
        r = 2.6 * std::abs(std::sin(0.19 * x + p0)) + 1.8 * std::abs(std::sin(0.077 * x + p1)) +
            0.6 * std::sin(0.5 * x + p2);
        break;
      case 6: {  // titan: wind-made dunes, gentle windward, steep lee
        const double p = 0.5 + 0.5 * std::sin(p3) + x / 31.0;
        const double f = p - std::floor(p);
        r = 4.5 * (f < 0.78 ? ss(f / 0.78) : 1.0 - ss((f - 0.78) / 0.22)) +
            0.8 * std::sin(0.05 * x + p0);
        break;
      }
      case 7: {  // pluto: glacier plains broken by jagged blocks
        const double blk = ss((std::sin(0.034 * x + p0) - 0.55) / 0.12);
        r = 0.5 * std::sin(0.11 * x + p1) + blk * (10.0 + 2.0 * std::sin(0.9 * x + p2));
        break;
      }
      case 8: {  // eris: spiky pinnacles over dark plains
        const double s = std::max(0.0, std::sin(0.071 * x + p0));
        r = 14.0 * std::pow(s, 8.0) + 1.5 * std::sin(0.023 * x + p1) + 0.4 * std::sin(0.8 * x + p2);
        break;
      }
      default:  // io: lava plains
        r = 0.7 * std::sin(0.08 * x + p0) + 0.4 * std::sin(0.31 * x + p1);
        break;
    }
    r *= roughAmp;
    for (const auto& c : cones) {
      const double u = std::abs(x - c.x) / c.y;
      if (u >= 1.0) continue;
      if (decade == 9) {  // volcanic vent: cone with a crater at its top
        r += 0.8 * c.y * std::pow(1.0 - u, 1.6) -
             0.35 * c.y * std::pow(std::max(0.0, 1.0 - 4.0 * u), 2.0);
      } else {  // impact crater: bowl with a raised rim
        r += -0.35 * c.y * (1.0 - u * u) * (1.0 - u * u) +
             0.12 * c.y * std::exp(-std::pow((u - 0.95) * 6, 2));
      }
    }
    return r + longAmp * std::sin(longFreq * x + longPh);
  }

  double ground(double x) const {
    double mask = band(x, -52.0, 40.0, 12.0), sum = 0.0;
    for (const auto& p : plateaus) {
      const double b = band(x, p.a, p.b, p.w);
      mask = std::max(mask, b);
      sum += b * p.h;
    }
    double g = rough(x) * (1.0 - mask) + sum;
    g += wallL * (1.0 - ss((x - left - 4.0) / 36.0)) + wallR * ss((x - right + 40.0) / 36.0);
    return g;
  }

  double field(double x, double y) const {
    double f = ground(x) - y;
    for (const auto& b : rock) f = std::max(f, b.value(x, y));
    for (const auto& i : islands) f = std::max(f, i.value(x, y));
    for (const auto& b : air) f = std::min(f, -b.value(x, y));
    return f;
  }
};

enum class Feature { Ledge, Pit, Mesa, Overhang, Tunnel, Shaft, Island, Outpost };

double frac(int idx) {
  static constexpr double kF[10] = {0.0, 0.12, 0.25, 0.38, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
  return kF[idx];
}

int pickCount(Range r, int idx, Rng& rng) {
  const double f = std::clamp(frac(idx) * 0.8 + rng.range(0.0, 0.2), 0.0, 1.0);
  return static_cast<int>(std::lround(r.lo + (r.hi - r.lo) * f));
}

// Lays one feature out at distance u0 from the base side edge xs, going in
// direction dir. Returns the width it used.
double layFeature(Design& d, Feature f, int people, double xs, int dir, Rng& rng, double hScale) {
  const auto X = [&](double u) { return xs + dir * u; };
  const auto plateau = [&](double u0, double u1, double w, double h) {
    d.plateaus.push_back({std::min(X(u0), X(u1)), std::max(X(u0), X(u1)) - w, w, r2(h)});
  };
  const auto box = [&](std::vector<Box>& to, double u0, double u1, double y0, double y1,
                       double wob) {
    to.push_back({std::min(X(u0), X(u1)), std::max(X(u0), X(u1)), y0, y1, wob, rng.range(0, 6.28)});
  };
  const auto person = [&](double u, double y, bool second) {
    d.people.push_back({r2(X(u)), y, second});
  };
  switch (f) {
    case Feature::Ledge:
    case Feature::Pit:
    case Feature::Mesa: {
      const double w = f == Feature::Ledge ? 6.0 : (f == Feature::Pit ? 4.0 : 3.0);
      double h = f == Feature::Ledge ? rng.range(-3.0, 9.0) * hScale
                 : f == Feature::Pit ? -rng.range(8.0, 17.0) * hScale - 3.0
                                     : rng.range(10.0, 22.0) * hScale + 3.0;
      if (d.n == 1) h = 0.6;
      const double flat = std::max(f == Feature::Pit ? 30.0 : 26.0, 16.0 + 8.0 * people);
      plateau(0.0, 2 * w + flat, w, h);
      for (int j = 0; j < people; ++j)
        person(w + 6.0 + j * 8.0 + (f == Feature::Pit ? 2.0 : 0.0), r2(h), f == Feature::Pit);
      return 2 * w + flat;
    }
    case Feature::Overhang: {
      const double w = 5.0, flat = 48.0 + 6.0 * std::max(0, people - 2);
      const double h0 = r2(rng.range(-2.0, 7.0) * hScale);
      const double wallAt = w + flat - 12.0;
      plateau(0.0, 2 * w + flat, w, h0);
      const double top = h0 + rng.range(22.0, 28.0);
      box(d.rock, wallAt, 2 * w + flat + 4.0, h0 - 3.0, top, 0.6);
      const double ceil = h0 + rng.range(12.5, 14.0);
      box(d.rock, w + 14.0, wallAt + 1.0, ceil, ceil + rng.range(4.0, 6.0), 0.5);
      for (int j = 0; j < people; ++j) person(wallAt - 5.0 - j * 7.0, h0, j == 0);
      return 2 * w + flat + 4.0;
    }
    case Feature::Tunnel: {
      const double w = 5.0, flat = 84.0;
      const double h0 = r2(rng.range(-2.0, 6.0) * hScale);
      plateau(0.0, 2 * w + flat, w, h0);
      box(d.rock, w + 18.0, 2 * w + flat + 6.0, h0 - 3.0, h0 + rng.range(24.0, 30.0), 1.0);
      box(d.air, w + 16.0, w + flat - 4.0, h0, h0 + rng.range(11.5, 13.0), 0.6);
      for (int j = 0; j < people; ++j) person(w + flat - 14.0 - j * 8.0, h0, true);
      return 2 * w + flat + 6.0;
    }
    case Feature::Shaft: {
      const double w = 5.0, flat = 50.0;
      const double h0 = r2(rng.range(0.0, 7.0) * hScale);
      const double depth = r2(rng.range(22.0, 34.0) + 6.0 * hScale);
      plateau(0.0, 2 * w + flat, w, h0);
      const double c = w + 14.0, bottom = h0 - depth;
      box(d.air, c - 8.0, c + 8.0, bottom, h0 + 3.0, 0.0);
      box(d.air, c - 8.0, w + flat - 2.0, bottom, bottom + rng.range(11.5, 13.0), 0.6);
      for (int j = 0; j < people; ++j) person(w + flat - 10.0 - j * 8.0, bottom, true);
      return 2 * w + flat;
    }
    case Feature::Island: {
      const double w = 6.0, flat = 44.0 + 8.0 * std::max(0, people - 1);
      const double h0 = r2(rng.range(-4.0, 4.0) * hScale);
      plateau(0.0, 2 * w + flat, w, h0);
      const double hw = 14.0 + 4.0 * std::max(0, people - 1);
      const double top = r2(h0 + rng.range(26.0, 34.0));
      d.islands.push_back({X(w + flat / 2.0), hw, top, rng.range(6.0, 9.0), rng.range(0, 6.28)});
      for (int j = 0; j < people; ++j)
        person(w + flat / 2.0 - 4.0 * (people - 1) + j * 8.0, top, true);
      return 2 * w + flat;
    }
    case Feature::Outpost: {
      const double w = 6.0, flat = 72.0;
      const double h = r2(rng.range(0.0, 8.0) * hScale);
      plateau(0.0, 2 * w + flat, w, h);
      d.outpost = true;
      d.outpostPos = {r2(X(w + 24.0)), h};
      person(w + 24.0 + 15.0, h, true);
      for (int j = 1; j < people; ++j) person(w + 4.0 + j * 0.0, h, false);
      return 2 * w + flat;
    }
  }
  return 0.0;
}

std::size_t loopBytes(const std::vector<std::vector<core::Vec2>>& loops) {
  std::size_t n = 0;
  char buf[64];
  for (const auto& l : loops) {
    n += static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "loop %zu\n", l.size()));
    for (const auto& p : l) {
      n += static_cast<std::size_t>(std::snprintf(buf, sizeof buf, " %ld %ld",
                                                  std::lround(p.x * 100), std::lround(p.y * 100)));
    }
  }
  return n;
}

core::Vec2 outward(core::Vec2 a, core::Vec2 b) {
  // Rock lies on the left of every outline, so air is on the right.
  return core::normalized(core::Vec2{b.y - a.y, -(b.x - a.x)});
}

bool nearPeople(const Design& d, core::Vec2 p, double dx, double dy) {
  for (const auto& q : d.people) {
    if (std::abs(q.x - p.x) < dx && std::abs(q.y - p.y) < dy) return true;
  }
  return false;
}

bool inBase(double x, double margin) {
  return x > -50.0 - margin && x < 42.0 + margin;
}

}  // namespace

int strandedCount(int n) {
  const Range r = levelkit::decadeRanges(n).stranded;
  const int idx = (n - 1) % 10;
  return static_cast<int>(std::lround(r.lo + (r.hi - r.lo) * frac(idx)));
}

bool generate(int n, std::uint32_t seed, const core::ShipSpec& ship, std::string* text,
              std::string* why) {
  Rng rng(seed);
  const levelkit::DecadeRanges& R = levelkit::decadeRanges(n);
  const int idx = (n - 1) % 10;
  Design d;
  d.n = n;
  d.decade = (n - 1) / 10;
  const double hScale = std::min(1.0, 0.25 + n / 14.0);

  // Bounds: several hundred metres around the pad.
  double width = n == 1 ? 440.0 : R.width.lo + (R.width.hi - R.width.lo) * rng.range(0.15, 0.85);
  double left = -std::clamp(width * rng.range(0.36, 0.56), 160.0, 600.0);
  double right = left + width;
  if (right > 580.0) {
    left -= right - 580.0;
    right = 580.0;
  }
  if (right < 245.0) {
    left += 245.0 - right;
    right = 245.0;
  }
  d.left = r2(std::max(left, -600.0));
  d.right = r2(right);
  d.wallL = rng.range(40.0, 90.0);
  d.wallR = rng.range(40.0, 90.0);
  d.longAmp = (n == 1 ? 1.0 : 2.0 + 0.1 * n) * rng.range(0.6, 1.0);
  d.longFreq = rng.range(0.008, 0.02);
  d.longPh = rng.range(0, 6.28);
  d.roughAmp = n == 1 ? 0.5 : std::min(1.0, 0.4 + n / 20.0);
  for (double& p : d.ph) p = rng.range(0, 6.28);
  if (d.decade == 1 || d.decade == 9 || d.decade == 0) {
    const int cones = d.decade == 9 ? rng.irange(3, 6) : rng.irange(1, 4);
    for (int i = 0; i < cones; ++i) {
      const double x =
          rng.chance(0.5) ? rng.range(70.0, d.right - 60.0) : rng.range(d.left + 60.0, -90.0);
      d.cones.push_back({x, d.decade == 9 ? rng.range(14.0, 26.0) : rng.range(10.0, 22.0)});
    }
  }

  // Features, gradually: open ledges first, then mesas and pits, overhangs,
  // islands, tunnels and shafts; several astronauts per place later on.
  std::vector<Feature> kinds;
  std::vector<int> counts;
  int remaining = strandedCount(n);
  if (levelkit::hasOutpost(n)) {
    const int k = remaining >= 4 && rng.chance(0.5) ? 2 : 1;
    kinds.push_back(Feature::Outpost);
    counts.push_back(k);
    remaining -= k;
  }
  // World preferences: weights of ledge, pit, mesa, overhang, tunnel, shaft, island.
  static constexpr double kWeights[10][7] = {
      {4, 2, 2, 2, 1, 1, 1}, {3, 4, 2, 2, 1, 1, 1}, {3, 1, 2, 4, 2, 1, 1}, {2, 1, 2, 2, 1, 1, 4},
      {2, 1, 2, 2, 4, 1, 1}, {2, 4, 2, 1, 1, 2, 2}, {3, 2, 2, 2, 2, 1, 1}, {2, 1, 4, 2, 1, 1, 2},
      {2, 2, 1, 1, 1, 4, 2}, {3, 2, 3, 2, 1, 1, 1}};
  const int unlocked = n == 1 ? 1 : n < 3 ? 3 : n < 4 ? 4 : n < 6 ? 4 : n < 8 ? 5 : 7;
  const int perPlace = n < 5 ? 1 : n < 15 ? 2 : std::max(3, (strandedCount(n) + 3) / 4);
  bool ceilingMade = false;
  while (remaining > 0) {
    double total = 0.0;
    for (int k = 0; k < unlocked; ++k) total += kWeights[d.decade][k];
    double pick = rng.range(0.0, total);
    int k = 0;
    while (k + 1 < unlocked && pick >= kWeights[d.decade][k]) pick -= kWeights[d.decade][k++];
    if (n >= 4 && !ceilingMade && unlocked >= 4) k = rng.chance(0.5) ? 3 : (unlocked >= 7 ? 6 : 3);
    if (n == 4) k = 6;  // the first island
    if (n == 6) k = 4;  // the first tunnel
    if (n == 8) k = 5;  // the first shaft
    const Feature f = static_cast<Feature>(k);
    ceilingMade |= f == Feature::Overhang || f == Feature::Island || f == Feature::Tunnel ||
                   f == Feature::Shaft;
    const int cap = f == Feature::Shaft ? std::min(perPlace, 2) : perPlace;
    const int c = std::min(remaining, rng.irange(1, cap));
    kinds.push_back(f);
    counts.push_back(c);
    remaining -= c;
  }
  // Learn the easy places first: the first feature near the base.
  double uRight = 0.0, uLeft = 0.0;
  const double xsR = 48.0, xsL = -58.0;
  const double spaceR = d.right - 50.0 - xsR, spaceL = xsL - (d.left + 50.0);
  for (size_t i = 0; i < kinds.size(); ++i) {
    const double gap =
        i == 0 ? rng.range(4.0, 10.0) : rng.range(6.0, kinds.size() > 5 ? 12.0 : 26.0);
    const bool goRight = (uRight / spaceR <= uLeft / spaceL) != (i > 0 && rng.chance(0.2));
    if (goRight) {
      uRight += gap;
      const double w = layFeature(d, kinds[i], counts[i], xsR + uRight, 1, rng, hScale);
      d.busy.push_back({xsR + uRight, xsR + uRight + w});
      uRight += w;
    } else {
      uLeft += gap;
      const double w = layFeature(d, kinds[i], counts[i], xsL - uLeft, -1, rng, hScale);
      d.busy.push_back({xsL - uLeft - w, xsL - uLeft});
      uLeft += w;
    }
  }
  if (uRight > spaceR || uLeft > spaceL) {
    *why = "kein Platz";
    return false;
  }

  // Floating rocks up high, for the look and the outline count.
  const int wantOutlines = static_cast<int>(
      std::lround(R.outlines.lo + (R.outlines.hi - R.outlines.lo) * rng.range(0.1, 0.5)));
  int floaters = std::max(0, wantOutlines - 1 - static_cast<int>(d.islands.size()));
  for (int tries = 0; floaters > 0 && tries < 200; ++tries) {
    const double x = rng.range(d.left + 60.0, d.right - 60.0);
    if (inBase(x, 20.0)) continue;
    const double hw = rng.range(4.0, 9.0);
    const double top = d.ground(x) + rng.range(34.0, 44.0);
    bool clash = false;
    for (const auto& i : d.islands) clash |= std::abs(i.c - x) < i.hw + hw + 12.0;
    for (const auto& p : d.people) clash |= std::abs(p.x - x) < hw + 24.0;
    if (clash || top > 58.0) continue;
    d.islands.push_back({x, hw, top, rng.range(3.0, 6.0), rng.range(0, 6.28)});
    --floaters;
  }

  // Rock outlines from the field.
  double ymin = -40.0, ymax = 20.0;
  for (const auto& p : d.people) ymin = std::min(ymin, p.y - 25.0);
  for (const auto& p : d.plateaus) ymin = std::min(ymin, p.h - 25.0);
  for (const auto& b : d.rock) ymax = std::max(ymax, b.y1 + 4.0);
  for (const auto& i : d.islands) ymax = std::max(ymax, i.top + 4.0);
  ymax = std::max(ymax, std::max(d.wallL, d.wallR) + 30.0);
  const core::Grid grid = core::makeGrid(d.left - 3.0, ymin, d.right + 3.0, ymax, 0.5,
                                         [&](double x, double y) { return d.field(x, y); });

  const int crystals = pickCount(R.crystals, idx, rng);
  const int glimmers = pickCount(R.glimmers, idx, rng);
  const int drips = pickCount(R.drips, idx, rng);
  const double targetKb = R.textKb.lo + (R.textKb.hi - R.textKb.lo) * rng.range(0.15, 0.5);
  const double other = 27.0 * (crystals + glimmers + drips) + 30.0 * 14 + 160.0;
  const double loopTarget = std::max(targetKb * 1024.0 - other, 0.35 * targetKb * 1024.0);
  double lo = std::log(0.0002), hi = std::log(4.0);
  std::vector<std::vector<core::Vec2>> loops;
  for (int it = 0; it < 12; ++it) {
    const double mid = 0.5 * (lo + hi);
    loops = core::contours(grid, std::exp(mid));
    if (loopBytes(loops) > loopTarget)
      lo = mid;
    else
      hi = mid;
  }
  loops = core::contours(grid, std::exp(hi));
  // The ground first: the outline that reaches the left bound.
  auto ground = std::find_if(loops.begin(), loops.end(), [&](const auto& l) {
    return std::any_of(l.begin(), l.end(), [&](core::Vec2 p) { return p.x <= d.left; });
  });
  if (ground == loops.end()) {
    *why = "kein Boden";
    return false;
  }
  std::rotate(loops.begin(), ground, ground + 1);
  for (auto& l : loops) {
    for (auto& p : l) p = {r2(p.x), r2(p.y)};
  }

  core::LevelData data;
  data.level = n;
  data.world = R.world;
  data.seed = seed;
  data.boundsLeft = d.left;
  data.boundsRight = d.right;
  data.padX0 = -9.0;
  data.padX1 = 9.0;
  data.padY = 0.0;
  data.shelterX = -25.5;
  data.kind = {rng.irange(0, 5), rng.irange(0, 4)};
  data.loops = loops;
  if (d.outpost) {
    data.hasOutpost = true;
    data.outpost = d.outpostPos;
  }
  game::Site site = game::siteFromLevel(data);
  // Astronauts stand on the traced rock.
  for (auto& p : d.people) {
    double gy = 0.0;
    if (!site.terrain.groundBelow({p.x, p.y + 2.0}, 4.0, &gy, nullptr)) {
      *why = "Astronaut ohne Boden";
      return false;
    }
    p.y = r2(gy);
    (p.second ? data.stranded2 : data.stranded).push_back({p.x, p.y});
  }

  // Decorations on the outline edges: crystals on open faces, glimmers on
  // walls, drips under ceilings.
  struct Edge {
    core::Vec2 m, nrm;
  };
  std::vector<Edge> tops, walls, ceilings;
  for (const auto& l : site.outlines) {
    for (size_t i = 0; i < l.size(); ++i) {
      const core::Vec2 a = l[i], b = l[(i + 1) % l.size()];
      if (core::distance(a, b) < 0.4) continue;
      const core::Vec2 nrm = outward(a, b);
      const core::Vec2 m = (a + b) * 0.5;
      if (m.x < d.left + 10 || m.x > d.right - 10 || inBase(m.x, 8.0) || m.y > 60.0) continue;
      if (nrm.y < -0.6)
        ceilings.push_back({m, nrm});
      else if (std::abs(nrm.x) > 0.6)
        walls.push_back({m, nrm});
      if (nrm.y > -0.2) tops.push_back({m, nrm});
    }
  }
  const auto pickEdge = [&](std::vector<Edge>& from) -> const Edge* {
    return from.empty() ? nullptr : &from[rng.irange(0, static_cast<int>(from.size()) - 1)];
  };
  const auto openAir = [&](core::Vec2 p, core::Vec2 nrm, double len) {
    return !site.terrain.segmentHits(p + nrm * 0.4, p + nrm * len) &&
           !site.terrain.inside(p + nrm * len);
  };
  for (int placed = 0, tries = 0; placed < crystals && tries < 4000; ++tries) {
    const Edge* e = pickEdge(tops);
    if (!e) break;
    if (nearPeople(d, e->m, 24.0, 8.0) || !openAir(e->m, e->nrm, 9.0)) continue;
    // Keep clear of narrow places: wide open air beside the crystal as well.
    const core::Vec2 side{-e->nrm.y, e->nrm.x};
    if (!openAir(e->m + e->nrm * 3.0, side, 4.0) || !openAir(e->m + e->nrm * 3.0, side * -1.0, 4.0))
      continue;
    bool close = false;
    for (const auto& o : data.decos) close |= core::distance(o.pos, e->m) < 2.5;
    if (close) continue;
    core::LevelDeco c;
    c.kind = 0;
    c.size = r2(rng.range(0.6, 1.15));
    c.pos = {r2(e->m.x - e->nrm.x * 0.3), r2(e->m.y - e->nrm.y * 0.3)};
    c.angle = std::round(std::atan2(e->nrm.y, e->nrm.x) * 180.0 / kPi + rng.range(-25.0, 25.0));
    data.decos.push_back(c);
    ++placed;
  }
  for (int placed = 0, tries = 0; placed < glimmers && tries < 2000; ++tries) {
    const Edge* e = pickEdge(walls.empty() ? tops : walls);
    if (!e) break;
    core::LevelDeco g;
    g.kind = 1;
    g.size = r2(rng.range(0.7, 1.4));
    g.pos = {r2(e->m.x), r2(e->m.y)};
    g.angle = std::round(std::atan2(e->nrm.y, e->nrm.x) * 180.0 / kPi);
    data.decos.push_back(g);
    ++placed;
  }
  for (int placed = 0, tries = 0; placed < drips && tries < 2000; ++tries) {
    const Edge* e = pickEdge(ceilings);
    if (!e) break;
    core::LevelDeco g;
    g.kind = 2;
    g.size = r2(rng.range(0.8, 1.2));
    g.pos = {r2(e->m.x), r2(e->m.y)};
    g.angle = 270;
    data.decos.push_back(g);
    ++placed;
  }

  // Crates on open top surfaces, loot floating in open air above them.
  const auto topGround = [&](double x, double* gy) {
    return site.terrain.groundBelow({x, 200.0}, 400.0, gy, nullptr);
  };
  const int crates = pickCount(R.crates, idx, rng);
  for (int placed = 0, tries = 0; placed < crates && tries < 400; ++tries) {
    const double x = rng.range(d.left + 50.0, d.right - 50.0);
    double gy = 0.0;
    if (inBase(x, 10.0) || !topGround(x, &gy) || gy > 45.0) continue;
    double g1 = 0.0, g2 = 0.0;
    if (!topGround(x - 0.6, &g1) || !topGround(x + 0.6, &g2) || std::abs(g1 - gy) > 0.3 ||
        std::abs(g2 - gy) > 0.3)
      continue;
    if (site.terrain.segmentHits({x, gy + 0.2}, {x, gy + 14.0})) continue;
    core::LevelCrate c;
    c.pos = {r2(x), r2(gy)};
    c.kind = rng.chance(0.7) ? 0 : rng.irange(1, 4);
    c.amount = c.kind == 0 ? 5 * rng.irange(3, 20) : 1;
    data.crates.push_back(c);
    ++placed;
  }
  const int loot = std::max(1, pickCount(R.loot, idx, rng));
  for (int placed = 0, tries = 0; placed < loot && tries < 400; ++tries) {
    const double x = rng.range(d.left + 50.0, d.right - 50.0);
    double gy = 0.0;
    if (inBase(x, 0.0) || !topGround(x, &gy) || gy > 40.0) continue;
    const core::Vec2 p{r2(x), r2(gy + rng.range(5.0, 12.0))};
    bool free = true;
    for (int k = 0; k < 8 && free; ++k) {
      const double a = k * kPi / 4.0;
      free = !site.terrain.segmentHits(p, p + core::Vec2{std::cos(a), std::sin(a)} * 4.5);
    }
    if (!free) continue;
    data.loot.push_back({p, rng.chance(0.6) ? 0 : 1});
    ++placed;
  }

  // Enemies watch from places the flown route barely passes.
  if (n >= levelkit::kFirstCannon) {
    site = game::siteFromLevel(data);
    const levelkit::FlightResult fl = levelkit::flyLevel(site, ship);
    if (!fl.ok) {
      *why = "Flug: " + fl.error;
      return false;
    }
    const double speed = std::max(fl.meanSpeed, 1.0);
    const double budget = 0.55 * ship.maxShield;
    game::Site probe = site;
    const auto clearLists = [&] {
      probe.cannons.clear();
      probe.tanks.clear();
      probe.soldiers.clear();
      probe.launchers.clear();
      probe.drones.clear();
    };
    double spent = 0.0;
    const auto afford = [&](double* cost) {
      *cost = game::worstCaseDamage(probe, fl.route, speed, true);
      clearLists();
      return spent + *cost <= budget;
    };
    const auto want = [&](Range r, int first) {
      if (n < first) return 0;
      const int c = pickCount(r, idx, rng);
      return n == first ? std::max(1, c) : c;
    };
    const int nCannon = want(R.cannons, levelkit::kFirstCannon);
    const int nSoldier = want(R.soldiers, levelkit::kFirstSoldier);
    const int nTank = want(R.tanks, levelkit::kFirstTank);
    const int nLauncher = want(R.launchers, levelkit::kFirstLauncher);
    const int nDrone = want(R.drones, levelkit::kFirstDrone);
    const auto awayFromBase = [&](double x) {
      return !inBase(x, 30.0) && x > d.left + 45.0 && x < d.right - 45.0;
    };
    const auto guardZone = [&](core::Vec2 p) {
      return game::outpostGuard(site, p) || game::outpostGuard(site, p + core::Vec2{0, 1.5});
    };
    for (int placed = 0, tries = 0; placed < nCannon && tries < 600; ++tries) {
      const Edge* e = pickEdge(tops);
      if (!e || !awayFromBase(e->m.x) || guardZone(e->m) || !openAir(e->m, e->nrm, 3.0)) continue;
      core::LevelCannon c;
      c.pos = {r2(e->m.x), r2(e->m.y)};
      c.angle = std::round(std::atan2(e->nrm.y, e->nrm.x) * 180.0 / kPi + rng.range(-50.0, 50.0));
      c.reload = r2(rng.range(2.4, 4.5));
      c.delay = r2(rng.range(0.0, 2.0));
      probe.cannons.push_back(c);
      double cost = 0.0;
      if (!afford(&cost)) continue;
      spent += cost;
      data.cannons.push_back(c);
      ++placed;
    }
    const auto flatRun = [&](double x0, double x1, double* y) {
      double g0 = 0, gm = 0, g1 = 0;
      if (!topGround(x0, &g0) || !topGround(0.5 * (x0 + x1), &gm) || !topGround(x1, &g1))
        return false;
      for (double x = x0; x <= x1; x += 1.0) {
        double g = 0;
        if (!topGround(x, &g) || std::abs(g - gm) > 1.6) return false;
      }
      *y = gm;
      return gm < 40.0;
    };
    for (int placed = 0, tries = 0; placed < nSoldier && tries < 600; ++tries) {
      const double x0 = rng.range(d.left + 50.0, d.right - 66.0), x1 = x0 + rng.range(6.0, 16.0);
      double y = 0;
      if (!awayFromBase(x0) || !awayFromBase(x1) || !flatRun(x0, x1, &y) || guardZone({x0, y}) ||
          guardZone({x1, y}))
        continue;
      core::LevelSoldier s{r2(x0), r2(x1), 1};
      probe.soldiers.push_back(s);
      double cost = 0.0;
      if (!afford(&cost)) continue;
      spent += cost;
      data.soldiers.push_back(s);
      ++placed;
    }
    for (int placed = 0, tries = 0; placed < nTank && tries < 600; ++tries) {
      const double x0 = rng.range(d.left + 50.0, d.right - 70.0), x1 = x0 + rng.range(8.0, 20.0);
      double y = 0;
      if (!awayFromBase(x0) || !awayFromBase(x1) || !flatRun(x0, x1, &y) || guardZone({x0, y}))
        continue;
      core::LevelTank t{r2(x0), r2(x1), r2(y), rng.irange(2, 5)};
      probe.tanks.push_back(t);
      double cost = 0.0;
      if (!afford(&cost)) continue;
      spent += cost;
      data.tanks.push_back(t);
      ++placed;
    }
    for (int placed = 0, tries = 0; placed < nLauncher && tries < 600; ++tries) {
      const double x = rng.range(d.left + 50.0, d.right - 50.0);
      double y = 0;
      if (!awayFromBase(x) || !flatRun(x - 1.0, x + 1.0, &y) || guardZone({x, y})) continue;
      core::LevelLauncher l{{r2(x), r2(y)}, rng.irange(2, 4)};
      probe.launchers.push_back(l);
      double cost = 0.0;
      if (!afford(&cost)) continue;
      spent += cost;
      data.launchers.push_back(l);
      ++placed;
    }
    for (int placed = 0, tries = 0; placed < nDrone && tries < 600; ++tries) {
      const double x = rng.range(d.left + 60.0, d.right - 60.0);
      double gy = 0;
      if (!awayFromBase(x) || !topGround(x, &gy)) continue;
      const core::LevelDrone dr{{r2(x), r2(gy + rng.range(12.0, 20.0))},
                                {r2(rng.range(4.0, 8.0)), r2(rng.range(2.0, 4.0))},
                                rng.irange(3, 4)};
      bool free = dr.center.y < 55.0 && !guardZone(dr.center);
      for (int k = 0; k < 16 && free; ++k) {
        const double a = k * kPi / 8.0;
        const core::Vec2 q = dr.center + core::Vec2{(dr.radii.x + 3.0) * std::cos(a),
                                                    (dr.radii.y + 3.0) * std::sin(a)};
        free = !site.terrain.segmentHits(dr.center, q);
      }
      if (!free) continue;
      probe.drones.push_back(dr);
      double cost = 0.0;
      if (!afford(&cost)) continue;
      spent += cost;
      data.drones.push_back(dr);
      ++placed;
    }
    if (static_cast<int>(data.cannons.size()) < std::max(1, static_cast<int>(R.cannons.lo)) &&
        R.cannons.lo > 0) {
      *why = "zu wenig Kanonen";
      return false;
    }
    // One more cannon among the outpost's guards where the fight allows it.
    if (d.outpost) {
      const double ox = d.outpostPos.x, oy = d.outpostPos.y;
      const double s = ox >= 0 ? 1.0 : -1.0;
      core::LevelCannon c;
      c.pos = {r2(ox + s * 30.0), r2(oy)};
      c.angle = s > 0 ? 120 : 60;
      c.reload = r2(rng.range(3.0, 4.5));
      c.delay = r2(rng.range(0.5, 2.0));
      core::LevelData trial = data;
      trial.cannons.push_back(c);
      const game::Site ts = game::siteFromLevel(trial);
      int hidden = 0;
      const double fightBudget = ship.maxShield;
      if (game::outpostFightDamage(ts, &hidden, &fightBudget) < 0.8 * ship.maxShield &&
          hidden == 0 && static_cast<double>(data.cannons.size()) + 1 <= R.cannons.hi) {
        data.cannons.push_back(c);
      }
    }
  }

  *text = core::serializeLevel(data);
  std::vector<std::string> errors;
  levelkit::checkTraits(n, *text, &errors);
  if (!errors.empty()) {
    *why = errors.front();
    return false;
  }
  return true;
}

}  // namespace levelgen
