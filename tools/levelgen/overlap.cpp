#include "levelgen/overlap.h"

#include <algorithm>
#include <cmath>

#include "levelkit/cave_figures.h"

namespace levelgen {

namespace {

std::int64_t key(int i, int j) {
  return (static_cast<std::int64_t>(i) + (1 << 20)) * (1 << 21) + (j + (1 << 20));
}

}  // namespace

CaveAir caveAir(const core::LevelData& level) {
  CaveAir out;
  const levelkit::RockGrid g = levelkit::rockGrid(level);
  for (int j = 0; j < g.ny; ++j) {
    for (int i = 0; i < g.nx; ++i) {
      if (g.isCave(i, j)) out.cells.push_back(key(g.x0 + i, g.y0 + j));
    }
  }
  std::sort(out.cells.begin(), out.cells.end());
  return out;
}

double overlapShare(const CaveAir& a, const CaveAir& b) {
  if (a.cells.size() < kMinCaveCells || b.cells.size() < kMinCaveCells) return 0.0;
  size_t common = 0;
  auto p = a.cells.begin(), q = b.cells.begin();
  while (p != a.cells.end() && q != b.cells.end()) {
    if (*p < *q)
      ++p;
    else if (*q < *p)
      ++q;
    else {
      ++common;
      ++p;
      ++q;
    }
  }
  return static_cast<double>(common) /
         static_cast<double>(std::min(a.cells.size(), b.cells.size()));
}

double sampledShare(const std::vector<core::Vec2>& points, double step,
                    const std::vector<const CaveAir*>& earlier) {
  if (points.empty()) return 0.0;
  std::vector<std::int64_t> keys;
  keys.reserve(points.size());
  for (const core::Vec2 p : points)
    keys.push_back(key(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))));
  const double perCell = 1.0 / (step * step);  // lattice points per square metre
  double worst = 0.0;
  for (const CaveAir* e : earlier) {
    if (e->cells.size() < kMinCaveCells) continue;
    size_t hits = 0;
    for (const std::int64_t k : keys)
      hits += std::binary_search(e->cells.begin(), e->cells.end(), k) ? 1 : 0;
    const double smaller =
        std::min(static_cast<double>(keys.size()), perCell * static_cast<double>(e->cells.size()));
    worst = std::max(worst, static_cast<double>(hits) / smaller);
  }
  return worst;
}

}  // namespace levelgen
