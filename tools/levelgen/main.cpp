// qd-levelgen: writes the 100 built-in level texts, deterministically from
// their seeds. Every level is proven by the autopilot before it is written; a
// level that fails is made again from the next seed (at most 54 tries more).
//
//   qd-levelgen OUTDIR [--levels A-B] [--jobs N]

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "levelgen/generator.h"
#include "levelkit/check.h"
#include "levelkit/options.h"
#include "levelkit/traits.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Aufruf: qd-levelgen AUSGABEORDNER [--levels A-B] [--jobs N]\n");
    return 2;
  }
  const std::string outDir = argv[1];
  const levelkit::LevelOptions options = levelkit::parseLevelOptions(argc, argv);

  std::vector<int> stranded(levelkit::kLevels);
  for (int n = 1; n <= levelkit::kLevels; ++n) stranded[n - 1] = levelgen::strandedCount(n);

  std::atomic<int> failures{0};
  std::mutex outMutex;
  levelkit::forEachLevel(options, [&](int n) {
    const core::ShipSpec spec = levelkit::scheduledShip(n, stranded);
    std::string text, why;
    bool done = false;
    for (int k = 0; k <= levelkit::kLastSeedOffset && !done; ++k) {
      const std::uint32_t seed = 1000u * n + k;
      if (!levelgen::generate(n, seed, spec, &text, &why)) continue;
      const levelkit::LevelCheck c = levelkit::checkLevel(n, text, spec);
      if (!c.ok) {
        why = c.errors.empty() ? "?" : c.errors.front();
        continue;
      }
      char path[512];
      std::snprintf(path, sizeof path, "%s/level-%03d.txt", outDir.c_str(), n);
      std::ofstream out(path, std::ios::binary);
      out << text;
      std::lock_guard<std::mutex> lock(outMutex);
      if (!out) {
        std::fprintf(stderr, "[levelgen] konnte %s nicht schreiben\n", path);
        ++failures;
      } else {
        std::printf(
            "level %3d seed %u  %2d Astronauten  %6.1f s  %6.1f kg  Gefahr %5.1f/%3.0f  %5.1f "
            "KB\n",
            n, seed, c.stranded, c.flight.time, c.flight.fuelUsed, c.worstDamage, c.shield,
            text.size() / 1024.0);
        std::fflush(stdout);
      }
      done = true;
    }
    if (!done) {
      std::lock_guard<std::mutex> lock(outMutex);
      std::fprintf(stderr, "[levelgen] Level %d: kein Seed gelang (%s)\n", n, why.c_str());
      ++failures;
    }
  });
  return failures > 0 ? 1 : 0;
}
