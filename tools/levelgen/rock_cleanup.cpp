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

double segmentDistance(core::Vec2 p, core::Vec2 a, core::Vec2 b) {
  const core::Vec2 ab = b - a;
  const double len2 = core::dot(ab, ab);
  const double t = len2 > 0.0 ? std::clamp(core::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  return core::distance(p, a + ab * t);
}

// A sample a ball covers this deep (m) is sound rock.
constexpr double kCovered = 0.1;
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
  // How deep each sample lies in the rock, or out in the air: its distance to the outline the
  // field traces, signed like the field. The field itself will not do: its ground is a height,
  // which overstates the depth under a steep face many times over, and most so beside a cliff.
  // Up to `far` only: no deeper ball matters here.
  const double far = radius + 2.0;
  std::vector<float> depth(v.size(), static_cast<float>(far));
  for (const auto& loop : core::contours(*grid, 0.0)) {
    for (std::size_t n = 0; n < loop.size(); ++n) {
      const core::Vec2 a = loop[n], b = loop[(n + 1) % loop.size()];
      const auto cell = [&](double c, double o) { return (c - o) / step; };
      const int i0 =
          std::max(0, static_cast<int>(std::floor(cell(std::min(a.x, b.x) - far, grid->origin.x))));
      const int i1 = std::min(
          nx - 1, static_cast<int>(std::ceil(cell(std::max(a.x, b.x) + far, grid->origin.x))));
      const int j0 =
          std::max(0, static_cast<int>(std::floor(cell(std::min(a.y, b.y) - far, grid->origin.y))));
      const int j1 = std::min(
          ny - 1, static_cast<int>(std::ceil(cell(std::max(a.y, b.y) + far, grid->origin.y))));
      for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
          const core::Vec2 p{grid->origin.x + i * step, grid->origin.y + j * step};
          float& d = depth[idx(i, j)];
          d = std::min(d, static_cast<float>(segmentDistance(p, a, b)));
        }
      }
    }
  }
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (!(v[k] > 0.0f)) depth[k] = -depth[k];
  }
  // The rock kept is the union of the balls of radius `radius` or more inside it: each sample
  // that deep carries the ball of its own depth. A sample nearer the face than that is rock
  // where one of those balls covers it; the ball that does lies within a few metres, as a deeper
  // ball further in covers no more of the face than a nearer one.
  const int reach = static_cast<int>(std::ceil(far / step));
  const auto covered = [&](int i, int j) {
    double best = -far;
    for (int b = std::max(j - reach, 0); b <= std::min(j + reach, ny - 1); ++b) {
      for (int a = std::max(i - reach, 0); a <= std::min(i + reach, nx - 1); ++a) {
        const double r = depth[idx(a, b)];
        if (r < radius) continue;
        best = std::max(best, r - step * std::hypot(a - i, b - j));
      }
    }
    return best;
  };
  std::vector<char> cut(v.size(), 0);
  // Rock no ball covers goes, and rock a ball barely covers comes nearer the face. Rock a ball
  // covers well is sound and left alone, so its outline stays as it was to the hundredth: the
  // balls, centred on the samples only, fall a little short of the face at a corner.
  bool any = false;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const std::size_t k = idx(i, j);
      const double own = depth[k];
      if (!(v[k] > 0.0f) || own >= radius) continue;
      if (!(covered(i, j) < std::min(own - kSettle, kCovered))) continue;
      cut[k] = 1;
      any = true;
    }
  }
  if (!any) return;
  // Around what is cut the field becomes the balls' own, rock and air alike, so that the new
  // face is traced from one field: the ground's heights beside a distance would put it off.
  // Air stays air, and a value of 0 would count as air.
  std::vector<float> kept(v);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      bool near = false;
      for (int b = std::max(j - 1, 0); b <= std::min(j + 1, ny - 1) && !near; ++b) {
        for (int a = std::max(i - 1, 0); a <= std::min(i + 1, nx - 1) && !near; ++a)
          near = cut[idx(a, b)] != 0;
      }
      if (!near) continue;
      const std::size_t k = idx(i, j);
      const float best = static_cast<float>(covered(i, j));
      kept[k] = v[k] > 0.0f && best > 0.0f ? best : std::min(best, -1e-3f);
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
