// The shape of a level's caves, as a player sees it: how steep, wide, winding and rough the
// passages are, how many halls they open into and how they branch; and how well those figures
// tell the worlds apart.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/level.h"
#include "levelkit/cave_figures.h"

namespace levelkit {

// A passage window this long (m) is weighed for how winding it is.
inline constexpr double kWindingWindow = 60.0;
// Air at least this wide (m) across is a hall.
inline constexpr double kHallWidth = 20.0;
// Walls are smoothed over this many metres either way to weigh their roughness.
inline constexpr double kWallSmoothing = 3.0;

struct ShapeFigures {
  double passage = 0.0;     // m of passage centre line in the cave systems
  double slope = 0.0;       // degrees from level, mean along the passages
  double width = 0.0;       // m across, median along the passages
  double widthSwing = 0.0;  // spread of the width along the passages over its mean
  double winding = 1.0;     // path length over straight distance, kWindingWindow of passage
  int halls = 0;            // rooms at least kHallWidth across
  double hallSize = 0.0;    // m, mean diameter of a circle as big as a hall
  double roughness = 1.0;   // cave wall length over its length smoothed by kWallSmoothing
  double junctions = 0.0;   // where three or more passages meet, per 100 m of passage
  int loops = 0;            // ways round: independent circuits of the passages
};

ShapeFigures shapeFigures(const core::LevelData& level);
ShapeFigures shapeFigures(const core::LevelData& level, const RockGrid& grid);

// The figures that tell a world's caves, in the order classify weighs them.
inline constexpr int kShapeTraits = 9;
std::array<double, kShapeTraits> shapeVector(const ShapeFigures& f);
extern const std::array<const char*, kShapeTraits> kShapeTraitNames;

// How each figure of shapeVector is standardised over a set of levels, so that no figure weighs
// by its unit: its mean over them and its spread (0 where it never varies).
struct ShapeScale {
  std::array<double, kShapeTraits> centre{}, spread{};
  // The figures standardised; 0 for a figure that never varies.
  std::array<double, kShapeTraits> of(const ShapeFigures& f) const;
};
ShapeScale shapeScale(const std::vector<ShapeFigures>& figures);

// Each level's world told from its figures alone: standardised over all levels given, the
// world whose mean (the level itself left out) lies nearest.
struct Classification {
  std::vector<int> level;  // level numbers, in the order given
  std::vector<int> world;  // their true world rows
  std::vector<int> guess;  // the nearest world row
  std::vector<int> right;  // per world row: levels told right
  std::vector<int> count;  // per world row: levels
  double share = 0.0;      // of all levels told right
};
Classification classifyWorlds(const std::vector<int>& levels,
                              const std::vector<ShapeFigures>& figures);

// Levels from this one on have a world habit of their own and are classified.
inline constexpr int kFirstHabitLevel = 11;
// The share of those levels the figures must tell right.
inline constexpr double kMinClassified = 0.8;

// The mean figures of each world's levels (levels[k] is the level figures[k] belongs to; a level
// may come more than once).
void reportWorldMeans(std::FILE* out, const std::vector<int>& levels,
                      const std::vector<ShapeFigures>& figures);
// Each world's share told right and the levels it was taken for another, and the share of all.
void reportClassification(std::FILE* out, const Classification& c);

// One line of shape figures per level of first..last, the means per world, and the
// classification of the levels from kFirstHabitLevel on with each world's share told right.
// texts[n - 1] is level n's text. Returns the classification.
Classification reportShapes(std::FILE* out, const std::vector<std::string>& texts, int first,
                            int last);

}  // namespace levelkit
