// Rock queries over the edge grid: inside, segment hits and the ground below a point.
#include "core/terrain.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

constexpr double kBig = 1e18;
// Probe offset that tells a top surface (rock below, air above) from an underside.
constexpr double kSurfaceProbe = 1e-4;

// floor((v - origin) / size) clamped into 0 .. count - 1. Clamping in double
// keeps far-away or non-finite coordinates from overflowing the int conversion;
// past the clamp the quotient is not negative, where truncation is the floor
// (and far cheaper than a call to floor, as inside() asks for every crossing).
int clampedCell(double v, double origin, double size, int count) {
  const double q = (v - origin) / size;
  if (!(q >= 0.0)) return 0;
  if (q >= count) return count - 1;
  return static_cast<int>(q);
}

bool inBox(const Terrain& t, Vec2 p) {
  return !(p.x < t.lo.x || p.x > t.hi.x || p.y < t.lo.y || p.y > t.hi.y);
}

// Crossing parity of rays from (px, py[k]) to the right, all heights on one grid row,
// in a single walk along that row. An edge listed in several cells of the row must
// flip the parity exactly once, so a crossing counts only in the cell that cellX()
// gives for it -- the same rounding that filed the edge, where a band test of its
// own would disagree for a crossing on a cell boundary and count it twice or never.
// That cell is kept within the edge's own cells: rounding may carry the crossing
// just past an end point.
// The walk ends at the first cell of known fill: no edge reaches from its left
// into its right, and finish() made sure that every crossing right of it lies
// right of px, so what is left of the ray crosses into that cell's fill.
template <int N>
void rayParity(const Terrain& t, double px, const double (&py)[N], bool (&odd)[N]) {
  const size_t rowStart = static_cast<size_t>(t.cellY(py[0])) * t.cols;
  const std::vector<int>* row = &t.cells[rowStart];
  const std::uint8_t* fill = &t.fill[rowStart];
  for (int c = t.cellX(px); c < t.cols; ++c) {
    if (fill[c] != Terrain::kWalk) {
      if (fill[c] == Terrain::kRock) {
        for (int k = 0; k < N; ++k) odd[k] = !odd[k];
      }
      return;
    }
    for (int idx : row[c]) {
      const Terrain::Edge& e = t.edges[idx];
      for (int k = 0; k < N; ++k) {
        if ((e.a.y > py[k]) == (e.b.y > py[k])) continue;
        const double x = e.a.x + (e.b.x - e.a.x) * (py[k] - e.a.y) / (e.b.y - e.a.y);
        if (!(x > px)) continue;
        // c lies in the edge's cells, so only a crossing that rounds outside them
        // needs the clamp: it belongs to the edge's first or last cell.
        const int home = t.cellX(x);
        const bool counts = home == c || (home < c && c == t.cellX(std::min(e.a.x, e.b.x))) ||
                            (home > c && c == t.cellX(std::max(e.a.x, e.b.x)));
        if (counts) odd[k] = !odd[k];
      }
    }
  }
}

// The least x that rayParity's interpolation can give for a crossing of e at any
// height: |py - a.y| <= |b.y - a.y| survives rounding, and each rounded step is
// monotone, so the offset from a.x is at most |b.x - a.x| * den / den, rounded
// the same way. Only a leftward edge can round past its left end.
double lowestCrossing(const Terrain::Edge& e) {
  const double d = e.b.x - e.a.x;
  if (d >= 0.0) return e.a.x;
  const double den = std::fabs(e.b.y - e.a.y);
  const double most = (-d * den) / den;
  return e.a.x - most;
}

bool finitePoints(const Terrain& t) {
  for (const Terrain::Edge& e : t.edges) {
    if (!std::isfinite(e.a.x) || !std::isfinite(e.a.y) || !std::isfinite(e.b.x) ||
        !std::isfinite(e.b.y)) {
      return false;
    }
  }
  return true;
}

// Classifies every cell without edges. No edge passes through such a cell, and
// along its row no outline vertex joins an edge left of it to one right of it, so
// the number of right-hand edges a ray crosses keeps its parity at every height of
// the row: counting the edges that a ray through the row's middle crosses, each in
// its first cell, gives the fill of every edge-free cell at once. A cell stays
// kWalk where the crossing of some edge right of it may round back into it, or
// where a point is not finite (such an edge never counts as crossed).
void classifyCells(Terrain& t) {
  t.fill.assign(t.cells.size(), Terrain::kWalk);
  if (!finitePoints(t)) return;
  std::vector<std::uint8_t> flips(static_cast<size_t>(t.cols));
  std::vector<int> lowest(static_cast<size_t>(t.cols));
  for (int r = 0; r < t.rows; ++r) {
    const double y = t.origin.y + t.cellSize * (r + 0.5);
    if (t.cellY(y) != r) continue;
    const size_t rowStart = static_cast<size_t>(r) * t.cols;
    std::fill(flips.begin(), flips.end(), 0);
    std::fill(lowest.begin(), lowest.end(), t.cols);
    for (int c = 0; c < t.cols; ++c) {
      for (int idx : t.cells[rowStart + c]) {
        const Terrain::Edge& e = t.edges[idx];
        if (e.a.y == e.b.y) continue;                        // no ray crosses it
        if (t.cellX(std::min(e.a.x, e.b.x)) != c) continue;  // once per edge
        if ((e.a.y > y) != (e.b.y > y)) flips[c] ^= 1;
        lowest[c] = std::min(lowest[c], t.cellX(lowestCrossing(e)));
      }
    }
    std::uint8_t rock = 0;
    int low = t.cols;  // lowest cell a crossing of the edges right of c rounds into
    for (int c = t.cols - 1; c >= 0; --c) {
      if (t.cells[rowStart + c].empty() && low > c) t.fill[rowStart + c] = rock;
      rock ^= flips[c];
      low = std::min(low, lowest[c]);
    }
  }
}

// inside() of two points on one vertical; one row walk serves both when they share a row.
void insideBoth(const Terrain& t, double x, double y0, double y1, bool* in0, bool* in1) {
  if (inBox(t, {x, y0}) && inBox(t, {x, y1}) && t.cellY(y0) == t.cellY(y1)) {
    bool odd[2] = {false, false};
    rayParity<2>(t, x, {y0, y1}, odd);
    *in0 = odd[0];
    *in1 = odd[1];
    return;
  }
  *in0 = t.inside({x, y0});
  *in1 = t.inside({x, y1});
}

}  // namespace

void Terrain::finish() {
  lo = {kBig, kBig};
  hi = {-kBig, -kBig};
  edges.clear();
  for (Polygon& poly : polygons) {
    poly.lo = {kBig, kBig};
    poly.hi = {-kBig, -kBig};
    for (const Vec2& p : poly.points) {
      poly.lo = {std::min(poly.lo.x, p.x), std::min(poly.lo.y, p.y)};
      poly.hi = {std::max(poly.hi.x, p.x), std::max(poly.hi.y, p.y)};
    }
    lo = {std::min(lo.x, poly.lo.x), std::min(lo.y, poly.lo.y)};
    hi = {std::max(hi.x, poly.hi.x), std::max(hi.y, poly.hi.y)};
    const size_t n = poly.points.size();
    for (size_t i = 0; i < n; ++i) {
      const size_t prev = i == 0 ? n - 1 : i - 1;
      edges.push_back({poly.points[prev], poly.points[i]});
    }
  }

  cells.clear();
  fill.clear();
  cellSize = kCellSize;
  cols = 0;
  rows = 0;
  if (edges.empty()) return;
  origin = lo - Vec2{2.0, 2.0};
  const double spanX = hi.x - origin.x;
  const double spanY = hi.y - origin.y;
  // An outline point at infinity leaves nothing to grid: such a terrain holds no rock.
  if (!std::isfinite(spanX) || !std::isfinite(spanY)) return;

  // Double the cells until grid and lists fit. This ends at the latest once a cell
  // is as large as the whole box: 3 x 3 cells, each edge listed in at most 4.
  const double maxListed = std::max(kMaxListed, 4.0 * static_cast<double>(edges.size()));
  for (;;) {
    const double c = std::ceil(spanX / cellSize) + 2;
    const double r = std::ceil(spanY / cellSize) + 2;
    if (c <= kMaxGridSide && r <= kMaxGridSide && c * r <= kMaxCells) {
      cols = static_cast<int>(c);
      rows = static_cast<int>(r);
      double listed = 0.0;
      for (const Edge& e : edges) {
        listed += (cellX(std::max(e.a.x, e.b.x)) - cellX(std::min(e.a.x, e.b.x)) + 1.0) *
                  (cellY(std::max(e.a.y, e.b.y)) - cellY(std::min(e.a.y, e.b.y)) + 1.0);
      }
      if (listed <= maxListed) break;
    }
    cellSize *= 2.0;
  }

  cells.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  for (size_t i = 0; i < edges.size(); ++i) {
    const Edge& e = edges[i];
    const int c0 = cellX(std::min(e.a.x, e.b.x));
    const int c1 = cellX(std::max(e.a.x, e.b.x));
    const int r0 = cellY(std::min(e.a.y, e.b.y));
    const int r1 = cellY(std::max(e.a.y, e.b.y));
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        cells[static_cast<size_t>(r) * cols + c].push_back(static_cast<int>(i));
      }
    }
  }
  classifyCells(*this);
}

int Terrain::cellX(double x) const {
  return clampedCell(x, origin.x, cellSize, cols);
}

int Terrain::cellY(double y) const {
  return clampedCell(y, origin.y, cellSize, rows);
}

const std::vector<int>* Terrain::cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= cols || row >= rows) return nullptr;
  return &cells[static_cast<size_t>(row) * cols + col];
}

bool Terrain::inside(Vec2 p) const {
  if (cols == 0 || rows == 0 || !inBox(*this, p)) return false;
  bool odd[1] = {false};
  rayParity<1>(*this, p.x, {p.y}, odd);
  return odd[0];
}

bool Terrain::segmentHits(Vec2 a, Vec2 b) const {
  if (cols == 0 || rows == 0) return false;
  const int c0 = cellX(std::min(a.x, b.x));
  const int c1 = cellX(std::max(a.x, b.x));
  const int r0 = cellY(std::min(a.y, b.y));
  const int r1 = cellY(std::max(a.y, b.y));
  const Vec2 d = b - a;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      for (int idx : cells[static_cast<size_t>(r) * cols + c]) {
        const Edge& edge = edges[idx];
        const Vec2 e = edge.b - edge.a;
        const double den = e.y * d.x - e.x * d.y;
        if (den == 0.0) continue;  // parallel or collinear edges never hit
        const Vec2 w = edge.a - a;
        const double t = (e.y * w.x - e.x * w.y) / den;
        const double u = (w.x * d.y - w.y * d.x) / den;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0) return true;
      }
    }
  }
  return false;
}

bool Terrain::groundBelow(Vec2 p, double maxDepth, double* groundY, Vec2* normal) const {
  const double bottom = p.y - maxDepth;
  if (cols == 0 || rows == 0) return false;
  if (p.x < lo.x || p.x > hi.x || bottom > hi.y || p.y < lo.y) return false;
  const int c = cellX(p.x);
  const int rTop = cellY(p.y);
  const int rBottom = cellY(bottom);
  double best = -kBig;
  Vec2 bestNormal{0.0, 1.0};
  bool found = false;
  for (int r = rTop; r >= rBottom; --r) {
    for (int idx : cells[static_cast<size_t>(r) * cols + c]) {
      const Edge& e = edges[idx];
      if ((p.x >= e.a.x) == (p.x >= e.b.x)) continue;  // also skips vertical edges
      const double y = e.a.y + (p.x - e.a.x) / (e.b.x - e.a.x) * (e.b.y - e.a.y);
      if (!(bottom <= y && y <= p.y && y > best)) continue;
      // Only top surfaces count: rock just below, air just above.
      bool rockBelow = false;
      bool rockAbove = false;
      insideBoth(*this, p.x, y - kSurfaceProbe, y + kSurfaceProbe, &rockBelow, &rockAbove);
      if (!rockBelow || rockAbove) continue;
      best = y;
      // A quarter turn from the edge taken left to right: a normal that points up.
      const Vec2 d = e.b - e.a;
      bestNormal = normalized(d.x >= 0.0 ? perp(d) : -perp(d));
      found = true;
    }
    // No lower row can hold a surface above the bottom of this row's band.
    if (found && best >= origin.y + cellSize * r) break;
  }
  if (!found) return false;
  if (groundY) *groundY = best;
  if (normal) *normal = bestNormal;
  return true;
}

}  // namespace core
