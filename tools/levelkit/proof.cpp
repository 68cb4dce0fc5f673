// Careers through the levels, flown in parallel per difficulty, and their report.
#include "levelkit/proof.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>

#include "game/difficulty.h"
#include "game/flight_start.h"
#include "levelkit/campaign.h"
#include "levelkit/traits.h"

namespace levelkit {

namespace {

// "hard" of "difficulty.hard".
const char* nameOf(int difficulty) {
  // The result points into the key's own characters and is not a copy. A key without a dot is
  // returned whole.
  const char* key = game::difficultyKey(difficulty);
  const char* dot = std::strchr(key, '.');
  return dot ? dot + 1 : key;
}

}  // namespace

// Levels must run in order, as each starts from what the earlier ones booked. If level 7 has
// errors, level 8 starts from the career as it stood after level 6.
Campaign flyCampaign(const std::vector<std::string>& texts, int difficulty, int last) {
  Campaign c;
  c.difficulty = difficulty;
  game::Progress progress;
  progress.difficulty = difficulty;
  last = std::min(last, static_cast<int>(texts.size()));
  for (int n = 1; n <= last; ++n) {
    // The flight is prepared on a copy, so a failed level leaves no trace in the career.
    game::Progress flown = progress;
    prepareFlight(flown, n);
    LevelCheck check = checkLevel(n, texts[n - 1], game::flightShip(flown, n), &flown);
    // Broken rock rejects the level, but the flight through it stands: the career goes on
    // as a player's would.
    c.passed += check.ok ? 1 : 0;
    // Moves the booked career out of the check before that is stored, so flight.booked in the
    // returned levels must not be relied on.
    if (check.errors.empty()) progress = std::move(check.flight.booked);
    // Stored for failed levels too: readers count on levels[n - 1] being level n.
    c.levels.push_back(std::move(check));
  }
  return c;
}

std::vector<Campaign> flyCampaigns(const std::vector<std::string>& texts, int count, int last,
                                   int jobs) {
  // Sized before the threads start, so each writes its own element and no lock is needed.
  std::vector<Campaign> out(std::max(count, 0));
  std::atomic<int> next{0};
  const auto worker = [&] {
    for (int d = next++; d < count; d = next++) out[d] = flyCampaign(texts, d, last);
  };
  std::vector<std::thread> pool;
  // Never more threads than careers: 8 jobs for 5 difficulties start 5. Within one career nothing
  // can run in parallel.
  for (int i = 0; i < std::clamp(jobs, 1, std::max(count, 1)); ++i) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  return out;
}

std::vector<int> reportProof(std::FILE* out, const std::vector<Campaign>& campaigns, int first,
                             int last, bool rockFatal) {
  std::vector<int> failed;
  for (const Campaign& c : campaigns) {
    const char* key = nameOf(c.difficulty);
    const bool proven = c.difficulty < kProvenDifficulties;
    for (int n = first; n <= last && n <= static_cast<int>(c.levels.size()); ++n) {
      const LevelCheck& l = c.levels[n - 1];
      const FlightResult& f = l.flight;
      if (proven) {
        std::fprintf(
            out,
            "%-8s level %3d %-9s %2d Astronauten  Flug %6.1f s  Weg %6.0f m  enger %5.1f m  "
            "Tankrest %3.0f%%  Schild %5.1f/%3.0f (Beschuss %5.1f, Fels %5.1f)  "
            "Wachen %d  Abschuesse %d\n",
            key, n, worldOf(n), l.stranded, f.time, f.routeLength, f.narrowest,
            100.0 * f.fuelMargin, f.shieldLeft, f.maxShield, f.enemyDamage, f.rockDamage, f.guards,
            f.kills);
      }
      if (l.ok) continue;
      for (const auto& e : l.errors)
        std::fprintf(out, "  FEHLER %s level %d: %s\n", key, n, e.c_str());
      // The rock is the same at every difficulty: named once, with the first career.
      if (&c == &campaigns.front()) {
        for (const auto& e : l.rock)
          std::fprintf(out, "  %s level %d: %s\n", rockFatal ? "FEHLER" : "WARNUNG", n, e.c_str());
      }
      const bool fails = !l.errors.empty() || rockFatal;
      // A level may fail at several proven difficulties but is listed once. Failures at the other
      // difficulties are printed and not returned.
      if (proven && fails && std::find(failed.begin(), failed.end(), n) == failed.end())
        failed.push_back(n);
    }
  }
  // The careers append one after the other: level 40 failing in the first and 12 in the second
  // would otherwise come out as 40, 12.
  std::sort(failed.begin(), failed.end());
  for (const Campaign& c : campaigns) {
    // Counted afresh instead of taken from c.passed, which covers the whole career and ignores
    // both the range and rockFatal.
    int passed = 0, count = 0;
    for (int n = first; n <= last && n <= static_cast<int>(c.levels.size()); ++n) {
      ++count;
      const LevelCheck& l = c.levels[n - 1];
      passed += l.ok || (!rockFatal && l.errors.empty()) ? 1 : 0;
    }
    std::fprintf(out, "%s: %d von %d Level bestanden%s\n", nameOf(c.difficulty), passed, count,
                 c.difficulty < kProvenDifficulties ? "" : " (gezaehlt, nicht verlangt)");
  }
  if (!failed.empty()) {
    std::fprintf(out, "nicht bestanden:");
    for (int n : failed) std::fprintf(out, " %d", n);
    std::fprintf(out, "\n");
  }
  return failed;
}

}  // namespace levelkit
