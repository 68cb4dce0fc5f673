// The shape figures of a level's caves, from the centre lines of its passages, the distance
// of its air to the rock and the outlines of its walls; and the worlds told from them.
#include "levelkit/cave_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "core/angles.h"
#include "core/world.h"
#include "levelkit/traits.h"

namespace levelkit {

namespace {

// The eight directions go round in order from +x, so even entries are the four side neighbours and
// odd ones the diagonals. systemAir steps through the table by two to get the side neighbours
// alone.
constexpr int kDx8[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy8[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr double kInf = 1e20;

// Passage ends shorter than this (m), or than the width where they branch off, are the
// thinning's whiskers, not passages.
constexpr double kMinSpur = 5.0;
// Centre lines are smoothed over this many cells either way against the grid's staircase.
constexpr int kLineSmoothing = 2;
// Passages are weighed for slope piece by piece this long (m).
constexpr double kSlopePiece = 4.0;

// The air of the cave systems on the rock grid, with its distance (cells, centre to centre)
// to the nearest rock; outside the grid is rock.
struct Air {
  int nx = 0, ny = 0;
  // Set only for cells of the systems that are kept; dist covers every cell of the grid.
  std::vector<char> mask;
  std::vector<double> dist;
  size_t at(int i, int j) const { return static_cast<size_t>(j) * nx + i; }
  // The range test comes before the mask is read, so callers may pass neighbours that lie off the
  // grid.
  bool in(int i, int j) const { return i >= 0 && j >= 0 && i < nx && j < ny && mask[at(i, j)]; }
};

// Squared distance transform of one row or column (Felzenszwalb and Huttenlocher).
void distance1d(const std::vector<double>& f, std::vector<double>* d, std::vector<int>* v,
                std::vector<double>* z) {
  // Works on the length of f alone; d, v and z may be longer, but z needs one entry more than f,
  // as each parabola added closes with a bound at k + 1.
  const int n = static_cast<int>(f.size());
  // Each cell q carries a parabola f[q] + (x - q)^2, and the least of them at x is the squared
  // distance there. v lists the parabolas of the lower envelope from left to right, z where each
  // takes over from the one before, and k is the last one kept.
  int k = 0;
  (*v)[0] = 0;
  (*z)[0] = -kInf;
  (*z)[1] = kInf;
  for (int q = 1; q < n; ++q) {
    double s;
    for (;;) {
      const int p = (*v)[k];
      // Where the parabolas of q and p cross. With f zero at cells 0 and 4 this is 16 / 8 = 2, so
      // cells up to 2 belong to 0 and cell 3 to 4.
      s = ((f[q] + q * q) - (f[p] + p * p)) / (2.0 * (q - p));
      if (s > (*z)[k] || k == 0) break;
      // The new parabola undercuts the last one before that one's own stretch begins, so the last
      // one is nowhere lowest and goes.
      --k;
    }
    if (s <= (*z)[k]) {
      (*v)[0] = q;
      (*z)[0] = -kInf;
      (*z)[1] = kInf;
      k = 0;
      continue;
    }
    ++k;
    (*v)[k] = q;
    (*z)[k] = s;
    (*z)[k + 1] = kInf;
  }
  // Second sweep: q and the stretches both run from left to right, so k only moves forward and the
  // whole transform takes time linear in n.
  k = 0;
  for (int q = 0; q < n; ++q) {
    while ((*z)[k + 1] < q) ++k;
    const int p = (*v)[k];
    (*d)[q] = (q - p) * (q - p) + f[p];
  }
}

// Euclidean distance of every cell to the nearest cell where seed is set; the border
// beyond the grid counts as seed when borderSeeds.
std::vector<double> distanceTo(const std::vector<char>& seed, int nx, int ny, bool borderSeeds) {
  // A ring one cell wide is laid round the grid to stand for what lies beyond it. With borderSeeds
  // a cell at the grid's edge is therefore at distance 1 at most.
  const int px = nx + 2, py = ny + 2;
  std::vector<double> g(static_cast<size_t>(px) * py, kInf);
  for (int j = 0; j < py; ++j) {
    for (int i = 0; i < px; ++i) {
      const bool border = i == 0 || j == 0 || i == px - 1 || j == py - 1;
      const bool s = border ? borderSeeds : seed[static_cast<size_t>(j - 1) * nx + (i - 1)] != 0;
      if (s) g[static_cast<size_t>(j) * px + i] = 0.0;
    }
  }
  const int n = std::max(px, py);
  // One set of buffers serves both sweeps, sized for the longer side. f is resized before each
  // sweep because distance1d takes its length from it.
  std::vector<double> f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  // Columns first, then rows on their result, which gives exact squared distances. A lone seed 3
  // columns and 4 rows away leaves 16 in its row after the first sweep, and the second adds 9 for
  // 25, so the root is 5.
  for (int i = 0; i < px; ++i) {
    f.resize(py);
    d.resize(py);
    for (int j = 0; j < py; ++j) f[j] = g[static_cast<size_t>(j) * px + i];
    distance1d(f, &d, &v, &z);
    for (int j = 0; j < py; ++j) g[static_cast<size_t>(j) * px + i] = d[j];
  }
  for (int j = 0; j < py; ++j) {
    f.resize(px);
    d.resize(px);
    for (int i = 0; i < px; ++i) f[i] = g[static_cast<size_t>(j) * px + i];
    distance1d(f, &d, &v, &z);
    for (int i = 0; i < px; ++i) g[static_cast<size_t>(j) * px + i] = d[i];
  }
  // The ring is cut off again and the root is taken only here, since both sweeps need squares.
  std::vector<double> out(static_cast<size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      out[static_cast<size_t>(j) * nx + i] =
          std::sqrt(g[static_cast<size_t>(j + 1) * px + (i + 1)]);
  return out;
}

// The cave air of the systems worth the name.
Air systemAir(const RockGrid& g) {
  Air a;
  a.nx = g.nx;
  a.ny = g.ny;
  a.mask.assign(g.cave.size(), 0);
  std::vector<char> seen(g.cave.size(), 0);
  std::vector<size_t> part, stack;
  for (size_t c0 = 0; c0 < g.cave.size(); ++c0) {
    if (!g.cave[c0] || seen[c0]) continue;
    part.clear();
    // Marked when stacked, not when taken off, so a cell enters the stack and the part once.
    seen[c0] = 1;
    stack.push_back(c0);
    while (!stack.empty()) {
      const size_t c = stack.back();
      stack.pop_back();
      part.push_back(c);
      const int i = static_cast<int>(c % g.nx), j = static_cast<int>(c / g.nx);
      // Only side neighbours join, so two airs that touch at a corner are separate parts, each
      // held against kMinSystemCells by itself.
      for (int k = 0; k < 8; k += 2) {
        const int ni = i + kDx8[k], nj = j + kDy8[k];
        if (!g.isCave(ni, nj)) continue;
        const size_t n = static_cast<size_t>(nj) * g.nx + ni;
        if (seen[n]) continue;
        seen[n] = 1;
        stack.push_back(n);
      }
    }
    if (static_cast<int>(part.size()) < kMinSystemCells) continue;
    for (const size_t c : part) a.mask[c] = 1;
  }
  // Measured from the grid's rock and not from the mask, so leaving out a small part does not
  // change the distances in the systems that stay.
  a.dist = distanceTo(g.rock, g.nx, g.ny, true);
  return a;
}

// Thins the air to lines one cell wide that keep its shape (Zhang and Suen).
std::vector<char> thin(const Air& a) {
  std::vector<char> s = a.mask;
  std::vector<size_t> live;
  for (size_t c = 0; c < s.size(); ++c)
    if (s[c]) live.push_back(c);
  // Reads s as it stands, so cells removed by an earlier pass count as empty. Off the grid is
  // empty too.
  const auto on = [&](int i, int j) {
    return i >= 0 && j >= 0 && i < a.nx && j < a.ny && s[a.at(i, j)] != 0;
  };
  std::vector<size_t> drop;
  for (bool changed = true; changed;) {
    changed = false;
    for (int pass = 0; pass < 2; ++pass) {
      // Cells are only noted during a pass and cleared after it, so every cell of the pass is
      // judged on the same picture. Clearing at once would let the scan order eat a line from one
      // side.
      drop.clear();
      for (const size_t c : live) {
        if (!s[c]) continue;
        const int i = static_cast<int>(c % a.nx), j = static_cast<int>(c / a.nx);
        // p2..p9 clockwise from the cell above.
        const bool p[8] = {on(i, j + 1), on(i + 1, j + 1), on(i + 1, j), on(i + 1, j - 1),
                           on(i, j - 1), on(i - 1, j - 1), on(i - 1, j), on(i - 1, j + 1)};
        // b counts the filled neighbours and t the changes from empty to filled going round. With
        // t at 1 the neighbours form a single run, so taking the cell out does not part them.
        int b = 0, t = 0;
        for (int k = 0; k < 8; ++k) {
          b += p[k];
          t += !p[k] && p[(k + 1) % 8];
        }
        // Fewer than two neighbours is a line's end and more than six lies inside the air; both
        // stay. Any t but 1 is a cell that holds pieces together or stands alone.
        if (b < 2 || b > 6 || t != 1) continue;
        // The two passes peel opposite sides, which keeps a line two cells thick from vanishing
        // whole. In a level passage two cells high the first pass takes the lower row, whose cells
        // have nothing below; the upper row then has b = 2 and t = 2 and stays.
        if (pass == 0 ? (p[0] && p[2] && p[4]) || (p[2] && p[4] && p[6])
                      : (p[0] && p[2] && p[6]) || (p[0] && p[4] && p[6]))
          continue;
        drop.push_back(c);
      }
      for (const size_t c : drop) s[c] = 0;
      changed = changed || !drop.empty();
    }
    live.erase(std::remove_if(live.begin(), live.end(), [&](size_t c) { return !s[c]; }),
               live.end());
  }
  return s;
}

// A line between nodes a and b, which are the same for a ring. Its cells include one cell of the
// node at either end. Pruning clears alive and does not erase, so indices into the branches stay
// valid.
struct Branch {
  int a = -1, b = -1;
  std::vector<size_t> cells;  // from a's side to b's
  bool alive = true;
};

// The centre lines as a graph: its nodes are where lines end or meet, its branches the
// lines between them.
struct LineGraph {
  std::vector<int> nodeOf;  // per cell, -1 on plain line cells
  // One cell stands for each node: the first met in the scan, even where the node is a clump of
  // several.
  std::vector<size_t> nodeCell;
  std::vector<Branch> branches;
  // Counts the ends of living branches at each node. A ring adds two to its node, and a node whose
  // branches are all pruned has 0.
  std::vector<int> degree() const {
    std::vector<int> d(nodeCell.size(), 0);
    for (const Branch& b : branches) {
      if (!b.alive) continue;
      ++d[b.a];
      ++d[b.b];
    }
    return d;
  }
};

LineGraph lineGraph(const Air& a, const std::vector<char>& s) {
  LineGraph g;
  g.nodeOf.assign(s.size(), -1);
  // Filled neighbours of each line cell in all eight directions. Exactly two makes a plain line
  // cell; one is an end, three or more a meeting, none a lone cell.
  std::vector<int> count(s.size(), 0);
  for (size_t c = 0; c < s.size(); ++c) {
    if (!s[c]) continue;
    const int i = static_cast<int>(c % a.nx), j = static_cast<int>(c / a.nx);
    for (int k = 0; k < 8; ++k) {
      const int ni = i + kDx8[k], nj = j + kDy8[k];
      if (ni >= 0 && nj >= 0 && ni < a.nx && nj < a.ny && s[a.at(ni, nj)]) ++count[c];
    }
  }
  const auto neighbours = [&](size_t c, std::vector<size_t>* out) {
    out->clear();
    const int i = static_cast<int>(c % a.nx), j = static_cast<int>(c / a.nx);
    for (int k = 0; k < 8; ++k) {
      const int ni = i + kDx8[k], nj = j + kDy8[k];
      if (ni >= 0 && nj >= 0 && ni < a.nx && nj < a.ny && s[a.at(ni, nj)])
        out->push_back(a.at(ni, nj));
    }
  };
  // Cells where lines end or meet, joined into one node where they touch.
  std::vector<size_t> nb, stack;
  for (size_t c = 0; c < s.size(); ++c) {
    if (!s[c] || count[c] == 2 || g.nodeOf[c] >= 0) continue;
    const int id = static_cast<int>(g.nodeCell.size());
    g.nodeCell.push_back(c);
    g.nodeOf[c] = id;
    stack.push_back(c);
    while (!stack.empty()) {
      const size_t p = stack.back();
      stack.pop_back();
      neighbours(p, &nb);
      for (const size_t q : nb) {
        // Only touching cells that are not plain join the node. Without this a meeting that thins
        // to several such cells would become several nodes with tiny branches between them.
        if (count[q] == 2 || g.nodeOf[q] >= 0) continue;
        g.nodeOf[q] = id;
        stack.push_back(q);
      }
    }
  }
  // Marks plain cells already walked, so a branch is not walked again from its far end.
  std::vector<char> used(s.size(), 0);
  // Follows a line from node cell prev through plain cell cur until it meets a node, and stores
  // the branch. It refills nb on the way.
  const auto walk = [&](int from, size_t prev, size_t cur) {
    Branch b;
    b.a = from;
    b.cells.push_back(prev);
    for (;;) {
      b.cells.push_back(cur);
      if (g.nodeOf[cur] >= 0) {
        b.b = g.nodeOf[cur];
        break;
      }
      used[cur] = 1;
      neighbours(cur, &nb);
      size_t next = cur;
      // A plain line cell has two neighbours: go on to the one not come from, a node first.
      for (const size_t q : nb) {
        if (q == prev) continue;
        if (next == cur || g.nodeOf[q] >= 0) next = q;
      }
      // With no fresh cell to go on to, the branch closes on the node it set out from, so both
      // ends are set whenever a branch is stored.
      if (next == cur || (used[next] && g.nodeOf[next] < 0)) {
        b.b = from;
        break;
      }
      prev = cur;
      cur = next;
    }
    g.branches.push_back(std::move(b));
  };
  for (size_t c = 0; c < s.size(); ++c) {
    if (!s[c] || g.nodeOf[c] < 0) continue;
    neighbours(c, &nb);
    // A copy, because walk overwrites nb while this loop is still going round the neighbours.
    const std::vector<size_t> around = nb;
    for (const size_t q : around) {
      if (g.nodeOf[q] >= 0) continue;
      // Tested afresh for each neighbour: a ring walked out through one neighbour may have come
      // back through another.
      if (!used[q]) walk(g.nodeOf[c], c, q);
    }
  }
  // Rings without a node: each gets one where it is first met.
  for (size_t c = 0; c < s.size(); ++c) {
    if (!s[c] || g.nodeOf[c] >= 0 || used[c]) continue;
    const int id = static_cast<int>(g.nodeCell.size());
    g.nodeCell.push_back(c);
    g.nodeOf[c] = id;
    // The new node turns the ring into one branch from the node to itself, with degree 2. One walk
    // is enough, since it comes round to the other neighbour.
    neighbours(c, &nb);
    if (!nb.empty()) walk(id, c, nb.front());
  }
  return g;
}

// Side steps count 1 and diagonal ones the root of 2, so cells (0,0), (1,0), (2,1) measure 2.41.
// Columns and rows are made signed before subtracting, as size_t would wrap on a step back.
double lengthOf(const std::vector<size_t>& cells, int nx) {
  double len = 0.0;
  for (size_t k = 1; k < cells.size(); ++k) {
    const int di = static_cast<int>(cells[k] % nx) - static_cast<int>(cells[k - 1] % nx);
    const int dj = static_cast<int>(cells[k] / nx) - static_cast<int>(cells[k - 1] / nx);
    len += std::hypot(di, dj);
  }
  return len;
}

// Drops the whiskers: line ends shorter than kMinSpur or the width where they branch off,
// and the little rings and doubled lines the thinning leaves where lines meet in a clump of
// cells (a true ring goes round a rock of kMinLoopRock at least).
void prune(const Air& a, LineGraph* g) {
  // The bound for rings and doubled lines alike: 10 m with kMinSpur at 5.
  const double minRing = 2.0 * kMinSpur;
  for (Branch& b : g->branches) {
    if (b.a == b.b && lengthOf(b.cells, a.nx) < minRing) b.alive = false;
  }
  for (size_t e = 0; e < g->branches.size(); ++e) {
    Branch& b = g->branches[e];
    if (!b.alive || b.a == b.b) continue;
    for (size_t f = e + 1; f < g->branches.size(); ++f) {
      Branch& c = g->branches[f];
      // Both branches join the same two nodes, whichever way round each was walked.
      if (!c.alive || std::minmax(b.a, b.b) != std::minmax(c.a, c.b)) continue;
      const double lb = lengthOf(b.cells, a.nx), lc = lengthOf(c.cells, a.nx);
      // Two lines that are both long enough go round something and stay. Otherwise the shorter
      // falls: of 4 m and 25 m the 4 m one goes, and the nodes stay joined by the other.
      if (std::min(lb, lc) >= minRing) continue;
      (lb <= lc ? b : c).alive = false;
      if (!b.alive) break;
    }
  }
  // Dropping a whisker can turn the meeting it hung on into a plain point or a new end, so the
  // ends are looked at again, three times at most. Degrees are taken once a round and do not
  // change as branches fall within it.
  for (int round = 0; round < 3; ++round) {
    const std::vector<int> deg = g->degree();
    bool dropped = false;
    for (Branch& b : g->branches) {
      if (!b.alive || b.a == b.b) continue;
      const bool endA = deg[b.a] == 1, endB = deg[b.b] == 1;
      if (endA == endB) continue;  // a lone line, or one between two meetings
      const size_t root = g->nodeCell[endA ? b.b : b.a];
      // The root is the node that is not the free end. With rock 6 cells away there the bound is
      // 1.5 * 6 = 9, so an end of 8 goes; near rock 2 cells away kMinSpur decides.
      if (lengthOf(b.cells, a.nx) < std::max(kMinSpur, 1.5 * a.dist[root])) {
        b.alive = false;
        dropped = true;
      }
    }
    if (!dropped) break;
  }
}

// The passages: the lines joined through nodes where only two meet, as points in cells.
std::vector<std::vector<core::Vec2>> passages(const Air& a, const LineGraph& g,
                                              std::vector<std::vector<size_t>>* cellsOut) {
  const std::vector<int> deg = g.degree();
  // The living branches at each node. A ring is listed once though it counts twice in deg, so
  // these lists can be shorter than the degree.
  std::vector<std::vector<int>> at(g.nodeCell.size());
  for (size_t e = 0; e < g.branches.size(); ++e) {
    if (!g.branches[e].alive) continue;
    at[g.branches[e].a].push_back(static_cast<int>(e));
    if (g.branches[e].b != g.branches[e].a) at[g.branches[e].b].push_back(static_cast<int>(e));
  }
  std::vector<char> used(g.branches.size(), 0);
  std::vector<std::vector<size_t>> chains;
  const auto follow = [&](int node, int e) {
    std::vector<size_t> chain;
    for (;;) {
      used[e] = 1;
      const Branch& b = g.branches[e];
      // Branches are stored in the direction they were first walked; one met from its b side is
      // turned round so that the chain runs on.
      const bool forward = b.a == node;
      std::vector<size_t> cells = b.cells;
      if (!forward) std::reverse(cells.begin(), cells.end());
      // Each later branch leaves out its first cell, which lies in the node where the chain
      // already ended.
      chain.insert(chain.end(), cells.begin() + (chain.empty() ? 0 : 1), cells.end());
      node = forward ? b.b : b.a;
      // The chain runs on only where exactly two ends meet; line ends and true meetings close a
      // passage.
      if (deg[node] != 2) break;
      int next = -1;
      for (const int f : at[node])
        if (!used[f]) next = f;
      if (next < 0) break;
      e = next;
    }
    chains.push_back(std::move(chain));
  };
  // Starting from ends and meetings first makes each open passage run its full length. Starting at
  // a node of degree 2 would cut it in two.
  for (size_t n = 0; n < at.size(); ++n) {
    if (deg[n] == 2) continue;
    for (const int e : at[n])
      if (!used[e]) follow(static_cast<int>(n), e);
  }
  // What is left are closed chains whose nodes all have degree 2. They may be entered anywhere and
  // stop when they find no unused branch.
  for (size_t e = 0; e < g.branches.size(); ++e)
    if (g.branches[e].alive && !used[e]) follow(g.branches[e].a, static_cast<int>(e));
  std::vector<std::vector<core::Vec2>> out;
  for (const auto& c : chains) {
    std::vector<core::Vec2> pts;
    const int n = static_cast<int>(c.size());
    for (int k = 0; k < n; ++k) {
      core::Vec2 sum{0, 0};
      int m = 0;
      // The window shrinks at the chain's ends, so the first point is the mean of cells 0 to 2 and
      // a straight line is drawn in by one cell at either end.
      for (int q = std::max(0, k - kLineSmoothing); q <= std::min(n - 1, k + kLineSmoothing); ++q) {
        sum = sum + core::Vec2{static_cast<double>(c[q] % a.nx), static_cast<double>(c[q] / a.nx)};
        ++m;
      }
      pts.push_back(sum * (1.0 / m));
    }
    out.push_back(std::move(pts));
  }
  // Handed over in the same order as the lines, one chain per line and one cell per point, so
  // callers may pair them by index.
  if (cellsOut) *cellsOut = std::move(chains);
  return out;
}

// Arc length along a line at each point.
std::vector<double> arcOf(const std::vector<core::Vec2>& pts) {
  std::vector<double> s(pts.size(), 0.0);
  for (size_t k = 1; k < pts.size(); ++k) s[k] = s[k - 1] + core::distance(pts[k - 1], pts[k]);
  return s;
}

// The point t along the line, held to its ends. With s = {0, 2, 5} and t = 3 it lies a third of
// the way from the second point to the third. pts must not be empty.
core::Vec2 pointAt(const std::vector<core::Vec2>& pts, const std::vector<double>& s, double t) {
  const size_t k = static_cast<size_t>(std::upper_bound(s.begin(), s.end(), t) - s.begin());
  if (k == 0) return pts.front();
  if (k >= pts.size()) return pts.back();
  const double f = (t - s[k - 1]) / std::max(s[k] - s[k - 1], 1e-9);
  return pts[k - 1] + (pts[k] - pts[k - 1]) * f;
}

// Rooms at least kHallWidth across: their cores, grown back by half that width.
void measureHalls(const Air& a, ShapeFigures* f) {
  // The same measure as the width 2 * dist - 1 in shapeFigures, turned round: 20 m across needs a
  // distance of 10.5. The middle cell of a room 21 wide is 11 from rock and passes.
  const double core = 0.5 * (kHallWidth + 1.0);  // centre-to-centre distance of a wide cell
  std::vector<int> hall(a.mask.size(), -1);
  std::vector<size_t> stack;
  std::vector<std::pair<size_t, size_t>> queue;  // cell, its core cell
  int halls = 0;
  for (size_t c0 = 0; c0 < a.mask.size(); ++c0) {
    if (!a.mask[c0] || a.dist[c0] < core || hall[c0] >= 0) continue;
    const int id = halls++;
    hall[c0] = id;
    stack.push_back(c0);
    while (!stack.empty()) {
      const size_t c = stack.back();
      stack.pop_back();
      // Every core cell goes into the queue as its own source, so growth starts from the whole
      // core at once.
      queue.push_back({c, c});
      const int i = static_cast<int>(c % a.nx), j = static_cast<int>(c / a.nx);
      for (int k = 0; k < 8; ++k) {
        const int ni = i + kDx8[k], nj = j + kDy8[k];
        if (!a.in(ni, nj)) continue;
        const size_t n = a.at(ni, nj);
        if (hall[n] >= 0 || a.dist[n] < core) continue;
        hall[n] = id;
        stack.push_back(n);
      }
    }
  }
  // Grown out through the air from the cores, each cell to the hall that reaches it first.
  const double reach = 0.5 * kHallWidth;
  for (size_t q = 0; q < queue.size(); ++q) {
    // Copied out, since push_back below may move the queue's storage. The loop goes by index for
    // the same reason.
    const auto [c, src] = queue[q];
    const int i = static_cast<int>(c % a.nx), j = static_cast<int>(c / a.nx);
    const int si = static_cast<int>(src % a.nx), sj = static_cast<int>(src / a.nx);
    for (int k = 0; k < 8; ++k) {
      const int ni = i + kDx8[k], nj = j + kDy8[k];
      if (!a.in(ni, nj)) continue;
      const size_t n = a.at(ni, nj);
      // Reach is measured straight from the core cell the growth came from, not along the way
      // taken, while the steps themselves keep to the air and do not cross rock.
      if (hall[n] >= 0 || std::hypot(ni - si, nj - sj) > reach) continue;
      hall[n] = hall[c];
      queue.push_back({n, src});
    }
  }
  std::vector<double> area(halls, 0.0);
  for (const int h : hall)
    if (h >= 0) area[h] += 1.0;
  f->halls = halls;
  double sum = 0.0;
  // The diameter of a circle of the same area, a cell being one square metre: 314 cells give about
  // 20 m.
  for (const double s : area) sum += 2.0 * std::sqrt(s / core::kPi);
  f->hallSize = halls > 0 ? sum / halls : 0.0;
}

// Wall length over smoothed wall length, along the outlines where cave air lies beside them.
double roughnessOf(const core::LevelData& level, const RockGrid& g, const Air& a) {
  constexpr double kStep = 0.25;
  // Points either way in the moving mean: 3 m at 0.25 m steps is 12, so each mean takes 25 points.
  const int half = static_cast<int>(std::lround(kWallSmoothing / kStep));
  const auto caveAt = [&](core::Vec2 p) {
    const int i = static_cast<int>(std::floor(p.x)) - g.x0,
              j = static_cast<int>(std::floor(p.y)) - g.y0;
    return a.in(i, j);
  };
  double raw = 0.0, smooth = 0.0;
  std::vector<core::Vec2> pts, sm;
  for (const auto& loop : level.loops) {
    if (loop.size() < 3) continue;
    pts.clear();
    // Every kStep along the outline, closed.
    double carry = 0.0;
    for (size_t k = 0; k < loop.size(); ++k) {
      const core::Vec2 p = loop[k], q = loop[(k + 1) % loop.size()];
      const double len = core::distance(p, q);
      // The spacing carries over corners. On a side of 1.1 m the points fall at 0 to 1.0, t stops
      // at 1.25 and the next side starts 0.15 in. A side of no length passes the carry on and is
      // never divided by.
      double t = carry;
      for (; t < len; t += kStep) pts.push_back(p + (q - p) * (t / len));
      carry = t - len;
    }
    const int n = static_cast<int>(pts.size());
    // An outline too short for the window would average points twice, so it is left out.
    if (n < 2 * half + 2) continue;
    // Moving mean over the closed outline.
    sm.assign(n, {0, 0});
    core::Vec2 sum{0, 0};
    for (int k = -half; k <= half; ++k) sum = sum + pts[((k % n) + n) % n];
    const double w = 1.0 / (2 * half + 1);
    for (int k = 0; k < n; ++k) {
      // The mean is taken before the window moves on. The sum then gains the point ahead and loses
      // the one behind, so the cost does not grow with the window.
      sm[k] = sum * w;
      sum = sum + pts[(k + half + 1) % n] - pts[((k - half) % n + n) % n];
    }
    for (int k = 0; k < n; ++k) {
      const core::Vec2 p = pts[k], q = pts[(k + 1) % n];
      const core::Vec2 d = q - p;
      const double len = core::length(d);
      if (len < 1e-9) continue;
      // Rock lies left of the way round; the air beside the wall on the right.
      const core::Vec2 out{d.y / len, -d.x / len};
      const core::Vec2 m = (p + q) * 0.5;
      // Two depths are tried because the mask knows whole cells only, and the one right beside the
      // wall need not count as air. Stretches that fail both add to neither length, so the ratio
      // compares the same wall.
      if (!caveAt(m + out * 0.7) && !caveAt(m + out * 1.4)) continue;
      raw += len;
      smooth += core::distance(sm[k], sm[(k + 1) % n]);
    }
  }
  return smooth > 0.0 ? raw / smooth : 1.0;
}

}  // namespace

ShapeFigures shapeFigures(const core::LevelData& level) {
  return shapeFigures(level, rockGrid(level));
}

ShapeFigures shapeFigures(const core::LevelData& level, const RockGrid& grid) {
  ShapeFigures f;
  // An empty grid keeps the defaults, with winding and roughness at 1 and the rest 0.
  if (grid.nx == 0) return f;
  const Air a = systemAir(grid);
  const std::vector<char> skeleton = thin(a);
  LineGraph g = lineGraph(a, skeleton);
  prune(a, &g);

  // Branching: meetings of three or more, and circuits (branches - nodes + parts).
  const std::vector<int> deg = g.degree();
  int junctions = 0, nodes = 0, edges = 0;
  std::vector<int> parent(g.nodeCell.size());
  std::iota(parent.begin(), parent.end(), 0);
  // Finds the part a node belongs to, shortening the path as it goes. The nodes at both ends of
  // each living branch are merged below.
  const auto root = [&](int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (const Branch& b : g.branches) {
    if (!b.alive) continue;
    ++edges;
    parent[root(b.a)] = root(b.b);
  }
  int parts = 0;
  for (size_t n = 0; n < deg.size(); ++n) {
    // Lone cells and nodes stripped bare by pruning are no part of the network and would otherwise
    // count as parts of their own.
    if (deg[n] == 0) continue;
    ++nodes;
    junctions += deg[n] >= 3 ? 1 : 0;
    parts += root(static_cast<int>(n)) == static_cast<int>(n) ? 1 : 0;
  }
  // A plain line gives 1 - 2 + 1 = 0 and a ring on one node 1 - 1 + 1 = 1.
  f.loops = std::max(0, edges - nodes + parts);

  std::vector<std::vector<size_t>> cells;
  const auto lines = passages(a, g, &cells);
  std::vector<double> widths;
  double slopeSum = 0.0, slopeLen = 0.0, windSum = 0.0;
  int windows = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    const auto& pts = lines[l];
    if (pts.size() < 2) continue;
    const std::vector<double> s = arcOf(pts);
    const double len = s.back();
    f.passage += len;
    // Rock centres 3 cells off on both sides leave 5 cells of air, hence 2 * 3 - 1. One value per
    // cell makes long passages weigh more in the median and the swing.
    for (const size_t c : cells[l]) widths.push_back(std::max(1.0, 2.0 * a.dist[c] - 1.0));
    for (double t = 0.0; t < len; t += kSlopePiece) {
      const double u = std::min(len, t + kSlopePiece);
      const core::Vec2 d = pointAt(pts, s, u) - pointAt(pts, s, t);
      if (u - t < 1e-9) continue;
      // Taking absolute values folds up, down, left and right into 0 to 90 degrees. Each piece
      // weighs by its length, so the short rest at the end of a passage counts for less.
      slopeSum += (u - t) * std::atan2(std::abs(d.y), std::abs(d.x)) * 180.0 / core::kPi;
      slopeLen += u - t;
    }
    // Windows slide by 2 m, so 64 m of passage gives three. Passages from a third of a window on
    // count once as a whole, and shorter ones say nothing about winding.
    if (len >= kWindingWindow) {
      for (double t = 0.0; t + kWindingWindow <= len; t += 2.0) {
        const double chord =
            core::distance(pointAt(pts, s, t), pointAt(pts, s, t + kWindingWindow));
        // The chord is held at 1 m or more, so a passage that comes back to where it began gives
        // 60 at most.
        windSum += kWindingWindow / std::max(chord, 1.0);
        ++windows;
      }
    } else if (len >= kWindingWindow / 3) {
      windSum += len / std::max(core::distance(pts.front(), pts.back()), 1.0);
      ++windows;
    }
  }
  if (slopeLen > 0.0) f.slope = slopeSum / slopeLen;
  if (windows > 0) f.winding = windSum / windows;
  if (!widths.empty()) {
    std::vector<double> sorted = widths;
    // Only the middle element is needed, so a full sort is spared. With an even count this is the
    // upper of the two middle values.
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    f.width = sorted[sorted.size() / 2];
    double mean = 0.0, sq = 0.0;
    for (const double w : widths) mean += w;
    mean /= widths.size();
    for (const double w : widths) sq += (w - mean) * (w - mean);
    // Standard deviation over the mean, so wide and narrow caves compare alike.
    f.widthSwing = mean > 0.0 ? std::sqrt(sq / widths.size()) / mean : 0.0;
  }
  if (f.passage > 0.0) f.junctions = 100.0 * junctions / f.passage;
  measureHalls(a, &f);
  f.roughness = roughnessOf(level, grid, a);
  return f;
}

// Must keep the order of shapeVector, as both are indexed by the same trait number.
const std::array<const char*, kShapeTraits> kShapeTraitNames{
    "Neigung",       "Breite",  "Breitenwechsel", "Windung",  "Hallen",
    "Hallengroesse", "Rauheit", "Abzweige",       "Schleifen"};

// Total passage length is left out, so a level's size does not enter directly. With log1p one hall
// gives 0.69, ten 2.40 and eleven 2.48.
std::array<double, kShapeTraits> shapeVector(const ShapeFigures& f) {
  // Counts weigh by their order of magnitude: ten halls against one is a habit, eleven
  // against ten is not.
  return {f.slope,    f.width,     f.widthSwing, f.winding,          std::log1p(f.halls),
          f.hallSize, f.roughness, f.junctions,  std::log1p(f.loops)};
}

// A trait with no spread becomes 0 for every level and so adds nothing to the distances in
// classifyWorlds.
std::array<double, kShapeTraits> ShapeScale::of(const ShapeFigures& f) const {
  std::array<double, kShapeTraits> x = shapeVector(f);
  for (int t = 0; t < kShapeTraits; ++t)
    x[t] = spread[t] > 0.0 ? (x[t] - centre[t]) / spread[t] : 0.0;
  return x;
}

ShapeScale shapeScale(const std::vector<ShapeFigures>& figures) {
  ShapeScale s;
  const size_t n = figures.size();
  if (n == 0) return s;
  std::vector<std::array<double, kShapeTraits>> v(n);
  for (size_t k = 0; k < n; ++k) v[k] = shapeVector(figures[k]);
  for (int t = 0; t < kShapeTraits; ++t) {
    double mean = 0.0, sq = 0.0;
    for (const auto& x : v) mean += x[t];
    mean /= n;
    for (const auto& x : v) sq += (x[t] - mean) * (x[t] - mean);
    const double sd = std::sqrt(sq / n);
    s.centre[t] = mean;
    // Rounding can leave a tiny deviation where all values are equal; dividing by it would blow
    // noise up to full weight.
    s.spread[t] = sd > 1e-12 ? sd : 0.0;
  }
  return s;
}

// Needs one entry in figures for each level, and level numbers for which decadeOf gives a valid
// world row. All sums are built first, so that each level can then be taken out of its own world's
// sum.
Classification classifyWorlds(const std::vector<int>& levels,
                              const std::vector<ShapeFigures>& figures) {
  Classification c;
  c.level = levels;
  c.right.assign(core::kWorldCount, 0);
  c.count.assign(core::kWorldCount, 0);
  const size_t n = levels.size();
  if (n == 0) return c;
  // Standardised over all levels given.
  const ShapeScale scale = shapeScale(figures);
  std::vector<std::array<double, kShapeTraits>> v(n);
  for (size_t k = 0; k < n; ++k) v[k] = scale.of(figures[k]);
  std::vector<std::array<double, kShapeTraits>> sum(core::kWorldCount);
  for (auto& s : sum) s.fill(0.0);
  for (size_t k = 0; k < n; ++k) {
    const int w = decadeOf(levels[k]);
    c.world.push_back(w);
    ++c.count[w];
    for (int t = 0; t < kShapeTraits; ++t) sum[w][t] += v[k][t];
  }
  int right = 0;
  for (size_t k = 0; k < n; ++k) {
    int best = -1;
    double bestD = std::numeric_limits<double>::infinity();
    for (int w = 0; w < core::kWorldCount; ++w) {
      const int others = c.count[w] - (w == c.world[k] ? 1 : 0);
      // A world whose only level is the one being judged has no mean to compare with, so such a
      // level cannot be told right.
      if (others <= 0) continue;
      double d = 0.0;
      for (int t = 0; t < kShapeTraits; ++t) {
        // Leaves the level out by subtraction. For values 1, 2 and 6 in a world, the level with 6
        // is held against (9 - 6) / 2 = 1.5.
        const double mean = (sum[w][t] - (w == c.world[k] ? v[k][t] : 0.0)) / others;
        d += (v[k][t] - mean) * (v[k][t] - mean);
      }
      if (d < bestD) {
        bestD = d;
        best = w;
      }
    }
    // Stays -1 when no world has another level to compare with; the report prints that as a dash.
    c.guess.push_back(best);
    if (best == c.world[k]) {
      ++c.right[best];
      ++right;
    }
  }
  c.share = static_cast<double>(right) / n;
  return c;
}

void reportWorldMeans(std::FILE* out, const std::vector<int>& levels,
                      const std::vector<ShapeFigures>& all) {
  std::fprintf(out,
               "Form je Welt (Mittel): Neigung, Breite, Wechsel, Windung, Hallen, Hallengroesse, "
               "Rauheit, Abzweige/100 m, Schleifen\n");
  for (int w = 0; w < core::kWorldCount; ++w) {
    ShapeFigures m;
    // These two default to 1, which would be added to the sums below.
    m.winding = m.roughness = 0.0;
    int count = 0;
    // Summed apart as doubles, since the fields are whole numbers. The means printed are of the
    // plain counts, not of the logarithms used to classify.
    double halls = 0.0, loops = 0.0;
    for (size_t k = 0; k < all.size(); ++k) {
      if (decadeOf(levels[k]) != w) continue;
      const ShapeFigures& f = all[k];
      ++count;
      m.slope += f.slope;
      m.width += f.width;
      m.widthSwing += f.widthSwing;
      m.winding += f.winding;
      halls += f.halls;
      m.hallSize += f.hallSize;
      m.roughness += f.roughness;
      m.junctions += f.junctions;
      loops += f.loops;
    }
    // Worlds without levels get no line, which also keeps the division below from a count of zero.
    if (count == 0) continue;
    std::fprintf(out, "  %-9s %5.1f° %5.1f m %5.2f %5.2f %5.1f %5.1f m %6.3f %5.2f %5.1f\n",
                 core::kWorlds[w].name, m.slope / count, m.width / count, m.widthSwing / count,
                 m.winding / count, halls / count, m.hallSize / count, m.roughness / count,
                 m.junctions / count, loops / count);
  }
}

void reportClassification(std::FILE* out, const Classification& c) {
  std::fprintf(out,
               "Welt aus der Form erkannt (naechstes Weltmittel, Level selbst ausgelassen):\n");
  for (int w = 0; w < core::kWorldCount; ++w) {
    if (c.count[w] == 0) continue;
    std::fprintf(out, "  %-9s %2d/%-2d", core::kWorlds[w].name, c.right[w], c.count[w]);
    bool any = false;
    for (size_t k = 0; k < c.level.size(); ++k) {
      if (c.world[k] != w || c.guess[k] == w) continue;
      std::fprintf(out, "%s %d->%s", any ? "," : "  verwechselt:", c.level[k],
                   c.guess[k] >= 0 ? core::kWorlds[c.guess[k]].name : "-");
      any = true;
    }
    std::fprintf(out, "\n");
  }
  // The verdict uses the share before rounding, so 79.6 % prints as 80 % and still fails a bound
  // of 80 %.
  std::fprintf(out, "  gesamt %3.0f%% erkannt (verlangt %.0f%%) %s\n", 100.0 * c.share,
               100.0 * kMinClassified, c.share >= kMinClassified ? "OK" : "NICHT ERFUELLT");
}

Classification reportShapes(std::FILE* out, const std::vector<std::string>& texts, int first,
                            int last) {
  std::vector<ShapeFigures> all;
  std::vector<int> levels;
  // Level numbers start at 1, so first must be at least 1; a last beyond the texts is cut to their
  // number.
  for (int n = first; n <= last && n <= static_cast<int>(texts.size()); ++n) {
    core::LevelData d;
    // A text that does not parse gets no line and enters neither list, so all and levels stay
    // paired by index.
    if (!core::parseLevel(texts[n - 1], &d, nullptr)) continue;
    const ShapeFigures f = shapeFigures(d);
    std::fprintf(out,
                 "Form Level %3d: Gaenge %4.0f m, Neigung %4.1f°, Breite %4.1f m (Wechsel %4.2f), "
                 "Windung %4.2f, %2d Hallen zu %4.1f m, Rauheit %5.3f, Abzweige %4.2f/100 m, "
                 "Schleifen %2d\n",
                 n, f.passage, f.slope, f.width, f.widthSwing, f.winding, f.halls, f.hallSize,
                 f.roughness, f.junctions, f.loops);
    all.push_back(f);
    levels.push_back(n);
  }
  reportWorldMeans(out, levels, all);
  // From the first level with a habit of its own on, each level's world told from its shape.
  std::vector<ShapeFigures> habit;
  std::vector<int> habitLevels;
  for (size_t k = 0; k < all.size(); ++k) {
    if (levels[k] < kFirstHabitLevel) continue;
    habit.push_back(all[k]);
    habitLevels.push_back(levels[k]);
  }
  const Classification c = classifyWorlds(habitLevels, habit);
  // Without a level from kFirstHabitLevel on there is nothing to judge; the section is left out
  // and the result has an empty level list and a share of 0.
  if (c.level.empty()) return c;
  reportClassification(out, c);
  return c;
}

}  // namespace levelkit
