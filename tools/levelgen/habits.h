// The shape each world's habit gives its caves, measured on fresh levels, and which world a
// level's caves look like: the seed search wishes each level to look like its own world.
#pragma once

#include <array>
#include <vector>

#include "core/world.h"
#include "levelkit/cave_shape.h"

namespace levelgen {

// Shape figures of fresh levels, levels[k] the level figures[k] was made for, in level order.
struct FreshShapes {
  std::vector<int> levels;
  std::vector<levelkit::ShapeFigures> figures;
  std::vector<int> scarce;  // levels whose seed range gave fewer than were asked for
};
// The first `seeds` seeds of each level of first..last that make its caves (generateCaves:
// nothing kept out of, no fight, no proof); with `wished` only those whose caves meet their
// world's wishes, as the seed search takes them. The same figures on any number of jobs.
FreshShapes freshShapes(int first, int last, int seeds, bool wished, int jobs);

// Each world's mean shape, standardised over all the fresh levels as the level check
// standardises the shipped ones.
struct HabitProfiles {
  levelkit::ShapeScale scale;
  std::array<std::array<double, levelkit::kShapeTraits>, core::kWorldCount> mean{};
  std::array<bool, core::kWorldCount> known{};
};
HabitProfiles habitProfiles(const FreshShapes& shapes);

// The world whose habit the figures lie nearest; -1 when no world is known.
int nearestHabit(const HabitProfiles& profiles, const levelkit::ShapeFigures& f);

}  // namespace levelgen
