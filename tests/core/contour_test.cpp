// Contour tracing: a sample grid's outlines, their winding, the border ring and simplification.
#include "core/contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace core {
namespace {

// Grid from explicit values, rows listed lowest first.
Grid gridOf(int nx, int ny, std::vector<float> values, double step = 1.0) {
  Grid g;
  g.origin = {0, 0};
  g.step = step;
  g.nx = nx;
  g.ny = ny;
  g.values = std::move(values);
  return g;
}

double signedArea(const std::vector<Vec2>& loop) {
  double a = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) a += cross(loop[i], loop[(i + 1) % loop.size()]);
  return a / 2;
}

bool contains(const std::vector<Vec2>& loop, Vec2 p) {
  return std::any_of(loop.begin(), loop.end(), [&](Vec2 q) {
    return std::abs(q.x - p.x) < 1e-9 && std::abs(q.y - p.y) < 1e-9;
  });
}

TEST(Contours, NothingInsideGivesNoOutlines) {
  EXPECT_TRUE(contours(gridOf(3, 2, {0, -1, -0.5f, -1e-9f, -3, -1}), 0.1).empty());
  EXPECT_TRUE(contours(makeGrid(0, 0, 5, 5, 1, [](double, double) { return 0.0; }), 0).empty());
}

TEST(Contours, OneInsideSampleGivesADiamondCounterClockwise) {
  const auto out = contours(gridOf(3, 3, {-1, -1, -1, -1, 1, -1, -1, -1, -1}), 0.5);
  ASSERT_EQ(out.size(), 1u);
  const auto& loop = out[0];
  ASSERT_EQ(loop.size(), 4u);  // 4 points are never simplified
  for (Vec2 p : {Vec2{0.5, 1}, Vec2{1.5, 1}, Vec2{1, 0.5}, Vec2{1, 1.5}})
    EXPECT_TRUE(contains(loop, p)) << p.x << "," << p.y;
  EXPECT_GT(signedArea(loop), 0.0);  // rock on the left
}

TEST(Contours, TheBorderRingClosesRockAtTheGridEdge) {
  // A single sample of value 0.5: each crossing lies v/(v+1) of a step from it.
  const auto out = contours(gridOf(1, 1, {0.5f}), 0);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 4u);
  for (Vec2 p : {Vec2{-1.0 / 3, 0}, Vec2{1.0 / 3, 0}, Vec2{0, -1.0 / 3}, Vec2{0, 1.0 / 3}})
    EXPECT_TRUE(contains(out[0], p)) << p.x << "," << p.y;
  EXPECT_GT(signedArea(out[0]), 0.0);
}

TEST(Contours, SaddleCellsFollowTheMeanOfTheirCorners) {
  struct Case {
    float diagonal;  // value of the two inside corners; the others are -1
    std::size_t outlines;
  };
  for (const Case c : {Case{2.0f, 1u}, Case{1.0f, 2u}, Case{0.5f, 2u}}) {
    const float d = c.diagonal;
    // Case 5 (lower left and upper right inside) and case 10 (the mirror).
    EXPECT_EQ(contours(gridOf(2, 2, {d, -1, -1, d}), 0).size(), c.outlines) << d;
    EXPECT_EQ(contours(gridOf(2, 2, {-1, d, d, -1}), 0).size(), c.outlines) << d;
  }
}

TEST(Contours, AHoleRunsClockwise) {
  // A ring of rock around an empty middle.
  const auto f = [](double x, double y) {
    const double r = std::hypot(x, y);
    return std::min(r - 3.0, 6.0 - r);
  };
  const auto out = contours(makeGrid(-8, -8, 8, 8, 0.5, f), 0.01);
  ASSERT_EQ(out.size(), 2u);
  int ccw = 0, cw = 0;
  for (const auto& loop : out) (signedArea(loop) > 0 ? ccw : cw)++;
  EXPECT_EQ(ccw, 1);
  EXPECT_EQ(cw, 1);
}

TEST(Contours, SimplificationKeepsTheStartAndTheFarthestPoint) {
  const auto f = [](double x, double y) { return 25.0 - x * x - y * y; };
  const Grid g = makeGrid(-7, -7, 7, 7, 0.5, f);
  const auto raw = contours(g, 0);
  const auto simple = contours(g, 0.3);
  ASSERT_EQ(raw.size(), 1u);
  ASSERT_EQ(simple.size(), 1u);
  const auto& r = raw[0];
  const auto& s = simple[0];
  EXPECT_GT(r.size(), 8u);
  EXPECT_LT(s.size(), r.size());
  EXPECT_GE(s.size(), 3u);
  EXPECT_EQ(s[0], r[0]);
  std::size_t far = 1;
  for (std::size_t i = 1; i < r.size(); ++i)
    if (distance(r[i], r[0]) > distance(r[far], r[0])) far = i;
  EXPECT_TRUE(contains(s, r[far]));
  // The kept points are raw points in their order.
  std::size_t j = 0;
  for (Vec2 p : s) {
    while (j < r.size() && r[j] != p) ++j;
    ASSERT_LT(j, r.size());
  }
  // Every crossing lies on the circle of radius 5 within the grid's accuracy.
  for (Vec2 p : r) EXPECT_NEAR(length(p), 5.0, 0.05);
}

// The plain recursive form, to check the explicit-stack version against.
void referenceDp(const std::vector<Vec2>& p, std::size_t a, std::size_t b, double tol,
                 std::vector<char>& keep) {
  if (a + 1 >= b) return;
  double best = -1;
  std::size_t idx = a;
  const Vec2 seg = p[b] - p[a];
  for (std::size_t i = a + 1; i < b; ++i) {
    Vec2 q = p[a];
    if (lengthSq(seg) > 0)
      q = p[a] + seg * std::clamp(dot(p[i] - p[a], seg) / lengthSq(seg), 0.0, 1.0);
    const double d = distance(p[i], q);
    if (d > best) {
      best = d;
      idx = i;
    }
  }
  if (best <= tol) return;
  keep[idx] = 1;
  referenceDp(p, a, idx, tol, keep);
  referenceDp(p, idx, b, tol, keep);
}

TEST(DouglasPeucker, MatchesTheRecursiveForm) {
  std::uint32_t rng = 99;
  const auto next = [&]() {
    rng = rng * 1664525u + 1013904223u;
    return (rng >> 8) / 16777216.0;
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<Vec2> pts;
    const int n = 2 + round % 60;
    for (int i = 0; i < n; ++i) pts.push_back({i + next(), 3 * next()});
    if (round % 7 == 0) pts.back() = pts.front();  // coinciding ends
    const double tol = 0.05 + next();
    std::vector<char> a(pts.size(), 0), b(pts.size(), 0);
    douglasPeucker(pts, 0, pts.size() - 1, tol, a);
    referenceDp(pts, 0, pts.size() - 1, tol, b);
    EXPECT_EQ(a, b) << "round " << round;
  }
}

TEST(DouglasPeucker, DropsCollinearPointsAndKeepsASpike) {
  const std::vector<Vec2> pts = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}};
  std::vector<char> keep(pts.size(), 0);
  douglasPeucker(pts, 0, 5, 0.5, keep);
  // (2, 0) lies 0.63 from the chord to the spike; (4, 0) only 0.45 from the other one.
  EXPECT_EQ(keep, (std::vector<char>{0, 0, 1, 1, 0, 0}));
}

TEST(Grid, SizeZeroValuesAndSampling) {
  const Grid g = makeGrid(-200, -80, 530, 175, 0.5, [](double x, double y) { return x + y; });
  EXPECT_EQ(g.nx, 1461);
  EXPECT_EQ(g.ny, 511);
  EXPECT_EQ(g.values.size(), 1461u * 511u);
  // (0, 0) sums to exactly 0 and is stored as just below zero.
  EXPECT_EQ(g.values[400 + 160 * 1461], -1e-9f);
  EXPECT_NEAR(g.sample(10.25, 3.1), 13.35, 1e-4);
  const double outside[][2] = {{-200.1, 0}, {0, -80.01}, {530, 0}, {0, 175}, {600, 600}, {1e30, 0}};
  for (const auto& p : outside) EXPECT_EQ(g.sample(p[0], p[1]), -1.0) << p[0] << "," << p[1];
  EXPECT_NEAR(g.sample(529.9, 0), 529.9, 1e-3);  // just inside the last cell
}

}  // namespace
}  // namespace core
