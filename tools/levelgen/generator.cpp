// One level text from one seed: the land, the places, the caves and reaches, the fight, the text.
#include "levelgen/generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/angles.h"
#include "core/contour.h"
#include "core/level.h"
#include "game/combat_threat.h"
#include "game/levels.h"
#include "levelgen/cannon_spots.h"
#include "levelgen/caves.h"
#include "levelgen/field_index.h"
#include "levelgen/land.h"
#include "levelgen/reaches.h"
#include "levelgen/rock_cleanup.h"
#include "levelgen/shapes.h"
#include "levelkit/autopilot.h"
#include "levelkit/traits.h"

namespace levelgen {

using levelkit::Range;

namespace {

using core::kPi;

struct Person {
  double x, y;  // y as designed; the traced rock decides in the end
  bool second;  // written as "stranded2": astronauts in hard places
};

// Metres under its entrance the floor of the finale's deepest tube lies at least: below the
// deepest astronaut of any other world.
constexpr double kFinaleDepth = 316.0;
// The finale's crowd: one cabin's load of the career ship, two of them far down and the others
// in the rooms of a tube above, so that the deepest trip is flown once.
constexpr int kFinaleCrowd = 6;
constexpr int kFinaleDeepLoad = 2;

// Everything that shapes one level's rock.
struct Design {
  int n = 1, decade = 0;
  double left = 0, right = 0;
  Land land;
  double longAmp = 0, longPh = 0, longFreq = 0.01;
  double roughAmp = 1, ph[4] = {0, 0, 0, 0};
  double deepest = -40.0;
  std::vector<core::Vec2> cones;  // io vents and callisto craters: x, size
  std::vector<Plateau> plateaus;
  std::vector<Mound> mounds;
  std::vector<Box> air;  // caves, shafts and tunnels cut into the rock
  std::vector<Tube> tubes;
  std::vector<Spike> spikes;
  std::vector<Box> inner;  // rock standing inside caves
  std::vector<Island> islands;
  std::vector<Blob> blobs;       // cave chambers
  std::vector<Tube> rockTubes;   // rock masses standing in chambers
  std::vector<Box> slabs;        // floors kept under cave rooms
  double narrowest = 1e9;        // tightest passage the caves were laid with
  double spreadSpan = 0.0;       // the next cave system spreads its galleries this far
  std::vector<GalleryEnd> ends;  // chambers the caves may run on from
  std::vector<Person> people;
  bool outpost = false;
  core::Vec2 outpostPos;
  const std::vector<const CaveAir*>* earlier = nullptr;  // caves to keep out of
  std::vector<std::pair<double, double>> busy;           // x ranges the features use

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

  // The world's own crag on top of a mountain mass: ice shelves stay flat,
  // crags and pinnacles grow sharp.
  double crag(double x, double h, double ph) const {
    switch (decade) {
      case 2:  // europa: stepped ice shelves
        return 3.0 * std::floor(1.5 * std::sin(0.04 * x + ph));
      case 3: {  // titania: ridges
        const double a = 1.0 - std::abs(std::sin(0.09 * x + ph));
        return 0.35 * h * a * a * a - 0.1 * h;
      }
      case 5:  // triton: knobs
        return 0.18 * h * std::abs(std::sin(0.15 * x + ph)) - 0.05 * h;
      case 7:  // pluto: jagged blocks
        return 0.2 * h * ss((std::sin(0.11 * x + ph) - 0.2) / 0.1) - 0.1 * h;
      case 8:  // eris: pinnacles
        return 0.55 * h * std::pow(std::max(0.0, std::sin(0.1 * x + ph)), 6.0) - 0.08 * h;
      case 9:  // io: vents
        return 0.25 * h * std::pow(std::max(0.0, std::cos(0.06 * x + ph)), 3.0) - 0.1 * h;
      default:
        return 0.12 * h * std::sin(0.07 * x + ph) + 0.06 * h * std::sin(0.23 * x + 2 * ph);
    }
  }

  double ground(double x) const {
    double mask = 0.0, sum = 0.0;
    for (const auto& p : plateaus) {
      const double b = band(x, p.a, p.b, p.w);
      mask = std::max(mask, b);
      sum += b * p.h;
    }
    const double open = land.level(x) + rough(x) * (1.0 - land.smooth(x));
    double g = open * (1.0 - mask) + sum;
    for (const auto& m : mounds) {
      const double b = band(x, m.a, m.b, m.w);
      if (b > 0.0) g += b * (m.h + crag(x, m.h, m.ph));
    }
    // The walls wear the world's crags like any mountain.
    for (int dir : {-1, 1}) {
      const double share = land.wallShare(x, dir);
      if (share <= 0.0) continue;
      const Wall& w = dir > 0 ? land.wallR : land.wallL;
      g += share * (w.height + crag(x, 0.5 * w.height, w.ph));
    }
    return g;
  }

  FieldShapes shapes() const {
    return {&air, &blobs, &slabs, &tubes, &spikes, &inner, &islands, &rockTubes};
  }
  double field(double x, double y) const { return fieldOf(shapes(), ground(x), x, y); }
};

enum class Feature {
  Ledge,
  Pit,
  Mesa,
  Overhang,
  Tunnel,
  Shaft,
  Island,
  Complex,
  Stair,
  Cavern,
  Outpost,
  Network
};

double frac(int idx) {
  static constexpr double kF[10] = {0.0, 0.12, 0.25, 0.38, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
  return kF[idx];
}

int pickCount(Range r, int idx, Rng& rng) {
  const double f = std::clamp(frac(idx) * 0.8 + rng.range(0.0, 0.2), 0.0, 1.0);
  return static_cast<int>(std::lround(r.lo + (r.hi - r.lo) * f));
}

// Per world: how the rock of a cave ceiling looks. Ceiling wobble, its wave
// length, hanging masses.
struct CeilingLook {
  double wob, freq, spikes;
};
constexpr CeilingLook kLooks[10] = {
    {0.8, 0.30, 0.3}, {1.2, 0.45, 0.5}, {0.3, 0.12, 0.8}, {1.6, 0.60, 0.6}, {1.0, 0.80, 0.4},
    {1.4, 0.35, 0.6}, {0.9, 0.20, 0.3}, {0.6, 0.25, 0.9}, {1.8, 0.50, 1.0}, {1.2, 0.28, 0.4}};

// Keeps, of the layouts offered one by one, the largest (or, when `small`, the smallest) of those
// that lie at most `far` in the earlier levels' caves, or else the one that lies least in them.
struct LayoutPick {
  double far;
  bool small;
  double share = 2.0;
  size_t size = 0;
  bool any = false;
  // True when the layout offered is the one to keep so far.
  bool offer(double s, size_t n) {
    const bool isFar = s <= far, wasFar = share <= far;
    const bool better = small ? n < size : n > size;
    if (any && !((isFar && (!wasFar || better)) || (!isFar && !wasFar && s < share))) return false;
    any = true;
    share = s;
    size = n;
    return true;
  }
};

// Of several layouts of a great cave system, the one LayoutPick keeps; in the first world the
// smallest, as its crowded levels are flown with the base ship. Each layout has a generator of
// its own drawn from rng, so the choice does not change what follows.
CaveNet layAwayFrom(const CavePlan& plan, const CaveStyle& style,
                    const std::vector<const CaveAir*>& earlier, Rng& rng) {
  constexpr int kLayouts = 16;
  constexpr double kStep = 2.0;
  CaveNet best;
  LayoutPick pick{0.25, plan.plain};
  for (int v = 0; v < kLayouts; ++v) {
    Rng own(rng.bits());
    CaveNet net = layCave(plan, style, own);
    const std::vector<core::Vec2> air = sampleAir(net, plan.h0, kStep);
    if (pick.offer(sampledShare(air, kStep, earlier), air.size())) best = std::move(net);
  }
  return best;
}

// Lays one feature out at distance u0 from the base side edge xs, going in
// direction dir. Returns the width it used.
double layFeature(Design& d, Feature f, int people, double xs, int dir, Rng& rng, double hScale) {
  const CeilingLook& cs = kLooks[d.decade];
  const auto X = [&](double u) { return xs + dir * u; };
  // Heights below are from the level of the land on this side of the base.
  const double lift = d.land.sideLevel(dir);
  const auto plateau = [&](double u0, double u1, double w, double h) {
    d.plateaus.push_back({std::min(X(u0), X(u1)), std::max(X(u0), X(u1)) - w, w, r2(h)});
  };
  const auto mound = [&](double u0, double u1, double w, double h) {
    d.mounds.push_back(
        {std::min(X(u0), X(u1)), std::max(X(u0), X(u1)) - w, w, h, rng.range(0, 6.28)});
  };
  const auto box = [&](std::vector<Box>& to, double u0, double u1, double y0, double y1,
                       double wob) {
    to.push_back(
        {std::min(X(u0), X(u1)), std::max(X(u0), X(u1)), y0, y1, wob, rng.range(0, 6.28), cs.freq});
  };
  // A cave room: flat floor, the world's ceiling, hanging masses kept high.
  const auto room = [&](double u0, double u1, double floor, double height, double k0 = 0.0,
                        double k1 = 0.0) {
    box(d.air, u0, u1, floor, floor + height, cs.wob);
    Box& b = d.air.back();
    b.dome = std::min(0.3 * height, std::abs(u1 - u0) * 0.06) * rng.range(0.5, 1.0);
    b.bevel = rng.range(3.0, 6.0);
    b.side = 0.6 * cs.wob;
    d.deepest = std::min(d.deepest, floor);
    const double span = std::abs(u1 - u0);
    const int n = static_cast<int>(span / 14.0 * cs.spikes * rng.range(0.5, 1.2));
    for (int k = 0; k < n; ++k) {
      const double u = u0 + span * (k + 0.5) / n + rng.range(-2.0, 2.0);
      if (u < u0 + 13.0 || u > u1 - 13.0 || (u > k0 - 4.0 && u < k1 + 4.0)) continue;
      const double top = b.topAt(X(u));
      const double len = std::min(top - floor - 11.0, rng.range(2.5, 6.0 + 0.2 * b.dome));
      if (len < 1.5) continue;
      d.spikes.push_back({X(u), top - cs.wob, len, rng.range(1.5, 3.0)});
    }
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
                 : f == Feature::Pit ? -rng.range(10.0, 22.0) * hScale - 3.0
                                     : rng.range(14.0, 34.0) * hScale + 3.0;
      if (d.n == 1) h = 0.6;
      h = r2(h + lift);
      const double flat = std::max(f == Feature::Pit ? 30.0 : 26.0, 16.0 + 8.0 * people);
      plateau(0.0, 2 * w + flat, w, h);
      for (int j = 0; j < people; ++j)
        person(w + 6.0 + j * 8.0 + (f == Feature::Pit ? 2.0 : 0.0), r2(h), f == Feature::Pit);
      d.deepest = std::min(d.deepest, h);
      return 2 * w + flat;
    }
    case Feature::Overhang: {
      // A mountain with a cave cut in at ground level: the astronauts wait
      // under the rock ceiling at its far end.
      const double w = 5.0, deep = 34.0 + 8.0 * std::max(0, people - 1);
      const double h0 = r2(rng.range(-2.0, 6.0) * hScale + lift);
      const double m0 = w + 12.0, W = m0 + deep + 16.0;
      plateau(0.0, W, w, h0);
      const double rh = rng.range(13.5, 16.0);
      mound(m0 - 6.0, W + 4.0, 6.0, rh + rng.range(12.0, 26.0) * std::max(0.7, hScale));
      room(m0 - 10.0, W - 12.0, h0, rh);
      for (int j = 0; j < people; ++j) person(W - 20.0 - j * 7.0, h0, j == 0);
      return W + 4.0;
    }
    case Feature::Tunnel: {
      // A passage right through a mountain, astronauts inside.
      const double w = 5.0, len = 70.0 + 8.0 * std::max(0, people - 2);
      const double h0 = r2(rng.range(-2.0, 6.0) * hScale + lift);
      const double m0 = w + 14.0, W = m0 + len + 14.0;
      plateau(0.0, W, w, h0);
      const double rh = rng.range(13.5, 16.0);
      mound(m0 - 6.0, m0 + len + 2.0, 10.0, rh + rng.range(20.0, 38.0) * std::max(0.8, hScale));
      room(m0 - 10.0, m0 + len + 10.0, h0, rh);
      for (int j = 0; j < people; ++j)
        person(m0 + len * 0.5 - 4.0 * (people - 1) + j * 8.0, h0, true);
      return W;
    }
    case Feature::Island: {
      const double w = 6.0, flat = 44.0 + 8.0 * std::max(0, people - 1);
      const double h0 = r2(rng.range(-4.0, 4.0) * hScale + lift);
      plateau(0.0, 2 * w + flat, w, h0);
      const double hw = 14.0 + 4.0 * std::max(0, people - 1);
      const double top = r2(h0 + rng.range(26.0, 34.0));
      d.islands.push_back({X(w + flat / 2.0), hw, top, rng.range(6.0, 9.0), rng.range(0, 6.28)});
      for (int j = 0; j < people; ++j)
        person(w + flat / 2.0 - 4.0 * (people - 1) + j * 8.0, top, true);
      return 2 * w + flat;
    }
    case Feature::Shaft:
    case Feature::Complex:
    case Feature::Stair:
    case Feature::Cavern:
    case Feature::Network: {
      const double w = 5.0;
      const double h0 = r2(rng.range(-2.0, 6.0) * hScale + lift);
      CavePlan plan;
      plan.xs = xs;
      plan.dir = dir;
      plan.h0 = h0;
      plan.people = people;
      plan.width = std::max(kMinTunnel, passageWidth(d.n) * rng.range(0.95, 1.1));
      plan.depth = caveDepth(d.n) * rng.range(0.85, 1.1);
      plan.span = 70.0 + 30.0 * std::clamp((people + 2) / 3, 1, 3) * rng.range(0.8, 1.3);
      if (d.spreadSpan > 0.0) {
        plan.spread = true;
        plan.plain = d.n <= 10;
        plan.span = d.spreadSpan;
        d.spreadSpan = 0.0;
        // A crowd is fetched in several trips: the system stays shallower.
        if (strandedCount(d.n) >= 12) plan.maxTiers = 2;
        // The first world's crowd is fetched with the base ship: one gallery. Io's crowd waits
        // in two tubes stacked deep down, its caves filling the deep ground they lie in.
        if (d.n <= 10 && strandedCount(d.n) >= 8) {
          plan.maxTiers = 1;
          plan.sink = 0.0;
          // The base ship fetches the first world's crowd in many trips: a shallower gallery.
          if (d.n <= 10) plan.depth *= 0.8;
        }
        // The finale: the largest system, its crowd in the rooms of a tube under the land and
        // two of them in a tube far below, deeper than any other world's astronauts.
        if (d.n == levelkit::kLevels) {
          plan.maxTiers = 3;
          plan.depth *= 1.25;
          // Roomy lava tubes: the largest system of its world, and quick to fly down.
          plan.width *= 1.3;
          plan.deepTo = kFinaleDepth + rng.range(0.0, 8.0);
          plan.deepLoad = kFinaleDeepLoad;
        }
      } else if (d.n >= 8) {
        // Beside a spread system the other caves stay shallower.
        plan.depth *= rng.range(0.55, 0.8);
      }
      // Past the first world the great systems of a world take turns in three depths.
      // Io's tubes lie deep already: its turns are shallower.
      if (plan.spread && d.n > 10)
        plan.lane = ((d.n - 1) % 3) * (d.decade == 9 ? 0.12 : 0.3) * plan.depth;
      plan.reaches = d.decade >= kReachWorld;
      const CaveNet net = plan.spread && d.earlier && !d.earlier->empty()
                              ? layAwayFrom(plan, caveStyle(d.decade), *d.earlier, rng)
                              : layCave(plan, caveStyle(d.decade), rng);
      const double W = std::max(net.used, 40.0);
      plateau(0.0, W, w, h0);
      // Rock heaped over the system, so the caves lie under hills.
      mound(w + 2.0 * plan.width, W + 2.0, 10.0, rng.range(10.0, 34.0) * std::max(0.6, hScale));
      for (const auto& t : net.tubes) d.tubes.push_back(t);
      for (const auto& b : net.blobs) d.blobs.push_back(b);
      for (const auto& b : net.rooms) d.air.push_back(b);
      for (const auto& b : net.slabs) d.slabs.push_back(b);
      for (const auto& t : net.pillars) d.rockTubes.push_back(t);
      for (const auto& s : net.spikes) d.spikes.push_back(s);
      for (const auto& q : net.people) d.people.push_back({q.x, q.y, q.second});
      d.deepest = std::min(d.deepest, net.deepest);
      d.ends.insert(d.ends.end(), net.ends.begin(), net.ends.end());
      d.narrowest = std::min(d.narrowest, net.narrowest);
      return W + 2.0;
    }
    case Feature::Outpost: {
      const double w = 6.0, flat = 72.0;
      const double h = r2(rng.range(0.0, 8.0) * hScale + lift);
      plateau(0.0, 2 * w + flat, w, h);
      d.outpost = true;
      d.outpostPos = {r2(X(w + 24.0)), h};
      person(w + 24.0 + 15.0, h, true);
      for (int j = 1; j < people; ++j) person(w + 4.0, h, false);
      return 2 * w + flat;
    }
  }
  return 0.0;
}

// The first point of the lattice of `step` metres the design's air is sampled on.
core::Vec2 latticeOrigin(const Design& d, double step) {
  return {d.left + 0.5 * step, d.deepest - 6.0};
}

// The cave air the design's places make, sampled on a lattice of `step` metres: air under the
// ground line, before the rock is traced.
std::vector<core::Vec2> designAir(const Design& d, double step) {
  std::vector<core::Vec2> out;
  const core::Vec2 o = latticeOrigin(d, step);
  for (double x = o.x; x < d.right; x += step) {
    const double top = d.ground(x) - 1.0;
    for (double y = o.y; y < top; y += step) {
      if (d.field(x, y) < 0.0) out.push_back({x, y});
    }
  }
  return out;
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
  return core::normalized(-core::perp(b - a));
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

// Rock a reach keeps between itself and any other air (m), and under the surface (m; under the
// base more, so its ground stays as it is).
constexpr double kReachClear = 6.0;
constexpr double kReachCover = 12.0;
constexpr double kReachCoverAtBase = 30.0;
// Where the earlier levels' caves crowd the ground, reaches grow within what they leave of the
// near-copy limit, held a little under it: the traced rock differs from the layout's.
constexpr double kReachShare = 0.37;

// From the third world on the great system's galleries run on past their outer chambers, under
// the land beside them and under the base, and the other systems' chambers have ways on where
// the rock has room: dead ends with halls, caves to explore that no rescue needs, so the flight
// stays as long as it was. A generator of their own, drawn from the seed, keeps them from
// changing anything laid after them. Of a few tries the one whose caves lie least in the earlier
// levels' is kept, the longest of those that lie in them little.
void addReaches(Design& d, std::uint32_t seed, const std::vector<const CaveAir*>* earlier) {
  if (d.decade < kReachWorld || d.ends.empty()) return;
  Rng rng(seed ^ 0x7e4c5a11u);
  const CaveStyle& style = caveStyle(d.decade);
  constexpr int kTries = 4;
  constexpr double kStep = 2.0;
  constexpr double kLittle = 0.34;
  const bool weigh = earlier && !earlier->empty();
  const std::vector<core::Vec2> air = weigh ? designAir(d, kStep) : std::vector<core::Vec2>{};
  const double base = weigh ? sampledShare(air, kStep, *earlier) : 0.0;
  // Where the earlier levels' caves crowd the ground, a reach grows piece by piece within what
  // each earlier level leaves of the near-copy limit: a whole reach tried at once nearly always
  // lies too much in one of them.
  const bool budgeted = weigh && d.decade >= kCrowdedWorld;
  const auto roomIn = [&](const Design& e, const GalleryEnd& from, ShareBudget* budget,
                          std::unordered_set<std::int64_t>* taken) {
    // The chamber the reach starts from, rims and ways in and out beside it included.
    const auto own = [&from](core::Vec2 q) {
      const double dx = (q.x - from.at.x) / (from.half + from.r + 4.0),
                   dy = (q.y - from.at.y) / (1.5 * from.high + 2.0);
      return dx * dx + dy * dy < 1.0;
    };
    const auto rock = [&e, own](core::Vec2 q) { return own(q) || e.field(q.x, q.y) >= 1.0; };
    // The new air of a piece on designAir's lattice: neither the layout's air nor that of the
    // pieces before it.
    const auto fresh = [&e, taken](core::Vec2 p, double r, std::vector<std::int64_t>* keys) {
      std::vector<core::Vec2> out;
      const core::Vec2 o = latticeOrigin(e, kStep);
      const double x0 = o.x, y0 = o.y;
      const auto first = [](double lo, double o) { return std::ceil((lo - o) / kStep); };
      for (double i = first(p.x - r, x0); x0 + kStep * i <= p.x + r; ++i) {
        for (double j = first(p.y - r, y0); y0 + kStep * j <= p.y + r; ++j) {
          const core::Vec2 q{x0 + kStep * i, y0 + kStep * j};
          if (core::length(q - p) > r || e.field(q.x, q.y) < 0.0) continue;
          const std::int64_t k =
              static_cast<std::int64_t>(i) * (1 << 20) + static_cast<std::int64_t>(j);
          if (taken->count(k)) continue;
          keys->push_back(k);
          out.push_back(q);
        }
      }
      return out;
    };
    return [&e, rock, fresh, budget, taken](core::Vec2 p, double r) {
      if (p.x - r < e.left + 45.0 || p.x + r > e.right - 45.0) return false;
      // No deeper than the caves already go.
      if (p.y - r < e.deepest) return false;
      const double cover = inBase(p.x, r + 10.0) ? kReachCoverAtBase : kReachCover;
      for (double x = p.x - r; x <= p.x + r + 1e-9; x += 2.0) {
        if (e.ground(x) - (p.y + r) < cover) return false;
      }
      if (nearPeople(e, p, r + 25.0, r + 20.0)) return false;
      if (!rock(p)) return false;
      for (int k = 0; k < 16; ++k) {
        const double a = k * kPi / 8.0;
        const core::Vec2 dir{std::cos(a), std::sin(a)};
        if (!rock(p + dir * (r + kReachClear)) || (k % 2 == 0 && !rock(p + dir * (0.6 * r))))
          return false;
      }
      if (!budget) return true;
      std::vector<std::int64_t> keys;
      if (!spendShare(*budget, fresh(p, r, &keys))) return false;
      taken->insert(keys.begin(), keys.end());
      return true;
    };
  };
  std::optional<Design> best;
  // A budgeted try keeps under the limit it was grown to, so the longest of them is best.
  const double little = budgeted ? kReachShare : kLittle;
  double bestShare = base, bestLength = 0.0;
  for (int t = 0; t < kTries; ++t) {
    Rng own(rng.bits());
    Design e = d;
    double budget = 0.7 * (d.right - d.left), length = 0.0;
    std::vector<GalleryEnd> ends = d.ends;
    // There every chamber may have ways on, to either side: the galleries' ends alone are few.
    if (budgeted) {
      for (const Blob& b : d.blobs) {
        for (int out : {-1, 1}) ends.push_back({b.c, b.rx, b.ry, d.ends.front().r, out});
      }
    }
    for (size_t i = ends.size(); i > 1; --i)
      std::swap(ends[i - 1], ends[static_cast<size_t>(own.irange(0, static_cast<int>(i - 1)))]);
    // A reach too short to keep leaves its pieces counted: the budget only guides the growth,
    // and the level is weighed on its traced rock in the end.
    std::optional<ShareBudget> shares;
    if (budgeted) shares = shareBudget(air, kStep, *earlier, kReachShare);
    std::unordered_set<std::int64_t> taken;
    for (const GalleryEnd& end : ends) {
      if (budget < kMinReach || !own.chance(0.8)) continue;
      const Reach r = reachOut(end, style, std::min(budget, own.range(120.0, 280.0)),
                               roomIn(e, end, shares ? &*shares : nullptr, &taken), own);
      e.tubes.insert(e.tubes.end(), r.tubes.begin(), r.tubes.end());
      e.blobs.insert(e.blobs.end(), r.blobs.begin(), r.blobs.end());
      e.spikes.insert(e.spikes.end(), r.spikes.begin(), r.spikes.end());
      budget -= r.length;
      length += r.length;
    }
    if (length <= 0.0) continue;
    const double share = weigh ? sampledShare(designAir(e, kStep), kStep, *earlier) : 0.0;
    const bool isLittle = share <= little, wasLittle = bestShare <= little;
    const bool better = isLittle ? (!wasLittle || length > bestLength) : share < bestShare;
    if (!best ? share <= std::max(base, little) : better) {
      best = std::move(e);
      bestShare = share;
      bestLength = length;
      if (!weigh) break;
    }
  }
  if (best) d = std::move(*best);
}

// A rock face of the traced level: the middle of an outline edge and the way out into the air.
struct Edge {
  core::Vec2 m, nrm;
};

// One level in the making: what its stages share, from the seed's random numbers to the level's
// data. The stages run in the order generate calls them; each draws its random numbers in turn.
struct Making {
  Making(int n, std::uint32_t seed, const core::ShipSpec& ship, std::string* why,
         const std::vector<const CaveAir*>* earlier, int layoutsWanted)
      : n(n),
        seed(seed),
        ship(ship),
        why(why),
        earlier(earlier),
        layoutsWanted(layoutsWanted),
        rng(seed),
        R(levelkit::decadeRanges(n)),
        idx((n - 1) % 10),
        hScale(std::min(1.0, 0.25 + n / 14.0)) {
    d.n = n;
    d.decade = levelkit::decadeOf(n);
    d.earlier = earlier;
  }

  // The bounds, the land around the base and the world's rough ground.
  void chooseGround();
  // The places of the astronauts and the great cave system, laid out several times where
  // earlier levels' caves are to be kept out of.
  bool layPlaces();
  // Mountains with the world's crags in the room left towards the level walls.
  void raiseMassifs();
  // The rock outlines, with floating rocks up high, traced to the text's size.
  bool traceRock();
  // The level's data, and the astronauts standing on the traced rock.
  bool standPeople();
  // Crystals on open faces, glimmers on walls, drips under ceilings.
  void decorate();
  // Crates on open tops, loot floating in the air and the halls.
  void placeCratesAndLoot();
  // Enemies where the flown route barely passes, within the threat budget.
  bool placeEnemies();

  const Edge* pickEdge(std::vector<Edge>& from) {
    return from.empty() ? nullptr : &from[rng.irange(0, static_cast<int>(from.size()) - 1)];
  }
  bool openAir(core::Vec2 p, core::Vec2 nrm, double len) const {
    return !site.terrain.segmentHits(p + nrm * 0.4, p + nrm * len) &&
           !site.terrain.inside(p + nrm * len);
  }
  bool topGround(double x, double* gy) const {
    return site.terrain.groundBelow({x, 200.0}, 400.0, gy, nullptr);
  }

  const int n;
  const std::uint32_t seed;
  const core::ShipSpec& ship;
  std::string* why;
  const std::vector<const CaveAir*>* earlier;
  const int layoutsWanted;
  Rng rng;
  const levelkit::DecadeRanges& R;
  const int idx;
  const double hScale;
  Design d;
  double uRight = 0.0, uLeft = 0.0;  // room the places use on either side of the base
  double xsR = 0.0, xsL = 0.0;       // where the places start on either side
  int crystals = 0, glimmers = 0, drips = 0;
  std::vector<std::vector<core::Vec2>> loops;
  core::LevelData data;
  game::Site site;
  std::vector<Edge> tops, walls, ceilings;
};

void Making::chooseGround() {
  // Bounds: several hundred metres around the pad.
  // Crowded levels get the wide end of their world's range.
  const bool crowded = strandedCount(n) >= 8;
  double width = n == 1 ? 440.0
                        : R.width.lo + (R.width.hi - R.width.lo) *
                                           (crowded ? rng.range(0.55, 1.0) : rng.range(0.15, 0.85));
  // Past the first world the base sits off the middle, so that a cave system
  // has room to spread on the wider side.
  double share = rng.range(0.36, 0.56);
  if (n > 10) share = rng.chance(0.5) ? rng.range(0.3, 0.4) : rng.range(0.6, 0.7);
  double left = -std::clamp(width * share, 160.0, 600.0);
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
  d.land = makeLand(d.decade, d.left, d.right, n == 1, hScale, rng);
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
}

bool Making::layPlaces() {
  // Features, gradually: open ground first, then a cave under an overhang,
  // islands, a shaft into a chamber, a tunnel through a mountain, and from
  // the second half of the first world on deep cave systems; several
  // astronauts per place later on.
  const Design bare = d;
  uRight = uLeft = 0.0;
  xsR = d.land.featureStart(1);
  xsL = d.land.featureStart(-1);
  const double spaceR = d.right - std::max(50.0, d.land.wallFoot(1) + 10.0) - xsR;
  const double spaceL = xsL - (d.left + std::max(50.0, d.land.wallFoot(-1) + 10.0));
  // With earlier levels to keep out of, the places are laid out several times and the layout
  // whose caves lie least in theirs is kept (past the first world the largest of those that
  // lie in them little enough, so the seed search does not favour small caves).
  const int layouts = earlier && !earlier->empty() ? std::max(1, layoutsWanted) : 1;
  Design chosen;
  double chosenR = 0.0, chosenL = 0.0;
  LayoutPick pick{0.36, n <= 10};
  for (int layout = 0; layout < layouts; ++layout) {
    // A crowded level that does not fit packs more astronauts per place.
    for (int crowd = 0; crowd < 4; ++crowd) {
      d = bare;
      uRight = uLeft = 0.0;
      std::vector<Feature> kinds;
      std::vector<int> counts;
      int remaining = strandedCount(n);
      if (levelkit::hasOutpost(n)) {
        const int k = remaining >= 4 && rng.chance(0.5) ? 2 : 1;
        kinds.push_back(Feature::Outpost);
        counts.push_back(k);
        remaining -= k;
      }
      // World preferences: weights of ledge, pit, mesa, overhang, tunnel, shaft,
      // island, cave system, stepped shaft, cavern.
      static constexpr double kWeights[10][10] = {
          {3, 1, 2, 3, 2, 3, 1, 2, 2, 1}, {1, 3, 1, 2, 1, 3, 1, 3, 1, 3},
          {1, 1, 1, 4, 2, 2, 1, 3, 3, 1}, {1, 1, 2, 2, 1, 2, 4, 2, 3, 2},
          {1, 1, 1, 2, 4, 2, 1, 3, 1, 2}, {1, 3, 1, 1, 1, 2, 2, 2, 2, 4},
          {2, 1, 1, 3, 3, 2, 1, 3, 2, 2}, {1, 1, 3, 2, 1, 2, 2, 2, 1, 4},
          {1, 2, 1, 1, 1, 4, 2, 3, 4, 2}, {1, 1, 2, 2, 3, 2, 1, 4, 2, 2}};
      const int unlocked = n == 1  ? 1
                           : n < 4 ? 4
                           : n < 5 ? 6
                           : n < 6 ? 7
                           : n < 7 ? 8
                           : n < 9 ? 9
                                   : 10;
      const int perPlace = n < 5 ? 1
                           : n < 12
                               ? 2
                               : std::max(2, (strandedCount(n) + 3) / 4) + rng.irange(0, 1) + crowd;
      // The lesson of the first levels, then every level holds a deep place.
      std::vector<Feature> forced;
      if (n == 2)
        forced = {Feature::Overhang};
      else if (n == 3)
        forced = {Feature::Island};
      else if (n == 6)
        forced = {Feature::Tunnel, Feature::Network};
      else if (n >= 4)
        forced = {Feature::Network};
      std::reverse(forced.begin(), forced.end());
      int caveCount = 0;
      // From the second half of the first world on, one cave system spreads
      // under a good part of the land and holds most of the astronauts.
      int bigCount = 0;
      while (remaining > 0) {
        double total = 0.0;
        for (int k = 0; k < unlocked; ++k) total += kWeights[d.decade][k];
        double pick = rng.range(0.0, total);
        int k = 0;
        while (k + 1 < unlocked && pick >= kWeights[d.decade][k]) pick -= kWeights[d.decade][k++];
        // Past the first world the open spots give way to caves.
        if (n > 10 && k <= 2 && rng.chance(0.6)) k = rng.chance(0.5) ? 5 : 3;
        Feature f = static_cast<Feature>(k);
        // Shafts, stepped shafts, chambers and cave systems are all grown as
        // cave networks now.
        if (f == Feature::Shaft || f == Feature::Complex || f == Feature::Stair ||
            f == Feature::Cavern)
          f = Feature::Network;
        if (!forced.empty()) {
          f = forced.back();
          forced.pop_back();
        }
        // Deep places take the crowds; a few open spots stay for the look.
        if (f == Feature::Network && ++caveCount > (remaining >= 10 ? 3 : 2))
          f = rng.chance(0.5) ? Feature::Overhang : Feature::Tunnel;
        if (f == Feature::Network && n >= 8 && bigCount == 0) {
          const int total = strandedCount(n);
          // Past the first world the system holds most of them, so the rest fits beside it; when
          // it did not, all of them. From the fifth world on the system is deep and wide, so a
          // crowd of ten or more (on io, the longest flown of all, eight or more) would make every
          // trip run the length of a deep gallery: a part of it waits in quicker places.
          const bool longTrips = n > 40 && total >= (n > 90 ? 8 : 10);
          const double share = longTrips     ? (crowd > 0 ? 0.75 : rng.range(0.5, 0.7))
                               : n > 10      ? (crowd > 0 ? 1.0 : rng.range(0.75, 1.0))
                               : total >= 12 ? rng.range(0.75, 0.85)
                               : total >= 8  ? rng.range(0.6, 0.8)
                                             : rng.range(0.45, 0.7);
          bigCount = std::min(remaining, std::max(2, static_cast<int>(std::lround(total * share))));
          remaining -= bigCount;
          continue;
        }
        const int cap = f == Feature::Network ? perPlace + 1 : perPlace;
        const bool big = f == Feature::Network && n > 4;
        const int c = std::min(remaining, rng.irange(big ? 2 : 1, std::max(big ? 2 : 1, cap)));
        kinds.push_back(f);
        counts.push_back(c);
        remaining -= c;
      }
      // Mix the order so the forced feature is not always next to the base.
      for (size_t i = kinds.size(); i > 1; --i) {
        if (levelkit::hasOutpost(n) && i - 1 == 0) break;
        const size_t j = static_cast<size_t>(
            rng.irange(levelkit::hasOutpost(n) ? 1 : 0, static_cast<int>(i - 1)));
        std::swap(kinds[i - 1], kinds[j]);
        std::swap(counts[i - 1], counts[j]);
      }
      const bool roam = seed >= 1000u * n + 20u;
      if (bigCount > 0) {
        // On the side with more room; later seeds try the other side too.
        bool right = spaceR >= spaceL;
        if (seed % 2 == 1 && std::min(spaceR, spaceL) > 0.75 * std::max(spaceR, spaceL))
          right = !right;
        const double width = d.right - d.left;
        // Narrower when the rest did not fit beside it.
        const double want = width *
                            (n <= 10                  ? rng.range(0.18, 0.26)
                             : n <= 20                ? rng.range(0.42, 0.55)
                             : n == levelkit::kLevels ? rng.range(0.68, 0.78)
                                                      : rng.range(0.5, 0.65)) *
                            (1.0 - 0.12 * crowd) * (strandedCount(n) >= 12 ? 0.8 : 1.0);
        // Past the first world they also take turns near the base and further out.
        const double lane = n > 10 && ((n - 1) / 3) % 2 == 1 ? 0.12 * width : 0.0;
        const double gap = rng.range(4.0, n > 10 || roam ? 40.0 : 24.0) + lane;
        d.spreadSpan = std::max(90.0, std::min(want, (right ? spaceR : spaceL) - gap - 12.0));
        if (right) {
          uRight += gap;
          const double w = layFeature(d, Feature::Network, bigCount, xsR + uRight, 1, rng, hScale);
          d.busy.push_back({xsR + uRight, xsR + uRight + w});
          uRight += w;
        } else {
          uLeft += gap;
          const double w = layFeature(d, Feature::Network, bigCount, xsL - uLeft, -1, rng, hScale);
          d.busy.push_back({xsL - uLeft - w, xsL - uLeft});
          uLeft += w;
        }
      }
      for (size_t i = 0; i < kinds.size(); ++i) {
        // Levels with room to spare start their first place anywhere out to
        // 60 m from the base, so caves of different levels do not pile up in
        // the same ground.
        // The later seeds of a level are tried when the earlier ones came too
        // close to other levels' caves: they shift even a crowded level's
        // places further out and start on the other side.
        const double gap = i == 0
                               ? rng.range(4.0, strandedCount(n) <= 5 ? 60.0 : (roam ? 40.0 : 14.0))
                               : rng.range(6.0, kinds.size() > 5 ? 12.0 : 26.0);
        // Each flip turns the side once: a random one for later features, and the odd seeds'
        // first place when a crowded level roams.
        const bool goRight = ((uRight / spaceR <= uLeft / spaceL) != (i > 0 && rng.chance(0.2))) !=
                             (i == 0 && roam && seed % 2 == 1);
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
      if (uRight <= spaceR && uLeft <= spaceL) break;
    }
    if (uRight > spaceR || uLeft > spaceL) continue;
    if (layouts == 1) {
      pick.any = true;
      break;
    }
    constexpr double kStep = 2.0;
    const std::vector<core::Vec2> air = designAir(d, kStep);
    if (pick.offer(sampledShare(air, kStep, *earlier), air.size())) {
      chosen = d;
      chosenR = uRight;
      chosenL = uLeft;
    }
  }
  if (!pick.any) {
    *why = "kein Platz";
    return false;
  }
  if (layouts > 1) {
    d = std::move(chosen);
    uRight = chosenR;
    uLeft = chosenL;
  }
  return true;
}

void Making::raiseMassifs() {
  // The room left towards the level walls becomes mountains with the world's
  // crags, so no stretch of a level is bare plain.
  if (n > 1) {
    // dir is the side the massif faces the rest of the level from.
    const auto massif = [&](double a, double b, int dir) {
      if (b - a < 30.0) return;
      const double h = rng.range(18.0, 42.0) * std::max(0.6, hScale);
      d.mounds.push_back({a + 4.0, b - 10.0, 10.0, h, rng.range(0, 6.28)});
      if (n < 3 || h < 18.0 || !rng.chance(0.7)) return;
      // A lip of rock hanging out over the valley in front of the massif.
      const double len = rng.range(14.0, 26.0), thick = rng.range(5.0, 9.0);
      const double edge = dir < 0 ? a + 14.0 : b - 10.0;
      const double top = r2(d.land.sideLevel(-dir) + 0.62 * h);
      const double x0 = dir < 0 ? edge - len : edge - 8.0, x1 = dir < 0 ? edge + 8.0 : edge + len;
      d.inner.push_back({x0, x1, top - thick, top, 0.5 * kLooks[d.decade].wob, rng.range(0, 6.28),
                         kLooks[d.decade].freq});
    };
    // They stop short of the walls, so a cliff or a step stays a cliff or a step.
    massif(xsR + uRight + rng.range(8.0, 20.0), d.right - std::max(30.0, d.land.wallFoot(1) + 6.0),
           -1);
    massif(d.left + std::max(30.0, d.land.wallFoot(-1) + 6.0), xsL - uLeft - rng.range(8.0, 20.0),
           1);
  }
  for (const Box& b : d.land.overhangs(0.5 * kLooks[d.decade].wob, kLooks[d.decade].freq))
    d.inner.push_back(b);
}

bool Making::traceRock() {
  // Rock outlines from the field.
  const auto traceGrid = [&] {
    double ymin = d.deepest - 24.0, ymax = 20.0;
    for (const auto& p : d.people) ymin = std::min(ymin, p.y - 25.0);
    for (const auto& p : d.plateaus) ymin = std::min(ymin, p.h - 25.0);
    for (const auto& i : d.islands) ymax = std::max(ymax, i.top + 4.0);
    for (double x = d.left; x <= d.right; x += 1.0) ymax = std::max(ymax, d.ground(x) + 6.0);
    const FieldIndex field(d.shapes(), d.left - 4.0, ymin - 1.0, d.right + 4.0, ymax + 1.0);
    core::Grid grid =
        core::makeGrid(d.left - 3.0, ymin, d.right + 3.0, ymax, 0.5,
                       [&](double x, double y) { return field.at(d.ground(x), x, y); });
    cleanRock(&grid);
    return grid;
  };
  // Floating rocks up high, for the look and the outline count. Rock masses
  // standing in the caves and the rock between two ways in are outlines of
  // their own already.
  const int wantOutlines = static_cast<int>(
      std::lround(R.outlines.lo + (R.outlines.hi - R.outlines.lo) * rng.range(0.1, 0.5)));
  const int already = static_cast<int>(core::contours(traceGrid(), 0.3).size());
  if (already > R.outlines.hi) {
    *why = "zu viele Umrisse";
    return false;
  }
  int floaters = std::max(0, wantOutlines - already);
  for (int tries = 0; floaters > 0 && tries < 200; ++tries) {
    const double x = rng.range(d.left + 60.0, d.right - 60.0);
    if (inBase(x, 20.0)) continue;
    const double hw = rng.range(4.0, 9.0);
    const double top = d.ground(x) + rng.range(34.0, 44.0);
    bool clash = false;
    for (const auto& i : d.islands) clash |= std::abs(i.c - x) < i.hw + hw + 12.0;
    for (const auto& p : d.people) clash |= std::abs(p.x - x) < hw + 24.0;
    if (clash || top > 58.0 + std::max(0.0, d.land.level(x))) continue;
    d.islands.push_back({x, hw, top, rng.range(3.0, 6.0), rng.range(0, 6.28)});
    --floaters;
  }
  const core::Grid grid = traceGrid();

  crystals = pickCount(R.crystals, idx, rng);
  glimmers = pickCount(R.glimmers, idx, rng);
  drips = pickCount(R.drips, idx, rng);
  const double targetKb = R.textKb.lo + (R.textKb.hi - R.textKb.lo) * rng.range(0.45, 0.85);
  const double other = 27.0 * (crystals + glimmers + drips) + 30.0 * 14 + 160.0;
  const double loopTarget = std::max(targetKb * 1024.0 - other, 0.35 * targetKb * 1024.0);
  // Coarser than this and the outline would eat into the tight passages.
  double lo = std::log(0.0002), hi = std::log(0.3);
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
  dropSmallLoops(&loops);
  // Rock the cleaned field left thin only where the simplified outline shaved it: rare enough
  // that another seed is the mend.
  if (const std::vector<ThinSpot> thin = thinRock(loops, kMinRockWidth, d.left, d.right);
      !thin.empty()) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "dünner Fels bei %.1f %.1f", thin.front().at.x,
                  thin.front().at.y);
    *why = buf;
    return false;
  }
  // Where the shoulders begin the rock rises by less than the text's
  // hundredths; the outline's first corner there would tilt the whole base a
  // hair. The base's ground is level, so its corners are put back on it.
  for (auto& p : loops.front()) {
    if (p.x >= d.land.left.edge - 1.0 && p.x <= d.land.right.edge + 1.0 && std::abs(p.y) <= 0.02)
      p.y = 0.0;
  }
  return true;
}

bool Making::standPeople() {
  data.level = n;
  data.world = levelkit::worldOf(n);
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
  site = game::siteFromLevel(data);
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
  return true;
}

void Making::decorate() {
  // Decorations on the outline edges: crystals on open faces, glimmers on
  // walls, drips under ceilings.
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
    c.angle = std::round(core::degrees(std::atan2(e->nrm.y, e->nrm.x)) + rng.range(-25.0, 25.0));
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
    g.angle = std::round(core::degrees(std::atan2(e->nrm.y, e->nrm.x)));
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
}

void Making::placeCratesAndLoot() {
  // Crates on open top surfaces, loot floating in open air above them.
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
  std::vector<const Box*> halls;
  for (const auto& b : d.air) {
    if (b.y1 - b.y0 >= 13.0 && b.x1 - b.x0 >= 24.0 && b.y0 < -10.0) halls.push_back(&b);
  }
  for (int placed = 0, tries = 0; placed < loot && tries < 400; ++tries) {
    core::Vec2 p;
    if (n >= 5 && !halls.empty() && rng.chance(0.5)) {
      // Some of it waits down in the caves, floating mid-room.
      const Box& b = *halls[rng.irange(0, static_cast<int>(halls.size()) - 1)];
      p = {r2(rng.range(b.x0 + 8.0, b.x1 - 8.0)), r2(b.y0 + rng.range(5.0, 8.0))};
      if (site.terrain.inside(p)) continue;
    } else {
      const double x = rng.range(d.left + 50.0, d.right - 50.0);
      double gy = 0.0;
      if (inBase(x, 0.0) || !topGround(x, &gy) || gy > 40.0) continue;
      p = {r2(x), r2(gy + rng.range(5.0, 12.0))};
    }
    bool free = true;
    for (int k = 0; k < 8 && free; ++k) {
      const double a = k * kPi / 4.0;
      free = !site.terrain.segmentHits(p, p + core::Vec2{std::cos(a), std::sin(a)} * 4.5);
    }
    if (!free) continue;
    data.loot.push_back({p, rng.chance(0.6) ? core::LootKind::Fuel : core::LootKind::Shield});
    ++placed;
  }
}

bool Making::placeEnemies() {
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
    // The site without enemies yet; it holds only the enemy being weighed.
    game::Site probe = site;
    double spent = 0.0;
    // Keeps an enemy when the threat it adds on its own to the flown route
    // still fits the budget.
    const auto place = [&](auto& probeList, auto& dataList, const auto& enemy) {
      probeList.push_back(enemy);
      const double cost = game::worstCaseDamage(probe, fl.route, speed, true);
      probeList.clear();
      if (!(spent + cost <= budget)) return false;
      spent += cost;
      dataList.push_back(enemy);
      return true;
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
      const double want =
          std::round(core::degrees(std::atan2(e->nrm.y, e->nrm.x)) + rng.range(-50.0, 50.0));
      c.reload = r2(rng.range(2.4, 4.5));
      c.delay = r2(rng.range(0.0, 2.0));
      if (!aimCannon(site, c.pos, e->nrm, want, &c.angle)) continue;
      if (place(probe.cannons, data.cannons, c)) ++placed;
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
      if (place(probe.soldiers, data.soldiers, s)) ++placed;
    }
    for (int placed = 0, tries = 0; placed < nTank && tries < 600; ++tries) {
      const double x0 = rng.range(d.left + 50.0, d.right - 70.0), x1 = x0 + rng.range(8.0, 20.0);
      double y = 0;
      if (!awayFromBase(x0) || !awayFromBase(x1) || !flatRun(x0, x1, &y) || guardZone({x0, y}))
        continue;
      core::LevelTank t{r2(x0), r2(x1), r2(y), rng.irange(2, 5)};
      if (place(probe.tanks, data.tanks, t)) ++placed;
    }
    for (int placed = 0, tries = 0; placed < nLauncher && tries < 600; ++tries) {
      const double x = rng.range(d.left + 50.0, d.right - 50.0);
      double y = 0;
      if (!awayFromBase(x) || !flatRun(x - 1.0, x + 1.0, &y) || guardZone({x, y})) continue;
      core::LevelLauncher l{{r2(x), r2(y)}, rng.irange(2, 4)};
      if (place(probe.launchers, data.launchers, l)) ++placed;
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
      if (place(probe.drones, data.drones, dr)) ++placed;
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
      if (cannonClear(ts, c.pos, c.angle) &&
          game::outpostFightDamage(ts, &hidden, &fightBudget) < 0.8 * ship.maxShield &&
          hidden == 0 && static_cast<double>(data.cannons.size()) + 1 <= R.cannons.hi) {
        data.cannons.push_back(c);
      }
    }
  }
  return true;
}

}  // namespace

int strandedCount(int n) {
  if (n == levelkit::kLevels) return kFinaleCrowd;
  const Range r = levelkit::decadeRanges(n).stranded;
  const int idx = (n - 1) % 10;
  const int count = static_cast<int>(std::lround(r.lo + (r.hi - r.lo) * frac(idx)));
  // An outpost's caged astronaut is not enough: one more waits in a cave.
  return levelkit::hasOutpost(n) && n >= 5 ? std::max(2, count) : count;
}

namespace {

// The land, the places and the caves, their rock traced and the astronauts standing on it.
bool layLand(Making& m, std::uint32_t seed, const std::vector<const CaveAir*>* earlier) {
  m.chooseGround();
  if (!m.layPlaces()) return false;
  m.raiseMassifs();
  addReaches(m.d, seed, earlier);
  return m.traceRock() && m.standPeople();
}

}  // namespace

bool generateCaves(int n, std::uint32_t seed, const core::ShipSpec& ship, std::string* text,
                   std::string* why) {
  Making m(n, seed, ship, why, nullptr, 1);
  if (!layLand(m, seed, nullptr)) return false;
  *text = core::serializeLevel(m.data);
  return true;
}

bool generate(int n, std::uint32_t seed, const core::ShipSpec& ship, std::string* text,
              std::string* why, Stats* stats, const std::vector<const CaveAir*>* earlier,
              int layoutsWanted) {
  Making m(n, seed, ship, why, earlier, layoutsWanted);
  if (!layLand(m, seed, earlier)) return false;
  m.decorate();
  m.placeCratesAndLoot();
  if (!m.placeEnemies()) return false;
  *text = core::serializeLevel(m.data);
  if (stats) {
    stats->narrowest = m.d.narrowest < 1e8 ? m.d.narrowest : 0.0;
    stats->deepest = 0.0;
    for (const auto& p : m.d.people) stats->deepest = std::min(stats->deepest, p.y);
  }
  std::vector<std::string> errors;
  levelkit::checkTraits(n, *text, &errors);
  if (!errors.empty()) {
    *why = errors.front();
    return false;
  }
  return true;
}

}  // namespace levelgen
