// Cost of one physics sub-step and of the terrain queries it is built from.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "../tests/core/terrain_walk.h"
#include "core/flight.h"
#include "core/terrain.h"
#include "core/world.h"
#include "game/level_cache.h"
#include "game/ship.h"

namespace {

using core::Vec2;

// A 1,000-point outline: rolling ground 1 km wide with a flat pad at x -10..10.
// The bottom at -60 puts the pad (y 0) exactly on a grid row border.
core::Terrain makeRollingGround(double bottom) {
  core::Terrain r;
  core::Polygon p;
  p.points.push_back({-500, bottom});
  p.points.push_back({500, bottom});
  for (int i = 0; i < 998; ++i) {
    const double x = 500 - i * (1000.0 / 997);
    const double y = std::abs(x) < 10 ? 0 : 6 * std::sin(0.05 * x) + 2 * std::sin(0.31 * x);
    p.points.push_back({x, y});
  }
  r.polygons.push_back(p);
  r.finish();
  return r;
}

const core::Terrain& rollingGround() {
  static const core::Terrain t = makeRollingGround(-60);
  return t;
}

// The same ground with the pad in the middle of a grid row, as in most levels.
const core::Terrain& rollingGroundMidRow() {
  static const core::Terrain t = makeRollingGround(-61);
  return t;
}

// Query points spread over the outline's box and a little beyond.
std::vector<Vec2> queryPoints() {
  std::vector<Vec2> pts;
  std::uint32_t h = 2463534242u;
  auto next = [&] {
    h ^= h << 13;
    h ^= h >> 17;
    h ^= h << 5;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
  };
  for (int i = 0; i < 4096; ++i) pts.push_back({-510 + 1020 * next(), -70 + 100 * next()});
  return pts;
}

void stepFrom(benchmark::State& state, const core::ShipState& start, unsigned bits,
              const core::Terrain& terrain) {
  const core::ShipSpec& spec = game::baseShip();
  const core::StepConfig config;
  core::StepEvents ev;
  for (auto _ : state) {
    core::ShipState s = start;
    core::step(core::kWorlds[0], terrain, spec, s, bits, core::kSubStep, config, &ev);
    benchmark::DoNotOptimize(s);
  }
}

void BM_StepFlying(benchmark::State& state) {
  const core::ShipSpec& spec = game::baseShip();
  stepFrom(state, core::inFlight(spec, {100, 25}, {3, -1}, 200), 1 | 4, rollingGround());
}
BENCHMARK(BM_StepFlying);

void BM_StepOnLegs(benchmark::State& state) {
  const core::ShipSpec& spec = game::baseShip();
  stepFrom(state, core::restingOnGround(spec, 0, 0, 200), 0, rollingGround());
}
BENCHMARK(BM_StepOnLegs);

void BM_StepOnLegsMidRow(benchmark::State& state) {
  const core::ShipSpec& spec = game::baseShip();
  stepFrom(state, core::restingOnGround(spec, 0, 0, 200), 0, rollingGroundMidRow());
}
BENCHMARK(BM_StepOnLegsMidRow);

// The legs have bottomed out; the free spot is found a few centimetres up.
void BM_StepBounceNearby(benchmark::State& state) {
  const core::ShipSpec& spec = game::baseShip();
  stepFrom(state, core::inFlight(spec, {0, 1.7 - 0.73}, {0, -0.2}, 200), 0, rollingGround());
}
BENCHMARK(BM_StepBounceNearby);

// Worst case: buried in rock, all 400 candidates of the search fail.
void BM_StepBounceNoFreeSpot(benchmark::State& state) {
  const core::ShipSpec& spec = game::baseShip();
  stepFrom(state, core::inFlight(spec, {0, -30}, {0, -2}, 200), 0, rollingGround());
}
BENCHMARK(BM_StepBounceNoFreeSpot);

void BM_TerrainInside(benchmark::State& state) {
  const core::Terrain& t = rollingGround();
  const std::vector<Vec2> pts = queryPoints();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.inside(pts[i++ & 4095]));
  }
}
BENCHMARK(BM_TerrainInside);

// Points just above and below the ground: the row scan meets an edge in almost every
// cell up to the right end (the leg probes' case).
void BM_TerrainInsideGroundRow(benchmark::State& state) {
  const core::Terrain& t = rollingGround();
  std::vector<Vec2> pts = queryPoints();
  for (Vec2& p : pts) p.y = -3 + 0.06 * (p.y + 70);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.inside(pts[i++ & 4095]));
  }
}
BENCHMARK(BM_TerrainInsideGroundRow);

void BM_TerrainSegmentHits(benchmark::State& state) {
  const core::Terrain& t = rollingGround();
  const std::vector<Vec2> pts = queryPoints();
  size_t i = 0;
  for (auto _ : state) {
    const Vec2 a = pts[i++ & 4095];
    // Segments of hull-side length, the step's common case.
    benchmark::DoNotOptimize(t.segmentHits(a, a + Vec2{1.2, 0.75}));
  }
}
BENCHMARK(BM_TerrainSegmentHits);

void BM_TerrainGroundBelow(benchmark::State& state) {
  const core::Terrain& t = rollingGround();
  const std::vector<Vec2> pts = queryPoints();
  size_t i = 0;
  double gy = 0;
  Vec2 n;
  for (auto _ : state) {
    // The leg probe: 1.1 m deep from just above the feet.
    benchmark::DoNotOptimize(t.groundBelow(pts[i++ & 4095], 1.1, &gy, &n));
  }
}
BENCHMARK(BM_TerrainGroundBelow);

void BM_TerrainGroundBelowDeep(benchmark::State& state) {
  const core::Terrain& t = rollingGround();
  const std::vector<Vec2> pts = queryPoints();
  size_t i = 0;
  double gy = 0;
  Vec2 n;
  for (auto _ : state) {
    // The site builder's profile probe: from high above, 800 m deep.
    benchmark::DoNotOptimize(t.groundBelow({pts[i++ & 4095].x, 400}, 800, &gy, &n));
  }
}
BENCHMARK(BM_TerrainGroundBelowDeep);

// The widest built-in level: the longest rows for a ray walk to cross.
const core::Terrain& widestLevel() {
  static const core::Terrain* t = [] {
    int best = 1;
    for (int n = 2; n <= game::levelCount(); ++n) {
      const core::Terrain& c = game::level(n).terrain;
      const core::Terrain& b = game::level(best).terrain;
      if (c.hi.x - c.lo.x > b.hi.x - b.lo.x) best = n;
    }
    return &game::level(best).terrain;
  }();
  return *t;
}

// Query points as particles meet them: arg 0 spreads them over the level's box,
// arg 1 puts them within half a metre of the rock's edges, where cells list edges.
std::vector<Vec2> levelPoints(const core::Terrain& t, bool nearEdges) {
  std::vector<Vec2> pts;
  std::uint64_t s = 88172645463325252ull;
  auto uniform = [&s](double lo, double hi) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return lo + (hi - lo) * ((s >> 11) * (1.0 / 9007199254740992.0));
  };
  for (int i = 0; i < 4096; ++i) {
    if (!nearEdges) {
      pts.push_back({uniform(t.lo.x, t.hi.x), uniform(t.lo.y, t.hi.y)});
      continue;
    }
    const core::Terrain::Edge& e = t.edges[static_cast<size_t>(uniform(0, t.edges.size()))];
    pts.push_back(e.a + (e.b - e.a) * uniform(0, 1) + Vec2{uniform(-0.5, 0.5), uniform(-0.5, 0.5)});
  }
  return pts;
}

void BM_TerrainInsideWideLevel(benchmark::State& state) {
  const core::Terrain& t = widestLevel();
  const std::vector<Vec2> pts = levelPoints(t, state.range(0) == 1);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t.inside(pts[i++ & 4095]));
  state.counters["width_m"] = t.hi.x - t.lo.x;
}
BENCHMARK(BM_TerrainInsideWideLevel)->Arg(0)->Arg(1);

// The same points answered by walking every cell to the row's end, as the rock
// test did before edge-free cells knew their fill.
void BM_TerrainInsideWideLevelFullWalk(benchmark::State& state) {
  const core::Terrain& t = widestLevel();
  const std::vector<Vec2> pts = levelPoints(t, state.range(0) == 1);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(terrain_walk::insideByWalk(t, pts[i++ & 4095]));
}
BENCHMARK(BM_TerrainInsideWideLevelFullWalk)->Arg(0)->Arg(1);

}  // namespace
