// qd-levelcheck: proves the built-in level texts. One career per difficulty flies levels
// 1..100 in order with the game's own sub-step under the player's rules (the fight runs,
// the outpost cage stays locked until the guards are beaten), the gear bought from what
// the flights earned and one shield per level carried on. Normal and hard must pass every
// level; pro and hardcore are counted.
//
//   qd-levelcheck DIR [--levels A-B] [--jobs N] [--difficulties K] [--plot FILE]
//                     [--figures-only] [--hold-figures] [--rock-warnings]
//
// One line per level and proven difficulty, every error of every failed level, and the
// pass counts; then the caves' spread and shape per level and world, the worlds told from
// their shapes, the pairs of levels whose caves are near-copies at some shift, and the
// progression from world to world with each rule's pass or fail.
// --plot writes the measured difficulty curve as a PNG; --figures-only measures the texts
// without flying them (the rules that need a flight are left unmeasured); --hold-figures
// makes a failed progression rule, too few worlds told apart or a near-copy an error;
// --rock-warnings names broken rock (crumbs, thin rock, cannons aimed into rock) as warnings
// that fail no level.
// Exit status 1 when a level fails at normal or hard or has broken rock (or, held, a figure
// fails), 2 on a usage error or a level file that cannot be read or is no regular file of a
// level text's size.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/difficulty.h"
#include "levelcheck/plot.h"
#include "levelgen/overlap.h"
#include "levelkit/cave_figures.h"
#include "levelkit/cave_shape.h"
#include "levelkit/level_file.h"
#include "levelkit/options.h"
#include "levelkit/progression.h"
#include "levelkit/proof.h"
#include "levelkit/rock_faults.h"
#include "levelkit/traits.h"
#include "toolargs/toolargs.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "Aufruf: qd-levelcheck ORDNER [--levels A-B] [--jobs N] [--difficulties K] "
      "[--plot DATEI] [--figures-only] [--hold-figures] [--rock-warnings]\n";
  if (const int rc = toolargs::check(argc, argv, kUsage,
                                     {{"--levels", true},
                                      {"--jobs", true},
                                      {"--difficulties", true},
                                      {"--plot", true},
                                      {"--figures-only", false},
                                      {"--hold-figures", false},
                                      {"--rock-warnings", false}});
      rc != toolargs::kGoOn) {
    return rc;
  }
  if (argc < 2 || argv[1][0] == '-') return toolargs::refuse(kUsage);
  const std::string dir = argv[1];
  levelkit::LevelOptions options = levelkit::parseLevelOptions(argc, argv);
  if (!options.ok) return toolargs::refuse(kUsage);
  std::string plot;
  int difficulties = game::kDifficultyCount;
  bool figuresOnly = false, holdFigures = false, rockWarnings = false;
  for (int i = 2; i < argc; ++i) {
    const bool valued = i + 1 < argc;
    if (std::strcmp(argv[i], "--figures-only") == 0) {
      figuresOnly = true;
    } else if (std::strcmp(argv[i], "--hold-figures") == 0) {
      holdFigures = true;
    } else if (std::strcmp(argv[i], "--rock-warnings") == 0) {
      rockWarnings = true;
    } else if (!valued) {
      break;
    } else if (std::strcmp(argv[i], "--plot") == 0) {
      plot = argv[++i];
    } else if (std::strcmp(argv[i], "--difficulties") == 0) {
      if (!toolargs::parseInt(argv[++i], &difficulties)) {
        toolargs::badValue("--difficulties", argv[i], "eine ganze Zahl");
        return toolargs::refuse(kUsage);
      }
      difficulties = std::clamp(difficulties, 1, game::kDifficultyCount);
    } else if (std::strcmp(argv[i], "--levels") == 0 || std::strcmp(argv[i], "--jobs") == 0) {
      ++i;  // read by parseLevelOptions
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

  std::vector<levelkit::Campaign> campaigns;
  std::vector<int> failed;
  std::vector<std::vector<core::Vec2>> routes;
  if (!figuresOnly) {
    // The proof is only as strong as the rules the autopilot flies; say which.
    std::printf("Autopilot fliegt den Teilschritt des Spiels: %s, 60 Hz Eingaben, %d Laufbahnen\n",
                game::rulesName(game::kPlayerRules), difficulties);
    std::fflush(stdout);
    // A career reaches a level only through the ones before it, so it starts at level 1.
    campaigns = levelkit::flyCampaigns(texts, difficulties, options.last, options.jobs);
    failed = levelkit::reportProof(stdout, campaigns, options.first, options.last, !rockWarnings);
    // The caves as the normal career flew them.
    for (const auto& l : campaigns.front().levels) routes.push_back(l.flight.route);
  }
  // Without a flight the rock's faults are named here; the proof named them with its levels.
  const std::vector<int> broken = levelkit::reportRockFaults(
      stdout, texts, options.first, options.last, figuresOnly, !rockWarnings);
  levelkit::reportCaves(stdout, texts, routes, options.first, options.last);
  const levelkit::Classification shapes =
      levelkit::reportShapes(stdout, texts, options.first, options.last);
  const std::vector<levelkit::ProgressRule> rules = levelkit::reportProgression(
      stdout, levelkit::progressFigures(texts, campaigns, options.first, options.last));
  // Near-copies, shifted or not: a player who has flown one has flown the other's caves.
  const std::vector<levelgen::NearCopy> copies =
      levelgen::reportNearCopies(stdout, texts, options.first, options.last);
  bool figuresHold =
      (shapes.level.empty() || shapes.share >= levelkit::kMinClassified) && copies.empty();
  int held = 0, measured = 0;
  for (const auto& r : rules) {
    figuresHold = figuresHold && (!r.measured || r.ok);
    measured += r.measured ? 1 : 0;
    held += r.measured && r.ok ? 1 : 0;
  }
  std::printf(
      "Zusammenfassung: Fels in %zu Level gebrochen%s; %zu Beinahe-Kopien; Welten zu %.0f%% "
      "aus der Form erkannt (verlangt %.0f%%); Fortschritt %d von %d gemessenen Regeln erfuellt "
      "(%zu nicht gemessen)\n",
      broken.size(), broken.empty() || !rockWarnings ? "" : " (nur gewarnt)", copies.size(),
      100.0 * shapes.share, 100.0 * levelkit::kMinClassified, held, measured,
      rules.size() - static_cast<size_t>(measured));
  if (holdFigures && !figuresHold) {
    std::printf("FEHLER Formen, Beinahe-Kopien oder Fortschritt verfehlen ihre Regeln\n");
  }
  if (figuresOnly)
    return (holdFigures && !figuresHold) || (!rockWarnings && !broken.empty()) ? 1 : 0;
  if (!plot.empty()) {
    if (levelcheck::writePlot(plot, campaigns)) {
      std::printf("Kurve geschrieben: %s\n", plot.c_str());
    } else {
      std::fprintf(stderr, "[levelcheck] %s nicht schreibbar\n", plot.c_str());
      return 2;
    }
  }
  if (!failed.empty() || (holdFigures && !figuresHold)) return 1;
  std::printf("alle Level %d-%d bestanden (normal und hard)\n", options.first, options.last);
  return 0;
}
