// qd-levelgen: writes the 100 built-in level texts, deterministically from
// their seeds and the levels before them. Level by level, a batch of seeds is laid out at once;
// those whose caves keep out of the earlier levels' caves and spread the way the world wants are
// proven by the autopilot, and the lowest seed that passes is written. When no seed of the level's
// range spreads as wished, the proven one that comes closest is kept; when every one lies in an
// earlier level's caves, the least alike is kept and the tool exits 1 (with --remake the old
// level stays in place).
//
//   qd-levelgen OUTDIR [--levels A-B] [--jobs N] [--remake]
//
// Levels before the range are read from OUTDIR for the near-copy check. --remake makes the
// range's levels again in a finished set: each keeps out of every other level of OUTDIR, those
// after it too, and the whole seed range is looked through for one that meets every wish.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/flight_start.h"
#include "levelgen/generator.h"
#include "levelgen/habits.h"
#include "levelgen/overlap.h"
#include "levelgen/wishes.h"
#include "levelkit/campaign.h"
#include "levelkit/cave_figures.h"
#include "levelkit/check.h"
#include "levelkit/level_file.h"
#include "levelkit/options.h"
#include "levelkit/progression.h"
#include "levelkit/traits.h"
#include "toolargs/toolargs.h"

namespace {

using levelgen::kFillWish;
using levelgen::kMaxOverlap;
using levelgen::wishesMissed;
// The autopilot's flight at normal stays well under a quarter of an hour: the
// career's ship differs a little from the estimate flown here.
constexpr double kMaxFlightTime = 850.0;
// At hard the flight stays under 17 minutes: the smaller tank makes more trips.
constexpr double kMaxHardFlightTime = 1000.0;
// Seeds looked through for one that meets every wish of its world: more from the sixth world
// on, where few seeds keep out of the earlier levels' caves and the closest of a few would be a
// small cave; all of them when a finished set is remade, where fewer still keep out. Fewer seeds
// make the set faster but its caves spread and fill less: the worlds' spans and fills are met by
// the search.
int wishSeeds(int n, bool remake) {
  if (remake) return levelkit::kLastSeedOffset + 1;
  const int decade = levelkit::decadeOf(n);
  if (decade >= levelgen::kCrowdedWorld) return 120;
  return 90;
}

// A laid-out seed, before and after its proof.
struct Made {
  bool laid = false;    // the generator made a level of it
  bool proven = false;  // the autopilot flew it at normal and hard
  std::uint32_t seed = 0;
  std::string text, why;
  levelkit::LevelCheck check;
  levelgen::CaveAir air;
  levelgen::Stats stats;
  levelkit::CaveFigures figures;
  double share = 0.0;  // largest part of its cave air in one other level's caves
  int with = 0;        // that level
  int misses = 0;      // wishes of its world its caves do not meet
};

// What the finale must beat: the deepest astronaut of every other level and the largest cave
// system of its own world, with its crowd spread over several rooms.
struct Finale {
  double deepest = 0.0;  // m under the pad
  int largest = 0;       // m²
};

// The finale's wishes its level misses.
int finaleMissed(const levelkit::LevelProgress& p, const Finale& f) {
  return (p.deepest < f.deepest ? 1 : 0) + (p.largest < f.largest ? 1 : 0) +
         (p.rooms < levelkit::kFinaleRooms ? 1 : 0);
}

void lay(Made& m, int n, std::uint32_t seed, const core::ShipSpec& spec,
         const std::vector<const levelgen::CaveAir*>& others, int layouts, const Finale* finale,
         const levelgen::HabitProfiles& habits) {
  m.seed = seed;
  if (!levelgen::generate(n, seed, spec, &m.text, &m.why, &m.stats, &others, layouts)) return;
  core::LevelData d;
  core::parseLevel(m.text, &d, nullptr);
  m.air = levelgen::caveAir(d);
  m.figures = levelkit::caveFigures(d);
  m.misses = wishesMissed(n, m.figures);
  // A level with a habit of its own is wished to look like its world rather than another.
  if (n >= levelkit::kFirstHabitLevel &&
      levelgen::nearestHabit(habits, levelkit::shapeFigures(d)) != levelkit::decadeOf(n))
    ++m.misses;
  if (finale) m.misses += finaleMissed(levelkit::progressOf(n, d), *finale);
  m.laid = true;
}

void prove(Made& m, int n, const core::ShipSpec& spec, const std::vector<int>& stranded) {
  // The flight is cut off a little past the limit: a seed that flies too long costs no more.
  m.check = levelkit::checkLevel(n, m.text, spec, nullptr, kMaxFlightTime + 1.0);
  if (!m.check.ok) {
    m.why = !m.check.errors.empty() ? m.check.errors.front()
            : !m.check.rock.empty() ? m.check.rock.front()
                                    : "?";
    return;
  }
  if (m.check.flight.time > kMaxFlightTime) {
    m.why = "Flug zu lang: " + std::to_string(static_cast<int>(m.check.flight.time)) + " s";
    return;
  }
  // Hard must be flyable too: a smaller tank and shield, the same caves.
  const game::Progress hard = levelkit::scheduledCareer(n, 1, stranded);
  const levelkit::LevelCheck h =
      levelkit::checkLevel(n, m.text, game::flightShip(hard, n), &hard, kMaxHardFlightTime + 1.0);
  if (!h.ok) {
    m.why = "hard: " + (!h.errors.empty() ? h.errors.front()
                        : !h.rock.empty() ? h.rock.front()
                                          : std::string("?"));
    return;
  }
  if (h.flight.time > kMaxHardFlightTime) {
    m.why = "hard: Flug zu lang: " + std::to_string(static_cast<int>(h.flight.time)) + " s";
    return;
  }
  m.proven = true;
}

// work(i) for every i of [0, count), on up to jobs threads.
void inParallel(int count, int jobs, const std::function<void(int)>& work) {
  levelkit::forEachLevel({0, count - 1, jobs}, work);
}

std::string pathOf(const std::string& dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/level-%03d.txt", n);
  return dir + name;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "Aufruf: qd-levelgen AUSGABEORDNER [--levels A-B] [--jobs N] [--remake]\n";
  if (const int rc =
          toolargs::check(argc, argv, kUsage, {{"--levels", true}, {"--jobs", true}, {"--remake"}});
      rc != toolargs::kGoOn) {
    return rc;
  }
  bool remake = false;
  for (int i = 2; i < argc; ++i) remake = remake || std::string(argv[i]) == "--remake";
  if (argc < 2 || argv[1][0] == '-') return toolargs::refuse(kUsage);
  const auto t0 = std::chrono::steady_clock::now();
  const std::string outDir = argv[1];
  const levelkit::LevelOptions options = levelkit::parseLevelOptions(argc, argv);
  if (!options.ok) return toolargs::refuse(kUsage);

  std::vector<int> stranded(levelkit::kLevels);
  for (int n = 1; n <= levelkit::kLevels; ++n) stranded[n - 1] = levelgen::strandedCount(n);
  std::vector<core::ShipSpec> ships(levelkit::kLevels);
  for (int n = 1; n <= levelkit::kLevels; ++n) ships[n - 1] = levelkit::scheduledShip(n, stranded);

  // The caves of the levels a new one keeps out of, by level: those before the range, and when
  // remaking every level of the folder; a level made here takes its place.
  std::vector<std::optional<levelgen::CaveAir>> caves(levelkit::kLevels);
  std::vector<std::optional<levelkit::LevelProgress>> progress(levelkit::kLevels);
  for (int n = 1; n <= levelkit::kLevels; ++n) {
    if (n >= options.first && !remake) break;
    const std::string path = pathOf(outDir, n);
    // A level not made yet is simply not there; whatever else stands in its place is named.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    std::string text, error;
    if (!levelkit::readLevelFile(path, &text, &error)) {
      std::fprintf(stderr, "[levelgen] %s %s\n", path.c_str(), error.c_str());
      return 2;
    }
    core::LevelData d;
    if (core::parseLevel(text, &d, nullptr)) {
      caves[n - 1] = levelgen::caveAir(d);
      progress[n - 1] = levelkit::progressOf(n, d);
    }
  }

  // The shape each world's habit gives its caves, from two fresh levels of every level's seed
  // range: what a level is wished to look like.
  const levelgen::HabitProfiles habits =
      options.last >= levelkit::kFirstHabitLevel
          ? levelgen::habitProfiles(levelgen::freshShapes(
                levelkit::kFirstHabitLevel, levelkit::kLevels, 2, false, options.jobs))
          : levelgen::HabitProfiles{};

  int failures = 0;
  double largest = 0.0;
  int largestA = 0, largestB = 0;
  for (int n = options.first; n <= options.last; ++n) {
    const core::ShipSpec& ship = ships[n - 1];
    std::optional<Finale> finale;
    if (n == levelkit::kLevels) {
      finale.emplace();
      for (int o = 1; o < n; ++o) {
        if (!progress[o - 1]) continue;
        finale->deepest = std::max(finale->deepest, progress[o - 1]->deepest);
        if (levelkit::decadeOf(o) == levelkit::decadeOf(n))
          finale->largest = std::max(finale->largest, progress[o - 1]->largest);
      }
    }
    std::vector<const levelgen::CaveAir*> others;
    std::vector<int> otherLevel;
    for (int o = 1; o <= levelkit::kLevels; ++o) {
      if (o == n || !caves[o - 1]) continue;
      others.push_back(&*caves[o - 1]);
      otherLevel.push_back(o);
    }
    const auto weigh = [&](Made& m) {
      m.share = 0.0;
      for (size_t i = 0; i < others.size(); ++i) {
        const double s = levelgen::overlapShare(m.air, *others[i]);
        if (s > m.share) {
          m.share = s;
          m.with = otherLevel[i];
        }
      }
    };
    // Of the seeds laid out with `layouts` layouts each, the first that passes everything wins,
    // so the result does not depend on the threads; when none meets every wish, the closest.
    // `persist` goes on through the seed range from offset `from` and takes the first proven seed
    // that keeps out of the earlier caves, whatever its wishes. `*reached` is the first offset
    // not laid out.
    const auto pick = [&](int layouts, bool persist, int from, int* reached) {
      std::vector<Made> laid;  // laid out but not proven
      Made chosen;
      // The wishes are looked for in the first wishSeeds(n) seeds; past them only while no seed
      // keeps out of the earlier levels' caves, or, where few seeds keep out, none of those that
      // do fills half the wished share: the closest could otherwise be a pocket.
      const bool crowded = levelkit::decadeOf(n) >= levelgen::kCrowdedWorld;
      const auto farOnes = [&] {
        return std::any_of(laid.begin(), laid.end(), [crowded](const Made& m) {
          return m.share <= kMaxOverlap && (!crowded || m.figures.fill >= 0.5 * kFillWish);
        });
      };
      int k = from;
      for (; k <= levelkit::kLastSeedOffset && !chosen.proven &&
             (persist || k < wishSeeds(n, remake) || !farOnes());
           k += options.jobs) {
        const int count = std::min(options.jobs, levelkit::kLastSeedOffset + 1 - k);
        std::vector<Made> batch(static_cast<size_t>(count));
        inParallel(count, options.jobs, [&](int i) {
          lay(batch[i], n, 1000u * n + static_cast<std::uint32_t>(k + i), ship, others, layouts,
              finale ? &*finale : nullptr, habits);
          if (batch[i].laid) weigh(batch[i]);
        });
        std::vector<Made*> good;
        for (auto& b : batch) {
          if (!b.laid)
            std::fprintf(stderr, "[levelgen] Level %d Seed %u verworfen: %s\n", n, b.seed,
                         b.why.c_str());
          else if (b.share <= kMaxOverlap && (b.misses == 0 || persist))
            good.push_back(&b);
        }
        inParallel(static_cast<int>(good.size()), options.jobs,
                   [&](int i) { prove(*good[i], n, ship, stranded); });
        for (auto& b : batch) {
          if (!b.laid) continue;
          if (b.proven) {
            chosen = std::move(b);
            break;
          }
          if (b.share <= kMaxOverlap && (b.misses == 0 || persist))
            std::fprintf(stderr, "[levelgen] Level %d Seed %u verworfen: %s\n", n, b.seed,
                         b.why.c_str());
          else
            laid.push_back(std::move(b));
        }
      }
      *reached = k;
      if (chosen.proven || persist) return chosen;
      // Fewest misses first among those that keep out of the earlier caves.
      std::stable_sort(laid.begin(), laid.end(), [crowded](const Made& a, const Made& b) {
        const bool aFar = a.share <= kMaxOverlap, bFar = b.share <= kMaxOverlap;
        if (aFar != bFar) return aFar;
        // Where few seeds keep out, caves that fill their ground come first: the worlds' spans and
        // ways in are met with room to spare, and the least alike would favour the smallest caves.
        if (aFar && crowded) {
          const bool aFills = a.figures.fill >= kFillWish, bFills = b.figures.fill >= kFillWish;
          if (aFills != bFills) return aFills;
        }
        if (aFar && a.misses != b.misses) return a.misses < b.misses;
        if (aFar && crowded && a.figures.fill != b.figures.fill)
          return a.figures.fill > b.figures.fill;
        return a.share < b.share;
      });
      for (size_t j = 0; j < laid.size() && !chosen.proven; j += options.jobs) {
        const int count = static_cast<int>(std::min<size_t>(options.jobs, laid.size() - j));
        inParallel(count, options.jobs, [&](int i) { prove(laid[j + i], n, ship, stranded); });
        for (int i = 0; i < count; ++i) {
          if (laid[j + i].proven) {
            chosen = std::move(laid[j + i]);
            break;
          }
        }
      }
      return chosen;
    };
    int reached = 0, unused = 0;
    Made chosen = pick(8, false, 0, &reached);
    // When every proven seed lies in earlier caves, the seeds are laid out again with four times
    // the layouts each.
    if (!chosen.proven || chosen.share > kMaxOverlap) {
      Made again = pick(32, false, 0, &unused);
      if (again.proven && (!chosen.proven || again.share < chosen.share)) chosen = std::move(again);
    }
    // The seeds looked at so far either lie in earlier caves or failed the proof where they keep
    // out of them (the first pass proves every one that keeps out before it takes one that does
    // not): the rest of the range is tried before the level is given up.
    if (!chosen.proven || chosen.share > kMaxOverlap) {
      Made last = pick(8, true, reached, &unused);
      if (last.proven) chosen = std::move(last);
    }
    if (chosen.proven && chosen.share <= kMaxOverlap && chosen.misses > 0)
      std::fprintf(stderr, "[levelgen] Level %d: Höhlen verfehlen %d Wunsch/Wünsche der Welt\n", n,
                   chosen.misses);
    if (!chosen.proven) {
      std::fprintf(stderr, "[levelgen] Level %d: kein Seed gelang\n", n);
      ++failures;
      continue;
    }
    Made& m = chosen;
    if (m.share > kMaxOverlap) {
      std::fprintf(stderr, "[levelgen] Level %d: Höhlen zu %.0f%% wie in Level %d\n", n,
                   100.0 * m.share, m.with);
      ++failures;
      // A finished set keeps the level it has rather than take a near-copy.
      if (remake) continue;
    }
    if (m.share > largest) {
      largest = m.share;
      largestA = n;
      largestB = m.with;
    }
    std::ofstream out(pathOf(outDir, n), std::ios::binary);
    out << m.text;
    if (!out) {
      std::fprintf(stderr, "[levelgen] konnte %s nicht schreiben\n", pathOf(outDir, n).c_str());
      ++failures;
    }
    caves[n - 1] = std::move(m.air);
    if (core::LevelData d; core::parseLevel(m.text, &d, nullptr))
      progress[n - 1] = levelkit::progressOf(n, d);
    const auto& c = m.check;
    std::printf(
        "level %3d seed %u  %2d Astronauten  %6.1f s  %6.1f kg  Gefahr %5.1f/%3.0f  %5.1f KB  "
        "Gang %4.1f m  Tiefe %6.1f m  Deckung %3.0f%%  Spanne %3.0f%%  Füllung %3.0f%%\n",
        n, m.seed, c.stranded, c.flight.time, c.flight.fuelUsed, c.worstDamage, c.shield,
        m.text.size() / 1024.0, m.stats.narrowest, m.stats.deepest, 100.0 * m.share,
        100.0 * m.figures.span, 100.0 * m.figures.fill);
    std::fflush(stdout);
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("größte Deckung %.0f%% (Level %d mit %d), %.0f s\n", 100.0 * largest, largestA,
              largestB, secs);
  return failures > 0 ? 1 : 0;
}
