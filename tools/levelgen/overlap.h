// Near-copy detection: the air of a level's caves on a metre grid, and how
// much of it two levels share at the same place.
#pragma once

#include <cstdint>
#include <vector>

#include "core/level.h"

namespace levelgen {

// Cells of cave air: air with the ground's rock somewhere above it. Floating
// rocks are left out, or the open sky under them would count as cave.
struct CaveAir {
  std::vector<std::int64_t> cells;  // sorted cell keys
};

CaveAir caveAir(const core::LevelData& level);

// Caves smaller than this are too small to be called copies of anything.
inline constexpr std::size_t kMinCaveCells = 300;
// The share of the smaller cave that lies in the other one; 0 when either is
// smaller than kMinCaveCells.
double overlapShare(const CaveAir& a, const CaveAir& b);
// Two levels sharing more than this are near-copies.
inline constexpr double kMaxOverlap = 0.4;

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
