// qd-levelhabits: how well the generator's world habits tell the worlds apart, measured on fresh
// levels without keeping out of any other and without the proof, so that a change to a habit is
// weighed in a minute instead of a regeneration of the set. For each level of the range the first
// SEEDS seeds that make a level are laid out; their shape figures are averaged per world and each
// one's world is told from them as qd-levelcheck tells the shipped levels'.
//
//   qd-levelhabits SEEDS [--levels A-B] [--jobs N]
//
// The levels from the first with a habit of its own on are weighed (11-100 by default).

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/level.h"
#include "levelgen/generator.h"
#include "levelkit/campaign.h"
#include "levelkit/cave_shape.h"
#include "levelkit/options.h"
#include "levelkit/traits.h"
#include "toolargs/toolargs.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage = "Aufruf: qd-levelhabits SEEDS [--levels A-B] [--jobs N]\n";
  if (const int rc = toolargs::check(argc, argv, kUsage, {{"--levels", true}, {"--jobs", true}});
      rc != toolargs::kGoOn) {
    return rc;
  }
  int seeds = 0;
  if (argc < 2 || !toolargs::intValue("SEEDS", argv[1], 1, 50, &seeds))
    return toolargs::refuse(kUsage);
  levelkit::LevelOptions options = levelkit::parseLevelOptions(argc, argv);
  if (!options.ok) return toolargs::refuse(kUsage);
  options.first = std::max(options.first, levelkit::kFirstHabitLevel);
  if (options.first > options.last) return toolargs::refuse(kUsage);

  std::vector<int> stranded(levelkit::kLevels);
  for (int n = 1; n <= levelkit::kLevels; ++n) stranded[n - 1] = levelgen::strandedCount(n);
  std::mutex mu;
  std::vector<int> levels;
  std::vector<levelkit::ShapeFigures> figures;
  levelkit::forEachLevel(options, [&](int n) {
    const core::ShipSpec ship = levelkit::scheduledShip(n, stranded);
    int made = 0;
    for (int k = 0; k <= levelkit::kLastSeedOffset && made < seeds; ++k) {
      std::string text, why;
      if (!levelgen::generate(n, 1000u * n + static_cast<std::uint32_t>(k), ship, &text, &why,
                              nullptr, nullptr, 1))
        continue;
      core::LevelData d;
      if (!core::parseLevel(text, &d, nullptr)) continue;
      const levelkit::ShapeFigures f = levelkit::shapeFigures(d);
      ++made;
      const std::lock_guard<std::mutex> lock(mu);
      levels.push_back(n);
      figures.push_back(f);
    }
    if (made < seeds)
      std::fprintf(stderr, "[levelhabits] Level %d: nur %d von %d Seeds ergaben ein Level\n", n,
                   made, seeds);
  });
  // In level order, so that the report does not depend on the threads.
  std::vector<size_t> order(levels.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return levels[a] < levels[b]; });
  std::vector<int> sortedLevels;
  std::vector<levelkit::ShapeFigures> sortedFigures;
  for (const size_t k : order) {
    sortedLevels.push_back(levels[k]);
    sortedFigures.push_back(figures[k]);
  }
  levelkit::reportWorldMeans(stdout, sortedLevels, sortedFigures);
  levelkit::reportClassification(stdout, levelkit::classifyWorlds(sortedLevels, sortedFigures));
  return 0;
}
