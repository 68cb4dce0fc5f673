// qd-levelhabits: how well the generator's world habits tell the worlds apart, measured on fresh
// levels without keeping out of any other, without their fight and without the proof, so that a
// change to a habit is weighed in a minute instead of a regeneration of the set. For each level
// of the range the first SEEDS seeds that make its caves are laid out (with --wished only those
// that meet their world's wishes, as the seed search takes them, which takes minutes); their
// shape figures are averaged per world and each one's world is told from them as qd-levelcheck
// tells the shipped levels'.
//
//   qd-levelhabits SEEDS [--wished] [--levels A-B] [--jobs N]
//
// The levels from the first with a habit of its own on are weighed (11-100 by default).

#include <algorithm>
#include <cstdio>
#include <string>

#include "levelgen/habits.h"
#include "levelkit/cave_shape.h"
#include "levelkit/options.h"
#include "toolargs/toolargs.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "Aufruf: qd-levelhabits SEEDS [--wished] [--levels A-B] [--jobs N]\n";
  if (const int rc =
          toolargs::check(argc, argv, kUsage, {{"--levels", true}, {"--jobs", true}, {"--wished"}});
      rc != toolargs::kGoOn) {
    return rc;
  }
  int seeds = 0;
  if (argc < 2 || !toolargs::intValue("SEEDS", argv[1], 1, 50, &seeds))
    return toolargs::refuse(kUsage);
  bool wished = false;
  for (int i = 2; i < argc; ++i) wished = wished || std::string(argv[i]) == "--wished";
  levelkit::LevelOptions options = levelkit::parseLevelOptions(argc, argv);
  if (!options.ok) return toolargs::refuse(kUsage);
  options.first = std::max(options.first, levelkit::kFirstHabitLevel);
  if (options.first > options.last) return toolargs::refuse(kUsage);

  const levelgen::FreshShapes s =
      levelgen::freshShapes(options.first, options.last, seeds, wished, options.jobs);
  for (const int n : s.scarce)
    std::fprintf(stderr, "[levelhabits] Level %d: weniger als %d Seeds ergaben seine Hoehlen%s\n",
                 n, seeds, wished ? " nach den Wuenschen der Welt" : "");
  levelkit::reportWorldMeans(stdout, s.levels, s.figures);
  levelkit::reportClassification(stdout, levelkit::classifyWorlds(s.levels, s.figures));
  return 0;
}
