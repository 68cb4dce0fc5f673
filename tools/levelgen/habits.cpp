// The worlds' habits measured on fresh levels, and the nearest habit to a level's caves.
#include "levelgen/habits.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/level.h"
#include "levelgen/generator.h"
#include "levelgen/wishes.h"
#include "levelkit/campaign.h"
#include "levelkit/cave_figures.h"
#include "levelkit/options.h"
#include "levelkit/traits.h"

namespace levelgen {

// Fresh levels are generated and reduced to shape figures, the figures are averaged per world on
// one common scale, and a level's caves are then matched to the world with the closest average.
// Each step feeds the next: the profiles carry the scale along with the means, so a level judged
// later is measured in the same units. Generation is spread over jobs, while the gathering after
// it runs in level order.
FreshShapes freshShapes(int first, int last, int seeds, bool wished, int jobs) {
  // Covers the whole campaign, not just first..last, since the ship schedule takes the full list;
  // filled before the jobs start because they share it.
  std::vector<int> stranded(levelkit::kLevels);
  for (int n = 1; n <= levelkit::kLevels; ++n) stranded[n - 1] = strandedCount(n);
  const int count = std::max(0, last - first + 1);
  // Each level's figures in a slot of its own, so that the threads leave them in level order.
  std::vector<std::vector<levelkit::ShapeFigures>> per(static_cast<size_t>(count));
  levelkit::forEachLevel({first, last, jobs}, [&](int n) {
    const core::ShipSpec ship = levelkit::scheduledShip(n, stranded);
    auto& out = per[static_cast<size_t>(n - first)];
    // Seeds are tried in ascending order, from 12000 for level 12, until enough are kept or the
    // range runs out.
    for (int k = 0; k <= levelkit::kLastSeedOffset && static_cast<int>(out.size()) < seeds; ++k) {
      std::string text, why;
      if (!generateCaves(n, 1000u * n + static_cast<std::uint32_t>(k), ship, &text, &why)) continue;
      core::LevelData d;
      if (!core::parseLevel(text, &d, nullptr)) continue;
      if (wished && wishesMissed(n, levelkit::caveFigures(d)) > 0) continue;
      out.push_back(levelkit::shapeFigures(d));
    }
  });
  FreshShapes s;
  for (int i = 0; i < count; ++i) {
    for (const auto& f : per[static_cast<size_t>(i)]) {
      s.levels.push_back(first + i);
      s.figures.push_back(f);
    }
    // A scarce level still contributes the figures it has.
    if (static_cast<int>(per[static_cast<size_t>(i)].size()) < seeds) s.scarce.push_back(first + i);
  }
  return s;
}

HabitProfiles habitProfiles(const FreshShapes& shapes) {
  HabitProfiles p;
  p.scale = levelkit::shapeScale(shapes.figures);
  std::array<int, core::kWorldCount> count{};
  for (size_t k = 0; k < shapes.figures.size(); ++k) {
    const int w = levelkit::decadeOf(shapes.levels[k]);
    const auto z = p.scale.of(shapes.figures[k]);
    ++count[w];
    for (int t = 0; t < levelkit::kShapeTraits; ++t) p.mean[w][t] += z[t];
  }
  for (int w = 0; w < core::kWorldCount; ++w) {
    // A world without levels keeps a zero mean that could pass for a real centre, so nearestHabit
    // relies on this flag to skip it.
    p.known[w] = count[w] > 0;
    for (int t = 0; t < levelkit::kShapeTraits && count[w] > 0; ++t) p.mean[w][t] /= count[w];
  }
  return p;
}

int nearestHabit(const HabitProfiles& profiles, const levelkit::ShapeFigures& f) {
  const auto z = profiles.scale.of(f);
  int best = -1;
  double bestD = std::numeric_limits<double>::infinity();
  for (int w = 0; w < core::kWorldCount; ++w) {
    if (!profiles.known[w]) continue;
    double d = 0.0;
    for (int t = 0; t < levelkit::kShapeTraits; ++t)
      d += (z[t] - profiles.mean[w][t]) * (z[t] - profiles.mean[w][t]);
    // Squared distances rank the same as true ones. A tie stays with the lower index: 4, 2, 2
    // gives world 1.
    if (d < bestD) {
      bestD = d;
      best = w;
    }
  }
  return best;
}

}  // namespace levelgen
