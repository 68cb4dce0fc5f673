// How a level's caves spread: the rock on a metre grid, its cave air split into
// systems, and the figures that say whether a level is a cave system worth
// exploring or a shaft down to a pocket.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/level.h"
#include "core/vec2.h"

namespace levelkit {

// The level's rock on a 1 m grid over its bounds, cell (i, j) covering
// [x0 + i, x0 + i + 1) x [y0 + j, y0 + j + 1). Cave air is air with the
// ground's rock somewhere above it; the sky under a floating rock is not cave,
// but a rock standing in a cave is rock.
struct RockGrid {
  int x0 = 0, y0 = 0, nx = 0, ny = 0;
  std::vector<char> rock;  // every outline's rock
  std::vector<char> cave;  // cave air
  bool isCave(int i, int j) const {
    return i >= 0 && j >= 0 && i < nx && j < ny && cave[static_cast<size_t>(j) * nx + i] != 0;
  }
};

// A counter-clockwise outline this big (m²) is land cut off by caves, not a
// floating rock: a floating rock of the levels stays far smaller.
inline constexpr double kMinLandArea = 1200.0;

RockGrid rockGrid(const core::LevelData& level);

// Cave systems smaller than this (m² of air) are nooks, not systems.
inline constexpr int kMinSystemCells = 60;
// Openings of one system closer than this (m) are one entrance.
inline constexpr double kEntranceMerge = 14.0;
// A rock mass the air goes round on both sides is a loop once it is this big (m²).
inline constexpr int kMinLoopRock = 16;

struct CaveFigures {
  int systems = 0;         // cave systems of at least kMinSystemCells
  double span = 0.0;       // sideways reach of the largest system, share of the level width
  double fill = 0.0;       // cave air in the rock box: width times the depth of the lowest
                           // cave air under the pad
  double depth = 0.0;      // m of that lowest cave air under the pad
  int largest = 0;         // m² of air of the largest system
  int entrances = 0;       // most ways in from the surface of any one system
  int loops = 0;           // rock masses with cave air all round, in all systems
  bool branching = false;  // some system has two or more entrances or a loop
  double sideways = 0.0;   // share of the route under rock flown more sideways than up or down
  double underRock = 0.0;  // m of the route flown under rock
};

// The figures of a level; route (ship positions in order) gives the sideways share.
CaveFigures caveFigures(const core::LevelData& level, const std::vector<core::Vec2>& route = {});

// One line per level of first..last and one per world with the means: the span of the
// largest system, the fill of the rock box, the share of levels with two entrances or a
// loop, and the sideways share of the route under rock. texts[n - 1] is level n's text,
// routes[n - 1] its flown route (empty when not flown).
void reportCaves(std::FILE* out, const std::vector<std::string>& texts,
                 const std::vector<std::vector<core::Vec2>>& routes, int first, int last);

}  // namespace levelkit
