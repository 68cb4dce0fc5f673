// Rock a player can make sense of: slivers, crumbs and pinholes taken out of the traced field.
#include "levelgen/rock_cleanup.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "core/angles.h"
#include "core/terrain.h"
#include "levelkit/traits.h"

namespace levelgen {

namespace {

// Even-odd: p lies inside the closed outline.
bool encloses(const std::vector<core::Vec2>& loop, core::Vec2 p) {
  bool in = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const core::Vec2 a = loop[j], b = loop[i];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
  }
  return in;
}

// Where the balls miss a sample of the field by less than this (m), the samples fell on a bend
// so; the rock there is sound.
constexpr double kSettle = 0.05;

}  // namespace

void cutThinRock(core::Grid* grid, double radius) {
  const int nx = grid->nx, ny = grid->ny;
  const double step = grid->step;
  if (nx < 3 || ny < 3 || !(step > 0.0)) return;
  std::vector<float>& v = grid->values;
  const auto idx = [nx](int i, int j) { return static_cast<std::size_t>(j) * nx + i; };
  // How deep a sample lies in the rock: its field over the field's slope. The ground's part of
  // the field is a height, which overstates the depth under a slanted face; the sliver it hides
  // there is what must be found. At the top of a pinnacle, level between its two faces, the
  // slope is that of the steeper face, or the pinnacle would look as deep as it is high.
  std::vector<float> depth(v.size());
  for (int j = 0; j < ny; ++j) {
    const int j0 = std::max(j - 1, 0), j1 = std::min(j + 1, ny - 1);
    for (int i = 0; i < nx; ++i) {
      const std::size_t k = idx(i, j);
      const int i0 = std::max(i - 1, 0), i1 = std::min(i + 1, nx - 1);
      const double gx = (v[idx(i1, j)] - v[idx(i0, j)]) / ((i1 - i0) * step);
      const double gy = (v[idx(i, j1)] - v[idx(i, j0)]) / ((j1 - j0) * step);
      const double steepest =
          std::max({std::abs(v[idx(i1, j)] - v[k]), std::abs(v[k] - v[idx(i0, j)]),
                    std::abs(v[idx(i, j1)] - v[k]), std::abs(v[k] - v[idx(i, j0)])}) /
          step;
      depth[k] = static_cast<float>(v[k] / std::max({1.0, std::hypot(gx, gy), steepest}));
    }
  }
  // The rock kept is the union of the balls of radius `radius` or more inside it: each sample
  // that deep carries the ball of its own depth. A sample nearer the face than that is rock
  // where one of those balls covers it; the ball that does lies within a few metres, as a deeper
  // ball further in covers no more of the face than a nearer one.
  const int reach = static_cast<int>(std::ceil((radius + 2.0) / step));
  std::vector<float> kept(v);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const std::size_t k = idx(i, j);
      // The air beside the rock is measured the same way, so that the face between the two is
      // traced from one field and no spur of the old one is left between its samples.
      if (!(v[k] > -2.0f * step) || depth[k] >= radius) continue;
      double best = -(radius + 2.0);
      for (int b = std::max(j - reach, 0); b <= std::min(j + reach, ny - 1); ++b) {
        for (int a = std::max(i - reach, 0); a <= std::min(i + reach, nx - 1); ++a) {
          const double r = depth[idx(a, b)];
          if (r < radius) continue;
          best = std::max(best, r - step * std::hypot(a - i, b - j));
        }
      }
      // Sound rock is left alone, so its outline stays as it was to the hundredth. A value of 0
      // would count as air; what is cut is air for certain.
      if (best < v[k] - kSettle)
        kept[k] = best > 0.0 ? static_cast<float>(best) : static_cast<float>(best) - 1e-3f;
    }
  }
  v = std::move(kept);
}

void dropSmallPieces(core::Grid* grid, double minArea) {
  // Taking a piece out can leave another one small (a speck in a pinhole): a few rounds.
  for (int round = 0; round < 3; ++round) {
    const std::vector<std::vector<core::Vec2>> loops = core::contours(*grid, 0.0);
    std::vector<std::pair<double, const std::vector<core::Vec2>*>> small;
    for (const auto& l : loops) {
      const double a = levelkit::signedArea(l);
      if (std::abs(a) < minArea) small.push_back({a, &l});
    }
    if (small.empty()) return;
    // The smallest first: a speck inside a pinhole goes before the pinhole is filled, and so
    // does a pinhole in a speck before the speck is taken away.
    std::sort(small.begin(), small.end(),
              [](const auto& x, const auto& y) { return std::abs(x.first) < std::abs(y.first); });
    const double step = grid->step;
    for (const auto& [area, loop] : small) {
      core::Vec2 lo = loop->front(), hi = loop->front();
      for (const core::Vec2 p : *loop) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
      const int i0 = std::max(0, static_cast<int>(std::floor((lo.x - grid->origin.x) / step)));
      const int i1 =
          std::min(grid->nx - 1, static_cast<int>(std::ceil((hi.x - grid->origin.x) / step)));
      const int j0 = std::max(0, static_cast<int>(std::floor((lo.y - grid->origin.y) / step)));
      const int j1 =
          std::min(grid->ny - 1, static_cast<int>(std::ceil((hi.y - grid->origin.y) / step)));
      for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
          const core::Vec2 p{grid->origin.x + i * step, grid->origin.y + j * step};
          if (!encloses(*loop, p)) continue;
          float& s = grid->values[static_cast<std::size_t>(j) * grid->nx + i];
          // A speck of rock becomes air, a pinhole of air rock.
          s = area > 0.0 ? -std::abs(s) - 1e-3f : std::abs(s) + 1e-3f;
        }
      }
    }
  }
}

void cleanRock(core::Grid* grid) {
  cutThinRock(grid);
  dropSmallPieces(grid);
}

void dropSmallLoops(std::vector<std::vector<core::Vec2>>* loops, double minArea) {
  std::erase_if(*loops, [minArea](const std::vector<core::Vec2>& l) {
    return std::abs(levelkit::signedArea(l)) < minArea;
  });
}

std::vector<ThinSpot> thinRock(const std::vector<std::vector<core::Vec2>>& loops, double minWidth,
                               double left, double right) {
  core::Terrain rock;
  for (const auto& l : loops) rock.polygons.push_back({l, {}, {}});
  rock.finish();
  // Near a corner a ray straight in meets the other face of any corner sharper than a right
  // angle. A corner of kBlade or more is a corner: the stretch next to it where that happens is
  // passed over. A sharper one is the tip of a blade and measured up to its point.
  constexpr double kBlade = 60.0;
  const auto passOver = [&](core::Vec2 prev, core::Vec2 at, core::Vec2 next) {
    const core::Vec2 in = at - prev, out = next - at;
    const double corner =
        180.0 - core::degrees(std::atan2(core::cross(in, out), core::dot(in, out)));
    if (corner < kBlade || corner >= 90.0) return 0.01;
    return minWidth / std::tan(core::radians(corner)) + 0.01;
  };
  constexpr double kEvery = 0.1;
  std::vector<ThinSpot> out;
  for (const auto& l : loops) {
    const std::size_t m = l.size();
    for (std::size_t i = 0; i < m; ++i) {
      const core::Vec2 a = l[i], b = l[(i + 1) % m];
      const double len = core::distance(a, b);
      const double from = passOver(l[(i + m - 1) % m], a, b);
      const double to = len - passOver(a, b, l[(i + 2) % m]);
      if (to < from) continue;
      const core::Vec2 along = (b - a) / len;
      const core::Vec2 in = core::perp(along);  // rock lies on the left
      const int n = static_cast<int>((to - from) / kEvery);
      for (int s = 0; s <= n; ++s) {
        const double t = n == 0 ? 0.5 * (from + to) : from + (to - from) * s / n;
        const core::Vec2 p = a + along * t + in * 1e-3;
        if (p.x < left || p.x > right) continue;
        if (!rock.segmentHits(p, p + in * minWidth)) continue;
        // How thin: halve the stretch to the far face a few times.
        double lo = 0.0, hi = minWidth;
        for (int k = 0; k < 8; ++k) {
          const double mid = 0.5 * (lo + hi);
          (rock.segmentHits(p, p + in * mid) ? hi : lo) = mid;
        }
        out.push_back({p, hi});
      }
    }
  }
  return out;
}

}  // namespace levelgen
