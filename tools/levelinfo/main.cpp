// qd-levelinfo: reads level texts and prints what the game would build from them.
//
//   qd-levelinfo [--roundtrip] FILE...
//
// Exit status: 0 all files fine, 1 a file did not parse (or did not round-trip),
// 2 usage error, or a file that cannot be read or is no regular file of a level text's size.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/level.h"
#include "game/levels.h"
#include "levelkit/cave_figures.h"
#include "levelkit/level_file.h"
#include "levelkit/traits.h"

namespace {

// Turns each named level text into a printed report, and the run's exit status into the worst
// result among the files. The main function sorts the arguments into options and paths first, then
// passes the paths one by one to check, which reads, parses and bounds the text before a site is
// built from it. The summary draws on both the parsed data and the built site, so it can set what
// the text says beside what came of it. Reports go to stdout and complaints about a file to
// stderr, and a bad file does not stop the ones after it.
constexpr int kExitOk = 0;
constexpr int kExitBadLevel = 1;
// The codes rise with severity, since main keeps the largest one it meets: a bad level (1) and an
// unreadable file (2) in one run give 2.
constexpr int kExitUsage = 2;

// Far beyond any level; larger coordinates would make the rock's edge grid
// unreasonably large, so such a text is reported instead of built.
constexpr double kMaxCoordinate = 1e6;

// Looks at the bounds and the outline points only. A NaN is turned down too, as its comparison
// with the limit is false.
bool coordinatesSane(const core::LevelData& d) {
  const auto ok = [](double v) { return std::abs(v) <= kMaxCoordinate; };
  if (!ok(d.boundsLeft) || !ok(d.boundsRight)) return false;
  for (const auto& loop : d.loops)
    for (core::Vec2 p : loop)
      if (!ok(p.x) || !ok(p.y)) return false;
  return true;
}

// Line number (1-based) of the first difference between two texts.
int firstDifferentLine(const std::string& a, const std::string& b) {
  int line = 1;
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared before the newline is counted, so a differing line break belongs to the line it
    // ends.
    if (a[i] != b[i]) return line;
    if (a[i] == '\n') ++line;
  }
  return line;
}

void range(const char* name, const std::vector<float>& v) {
  // Must come first: on an empty vector minmax_element returns the end, which may not be
  // dereferenced below.
  if (v.empty()) {
    std::printf("%s: keine\n", name);
    return;
  }
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  std::printf("%s: %zu Proben, %.2f .. %.2f m\n", name, v.size(), *lo, *hi);
}

void summary(const core::LevelData& d, const game::Site& s) {
  std::printf("level: %d\n", s.level);
  std::printf("world: %s (Schwerkraft %.3f m/s², Luftdichte %.1f kg/m³)%s\n", s.body.name,
              s.body.gravity, s.body.airDensity,
              d.world == s.body.name ? "" : "  [unbekannte Welt, Mond genommen]");
  std::printf("bounds: %.2f .. %.2f m (%.2f m)\n", s.boundsLeft, s.boundsRight,
              s.boundsRight - s.boundsLeft);
  std::printf("pad: %.2f .. %.2f m auf %.2f m, shelter bei %.2f m\n", s.padX0, s.padX1, s.padY,
              s.shelterX);
  std::size_t points = 0, largest = 0;
  for (const auto& o : s.outlines) {
    points += o.size();
    largest = std::max(largest, o.size());
  }
  std::printf("loops: %zu mit %zu Punkten (größter %zu)\n", s.outlines.size(), points, largest);
  std::printf("stranded: %zu (%zu + %zu)\n", s.stranded.size(), d.stranded.size(),
              d.stranded2.size());
  for (std::size_t i = 0; i < s.stranded.size(); ++i)
    std::printf("  %zu: (%.2f, %.2f)\n", i, s.stranded[i].x, s.stranded[i].y);
  const levelkit::Counts c = levelkit::countsOf(d);
  // What is left once the three counted kinds are taken off: 10 decos with 4 crystals, 3 glimmers
  // and 1 drip leave 2. The size is cast first so the subtraction is signed.
  const int other = static_cast<int>(s.decos.size()) - c.crystals - c.glimmers - c.drips;
  std::printf("deco: %zu (Kristalle %d, Glitzer %d, Tropfen %d, andere %d)\n", s.decos.size(),
              c.crystals, c.glimmers, c.drips, other);
  std::printf("Gegner: cannon %zu, tank %zu, drone %zu, soldier %zu, launcher %zu\n",
              s.cannons.size(), s.tanks.size(), s.drones.size(), s.soldiers.size(),
              s.launchers.size());
  std::printf("crate: %zu\n", s.crates.size());
  std::printf("loot: %zu\n", s.loot.size());
  for (std::size_t i = 0; i < s.loot.size(); ++i)
    std::printf("  %zu: (%.2f, %.2f) Art %d%s\n", i, s.loot[i].pos.x, s.loot[i].pos.y,
                static_cast<int>(s.loot[i].kind),
                s.loot[i].kind == game::LootKind::SpareShip ? "  Ersatzschiff" : "");
  if (s.hasOutpost)
    std::printf("outpost: (%.2f, %.2f)\n", s.outpost.x, s.outpost.y);
  else
    std::printf("outpost: keiner\n");
  std::printf("Höhen: floorY %.2f, skyTop %.2f, terrainTop %.2f m\n", s.floorY, s.skyTop,
              s.terrainTop);
  // Measured on the parsed data, not the site. Span and fill are shares, so 0.15 prints as 15%.
  const levelkit::CaveFigures f = levelkit::caveFigures(d);
  std::printf("caves: %d Systeme, Spanne %.0f%%, Füllung %.0f%%, Eingänge %d, Schleifen %d\n",
              f.systems, 100.0 * f.span, 100.0 * f.fill, f.entrances, f.loops);
  range("surface", s.surface);
  range("shade", s.shade);
}

int check(const char* path, bool roundtrip) {
  std::string text, error;
  if (!levelkit::readLevelFile(path, &text, &error)) {
    std::fprintf(stderr, "[level] %s %s\n", path, error.c_str());
    return kExitUsage;
  }
  core::LevelData d;
  std::string err;
  if (!core::parseLevel(text, &d, &err)) {
    std::fprintf(stderr, "[level] %s unlesbar: %s\n", path, err.c_str());
    return kExitBadLevel;
  }
  // Has to stand before siteFromLevel, which would otherwise build from the huge coordinates.
  if (!coordinatesSane(d)) {
    std::fprintf(stderr, "[level] %s: Koordinaten jenseits von %.0f m\n", path, kMaxCoordinate);
    return kExitBadLevel;
  }
  std::printf("== %s\n", path);
  summary(d, game::siteFromLevel(d));
  if (roundtrip) {
    // The comparison is byte for byte, so a mere difference in spacing fails as well. The summary
    // is already out by then and stays useful for finding the cause.
    const std::string again = core::serializeLevel(d);
    if (again != text) {
      std::printf("roundtrip: abweichend ab Zeile %d\n", firstDifferentLine(again, text));
      return kExitBadLevel;
    }
    std::printf("roundtrip: gleich\n");
  }
  return kExitOk;
}

void usage(std::FILE* to) {
  std::fprintf(to,
               "Aufruf: qd-levelinfo [--roundtrip] DATEI...\n"
               "  liest Level-Texte und zeigt, was das Spiel daraus baut;\n"
               "  --roundtrip prüft zudem, dass Schreiben den gleichen Text ergibt.\n");
}

}  // namespace

int main(int argc, char** argv) {
  bool roundtrip = false;
  // Paths are gathered before any is read, so --roundtrip holds for files named ahead of it too.
  std::vector<const char*> files;
  bool optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!optionsDone && std::strcmp(a, "--") == 0) {
      optionsDone = true;
    } else if (!optionsDone && std::strcmp(a, "--roundtrip") == 0) {
      roundtrip = true;
    } else if (!optionsDone && (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)) {
      usage(stdout);
      // Leaves at once, even when files were named before it.
      return kExitOk;
    } else if (!optionsDone && a[0] == '-' && a[1] != '\0') {
      std::fprintf(stderr, "unbekannte Option: %s\n", a);
      usage(stderr);
      return kExitUsage;
    } else {
      // Takes a lone "-" as a path, and after "--" also names that begin with a dash.
      files.push_back(a);
    }
  }
  if (files.empty()) {
    usage(stderr);
    return kExitUsage;
  }
  int status = kExitOk;
  for (const char* f : files) status = std::max(status, check(f, roundtrip));
  return status;
}
