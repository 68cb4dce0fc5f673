// What a world wishes of a level's caves beyond its rules: a system that spreads far, fills the
// ground it spreads in and can be flown into two ways or round a loop. The seed search takes the
// first seed that meets them all, else the closest.
#pragma once

#include "levelkit/cave_figures.h"

namespace levelgen {

// The share of its rock box a level's caves are wished to fill from the third world on.
inline constexpr double kFillWish = 0.15;

// How many of its world's wishes level n's caves miss.
int wishesMissed(int n, const levelkit::CaveFigures& f);

}  // namespace levelgen
