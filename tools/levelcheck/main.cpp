// qd-levelcheck: proves the built-in level texts. One career per difficulty flies levels
// 1..100 in order with the game's own sub-step under the player's rules (the fight runs,
// the outpost cage stays locked until the guards are beaten), the gear bought from what
// the flights earned and one shield per level carried on. Normal and hard must pass every
// level; pro and hardcore are counted.
//
//   qd-levelcheck DIR [--levels A-B] [--jobs N] [--difficulties K] [--plot FILE]
//
// One line per level and proven difficulty, every error of every failed level, and the
// pass counts; --plot writes the measured difficulty curve as a PNG. Exit status 1 when
// a level fails at normal or hard, 2 on a usage error or a level file that cannot be read or is
// no regular file of a level text's size.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/difficulty.h"
#include "levelcheck/plot.h"
#include "levelkit/cave_figures.h"
#include "levelkit/level_file.h"
#include "levelkit/options.h"
#include "levelkit/proof.h"
#include "levelkit/traits.h"
#include "toolargs/toolargs.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "Aufruf: qd-levelcheck ORDNER [--levels A-B] [--jobs N] [--difficulties K] "
      "[--plot DATEI]\n";
  if (const int rc = toolargs::check(
          argc, argv, kUsage,
          {{"--levels", true}, {"--jobs", true}, {"--difficulties", true}, {"--plot", true}});
      rc != toolargs::kGoOn) {
    return rc;
  }
  if (argc < 2 || argv[1][0] == '-') return toolargs::refuse(kUsage);
  const std::string dir = argv[1];
  levelkit::LevelOptions options = levelkit::parseLevelOptions(argc, argv);
  if (!options.ok) return toolargs::refuse(kUsage);
  std::string plot;
  int difficulties = game::kDifficultyCount;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--plot") == 0) plot = argv[i + 1];
    if (std::strcmp(argv[i], "--difficulties") == 0) {
      if (!toolargs::parseInt(argv[i + 1], &difficulties)) {
        toolargs::badValue("--difficulties", argv[i + 1], "eine ganze Zahl");
        return toolargs::refuse(kUsage);
      }
      difficulties = std::clamp(difficulties, 1, game::kDifficultyCount);
    }
  }
  // Each career is one thread: its levels depend on each other.
  options.jobs = std::min(options.jobs, difficulties);

  std::vector<std::string> texts(levelkit::kLevels);
  for (int n = 1; n <= levelkit::kLevels; ++n) {
    char path[64];
    std::snprintf(path, sizeof path, "/level-%03d.txt", n);
    std::string error;
    if (!levelkit::readLevelFile(dir + path, &texts[n - 1], &error)) {
      std::fprintf(stderr, "[levelcheck] %s%s %s\n", dir.c_str(), path, error.c_str());
      return 2;
    }
  }

  // The proof is only as strong as the rules the autopilot flies; say which.
  std::printf("Autopilot fliegt den Teilschritt des Spiels: %s, 60 Hz Eingaben, %d Laufbahnen\n",
              game::rulesName(game::kPlayerRules), difficulties);
  std::fflush(stdout);
  // A career reaches a level only through the ones before it, so it starts at level 1.
  const std::vector<levelkit::Campaign> campaigns =
      levelkit::flyCampaigns(texts, difficulties, options.last, options.jobs);
  const std::vector<int> failed =
      levelkit::reportProof(stdout, campaigns, options.first, options.last);
  // The caves as the normal career flew them.
  std::vector<std::vector<core::Vec2>> routes;
  for (const auto& l : campaigns.front().levels) routes.push_back(l.flight.route);
  levelkit::reportCaves(stdout, texts, routes, options.first, options.last);
  if (!plot.empty()) {
    if (levelcheck::writePlot(plot, campaigns)) {
      std::printf("Kurve geschrieben: %s\n", plot.c_str());
    } else {
      std::fprintf(stderr, "[levelcheck] %s nicht schreibbar\n", plot.c_str());
      return 2;
    }
  }
  if (!failed.empty()) return 1;
  std::printf("alle Level %d-%d bestanden (normal und hard)\n", options.first, options.last);
  return 0;
}
