// Cave air on a metre grid and the share of it two levels or a layout have in common.
#include "levelgen/overlap.h"

#include <algorithm>
#include <cmath>

#include "levelkit/cave_figures.h"

namespace levelgen {

namespace {

std::int64_t key(int i, int j) {
  return (static_cast<std::int64_t>(i) + (1 << 20)) * (1 << 21) + (j + (1 << 20));
}

std::int64_t keyAt(core::Vec2 p) {
  return key(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

bool inAir(const CaveAir& a, std::int64_t k) {
  return std::binary_search(a.cells.begin(), a.cells.end(), k);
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
  const ShareBudget b = shareBudget(points, step, earlier, kMaxOverlap);
  double worst = 0.0;
  for (size_t i = 0; i < b.earlier.size(); ++i)
    worst = std::max(worst, b.hits[i] / std::min(b.points, b.cap[i]));
  return worst;
}

ShareBudget shareBudget(const std::vector<core::Vec2>& points, double step,
                        const std::vector<const CaveAir*>& earlier, double limit) {
  ShareBudget b;
  b.limit = limit;
  b.points = static_cast<double>(points.size());
  std::vector<std::int64_t> keys;
  keys.reserve(points.size());
  for (const core::Vec2 p : points) keys.push_back(keyAt(p));
  const double perCell = 1.0 / (step * step);  // lattice points per square metre
  for (const CaveAir* e : earlier) {
    // Caves too small to be copied are no limit.
    if (e->cells.size() < kMinCaveCells) continue;
    size_t hits = 0;
    for (const std::int64_t k : keys) hits += inAir(*e, k) ? 1 : 0;
    b.earlier.push_back(e);
    b.hits.push_back(static_cast<double>(hits));
    b.cap.push_back(perCell * static_cast<double>(e->cells.size()));
  }
  return b;
}

bool spendShare(ShareBudget& budget, const std::vector<core::Vec2>& fresh) {
  const double points = budget.points + static_cast<double>(fresh.size());
  std::vector<double> hits(budget.earlier.size(), 0.0);
  for (size_t i = 0; i < budget.earlier.size(); ++i) {
    for (const core::Vec2 p : fresh) hits[i] += inAir(*budget.earlier[i], keyAt(p)) ? 1.0 : 0.0;
    // New air outside a level's caves only ever lowers the share with it.
    if (hits[i] == 0.0) continue;
    const double was = budget.hits[i] / std::max(1.0, std::min(budget.points, budget.cap[i]));
    const double now = (budget.hits[i] + hits[i]) / std::min(points, budget.cap[i]);
    if (now > std::max(budget.limit, was)) return false;
  }
  for (size_t i = 0; i < hits.size(); ++i) budget.hits[i] += hits[i];
  budget.points = points;
  return true;
}

}  // namespace levelgen
