// Marching squares over a sampled field, joined into closed rock outlines.
#include "core/contour.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace core {

// Blends the four samples around the point, first along x, then along y. The cell needs a sample
// to its right and one above, so a point on the last column or row already counts as outside and
// gives -1, the same value contours assumes beyond the grid. The negated comparisons also send NaN
// there.
double Grid::sample(double x, double y) const {
  const double gx = (x - origin.x) / step;
  const double gy = (y - origin.y) / step;
  const double fi = std::floor(gx);
  const double fj = std::floor(gy);
  // Compared as doubles so that far-away points never overflow an int.
  if (!(fi >= 0.0) || !(fj >= 0.0) || fi + 1.0 >= nx || fj + 1.0 >= ny) return -1.0;
  const int i = static_cast<int>(fi);
  const int j = static_cast<int>(fj);
  const double fx = gx - i;
  const double fy = gy - j;
  const auto v = [&](int a, int b) { return static_cast<double>(values[a + b * nx]); };
  return (v(i, j) * (1.0 - fx) + v(i + 1, j) * fx) * (1.0 - fy) +
         (v(i, j + 1) * (1.0 - fx) + v(i + 1, j + 1) * fx) * fy;
}

// Samples f row by row, x fastest, the layout that sample and Lattice index. Both ends get a
// sample, so the last may lie past x1: 0 to 10 with step 3 gives five columns, at 0, 3, 6, 9 and
// 12.
Grid makeGrid(double x0, double y0, double x1, double y1, double step, const FieldFunction& f) {
  Grid g;
  g.origin = {x0, y0};
  g.step = step;
  g.nx = static_cast<int>(std::ceil((x1 - x0) / step) + 1.0);
  g.ny = static_cast<int>(std::ceil((y1 - y0) / step) + 1.0);
  // A reversed box gives a negative count, which would turn into a huge size in the cast below.
  if (g.nx < 0) g.nx = 0;
  if (g.ny < 0) g.ny = 0;
  g.values.resize(static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny));
  std::size_t k = 0;
  for (int j = 0; j < g.ny; ++j) {
    const double y = y0 + j * step;
    for (int i = 0; i < g.nx; ++i) {
      const double v = f(x0 + i * step, y);
      // A value of exactly 0 counts as air.
      g.values[k++] = v == 0.0 ? -1e-9f : static_cast<float>(v);
    }
  }
  return g;
}

// Marks in keep the points strictly between a and b that the simplified line needs. The ends are
// not marked, so the caller must do that, and keep must reach index b.
void douglasPeucker(const std::vector<Vec2>& pts, std::size_t a, std::size_t b, double tol,
                    std::vector<char>& keep) {
  // The recursion "split at the farthest point, then do the left stretch and
  // the right stretch" as an explicit stack; the set of kept points is the same.
  std::vector<std::pair<std::size_t, std::size_t>> stack;
  stack.emplace_back(a, b);
  while (!stack.empty()) {
    const auto [lo, hi] = stack.back();
    stack.pop_back();
    if (lo + 1 >= hi) continue;
    const Vec2 pa = pts[lo];
    const Vec2 seg = pts[hi] - pa;
    const double segLenSq = lengthSq(seg);
    double best = -1.0;
    std::size_t bestIdx = lo;
    for (std::size_t i = lo + 1; i < hi; ++i) {
      Vec2 onSeg = pa;
      // Distance is measured to the segment, not to its endless line, hence the clamped t. When
      // both ends coincide it is the distance to that point, which avoids dividing by zero.
      if (segLenSq > 0.0) {
        double t = dot(pts[i] - pa, seg) / segLenSq;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        onSeg = pa + seg * t;
      }
      const double d = distance(pts[i], onSeg);
      if (d > best) {
        best = d;
        bestIdx = i;
      }
    }
    // A point exactly tol away is dropped. Otherwise bestIdx lies strictly inside the stretch, so
    // both halves are shorter and the loop ends.
    if (!(best > tol)) continue;
    keep[bestIdx] = 1;
    stack.emplace_back(bestIdx, hi);
    stack.emplace_back(lo, bestIdx);
  }
}

namespace {

// The corner lattice: the grid with a ring of -1 corners around it.
struct Lattice {
  const Grid& g;
  int w;  // columns, nx + 2
  int h;  // rows, ny + 2

  double corner(int i, int j) const {
    if (i < 1 || j < 1 || i > g.nx || j > g.ny) return -1.0;
    return static_cast<double>(g.values[(i - 1) + static_cast<std::size_t>(j - 1) * g.nx]);
  }

  // Turns an edge number into the point where the field passes zero. Corner c owns edge 2c to its
  // right and 2c + 1 upwards; with w = 5, edge 27 is the upward edge of corner 13, column 3, row
  // 2. The two corners must differ in sign, which keeps the divisor from being 0: values 3 and -1
  // give t = 0.75.
  Vec2 crossing(std::int64_t e) const {
    const std::int64_t c = e / 2;
    const int cx = static_cast<int>(c % w);
    const int cy = static_cast<int>(c / w);
    const double va = corner(cx, cy);
    const bool horizontal = e % 2 == 0;
    const double vb = horizontal ? corner(cx + 1, cy) : corner(cx, cy + 1);
    const double t = va / (va - vb);
    const double px = g.origin.x + (cx - 1) * g.step;
    const double py = g.origin.y + (cy - 1) * g.step;
    return horizontal ? Vec2{px + t * g.step, py} : Vec2{px, py + t * g.step};
  }
};

// Thins a closed loop, which has no natural ends, by fixing its first point and the point farthest
// from it, then treating the two stretches between them separately. The first point is appended
// once more so that the second stretch can run back to it; the copy is left out of the result.
std::vector<Vec2> simplify(const std::vector<Vec2>& pts, double tol) {
  const std::size_t n = pts.size();
  std::size_t k = 0;
  double far = -1.0;
  for (std::size_t i = 1; i < n; ++i) {
    const double d = distance(pts[i], pts[0]);
    if (d > far) {
      far = d;
      k = i;
    }
  }
  std::vector<Vec2> closed(pts);
  closed.push_back(pts[0]);
  std::vector<char> keep(n + 1, 0);
  keep[0] = keep[k] = keep[n] = 1;
  douglasPeucker(closed, 0, k, tol, keep);
  douglasPeucker(closed, k, n, tol, keep);
  std::vector<Vec2> out;
  for (std::size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back(pts[i]);
  return out;
}

}  // namespace

// Each cell links the edge where the outline enters to the edge where it leaves, and the second
// half of the function follows these links round into loops. All cells must be linked before the
// walk starts, since a loop can span any rows.
std::vector<std::vector<Vec2>> contours(const Grid& grid, double tol) {
  std::vector<std::vector<Vec2>> result;
  if (grid.nx <= 0 || grid.ny <= 0) return result;
  const Lattice L{grid, grid.nx + 2, grid.ny + 2};
  // The 64-bit width keeps the edge numbers below from being computed in int.
  const std::int64_t W = L.w;

  std::unordered_map<std::int64_t, std::int64_t> links;
  links.reserve(static_cast<std::size_t>(4 * W));

  // Corner values of the current and the next lattice row, reused per row.
  std::vector<double> below(L.w), above(L.w);
  for (int i = 0; i < L.w; ++i) above[i] = L.corner(i, 0);
  for (int cy = 0; cy + 1 < L.h; ++cy) {
    std::swap(below, above);
    for (int i = 0; i < L.w; ++i) above[i] = L.corner(i, cy + 1);
    for (int cx = 0; cx + 1 < L.w; ++cx) {
      const double ll = below[cx], lr = below[cx + 1], ur = above[cx + 1], ul = above[cx];
      // One bit per solid corner, counter-clockwise from the lower left; 3 means the lower two are
      // solid, so the outline crosses from left to right.
      const int code = (ll > 0 ? 1 : 0) | (lr > 0 ? 2 : 0) | (ur > 0 ? 4 : 0) | (ul > 0 ? 8 : 0);
      if (code == 0 || code == 15) continue;
      const std::int64_t c = cy * W + cx;
      // Neighbouring cells must give a shared edge the same number, as that alone joins their
      // pieces. With W = 5, cell 13 has right edge 29, which is also the left edge of cell 14.
      const std::int64_t bottom = 2 * c, left = 2 * c + 1, right = 2 * (c + 1) + 1,
                         top = 2 * (c + W);
      const auto link = [&](std::int64_t from, std::int64_t to) { links[from] = to; };
      // Every link runs with the solid side on its right. Turning a single case round would break
      // the chains, because an edge must be the end of one link and the start of the next.
      switch (code) {
        case 1:
          link(left, bottom);
          break;
        case 2:
          link(bottom, right);
          break;
        case 3:
          link(left, right);
          break;
        case 4:
          link(right, top);
          break;
        case 5:
          // Two opposite solid corners are ambiguous, so the mean of the four decides whether they
          // connect: 3 and 1 against -1 and -1 average 0.5, and the rock is joined through the
          // middle.
          if ((ll + lr + ur + ul) / 4.0 > 0) {
            link(left, top);
            link(right, bottom);
          } else {
            link(left, bottom);
            link(right, top);
          }
          break;
        case 6:
          link(bottom, top);
          break;
        case 7:
          link(left, top);
          break;
        case 8:
          link(top, left);
          break;
        case 9:
          link(top, bottom);
          break;
        case 10:
          if ((ll + lr + ur + ul) / 4.0 > 0) {
            link(bottom, left);
            link(top, right);
          } else {
            link(bottom, right);
            link(top, left);
          }
          break;
        case 11:
          link(top, right);
          break;
        case 12:
          link(right, left);
          break;
        case 13:
          link(right, bottom);
          break;
        case 14:
          link(bottom, left);
          break;
        default:
          break;
      }
    }
  }

  std::vector<Vec2> pts;
  while (!links.empty()) {
    // The start is whatever key the hash map yields first, so the order of the loops and their
    // first points are not fixed.
    const std::int64_t start = links.begin()->first;
    std::int64_t cur = start;
    pts.clear();
    for (;;) {
      const auto it = links.find(cur);
      if (it == links.end()) break;
      pts.push_back(L.crossing(cur));
      // Read before the erase, which invalidates the iterator. Erasing as it goes uses each link
      // once and lets the outer loop end.
      const std::int64_t next = it->second;
      links.erase(it);
      if (next == start) break;
      cur = next;
    }
    if (pts.size() <= 2) continue;
    // Reversing puts the rock on the left: outer outlines run counter-clockwise and holes
    // clockwise, with y upwards.
    std::vector<Vec2> loop(pts.rbegin(), pts.rend());
    // Loops of up to seven points keep every crossing, whatever the tolerance.
    if (loop.size() <= 7 || tol <= 0) {
      result.push_back(std::move(loop));
    } else {
      result.push_back(simplify(loop, tol));
    }
  }
  return result;
}

}  // namespace core
