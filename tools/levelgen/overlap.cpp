// Cave air on a metre grid and the share of it two levels (at their best shift) or a layout
// have in common.
#include "levelgen/overlap.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "levelkit/cave_figures.h"
#include "levelkit/traits.h"

namespace levelgen {

namespace {

// Rounds towards minus infinity for a positive b, where plain division rounds towards zero. With b
// = 4, a = -1 gives -((1 + 3) / 4) = -1 and a = -5 gives -2; plain division would put -1 into
// block 0 together with cells 0 to 3.
int floorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The offset of 2^20 keeps both parts non-negative for coordinates from -2^20 up to 2^20 - 1, so
// no two cells in that range share a key. The column is the high part: keys sort by i first, then
// by j.
std::int64_t key(int i, int j) {
  return (static_cast<std::int64_t>(i) + (1 << 20)) * (1 << 21) + (j + (1 << 20));
}

// The metre cell a point lies in.
struct Cell {
  int i, j;
};
// Floor rather than a bare cast: a point at x = -0.5 belongs to cell -1, while the cast would put
// it in cell 0.
Cell cellAt(core::Vec2 p) {
  return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))};
}

// Looked up in the rows of bits: a layout's points are weighed against every earlier level.
bool inAir(const CaveAir& a, Cell c) {
  const int x = c.i - a.x0, y = c.j - a.y0;
  // The box test must come before the bits are read. It also answers for a cave without cells,
  // whose w and h are 0 and whose bits are empty.
  if (x < 0 || y < 0 || x >= a.w || y >= a.h) return false;
  return (a.bits[static_cast<size_t>(y) * a.words + x / 64] >> (x % 64)) & 1u;
}

}  // namespace

// Goes over the grid twice: the first pass collects the keys and finds the box, the second fills
// bits and blocks, whose sizes depend on that box.
CaveAir caveAir(const core::LevelData& level) {
  CaveAir out;
  const levelkit::RockGrid g = levelkit::rockGrid(level);
  int lo = INT_MAX, hi = INT_MIN, bottom = INT_MAX, top = INT_MIN;
  for (int j = 0; j < g.ny; ++j) {
    for (int i = 0; i < g.nx; ++i) {
      if (!g.isCave(i, j)) continue;
      out.cells.push_back(key(g.x0 + i, g.y0 + j));
      lo = std::min(lo, g.x0 + i);
      hi = std::max(hi, g.x0 + i);
      bottom = std::min(bottom, g.y0 + j);
      top = std::max(top, g.y0 + j);
    }
  }
  // The grid is walked row by row, but keys order by column first, so they do not arrive sorted.
  std::sort(out.cells.begin(), out.cells.end());
  // Without a cell the bounds still hold INT_MAX and INT_MIN, and the sizes below would overflow.
  if (out.cells.empty()) return out;
  out.x0 = lo;
  out.y0 = bottom;
  out.w = hi - lo + 1;
  out.h = top - bottom + 1;
  // Rounded up to whole words: a box 65 cells wide takes two per row, and the spare bits stay 0,
  // which commonAt relies on.
  out.words = (out.w + 63) / 64;
  out.bits.assign(static_cast<size_t>(out.words) * out.h, 0);
  // Blocks are counted from the world's origin, not from the cave's corner, so the blocks of two
  // levels line up. A leftmost cell at -5 lies in block -2, which spans -8 to -5.
  out.bx0 = floorDiv(lo, kBlock);
  out.by0 = floorDiv(bottom, kBlock);
  out.bw = floorDiv(hi, kBlock) - out.bx0 + 1;
  out.bh = floorDiv(top, kBlock) - out.by0 + 1;
  out.blocks.assign(static_cast<size_t>(out.bw) * out.bh, 0);
  for (int j = 0; j < g.ny; ++j) {
    for (int i = 0; i < g.nx; ++i) {
      if (!g.isCave(i, j)) continue;
      const int x = g.x0 + i - out.x0, y = g.y0 + j - out.y0;
      out.bits[static_cast<size_t>(y) * out.words + x / 64] |= std::uint64_t{1} << (x % 64);
      // At most kBlock * kBlock = 16 cells fall into a block, which fits the 8-bit count; a much
      // larger kBlock would not.
      ++out.blocks[static_cast<size_t>(floorDiv(g.y0 + j, kBlock) - out.by0) * out.bw +
                   (floorDiv(g.x0 + i, kBlock) - out.bx0)];
    }
  }
  return out;
}

namespace {

// 64 cells of a row of bits from cell `from` on (cells outside the row are no air).
std::uint64_t bitsFrom(const std::uint64_t* row, int words, int from) {
  // For from = -3, q is -1 and r is 61: the low word lies outside the row and counts as 0, and
  // row[0] moves up by 3, so cell 0 lands at bit 3.
  const int q = floorDiv(from, 64), r = from - 64 * q;
  const std::uint64_t lo = q >= 0 && q < words ? row[q] : 0;
  const std::uint64_t hi = q + 1 >= 0 && q + 1 < words ? row[q + 1] : 0;
  // Shifting a 64-bit value by 64 is undefined, so the aligned case is taken apart.
  return r == 0 ? lo : (lo >> r) | (hi << (64 - r));
}

// Cells of a's air that b's air covers, moved by the shift.
size_t commonAt(const CaveAir& a, const CaveAir& b, Shift s) {
  // a's cell (x, y) meets b's cell (x - dx, y - dy).
  const int j0 = std::max(0, b.y0 + s.dy - a.y0), j1 = std::min(a.h, b.y0 + b.h + s.dy - a.y0);
  const int i0 = std::max(0, b.x0 + s.dx - a.x0), i1 = std::min(a.w, b.x0 + b.w + s.dx - a.x0);
  // Boxes that do not meet at this shift share nothing; leaving here also keeps the row index into
  // b within its bits.
  if (j0 >= j1 || i0 >= i1) return 0;
  const int from = a.x0 - s.dx - b.x0;  // b's cell under a's cell 0
  size_t n = 0;
  for (int j = j0; j < j1; ++j) {
    const std::uint64_t* ra = &a.bits[static_cast<size_t>(j) * a.words];
    const std::uint64_t* rb = &b.bits[static_cast<size_t>(a.y0 + j - s.dy - b.y0) * b.words];
    // Whole words are compared, even where i0 or i1 falls inside one. The extra bits add nothing,
    // since both levels have zeros outside their boxes.
    for (int k = i0 / 64; k <= (i1 - 1) / 64; ++k)
      n += static_cast<size_t>(std::popcount(ra[k] & bitsFrom(rb, b.words, from + 64 * k)));
  }
  return n;
}

}  // namespace

double overlapAt(const CaveAir& a, const CaveAir& b, Shift shift) {
  if (a.cells.size() < kMinCaveCells || b.cells.size() < kMinCaveCells) return 0.0;
  return static_cast<double>(commonAt(a, b, shift)) /
         static_cast<double>(std::min(a.cells.size(), b.cells.size()));
}

double overlapShare(const CaveAir& a, const CaveAir& b, Shift* best) {
  // Cleared first, so an early return reports no shift and the tie rule in tryShift has a value to
  // compare with.
  if (best) *best = {};
  if (a.cells.size() < kMinCaveCells || b.cells.size() < kMinCaveCells) return 0.0;
  // A first look on blocks: the air two blocks would share if it were spread evenly in them.
  constexpr int kReachX = (kMaxShiftSideways + kBlock - 1) / kBlock;
  // Rounded up, so 30 m becomes 8 blocks or 32 m; tryShift drops the shifts that go past the
  // limit.
  constexpr int kReachY = (kMaxShiftUpDown + kBlock - 1) / kBlock;
  struct Block {
    int x, y, n;
  };
  std::vector<Block> mine;
  for (int y = 0; y < a.bh; ++y)
    for (int x = 0; x < a.bw; ++x)
      if (const int n = a.blocks[static_cast<size_t>(y) * a.bw + x]; n > 0)
        mine.push_back({a.bx0 + x, a.by0 + y, n});
  struct Guess {
    long score;
    int dx, dy;
  };
  std::vector<Guess> guesses;
  for (int dy = -kReachY; dy <= kReachY; ++dy) {
    for (int dx = -kReachX; dx <= kReachX; ++dx) {
      long score = 0;
      for (const Block& m : mine) {
        const int x = m.x - dx - b.bx0, y = m.y - dy - b.by0;
        if (x < 0 || y < 0 || x >= b.bw || y >= b.bh) continue;
        // Evenly spread air would share m.n * n / 16 cells, so blocks of 16 and 8 share 8. The
        // constant divisor is left out because scores are only ranked.
        score += static_cast<long>(m.n) * b.blocks[static_cast<size_t>(y) * b.bw + x];
      }
      if (score > 0) guesses.push_back({score, dx, dy});
    }
  }
  constexpr size_t kTried = 6;
  const size_t tried = std::min(kTried, guesses.size());
  std::partial_sort(guesses.begin(), guesses.begin() + tried, guesses.end(),
                    [](const Guess& p, const Guess& q) { return p.score > q.score; });
  // Then every metre round the best of them, and the same place.
  constexpr int kW = 2 * kMaxShiftSideways + 1;
  // One flag per allowed shift, as the windows round neighbouring guesses overlap and commonAt is
  // the costly part.
  std::vector<char> seen(static_cast<size_t>(kW) * (2 * kMaxShiftUpDown + 1), 0);
  size_t most = 0;
  const auto tryShift = [&](int dx, int dy) {
    if (std::abs(dx) > kMaxShiftSideways || std::abs(dy) > kMaxShiftUpDown) return;
    char& s = seen[static_cast<size_t>(dy + kMaxShiftUpDown) * kW + (dx + kMaxShiftSideways)];
    if (s) return;
    s = 1;
    const size_t n = commonAt(a, b, {dx, dy});
    // Among equal counts the shortest shift is reported; this changes *best but not the share
    // returned.
    if (n > most || (n == most && best &&
                     std::abs(dx) + std::abs(dy) < std::abs(best->dx) + std::abs(best->dy))) {
      most = n;
      if (best) *best = {dx, dy};
    }
  };
  // Tried even if no block guess points here, and first.
  tryShift(0, 0);
  for (size_t k = 0; k < tried; ++k) {
    for (int dy = -kBlock; dy <= kBlock; ++dy)
      for (int dx = -kBlock; dx <= kBlock; ++dx)
        tryShift(kBlock * guesses[k].dx + dx, kBlock * guesses[k].dy + dy);
  }
  const double same = overlapAt(a, b, {});
  const double shifted =
      2.0 * static_cast<double>(most) / static_cast<double>(a.cells.size() + b.cells.size());
  // Two caves of 400 and 4000 cells, the small one wholly inside after a shift, give 800 / 4400 =
  // 18%; unshifted the same fit gives 100%. *best names the shift with the most common cells even
  // when the unshifted share is returned.
  return std::max(same, shifted);
}

double sampledShare(const std::vector<core::Vec2>& points, double step,
                    const std::vector<const CaveAir*>& earlier) {
  // Without points the division below would be 0 / 0.
  if (points.empty()) return 0.0;
  const ShareBudget b = shareBudget(points, step, earlier, kMaxOverlap);
  double worst = 0.0;
  for (size_t i = 0; i < b.earlier.size(); ++i)
    worst = std::max(worst, b.hits[i] / std::min(b.points, b.cap[i]));
  return worst;
}

ShareBudget shareBudget(const std::vector<core::Vec2>& points, double step,
                        const std::vector<const CaveAir*>& earlier, double limit) {
  ShareBudget b;
  b.limit = limit;
  b.points = static_cast<double>(points.size());
  std::vector<Cell> cells;
  cells.reserve(points.size());
  for (const core::Vec2 p : points) cells.push_back(cellAt(p));
  // Brings cells and lattice points to one measure: at a step of 2 m a cave of 1200 cells is worth
  // 300 points.
  const double perCell = 1.0 / (step * step);  // lattice points per square metre
  for (const CaveAir* e : earlier) {
    // Caves too small to be copied are no limit.
    if (e->cells.size() < kMinCaveCells) continue;
    size_t hits = 0;
    for (const Cell c : cells) hits += inAir(*e, c) ? 1 : 0;
    // Only the pointer is kept, so the caves must outlive the budget.
    b.earlier.push_back(e);
    b.hits.push_back(static_cast<double>(hits));
    b.cap.push_back(perCell * static_cast<double>(e->cells.size()));
  }
  return b;
}

// The fresh points must come from the same lattice step as the budget and not be in it yet: cap
// depends on the step, and repeated points are counted again.
bool spendShare(ShareBudget& budget, const std::vector<core::Vec2>& fresh) {
  const double points = budget.points + static_cast<double>(fresh.size());
  std::vector<double> hits(budget.earlier.size(), 0.0);
  for (size_t i = 0; i < budget.earlier.size(); ++i) {
    for (const core::Vec2 p : fresh) hits[i] += inAir(*budget.earlier[i], cellAt(p)) ? 1.0 : 0.0;
    // New air outside a level's caves only ever lowers the share with it.
    if (hits[i] == 0.0) continue;
    // The floor of 1 covers a budget that has no points so far.
    const double was = budget.hits[i] / std::max(1.0, std::min(budget.points, budget.cap[i]));
    const double now = (budget.hits[i] + hits[i]) / std::min(points, budget.cap[i]);
    // With limit 0.4, 38 hits in 100 points and a large cap, 10 fresh points with 5 hits give 43 /
    // 110 = 0.39 and pass; with 7 hits they give 0.41 and are refused.
    if (now > std::max(budget.limit, was)) return false;
  }
  // Booked only after every earlier level has agreed, so a refusal leaves the budget untouched.
  for (size_t i = 0; i < hits.size(); ++i) budget.hits[i] += hits[i];
  budget.points = points;
  return true;
}

std::vector<NearCopy> nearCopies(const std::vector<std::string>& texts, int first, int last) {
  // Runs parallel to air: a text that does not parse is skipped, so an index into air does not
  // give the level number.
  std::vector<int> levels;
  std::vector<CaveAir> air;
  for (int n = std::max(first, 1); n <= last && n <= static_cast<int>(texts.size()); ++n) {
    core::LevelData d;
    if (!core::parseLevel(texts[n - 1], &d, nullptr)) continue;
    levels.push_back(n);
    air.push_back(caveAir(d));
  }
  std::vector<NearCopy> out;
  for (size_t i = 0; i < air.size(); ++i) {
    // Starting past i takes each pair once, with the lower level as a.
    for (size_t j = i + 1; j < air.size(); ++j) {
      NearCopy c{levels[i], levels[j], 0.0, {}};
      c.share = overlapShare(air[i], air[j], &c.shift);
      if (c.share > kMaxOverlap) out.push_back(c);
    }
  }
  // Stable, so pairs with equal shares stay in level order.
  std::stable_sort(out.begin(), out.end(),
                   [](const NearCopy& p, const NearCopy& q) { return p.share > q.share; });
  return out;
}

std::vector<NearCopy> reportNearCopies(std::FILE* out, const std::vector<std::string>& texts,
                                       int first, int last) {
  const std::vector<NearCopy> copies = nearCopies(texts, first, last);
  int across = 0;
  for (const auto& c : copies) across += levelkit::decadeOf(c.a) != levelkit::decadeOf(c.b) ? 1 : 0;
  std::fprintf(out,
               "Beinahe-Kopien (ueber %.0f%% gemeinsame Hoehlenluft, bis %d m seitwaerts und %d m "
               "hoch oder tief verschoben): %zu Paare, %d zwischen Welten\n",
               100.0 * kMaxOverlap, kMaxShiftSideways, kMaxShiftUpDown, copies.size(), across);
  // Limits only the printed lines; the counts above and the returned list cover all pairs.
  constexpr size_t kNamed = 8;
  for (size_t k = 0; k < copies.size() && k < kNamed; ++k) {
    const NearCopy& c = copies[k];
    std::fprintf(out, "  Level %3d und %3d: %3.0f%% gemeinsam, verschoben um %d m, %d m\n", c.a,
                 c.b, 100.0 * c.share, c.shift.dx, c.shift.dy);
  }
  return copies;
}

}  // namespace levelgen
