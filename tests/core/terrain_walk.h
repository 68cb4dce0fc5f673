// The rock test as the plain row walk: every cell from the point's to the right end
// of its grid row, with no use of the cells' fill. The quick answers must match it
// bit for bit, for every point.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/terrain.h"

namespace terrain_walk {

inline bool insideByWalk(const core::Terrain& t, core::Vec2 p) {
  if (t.cols == 0 || t.rows == 0) return false;
  if (p.x < t.lo.x || p.x > t.hi.x || p.y < t.lo.y || p.y > t.hi.y) return false;
  const std::size_t rowStart = static_cast<std::size_t>(t.cellY(p.y)) * t.cols;
  bool odd = false;
  for (int c = t.cellX(p.x); c < t.cols; ++c) {
    for (int idx : t.cells[rowStart + c]) {
      const core::Terrain::Edge& e = t.edges[idx];
      if ((e.a.y > p.y) == (e.b.y > p.y)) continue;
      const double x = e.a.x + (e.b.x - e.a.x) * (p.y - e.a.y) / (e.b.y - e.a.y);
      if (!(x > p.x)) continue;
      const int home = t.cellX(x);
      const bool counts = home == c || (home < c && c == t.cellX(std::min(e.a.x, e.b.x))) ||
                          (home > c && c == t.cellX(std::max(e.a.x, e.b.x)));
      if (counts) odd = !odd;
    }
  }
  return odd;
}

// Points where a quick answer could part from the walk: every vertex and its
// neighbouring doubles, points on edges, crossings of rays through vertices and
// random heights (and the doubles beside them), cell borders in both directions,
// random points over the box and beyond it, and a few non-finite ones.
inline std::vector<core::Vec2> probePoints(const core::Terrain& t, std::uint64_t seed,
                                           int randomCount) {
  std::uint64_t s = seed;
  auto uniform = [&s](double lo, double hi) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * (static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0));
  };
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<core::Vec2> pts;
  auto withNeighbours = [&pts](core::Vec2 p) {
    pts.push_back(p);
    pts.push_back({std::nextafter(p.x, -kInf), p.y});
    pts.push_back({std::nextafter(p.x, kInf), p.y});
    pts.push_back({p.x, std::nextafter(p.y, -kInf)});
    pts.push_back({p.x, std::nextafter(p.y, kInf)});
  };
  auto rayAt = [&](double y) {
    for (const core::Terrain::Edge& e : t.edges) {
      if ((e.a.y > y) == (e.b.y > y)) continue;
      withNeighbours({e.a.x + (e.b.x - e.a.x) * (y - e.a.y) / (e.b.y - e.a.y), y});
    }
  };
  for (const core::Terrain::Edge& e : t.edges) {
    withNeighbours(e.a);
    pts.push_back((e.a + e.b) * 0.5);
    pts.push_back(e.a + (e.b - e.a) * (1.0 / 3.0));
  }
  for (std::size_t i = 0; i < t.edges.size(); i += std::max<std::size_t>(1, t.edges.size() / 12)) {
    rayAt(t.edges[i].a.y);
    rayAt(uniform(t.lo.y, t.hi.y));
  }
  // Column borders along a few random heights and the row borders they lie on.
  const int stride = std::max(1, t.cols / 256);
  for (int k = 0; k < 3; ++k) {
    const double y = uniform(t.lo.y, t.hi.y);
    const double rowBorder = t.origin.y + t.cellSize * t.cellY(y);
    for (int c = static_cast<int>(uniform(0, stride)); c <= t.cols; c += stride) {
      const double x = t.origin.x + t.cellSize * c;
      withNeighbours({x, y});
      withNeighbours({x, rowBorder});
    }
  }
  const core::Vec2 margin{5 * t.cellSize, 5 * t.cellSize};
  for (int i = 0; i < randomCount; ++i) {
    pts.push_back({uniform(t.lo.x - margin.x, t.hi.x + margin.x),
                   uniform(t.lo.y - margin.y, t.hi.y + margin.y)});
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const core::Vec2 p : {core::Vec2{nan, 0}, core::Vec2{0, nan}, core::Vec2{kInf, 0},
                             core::Vec2{-kInf, t.lo.y}, core::Vec2{1e300, -1e300}}) {
    pts.push_back(p);
  }
  return pts;
}

}  // namespace terrain_walk
