// Terrain queries (inside, rays, segments, ground below, normals) against brute force and the grid.
#include "core/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "terrain_walk.h"

namespace {

using core::Terrain;
using core::Vec2;

Terrain make(const std::vector<std::vector<Vec2>>& outlines) {
  Terrain t;
  for (const auto& o : outlines) t.polygons.push_back({o, {}, {}});
  t.finish();
  return t;
}

std::vector<Vec2> box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Brute-force answers over every edge, without the grid.
bool oracleInside(const Terrain& t, Vec2 p) {
  bool odd = false;
  for (const auto& e : t.edges) {
    if ((e.a.y > p.y) == (e.b.y > p.y)) continue;
    const double x = e.a.x + (e.b.x - e.a.x) * (p.y - e.a.y) / (e.b.y - e.a.y);
    if (x > p.x) odd = !odd;
  }
  return odd;
}

bool oracleSegment(const Terrain& t, Vec2 a, Vec2 b) {
  const Vec2 d = b - a;
  for (const auto& edge : t.edges) {
    const Vec2 e = edge.b - edge.a;
    const double den = e.y * d.x - e.x * d.y;
    if (den == 0) continue;
    const Vec2 w = edge.a - a;
    const double s = (e.y * w.x - e.x * w.y) / den;
    const double u = (w.x * d.y - w.y * d.x) / den;
    if (s >= 0 && s <= 1 && u >= 0 && u <= 1) return true;
  }
  return false;
}

bool oracleGround(const Terrain& t, Vec2 p, double depth, double* gy, Vec2* n) {
  const double bottom = p.y - depth;
  bool found = false;
  double best = -1e18;
  for (const auto& e : t.edges) {
    if ((p.x >= e.a.x) == (p.x >= e.b.x)) continue;
    const double y = e.a.y + (p.x - e.a.x) / (e.b.x - e.a.x) * (e.b.y - e.a.y);
    if (y < bottom || y > p.y || y <= best) continue;
    if (!oracleInside(t, {p.x, y - 1e-4}) || oracleInside(t, {p.x, y + 1e-4})) continue;
    best = y;
    Vec2 nn = e.b.x >= e.a.x ? Vec2{-(e.b.y - e.a.y), e.b.x - e.a.x}
                             : Vec2{e.b.y - e.a.y, -(e.b.x - e.a.x)};
    *n = nn / core::length(nn);
    found = true;
  }
  *gy = best;
  return found;
}

struct Rng {
  std::uint64_t s;
  double next() {  // uniform in [0, 1)
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
  }
  double range(double lo, double hi) { return lo + (hi - lo) * next(); }
};

// A star-shaped outline around c with radii in [rMin, rMax).
std::vector<Vec2> star(Rng& rng, Vec2 c, int n, double rMin, double rMax) {
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (i + rng.range(0.1, 0.9)) / n;
    const double r = rng.range(rMin, rMax);
    pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
  }
  return pts;
}

TEST(Terrain, QueriesMatchBruteForceOnRandomPolygonsWithHole) {
  Rng rng{12345};
  int holeSamples = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const Vec2 c{rng.range(-50, 50), rng.range(-50, 50)};
    Terrain t = make({star(rng, c, 40, 20, 35), star(rng, c, 17, 4, 12),
                      star(rng, c + Vec2{60, 10}, 25, 5, 15)});
    const Vec2 lo = t.lo - Vec2{5, 5};
    const Vec2 hi = t.hi + Vec2{5, 5};
    int rockPoints = 0;
    int rockInHole = 0;
    for (int i = 0; i < 400; ++i) {
      const Vec2 p{rng.range(lo.x, hi.x), rng.range(lo.y, hi.y)};
      const bool in = t.inside(p);
      ASSERT_EQ(in, oracleInside(t, p)) << p.x << "," << p.y;
      if (in) ++rockPoints;
      if (core::length(p - c) < 4) {
        ++holeSamples;
        if (in) ++rockInHole;
      }

      const Vec2 q = p + Vec2{rng.range(-15, 15), rng.range(-15, 15)};
      ASSERT_EQ(t.segmentHits(p, q), oracleSegment(t, p, q));

      const double depth = rng.range(0, 80);
      double gy = 0, ogy = 0;
      Vec2 n, on;
      const bool g = t.groundBelow(p, depth, &gy, &n);
      ASSERT_EQ(g, oracleGround(t, p, depth, &ogy, &on)) << p.x << "," << p.y << " d " << depth;
      if (g) {
        EXPECT_EQ(gy, ogy);
        EXPECT_EQ(n, on);
        EXPECT_GE(n.y, 0.0);
      }
    }
    EXPECT_GT(rockPoints, 0);
    EXPECT_EQ(rockInHole, 0);  // the inner outline is a hole
  }
  EXPECT_GT(holeSamples, 0);
}

TEST(Terrain, GridInvariants) {
  Terrain t = make({box(3, -7, 20, 5), {{30, 30}, {41, 33}, {35, 44}}});
  EXPECT_EQ(t.edges.size(), 7u);
  // Closing side first.
  EXPECT_EQ(t.edges[0].a, Vec2(3, 5));
  EXPECT_EQ(t.edges[0].b, Vec2(3, -7));
  EXPECT_EQ(t.origin, t.lo - Vec2(2, 2));
  EXPECT_EQ(t.lo, Vec2(3, -7));
  EXPECT_EQ(t.hi, Vec2(41, 44));
  EXPECT_EQ(t.polygons[1].lo, Vec2(30, 30));
  EXPECT_EQ(t.polygons[1].hi, Vec2(41, 44));
  EXPECT_GE(t.origin.x + 2 * t.cols, t.hi.x + 4);
  EXPECT_GE(t.origin.y + 2 * t.rows, t.hi.y + 4);
  for (int r = 0; r < t.rows; ++r) {
    for (int c = 0; c < t.cols; ++c) {
      const std::vector<int>* list = t.cell(c, r);
      ASSERT_NE(list, nullptr);
      for (size_t i = 1; i < list->size(); ++i) EXPECT_LT((*list)[i - 1], (*list)[i]);
    }
  }
  EXPECT_EQ(t.cell(-1, 0), nullptr);
  EXPECT_EQ(t.cell(t.cols, 0), nullptr);
  EXPECT_EQ(t.cell(0, t.rows), nullptr);
  EXPECT_EQ(t.cellX(-1e300), 0);
  EXPECT_EQ(t.cellX(1e300), t.cols - 1);
  EXPECT_EQ(t.cellY(NAN), 0);
  EXPECT_EQ(t.cellX(t.origin.x + 4.5), 2);

  // finish again rebuilds from the polygons.
  t.polygons.pop_back();
  t.finish();
  EXPECT_EQ(t.edges.size(), 4u);
  EXPECT_EQ(t.hi, Vec2(20, 5));
  EXPECT_FALSE(t.inside({35, 35}));
}

TEST(Terrain, HugeOutlinesGetCoarserCellsInsteadOfAHugeGrid) {
  // A level with one point a million kilometres out (the level text allows it).
  const Terrain normal = make({box(-400, -60, 400, 0)});
  EXPECT_EQ(normal.cellSize, 2.0);
  EXPECT_EQ(normal.cols, 403);

  std::vector<Vec2> spiked = {{-400, -60}, {400, -60}, {1e9, -30}, {400, 0}, {-400, 0}};
  const Terrain huge = make({spiked});
  EXPECT_GT(huge.cellSize, 2.0);
  EXPECT_LE(huge.cols, Terrain::kMaxGridSide);
  EXPECT_LE(static_cast<double>(huge.cols) * huge.rows, Terrain::kMaxCells);
  EXPECT_GE(huge.origin.x + huge.cellSize * huge.cols, huge.hi.x + 4);
  EXPECT_GE(huge.origin.y + huge.cellSize * huge.rows, huge.hi.y + 4);

  // Twenty diagonals across a box a thousand kilometres wide: the cell count alone
  // would allow 491 columns, but each diagonal would be listed in 240,000 cells.
  std::vector<Vec2> bowties;
  for (int i = 0; i < 10; ++i) {
    bowties.insert(bowties.end(), {{0, 0}, {1e6, 1e6}, {0, 1e6}, {1e6, 0}});
  }
  const Terrain wide = make({bowties});
  EXPECT_LT(wide.cols, 491);
  size_t listed = 0;
  for (const auto& c : wide.cells) listed += c.size();
  EXPECT_LE(static_cast<double>(listed), Terrain::kMaxListed);

  // Coarser cells answer exactly like the brute force.
  Rng rng{99};
  for (const Terrain* t : {&huge, &wide}) {
    for (int i = 0; i < 300; ++i) {
      const Vec2 p = i % 2 ? Vec2{rng.range(-500, 500), rng.range(-70, 10)}
                           : Vec2{rng.range(t->lo.x, t->hi.x), rng.range(t->lo.y, t->hi.y)};
      ASSERT_EQ(t->inside(p), oracleInside(*t, p)) << p.x << "," << p.y;
      const Vec2 q = p + Vec2{rng.range(-20, 20), rng.range(-20, 20)};
      ASSERT_EQ(t->segmentHits(p, q), oracleSegment(*t, p, q));
      double gy = 0, ogy = 0;
      Vec2 n, on;
      const bool g = t->groundBelow(p, 50, &gy, &n);
      ASSERT_EQ(g, oracleGround(*t, p, 50, &ogy, &on));
      if (g) {
        EXPECT_EQ(gy, ogy);
      }
    }
  }
  double gy = 0;
  ASSERT_TRUE(huge.groundBelow({0, 5}, 10, &gy, nullptr));
  EXPECT_EQ(gy, 0);
  EXPECT_TRUE(huge.inside({0, -1}));

  // A point at infinity leaves a terrain without rock rather than an endless grid.
  const Terrain inf = make({{{0, 0}, {10, 0}, {INFINITY, 5}}});
  EXPECT_EQ(inf.cols, 0);
  EXPECT_FALSE(inf.inside({5, 1}));
  EXPECT_FALSE(inf.groundBelow({5, 3}, 10, nullptr, nullptr));
}

TEST(Terrain, EmptyTerrainAnswersNo) {
  for (const Terrain& t : {make({}), make({{}, {}})}) {
    EXPECT_EQ(t.cols, 0);
    EXPECT_EQ(t.rows, 0);
    EXPECT_FALSE(t.inside({0, 0}));
    EXPECT_FALSE(t.segmentHits({-10, -10}, {10, 10}));
    EXPECT_FALSE(t.groundBelow({0, 10}, 100, nullptr, nullptr));
  }
}

TEST(Terrain, HoleInsideRock) {
  const Terrain t = make({box(0, 0, 20, 20), box(5, 5, 15, 15)});
  EXPECT_TRUE(t.inside({2, 10}));
  EXPECT_TRUE(t.inside({10, 17}));
  EXPECT_FALSE(t.inside({10, 10}));
  EXPECT_FALSE(t.inside({25, 10}));
  // The hole's floor is a top surface, the ceiling over it is not.
  double gy = 0;
  ASSERT_TRUE(t.groundBelow({10, 14}, 20, &gy, nullptr));
  EXPECT_DOUBLE_EQ(gy, 5);
  ASSERT_TRUE(t.groundBelow({10, 30}, 40, &gy, nullptr));
  EXPECT_DOUBLE_EQ(gy, 20);
}

TEST(Terrain, RayThroughVertices) {
  // The right side passes a vertex at y 0 from below to above: one crossing.
  const Terrain side = make({{{0, -5}, {10, -5}, {12, 0}, {10, 5}, {0, 5}}});
  EXPECT_TRUE(side.inside({5, 0}));
  // A notch in the top edge with its trough exactly at the ray height: two crossings.
  const Terrain trough = make({{{0, -10}, {30, -10}, {30, 5}, {25, 5}, {20, 0}, {15, 5}, {0, 5}}});
  EXPECT_TRUE(trough.inside({2, 0}));
  EXPECT_FALSE(trough.inside({20, 0.5}));
  EXPECT_TRUE(trough.inside({20, -0.5}));
  // A peak at the ray height: zero crossings, the point is in the air beside it.
  const Terrain peak = make({{{0, -10}, {30, -10}, {30, -5}, {20, 0}, {10, -5}, {0, -5}}});
  EXPECT_FALSE(peak.inside({5, 0}));
  EXPECT_TRUE(peak.inside({20, -0.5}));
  // A point on the box border lies within the box.
  const Terrain sq = make({box(0, 0, 10, 10)});
  EXPECT_TRUE(sq.inside({0, 5}));
  EXPECT_TRUE(sq.inside({5, 0}));
}

// A ray crossing an edge exactly on a cell boundary is counted once. With this
// outline the crossing of the side (145.41, 1.66)-(144.91, 1.6) at y 1.6 lies on a
// boundary that the band of the cell and the filing of the edge round apart.
TEST(Terrain, CrossingOnACellBoundaryCountsOnce) {
  const Terrain t = make({{{-311.09, -10},
                           {300, -10},
                           {300, 3},
                           {145.41, 1.66},
                           {144.91, 1.6},
                           {144.41, 0},
                           {-311.09, 0}}});
  EXPECT_FALSE(t.inside({-10, 1.6}));
  EXPECT_TRUE(t.inside({-10, -1}));
  // Along the whole height of the fixture's vertex, left of it, the answer is air.
  for (double x = -311; x < 144.9; x += 0.25) ASSERT_FALSE(t.inside({x, 1.6})) << x;
}

TEST(Terrain, SegmentHits) {
  const Terrain t = make({box(0, 0, 10, 10)});
  EXPECT_TRUE(t.segmentHits({-5, 5}, {5, 5}));
  EXPECT_TRUE(t.segmentHits({-5, 5}, {0, 5}));    // ends exactly on an edge
  EXPECT_TRUE(t.segmentHits({-5, 15}, {0, 10}));  // touches a corner
  EXPECT_FALSE(t.segmentHits({-5, 5}, {-0.001, 5}));
  EXPECT_FALSE(t.segmentHits({2, 10}, {8, 10}));  // along an edge: parallel, no hit
  EXPECT_FALSE(t.segmentHits({2, 5}, {8, 5}));    // wholly inside crosses nothing
  EXPECT_FALSE(t.segmentHits({3, 3}, {3, 3}));    // a point is no segment
  EXPECT_TRUE(t.segmentHits({-100, -100}, {100, 100}));
}

TEST(Terrain, GroundBelowOverhang) {
  // Flat ground at 0 with a floating slab from y 5 to 7 above it.
  const Terrain t = make({box(-50, -10, 50, 0), box(-10, 5, 10, 7)});
  double gy = 0;
  ASSERT_TRUE(t.groundBelow({0, 4}, 10, &gy, nullptr));  // inside the cave: the floor
  EXPECT_DOUBLE_EQ(gy, 0);
  ASSERT_TRUE(t.groundBelow({0, 6}, 10, &gy, nullptr));  // from inside the slab
  EXPECT_DOUBLE_EQ(gy, 0);
  ASSERT_TRUE(t.groundBelow({0, 20}, 30, &gy, nullptr));  // from above: the slab's top
  EXPECT_DOUBLE_EQ(gy, 7);
  EXPECT_FALSE(t.groundBelow({0, 20}, 12.9, &gy, nullptr));
  gy = 123;
  EXPECT_FALSE(t.groundBelow({0, -11}, 1000, &gy, nullptr));  // below the whole terrain
  EXPECT_EQ(gy, 123);                                         // untouched
  EXPECT_FALSE(t.groundBelow({60, 5}, 100, &gy, nullptr));    // beside it
  // A long probe passes many empty rows and still finds the top.
  ASSERT_TRUE(t.groundBelow({30, 500}, 600, &gy, nullptr));
  EXPECT_DOUBLE_EQ(gy, 0);
}

TEST(Terrain, GroundNormals) {
  double gy = 0;
  Vec2 n;
  const double h = std::sqrt(0.5);
  // Slope rising to the right, in both windings.
  for (const auto& pts : {std::vector<Vec2>{{0, 0}, {20, 0}, {20, 20}},
                          std::vector<Vec2>{{20, 20}, {20, 0}, {0, 0}}}) {
    const Terrain t = make({pts});
    ASSERT_TRUE(t.groundBelow({10, 30}, 40, &gy, &n));
    EXPECT_NEAR(gy, 10, 1e-12);
    EXPECT_NEAR(n.x, -h, 1e-12);
    EXPECT_NEAR(n.y, h, 1e-12);
  }
  const Terrain mirror = make({{{0, 0}, {20, 0}, {0, 20}}});
  ASSERT_TRUE(mirror.groundBelow({5, 30}, 40, &gy, &n));
  EXPECT_NEAR(gy, 15, 1e-12);
  EXPECT_NEAR(n.x, h, 1e-12);
  EXPECT_NEAR(n.y, h, 1e-12);
  // A step with a vertical riser at x 10: probing right at the riser finds the lower tread.
  const Terrain step = make({{{0, 0}, {20, 0}, {20, 5}, {10, 5}, {10, 10}, {0, 10}}});
  ASSERT_TRUE(step.groundBelow({10, 20}, 30, &gy, &n));
  EXPECT_DOUBLE_EQ(gy, 5);
  EXPECT_EQ(n, Vec2(0, 1));
}

// The quick answers (a known fill for edge-free cells, a walk that ends at the
// first of them) against the full row walk, on outlines that stress the rounding.
TEST(Terrain, InsideMatchesTheFullRowWalk) {
  Rng rng{777};
  std::vector<Terrain> fixtures;
  for (int round = 0; round < 4; ++round) {
    const Vec2 c{rng.range(-50, 50), rng.range(-50, 50)};
    fixtures.push_back(make({star(rng, c, 40, 20, 35), star(rng, c, 17, 4, 12),
                             star(rng, c + Vec2{60, 10}, 25, 5, 15)}));
  }
  fixtures.push_back(make({box(0, 0, 20, 20), box(5, 5, 15, 15)}));
  fixtures.push_back(make({box(-40, -40, 40, 40), box(-30, -30, 30, 30), box(-20, -20, 20, 20)}));
  fixtures.push_back(make({{{-311.09, -10},
                            {300, -10},
                            {300, 3},
                            {145.41, 1.66},
                            {144.91, 1.6},
                            {144.41, 0},
                            {-311.09, 0}}}));
  fixtures.push_back(make({{{-400, -60}, {400, -60}, {1e9, -30}, {400, 0}, {-400, 0}}}));
  std::vector<Vec2> bowties;
  for (int i = 0; i < 3; ++i) bowties.insert(bowties.end(), {{0, 0}, {60, 60}, {0, 60}, {60, 0}});
  fixtures.push_back(make({bowties}));
  fixtures.push_back(make({{{0, 0}, {1e-300, 10}, {2e-300, 0}}, box(-3, -3, 3, 3)}));
  for (size_t i = 0; i < fixtures.size(); ++i) {
    SCOPED_TRACE(i);
    const Terrain& t = fixtures[i];
    int known = 0;
    for (std::uint8_t f : t.fill) known += f != Terrain::kWalk;
    EXPECT_GT(known, 0);
    for (const Vec2 p : terrain_walk::probePoints(t, 31 + i, 2000)) {
      ASSERT_EQ(t.inside(p), terrain_walk::insideByWalk(t, p)) << p.x << "," << p.y;
    }
  }
}

TEST(Terrain, EdgeFreeCellsKnowTheirFill) {
  const Terrain t = make({box(0, 0, 20, 20), box(6, 6, 14, 14)});
  auto fillAt = [&t](Vec2 p) {
    return t.fill[static_cast<size_t>(t.cellY(p.y)) * t.cols + t.cellX(p.x)];
  };
  EXPECT_EQ(fillAt({3, 10}), Terrain::kRock);   // the ring of rock
  EXPECT_EQ(fillAt({10, 10}), Terrain::kAir);   // the hole
  EXPECT_EQ(fillAt({-1, 10}), Terrain::kAir);   // beside the outline
  EXPECT_EQ(fillAt({20, 10}), Terrain::kWalk);  // on a side
  EXPECT_EQ(t.fill.size(), t.cells.size());

  // A point that is not finite leaves every cell to the walk (its edges never count).
  const Terrain broken = make({box(0, 0, 20, 20), {{30, 0}, {NAN, 5}, {40, 10}}});
  for (std::uint8_t f : broken.fill) ASSERT_EQ(f, Terrain::kWalk);
  EXPECT_TRUE(broken.inside({10, 10}));
  EXPECT_FALSE(broken.inside({25, 10}));
}

// The diagonal's crossing at the height of its lower end rounds to just left of
// x 10, the left border of its first cell: the cell left of it lists no edge, yet
// a point there on the rounded crossing counts only the right side.
TEST(Terrain, CrossingThatRoundsIntoTheCellLeftOfItsEdge) {
  // The small box far up sets the grid's left edge, so that x 10 is a cell border.
  const Terrain t =
      make({{{10, -5}, {30, -5}, {30, 6.76}, {19.39, 6.76}, {10, -0.74}}, box(0, 10, 1, 11)});
  ASSERT_EQ(t.origin.x, -2);
  const double x = 19.39 + (10 - 19.39) * (-0.74 - 6.76) / (-0.74 - 6.76);
  ASSERT_LT(x, 10.0);
  ASSERT_LT(t.cellX(x), t.cellX(10));
  const size_t at = static_cast<size_t>(t.cellY(-0.74)) * t.cols + t.cellX(x);
  EXPECT_TRUE(t.cells[at].empty());
  EXPECT_EQ(t.fill[at], Terrain::kWalk);
  EXPECT_TRUE(t.inside({x, -0.74}));
  EXPECT_FALSE(t.inside({std::nextafter(x, 0.0), -0.74}));
  EXPECT_FALSE(t.inside({9, -0.74}));
  EXPECT_FALSE(t.inside({9, -0.5}));
  EXPECT_FALSE(t.inside({9.5, 0.9}));
  EXPECT_TRUE(t.inside({20, -2}));
}

}  // namespace
