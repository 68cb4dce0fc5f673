// A level's cave figures: the rock on a metre grid, its cave systems, their span, fill and ways in.
#include "levelkit/cave_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "levelkit/autopilot.h"
#include "levelkit/traits.h"

namespace levelkit {

namespace {

using Loops = std::vector<const std::vector<core::Vec2>*>;

// Marks the cells whose centres lie inside the loops, even-odd, row by row.
void fill(const Loops& loops, const RockGrid& g, std::vector<char>* out) {
  // Reused for each row and cleared there. It holds the x of each place where an outline crosses
  // the height of the row's cell centres.
  std::vector<double> xs;
  for (int j = 0; j < g.ny; ++j) {
    const double y = g.y0 + j + 0.5;
    xs.clear();
    for (const auto* l : loops) {
      const auto& pts = *l;
      for (size_t k = 0; k < pts.size(); ++k) {
        const core::Vec2 a = pts[k], b = pts[(k + 1) % pts.size()];
        // The half-open test counts a corner lying exactly on the row's height once, not twice or
        // never, so each closed outline adds an even number of crossings. A level edge fails the
        // test, which also keeps b.y - a.y from being zero in the division.
        if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
      }
    }
    std::sort(xs.begin(), xs.end());
    // The crossings of all loops are sorted together, so the stretches between pairs are inside an
    // odd number of loops: a hole within the ground drops out, and a rock within that hole is in
    // again.
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Cell i has its centre at x0 + i + 0.5. With x0 = -10 and crossings at -7.2 and -4.4, a is
      // ceil(2.3) = 3 and b is floor(5.1) = 5, so the centres -6.5 to -4.5 are marked. A stretch
      // holding no centre gives a > b and marks nothing.
      const int a = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5 - g.x0)));
      const int b = std::min(g.nx - 1, static_cast<int>(std::floor(xs[k + 1] - 0.5 - g.x0)));
      for (int i = a; i <= b; ++i) (*out)[static_cast<size_t>(j) * g.nx + i] = 1;
    }
  }
}

// The four side neighbours. Air is joined over these alone, while rock further down is joined over
// corners too, so a diagonal line of rock cells separates the air on its two sides.
constexpr int kDx4[4] = {1, -1, 0, 0}, kDy4[4] = {0, 0, 1, -1};

}  // namespace

// Rasters the outlines twice, once with the ground loops alone and once with all of them, then
// walks each column downwards to tell cave air from sky. Without outlines or with unusable bounds
// the grid comes back with nx = 0, which callers must check.
RockGrid rockGrid(const core::LevelData& level) {
  RockGrid g;
  if (level.loops.empty()) return g;
  // The ground outline, the holes in it and the land cut off between two ways
  // into a cave decide what is under rock; small counter-clockwise extras are
  // floating rocks and rocks standing in caves.
  Loops ground, all;
  double lo = 1e9, hi = -1e9;
  for (size_t k = 0; k < level.loops.size(); ++k) {
    all.push_back(&level.loops[k]);
    const double area = signedArea(level.loops[k]);
    // The first loop counts as ground whatever its area. Of the rest, a negative area is a hole
    // and a large positive one is cut-off land.
    if (k == 0 || area < 0.0 || area > kMinLandArea) ground.push_back(&level.loops[k]);
    for (const auto& p : level.loops[k]) {
      lo = std::min(lo, p.y);
      hi = std::max(hi, p.y);
    }
  }
  // Bounds the checker rejected (reversed, or too wide to be a level) give no grid rather than
  // a grid no memory holds.
  const double w = std::ceil(level.boundsRight) - std::floor(level.boundsLeft) + 1;
  // The extra row lies wholly above the highest rock: with lo = -50.3 and hi = 4.2 the rows start
  // at -50 and h is 56, so the top row covers 5 to 6. That leaves sky for an opening at the very
  // top to meet.
  const double h = std::ceil(hi) - std::ceil(lo) + 1;
  // Checked in double before the casts to int below, and written as a negated condition so that a
  // NaN in the bounds is turned away as well.
  if (!(w >= 1.0 && h >= 1.0 && w * h <= static_cast<double>(kMaxFreeMapCells))) return g;
  g.x0 = static_cast<int>(std::floor(level.boundsLeft));
  // Rows start inside the lowest rock, so no sliver under it counts as cave.
  g.y0 = static_cast<int>(std::ceil(lo));
  g.nx = static_cast<int>(w);
  g.ny = static_cast<int>(h);
  const size_t cells = static_cast<size_t>(g.nx) * g.ny;
  std::vector<char> under(cells, 0);
  g.rock.assign(cells, 0);
  g.cave.assign(cells, 0);
  fill(ground, g, &under);
  fill(all, g, &g.rock);
  for (int i = 0; i < g.nx; ++i) {
    bool roofed = false;
    for (int j = g.ny - 1; j >= 0; --j) {
      const size_t c = static_cast<size_t>(j) * g.nx + i;
      // Once ground rock has been met, everything below it in the column stays roofed. Floating
      // rocks are missing from under, so the air beneath them remains sky unless ground lies
      // higher up.
      roofed = roofed || under[c] != 0;
      if (roofed && !g.rock[c]) g.cave[c] = 1;
    }
  }
  return g;
}

// Labels the cave systems first, since the entrances, the loops and the size filter all look cells
// up by that label. The route is measured last and needs only the grid.
CaveFigures caveFigures(const core::LevelData& level, const std::vector<core::Vec2>& route) {
  CaveFigures f;
  const RockGrid g = rockGrid(level);
  if (g.nx == 0) return f;
  const auto at = [&](int i, int j) { return static_cast<size_t>(j) * g.nx + i; };
  const auto inGrid = [&](int i, int j) { return i >= 0 && j >= 0 && i < g.nx && j < g.ny; };

  // Systems: cave air joined side by side.
  std::vector<int> label(g.cave.size(), -1);
  std::vector<int> size, left, right;
  std::vector<std::pair<int, int>> stack;
  long long caveCells = 0;
  int lowest = g.ny;
  for (int j = 0; j < g.ny; ++j) {
    for (int i = 0; i < g.nx; ++i) {
      if (!g.cave[at(i, j)]) continue;
      ++caveCells;
      lowest = std::min(lowest, j);
      if (label[at(i, j)] >= 0) continue;
      const int id = static_cast<int>(size.size());
      size.push_back(0);
      left.push_back(i);
      right.push_back(i);
      // A cell is labelled when it is pushed, not when it is popped, so it enters the stack once
      // and is counted once in size.
      label[at(i, j)] = id;
      stack.push_back({i, j});
      while (!stack.empty()) {
        const auto [ci, cj] = stack.back();
        stack.pop_back();
        ++size[id];
        left[id] = std::min(left[id], ci);
        right[id] = std::max(right[id], ci);
        for (int k = 0; k < 4; ++k) {
          const int ni = ci + kDx4[k], nj = cj + kDy4[k];
          // isCave also rejects cells outside the grid, so it has to come before the label lookup.
          if (!g.isCave(ni, nj) || label[at(ni, nj)] >= 0) continue;
          label[at(ni, nj)] = id;
          stack.push_back({ni, nj});
        }
      }
    }
  }
  const double width = std::max(level.boundsRight - level.boundsLeft, 1.0);
  int largest = -1;
  for (size_t s = 0; s < size.size(); ++s) {
    if (size[s] < kMinSystemCells) continue;
    ++f.systems;
    if (largest < 0 || size[s] > size[static_cast<size_t>(largest)]) largest = static_cast<int>(s);
  }
  if (largest >= 0) {
    // Both end columns count: a system from column 20 to 79 in a level 200 m wide spans 60 / 200 =
    // 0.3.
    f.span = (right[largest] - left[largest] + 1) / width;
    f.largest = size[static_cast<size_t>(largest)];
  }
  // Measured from height zero down to the lower edge of the lowest cave row: y0 = -50 and lowest =
  // 8 give 42 m. It is negative when all cave air lies above zero.
  const double depth = -(g.y0 + lowest);
  if (caveCells > 0) f.depth = std::max(depth, 0.0);
  // Nooks count here too. 2100 cells in a box 200 m wide and 42 m deep give 0.25. The depth limit
  // keeps the divisor from being tiny or negative.
  if (caveCells > 0 && depth > 1.0) f.fill = static_cast<double>(caveCells) / (width * depth);

  // Entrances: where a system's air meets the open sky, openings near each
  // other taken as one.
  std::vector<int> mouth(g.cave.size(), -1);  // system of a mouth cell
  std::vector<std::pair<int, int>> mouths;
  for (int j = 0; j < g.ny; ++j) {
    for (int i = 0; i < g.nx; ++i) {
      const int s = label[at(i, j)];
      if (s < 0 || size[static_cast<size_t>(s)] < kMinSystemCells) continue;
      for (int k = 0; k < 4; ++k) {
        const int ni = i + kDx4[k], nj = j + kDy4[k];
        // In the grid, neither cave nor rock, means open sky. A cave running off the edge of the
        // grid gets no mouth there.
        if (inGrid(ni, nj) && !g.cave[at(ni, nj)] && !g.rock[at(ni, nj)]) {
          mouth[at(i, j)] = s;
          mouths.push_back({i, j});
          break;
        }
      }
    }
  }
  std::vector<char> seen(g.cave.size(), 0);
  std::vector<int> entrances(size.size(), 0);
  const int r = static_cast<int>(kEntranceMerge);
  for (const auto& m0 : mouths) {
    if (seen[at(m0.first, m0.second)]) continue;
    const int s = mouth[at(m0.first, m0.second)];
    ++entrances[static_cast<size_t>(s)];
    seen[at(m0.first, m0.second)] = 1;
    stack.push_back(m0);
    while (!stack.empty()) {
      const auto [ci, cj] = stack.back();
      stack.pop_back();
      // The window is a square reaching r cells each way, and merging goes on from mouth to mouth.
      // With r = 14, mouths of one system at columns 10, 24 and 38 of a row form one entrance,
      // while 10 and 25 alone form two.
      for (int dj = -r; dj <= r; ++dj) {
        for (int di = -r; di <= r; ++di) {
          const int ni = ci + di, nj = cj + dj;
          if (!inGrid(ni, nj) || mouth[at(ni, nj)] != s || seen[at(ni, nj)]) continue;
          seen[at(ni, nj)] = 1;
          stack.push_back({ni, nj});
        }
      }
    }
  }
  std::vector<int> loops(size.size(), 0);
  // Loops: rock masses (joined corner to corner as well) with the air of one
  // system all round them.
  std::vector<char> done(g.cave.size(), 0);
  for (int j = 0; j < g.ny; ++j) {
    for (int i = 0; i < g.nx; ++i) {
      if (!g.rock[at(i, j)] || done[at(i, j)]) continue;
      int cells = 0, system = -1;
      // Only ever cleared. The walk goes on after that, so the whole mass gets marked done and no
      // later cell starts it again as a smaller one.
      bool enclosed = true;
      done[at(i, j)] = 1;
      stack.push_back({i, j});
      while (!stack.empty()) {
        const auto [ci, cj] = stack.back();
        stack.pop_back();
        ++cells;
        for (int dj = -1; dj <= 1; ++dj) {
          for (int di = -1; di <= 1; ++di) {
            const int ni = ci + di, nj = cj + dj;
            if (!inGrid(ni, nj)) {
              enclosed = false;
              continue;
            }
            const size_t c = at(ni, nj);
            if (g.rock[c]) {
              if (!done[c]) {
                done[c] = 1;
                stack.push_back({ni, nj});
              }
            } else if (std::abs(di) + std::abs(dj) == 1) {
              // Only air beside the rock is asked, as air touching at a corner may belong to
              // another system. A label of -1 is sky, and a second system's label means the rock
              // parts two systems; neither makes a loop.
              const int s = label[c];
              if (s < 0 || (system >= 0 && s != system)) enclosed = false;
              system = s;
            }
          }
        }
      }
      if (enclosed && system >= 0 && cells >= kMinLoopRock) ++loops[static_cast<size_t>(system)];
    }
  }
  for (size_t s = 0; s < size.size(); ++s) {
    if (size[s] < kMinSystemCells) continue;
    // Entrances are the maximum over the systems but loops are their sum, so the two figures may
    // come from different systems.
    f.entrances = std::max(f.entrances, entrances[s]);
    f.loops += loops[s];
    f.branching = f.branching || entrances[s] >= 2 || loops[s] > 0;
  }

  // The route under rock, piece by piece.
  double side = 0.0;
  for (size_t k = 1; k < route.size(); ++k) {
    const core::Vec2 a = route[k - 1], b = route[k];
    const core::Vec2 m = (a + b) * 0.5;
    // Rounded down before x0 is taken off, because a plain cast would round negative positions
    // towards zero: x = -3.2 with x0 = -10 belongs to cell 6, not 7.
    const int i = static_cast<int>(std::floor(m.x)) - g.x0,
              j = static_cast<int>(std::floor(m.y)) - g.y0;
    // The midpoint decides for the whole piece, so this relies on route positions lying close
    // together.
    if (!g.isCave(i, j)) continue;
    const double len = core::distance(a, b);
    f.underRock += len;
    if (std::abs(b.x - a.x) > std::abs(b.y - a.y)) side += len;
  }
  if (f.underRock > 0.0) f.sideways = side / f.underRock;
  return f;
}

// Levels are numbered from 1, so first must be at least 1. A text that does not parse is left out
// of the lines and of the means.
void reportCaves(std::FILE* out, const std::vector<std::string>& texts,
                 const std::vector<std::vector<core::Vec2>>& routes, int first, int last) {
  struct Sum {
    int levels = 0, branching = 0, flown = 0;
    double span = 0.0, fill = 0.0, sideways = 0.0;
  };
  std::vector<Sum> worlds(core::kWorldCount);
  for (int n = first; n <= last && n <= static_cast<int>(texts.size()); ++n) {
    core::LevelData d;
    if (!core::parseLevel(texts[n - 1], &d, nullptr)) continue;
    static const std::vector<core::Vec2> kNone;
    const std::vector<core::Vec2>& route =
        n <= static_cast<int>(routes.size()) ? routes[n - 1] : kNone;
    const CaveFigures f = caveFigures(d, route);
    std::fprintf(out,
                 "Höhlen Level %3d: %2d Systeme, Spanne %3.0f%%, Füllung %3.0f%%, Eingänge %d, "
                 "Schleifen %2d, seitwärts %3.0f%% von %4.0f m unter Fels\n",
                 n, f.systems, 100.0 * f.span, 100.0 * f.fill, f.entrances, f.loops,
                 100.0 * f.sideways, f.underRock);
    Sum& w = worlds[static_cast<size_t>(decadeOf(n))];
    ++w.levels;
    w.span += f.span;
    w.fill += f.fill;
    w.branching += f.branching ? 1 : 0;
    // Flown levels have their own count, so levels without a route do not pull the sideways mean
    // down.
    if (!route.empty()) {
      ++w.flown;
      w.sideways += f.sideways;
    }
  }
  std::fprintf(out,
               "Höhlen je Welt (Mittel): Spanne, Füllung, zwei Eingänge oder Schleife, "
               "seitwärts unter Fels\n");
  for (int k = 0; k < core::kWorldCount; ++k) {
    const Sum& w = worlds[static_cast<size_t>(k)];
    if (w.levels == 0) continue;
    std::fprintf(out, "  %-9s %5.1f%%  %5.1f%%  %2d/%-2d  %5.1f%%\n", core::kWorlds[k].name,
                 100.0 * w.span / w.levels, 100.0 * w.fill / w.levels, w.branching, w.levels,
                 w.flown > 0 ? 100.0 * w.sideways / w.flown : 0.0);
  }
  // The figures the later worlds are held to together.
  Sum later;
  // Adds up the sums, not the worlds' means, so each level weighs the same: ten levels at 40% and
  // two at 10% give 35%, not 25%.
  for (int k = 2; k < core::kWorldCount; ++k) {
    const Sum& w = worlds[static_cast<size_t>(k)];
    later.levels += w.levels;
    later.span += w.span;
    later.fill += w.fill;
    later.branching += w.branching;
    later.flown += w.flown;
    later.sideways += w.sideways;
  }
  if (later.levels > 0) {
    std::fprintf(out, "  ab %-6s %5.1f%%  %5.1f%%  %2d/%-2d  %5.1f%%\n", core::kWorlds[2].name,
                 100.0 * later.span / later.levels, 100.0 * later.fill / later.levels,
                 later.branching, later.levels,
                 later.flown > 0 ? 100.0 * later.sideways / later.flown : 0.0);
  }
}

}  // namespace levelkit
