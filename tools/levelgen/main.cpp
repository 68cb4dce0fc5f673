// qd-levelgen: writes the 100 built-in level texts, deterministically from
// their seeds. Every level is proven by the autopilot before it is written; a
// level that fails, or whose caves lie where an earlier level's caves already
// are, is made again from the next seed (at most 99 tries more).
//
//   qd-levelgen OUTDIR [--levels A-B] [--jobs N]
//
// Levels before the range are read from OUTDIR for the near-copy check.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "levelgen/generator.h"
#include "levelgen/overlap.h"
#include "levelkit/campaign.h"
#include "levelkit/check.h"
#include "levelkit/options.h"
#include "levelkit/traits.h"
#include "toolargs/toolargs.h"

namespace {

// Share of a level's cave air that may lie in an earlier level's caves.
constexpr double kMaxOverlap = 0.4;
// The autopilot's flight at normal stays well under a quarter of an hour: the
// career's ship differs a little from the estimate flown here.
constexpr double kMaxFlightTime = 820.0;

struct Made {
  bool ok = false;
  std::uint32_t seed = 0;
  std::string text, why;
  levelkit::LevelCheck check;
  levelgen::CaveAir air;
  levelgen::Stats stats;
};

Made makeLevel(int n, int k, const core::ShipSpec& spec, const std::vector<int>& stranded) {
  Made m;
  m.seed = 1000u * n + k;
  if (!levelgen::generate(n, m.seed, spec, &m.text, &m.why, &m.stats)) return m;
  m.check = levelkit::checkLevel(n, m.text, spec);
  if (!m.check.ok) {
    m.why = m.check.errors.empty() ? "?" : m.check.errors.front();
    return m;
  }
  if (m.check.flight.time > kMaxFlightTime) {
    m.why = "Flug zu lang: " + std::to_string(static_cast<int>(m.check.flight.time)) + " s";
    return m;
  }
  // Hard must be flyable too: a smaller tank and shield, the same caves.
  const game::Progress hard = levelkit::scheduledCareer(n, 1, stranded);
  const levelkit::LevelCheck h =
      levelkit::checkLevel(n, m.text, levelkit::campaignShip(hard, n), &hard);
  if (!h.ok) {
    m.why = "hard: " + (h.errors.empty() ? std::string("?") : h.errors.front());
    return m;
  }
  core::LevelData d;
  core::parseLevel(m.text, &d, nullptr);
  m.air = levelgen::caveAir(d);
  m.ok = true;
  return m;
}

// The first seed from offset k on that makes a level the autopilot completes.
Made firstGood(int n, int k, const core::ShipSpec& spec, const std::vector<int>& stranded) {
  Made m;
  for (; k <= levelkit::kLastSeedOffset; ++k) {
    m = makeLevel(n, k, spec, stranded);
    if (m.ok) return m;
    std::fprintf(stderr, "[levelgen] Level %d Seed %u verworfen: %s\n", n, m.seed, m.why.c_str());
  }
  return m;
}

bool readFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

std::string pathOf(const std::string& dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/level-%03d.txt", n);
  return dir + name;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "Aufruf: qd-levelgen AUSGABEORDNER [--levels A-B] [--jobs N]\n";
  if (const int rc = toolargs::check(argc, argv, kUsage, {{"--levels", true}, {"--jobs", true}});
      rc != toolargs::kGoOn) {
    return rc;
  }
  if (argc < 2 || argv[1][0] == '-') return toolargs::refuse(kUsage);
  const auto t0 = std::chrono::steady_clock::now();
  const std::string outDir = argv[1];
  const levelkit::LevelOptions options = levelkit::parseLevelOptions(argc, argv);

  std::vector<int> stranded(levelkit::kLevels);
  for (int n = 1; n <= levelkit::kLevels; ++n) stranded[n - 1] = levelgen::strandedCount(n);
  std::vector<core::ShipSpec> ships(levelkit::kLevels);
  for (int n = 1; n <= levelkit::kLevels; ++n) ships[n - 1] = levelkit::scheduledShip(n, stranded);

  // Every level on its own first, in parallel; then in level order each is
  // held against the caves of those before it.
  std::vector<Made> made(levelkit::kLevels);
  levelkit::forEachLevel(options,
                         [&](int n) { made[n - 1] = firstGood(n, 0, ships[n - 1], stranded); });

  std::vector<levelgen::CaveAir> earlier;
  std::vector<int> earlierLevel;
  for (int n = 1; n < options.first; ++n) {
    std::string text;
    core::LevelData d;
    if (readFile(pathOf(outDir, n), &text) && core::parseLevel(text, &d, nullptr)) {
      earlier.push_back(levelgen::caveAir(d));
      earlierLevel.push_back(n);
    }
  }
  const auto worstOverlap = [&](const Made& m, int* with) {
    double worst = 0.0;
    for (size_t i = 0; i < earlier.size(); ++i) {
      const double s = levelgen::overlapShare(m.air, earlier[i]);
      if (s > worst) {
        worst = s;
        *with = earlierLevel[i];
      }
    }
    return worst;
  };

  int failures = 0;
  double largest = 0.0;
  int largestA = 0, largestB = 0;
  for (int n = options.first; n <= options.last; ++n) {
    Made& m = made[n - 1];
    int with = 0;
    double share = m.ok ? worstOverlap(m, &with) : 0.0;
    // Too close to an earlier level: the next seeds, a batch per round, the
    // lowest good one wins so the result does not depend on the threads. When
    // none is far enough, the one least alike is kept (and reported).
    Made closest;
    double closestShare = 2.0;
    int closestWith = 0;
    for (int k = static_cast<int>(m.seed - 1000u * n) + 1;
         m.ok && share > kMaxOverlap && k <= levelkit::kLastSeedOffset; k += options.jobs) {
      std::vector<Made> batch(static_cast<size_t>(options.jobs));
      std::vector<std::thread> pool;
      for (int j = 0; j < options.jobs; ++j) {
        if (k + j > levelkit::kLastSeedOffset) break;
        pool.emplace_back([&, j] { batch[j] = makeLevel(n, k + j, ships[n - 1], stranded); });
      }
      for (auto& t : pool) t.join();
      for (auto& b : batch) {
        int w = 0;
        if (!b.ok) continue;
        const double s = worstOverlap(b, &w);
        if (s <= kMaxOverlap) {
          m = std::move(b);
          share = s;
          with = w;
          break;
        }
        if (s < closestShare) {
          closestShare = s;
          closestWith = w;
          closest = std::move(b);
        }
      }
    }
    if (m.ok && share > kMaxOverlap && closest.ok && closestShare < share) {
      m = std::move(closest);
      share = closestShare;
      with = closestWith;
    }
    if (!m.ok) {
      std::fprintf(stderr, "[levelgen] Level %d: kein Seed gelang (%s)\n", n, m.why.c_str());
      ++failures;
      continue;
    }
    if (share > kMaxOverlap) {
      std::fprintf(stderr, "[levelgen] Level %d: Höhlen zu %.0f%% wie in Level %d\n", n,
                   100.0 * share, with);
      ++failures;
    }
    if (share > largest) {
      largest = share;
      largestA = n;
      largestB = with;
    }
    std::ofstream out(pathOf(outDir, n), std::ios::binary);
    out << m.text;
    if (!out) {
      std::fprintf(stderr, "[levelgen] konnte %s nicht schreiben\n", pathOf(outDir, n).c_str());
      ++failures;
    }
    earlier.push_back(std::move(m.air));
    earlierLevel.push_back(n);
    const auto& c = m.check;
    std::printf(
        "level %3d seed %u  %2d Astronauten  %6.1f s  %6.1f kg  Gefahr %5.1f/%3.0f  %5.1f KB  "
        "Gang %4.1f m  Tiefe %6.1f m  Deckung %3.0f%%\n",
        n, m.seed, c.stranded, c.flight.time, c.flight.fuelUsed, c.worstDamage, c.shield,
        m.text.size() / 1024.0, m.stats.narrowest, m.stats.deepest, 100.0 * share);
    std::fflush(stdout);
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("größte Deckung %.0f%% (Level %d mit %d), %.0f s\n", 100.0 * largest, largestA,
              largestB, secs);
  return failures > 0 ? 1 : 0;
}
