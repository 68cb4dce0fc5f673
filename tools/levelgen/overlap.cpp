#include "levelgen/overlap.h"

#include <algorithm>
#include <cmath>

#include "levelkit/traits.h"

namespace levelgen {

namespace {

std::int64_t key(int i, int j) {
  return (static_cast<std::int64_t>(i) + (1 << 20)) * (1 << 21) + (j + (1 << 20));
}

}  // namespace

CaveAir caveAir(const core::LevelData& level) {
  CaveAir out;
  if (level.loops.empty()) return out;
  // The ground outline and the holes in it; counter-clockwise extras are
  // floating rocks.
  std::vector<const std::vector<core::Vec2>*> ground;
  for (size_t k = 0; k < level.loops.size(); ++k) {
    if (k == 0 || levelkit::signedArea(level.loops[k]) < 0.0) ground.push_back(&level.loops[k]);
  }
  double lo = 1e9, hi = -1e9;
  for (const auto* l : ground) {
    for (const auto& p : *l) {
      lo = std::min(lo, p.y);
      hi = std::max(hi, p.y);
    }
  }
  const int i0 = static_cast<int>(std::floor(level.boundsLeft));
  const int i1 = static_cast<int>(std::ceil(level.boundsRight));
  const int j0 = static_cast<int>(std::floor(lo)), j1 = static_cast<int>(std::ceil(hi));
  const int nx = i1 - i0 + 1, ny = j1 - j0 + 1;
  std::vector<char> rock(static_cast<size_t>(nx) * ny, 0);
  std::vector<double> xs;
  for (int j = 0; j < ny; ++j) {
    const double y = j0 + j + 0.5;
    xs.clear();
    for (const auto* l : ground) {
      const auto& pts = *l;
      for (size_t k = 0; k < pts.size(); ++k) {
        const core::Vec2 a = pts[k], b = pts[(k + 1) % pts.size()];
        if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int a = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5 - i0)));
      const int b = std::min(nx - 1, static_cast<int>(std::floor(xs[k + 1] - 0.5 - i0)));
      for (int i = a; i <= b; ++i) rock[static_cast<size_t>(j) * nx + i] = 1;
    }
  }
  for (int i = 0; i < nx; ++i) {
    bool under = false;
    for (int j = ny - 1; j >= 0; --j) {
      const bool r = rock[static_cast<size_t>(j) * nx + i] != 0;
      if (r)
        under = true;
      else if (under)
        out.cells.push_back(key(i0 + i, j0 + j));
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

}  // namespace levelgen
