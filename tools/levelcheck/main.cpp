// qd-levelcheck: proves the built-in level texts. For every level it checks
// the text's traits, every astronaut's stand and landing spot, flies the level
// with the autopilot (the game's own sub-step, without combat and with the
// outpost cage open, as its first line says) and weighs the enemies against the ship's shield.
//
//   qd-levelcheck DIR [--levels A-B] [--jobs N]
//
// One line per level; exit status 1 when a level fails (the first failing
// level is named last), 2 on a usage error or an unreadable file.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/level.h"
#include "levelkit/check.h"
#include "levelkit/options.h"
#include "levelkit/traits.h"

namespace {

bool readFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Aufruf: qd-levelcheck ORDNER [--levels A-B] [--jobs N]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const levelkit::LevelOptions options = levelkit::parseLevelOptions(argc, argv);
  const int first = options.first, last = options.last;

  // All texts first: the ship of a level depends on the astronauts before it.
  std::vector<std::string> texts(levelkit::kLevels);
  std::vector<int> stranded(levelkit::kLevels, 0);
  for (int n = 1; n <= levelkit::kLevels; ++n) {
    char path[64];
    std::snprintf(path, sizeof path, "/level-%03d.txt", n);
    if (!readFile(dir + path, &texts[n - 1])) {
      std::fprintf(stderr, "[levelcheck] %s%s nicht lesbar\n", dir.c_str(), path);
      return 2;
    }
    core::LevelData d;
    if (core::parseLevel(texts[n - 1], &d, nullptr)) {
      stranded[n - 1] = levelkit::countsOf(d).stranded;
    }
  }

  // The proof is only as strong as the rules the autopilot flies; say which.
  std::printf("Autopilot fliegt den Teilschritt des Spiels: %s\n",
              game::rulesName(levelkit::kAutopilotRules));

  const int count = last - first + 1;
  std::vector<levelkit::LevelCheck> results(std::max(count, 0));
  levelkit::forEachLevel(options, [&](int n) {
    results[n - first] =
        levelkit::checkLevel(n, texts[n - 1], levelkit::scheduledShip(n, stranded));
  });

  for (int n = first; n <= last; ++n) {
    const levelkit::LevelCheck& c = results[n - first];
    std::printf(
        "level %3d %-9s %2d Astronauten  Flug %6.1f s  Treibstoff %6.1f kg  Gefahr %5.1f/%3.0f  "
        "Posten %5.1f\n",
        n, levelkit::worldOf(n), c.stranded, c.flight.time, c.flight.fuelUsed, c.worstDamage,
        c.shield, c.fightDamage);
    if (!c.ok) {
      for (const auto& e : c.errors) std::printf("  FEHLER level %d: %s\n", n, e.c_str());
      std::printf("level %d nicht bestanden\n", n);
      return 1;
    }
  }
  std::printf("alle %d Level bestanden (%s)\n", count, game::rulesName(levelkit::kAutopilotRules));
  return 0;
}
