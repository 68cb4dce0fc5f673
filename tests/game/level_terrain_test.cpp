// The rock of every built-in level answers inside() as plain ray casting over all
// of its edges does, along the heights of all its outline vertices, where rays
// run through vertices and crossings fall on cell boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../core/terrain_walk.h"
#include "core/terrain.h"
#include "game/level_cache.h"

namespace {

// x of every crossing of a ray at height y with the outlines, ascending, found
// edge by edge without the grid.
void crossings(const core::Terrain& t, double y, std::vector<double>* xs) {
  xs->clear();
  for (const core::Terrain::Edge& e : t.edges) {
    if ((e.a.y > y) == (e.b.y > y)) continue;
    xs->push_back(e.a.x + (e.b.x - e.a.x) * (y - e.a.y) / (e.b.y - e.a.y));
  }
  std::sort(xs->begin(), xs->end());
}

// Rock by the even-odd rule: an odd number of crossings strictly right of x.
bool oddRightOf(const std::vector<double>& xs, double x) {
  return (xs.end() - std::upper_bound(xs.begin(), xs.end(), x)) % 2 == 1;
}

TEST(LevelTerrain, InsideMatchesPlainRayCastingAtEveryVertexHeight) {
  std::vector<double> xs;
  std::vector<double> probes;
  for (int n = 1; n <= game::levelCount(); ++n) {
    const core::Terrain& t = game::level(n).terrain;
    ASSERT_FALSE(t.edges.empty()) << "level " << n;
    int wrong = 0;
    for (const core::Polygon& poly : t.polygons) {
      for (const core::Vec2& v : poly.points) {
        crossings(t, v.y, &xs);
        // The vertex itself, the box's left side, each crossing and the middle of
        // each span between crossings: every place the answer can change.
        probes.assign({v.x, t.lo.x});
        for (size_t i = 0; i < xs.size(); ++i) {
          probes.push_back(xs[i]);
          if (i + 1 < xs.size()) probes.push_back(0.5 * (xs[i] + xs[i + 1]));
        }
        for (const double x : probes) {
          if (x < t.lo.x || x > t.hi.x) continue;
          if (t.inside({x, v.y}) != oddRightOf(xs, x) && ++wrong <= 5) {
            ADD_FAILURE() << "level " << n << ": inside(" << x << ", " << v.y << ")";
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "level " << n;
  }
}

// The quick answers of every built-in level against the full row walk, at the
// places where rounding could set them apart, and most cells answer at once.
TEST(LevelTerrain, InsideMatchesTheFullRowWalk) {
  for (int n = 1; n <= game::levelCount(); ++n) {
    const core::Terrain& t = game::level(n).terrain;
    size_t known = 0;
    for (std::uint8_t f : t.fill) known += f != core::Terrain::kWalk;
    EXPECT_GT(known * 2, t.fill.size()) << "level " << n;
    int wrong = 0;
    for (const core::Vec2 p : terrain_walk::probePoints(t, n, 1500)) {
      if (t.inside(p) != terrain_walk::insideByWalk(t, p) && ++wrong <= 5) {
        ADD_FAILURE() << "level " << n << ": inside(" << p.x << ", " << p.y << ")";
      }
    }
    EXPECT_EQ(wrong, 0) << "level " << n;
  }
}

}  // namespace
