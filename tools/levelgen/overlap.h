// Near-copy detection: the air of a level's caves on a metre grid, and how
// much of it two levels share, laid over each other at the best shift.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/level.h"

namespace levelgen {

// Cells of cave air: air with the ground's rock somewhere above it. Floating
// rocks are left out, or the open sky under them would count as cave.
struct CaveAir {
  std::vector<std::int64_t> cells;  // sorted cell keys
  // The same cells as rows of bits over their box, cell (x0 + i, y0 + j) at bit i of row j,
  // for comparing at many shifts.
  int x0 = 0, y0 = 0, w = 0, h = 0, words = 0;
  std::vector<std::uint64_t> bits;
  // Cells of air per block of kBlock x kBlock metres over the blocks' box, for a first look.
  int bx0 = 0, by0 = 0, bw = 0, bh = 0;
  std::vector<std::uint8_t> blocks;
};

CaveAir caveAir(const core::LevelData& level);

// Caves smaller than this are too small to be called copies of anything.
inline constexpr std::size_t kMinCaveCells = 300;
// A copy moved by up to this much (m) sideways and up or down is still a copy.
inline constexpr int kMaxShiftSideways = 60;
inline constexpr int kMaxShiftUpDown = 30;
// Side (m) of the blocks the best shift is first looked for on.
inline constexpr int kBlock = 4;

// How b is laid over a: its cell (x, y) moved to (x + dx, y + dy).
struct Shift {
  int dx = 0, dy = 0;
};

// The share of the smaller cave that lies in the other one with b moved by the shift; 0 when
// either is smaller than kMinCaveCells.
double overlapAt(const CaveAir& a, const CaveAir& b, Shift shift);
// How much cave two levels share: at the same place the share of the smaller cave that lies
// in the other; laid over each other at the best shift within kMaxShiftSideways and
// kMaxShiftUpDown, the air they have in common over the mean of the two caves, so that a small
// cave that fits somewhere into a large system is no copy of it. The larger of the two, and
// the best shift in *best. The shift is found by a first look on kBlock-metre blocks, then
// every metre round the most promising block shifts. 0 when either cave is smaller than
// kMinCaveCells.
double overlapShare(const CaveAir& a, const CaveAir& b, Shift* best = nullptr);
// Two levels sharing more than this are near-copies.
inline constexpr double kMaxOverlap = 0.4;

// Two levels that share more than kMaxOverlap of their caves (overlapShare), with the best
// shift it found.
struct NearCopy {
  int a = 0, b = 0;
  double share = 0.0;
  Shift shift;
};
// The near-copies among levels first..last of texts (texts[n - 1] is level n's), the largest
// share first; texts that do not parse are left out.
std::vector<NearCopy> nearCopies(const std::vector<std::string>& texts, int first, int last);
// Their count, how many lie across worlds and the largest few with their shift, as the level
// check prints them. Returns them.
std::vector<NearCopy> reportNearCopies(std::FILE* out, const std::vector<std::string>& texts,
                                       int first, int last);

// The largest share of a layout's air, sampled as points on a lattice of `step` metres, that
// lies in the cave air of one of the earlier levels; as overlapShare, measured against the
// smaller of the two.
double sampledShare(const std::vector<core::Vec2>& points, double step,
                    const std::vector<const CaveAir*>& earlier);

// A layout's air, sampled as for sampledShare, weighed against each earlier level, so that
// caves can be grown piece by piece and stop short of making the level a near-copy of any one.
struct ShareBudget {
  double limit = kMaxOverlap;
  double points = 0.0;  // lattice points of the layout's air and the pieces spent
  std::vector<const CaveAir*> earlier;
  std::vector<double> hits;  // of those points in each earlier level's caves
  std::vector<double> cap;   // lattice points of each earlier level's caves
};
ShareBudget shareBudget(const std::vector<core::Vec2>& points, double step,
                        const std::vector<const CaveAir*>& earlier, double limit);
// True, and the points added, when the points of new air raise no share with an earlier level
// over `limit`, nor one already over it any further; false, and nothing added, otherwise.
bool spendShare(ShareBudget& budget, const std::vector<core::Vec2>& fresh);

}  // namespace levelgen
