// Track switches of the progress: the active track in, the stored ones out.
#include "game/progress.h"

#include <algorithm>
#include <limits>

namespace game {

// Swaps difficulty tracks between the active members of the progress and its stored map, and adds
// earnings without overflow. switchDifficulty copies the running track out through activeTrack,
// then brings the wanted one in through setActiveTrack. XP, credits, upgrades and equipment are
// not part of a track, so they carry over between difficulties.
Track activeTrack(const Progress& progress) {
  Track t;
  t.unlocked = progress.unlocked;
  t.current = progress.current;
  t.records = progress.records;
  t.crates = progress.crates;
  t.down = progress.down;
  t.mined = progress.mined;
  t.loot = progress.loot;
  return t;
}

void setActiveTrack(Progress& progress, const Track& track) {
  progress.unlocked = std::max(track.unlocked, 1);
  progress.current = std::max(track.current, 1);
  progress.records = track.records;
  progress.crates = track.crates;
  progress.down = track.down;
  progress.mined = track.mined;
  progress.loot = track.loot;
}

bool allLevelsDone(const Progress& progress, int count) {
  for (int level = 1; level <= count; ++level) {
    const auto it = progress.records.find(level);
    if (it == progress.records.end() || !it->second.done) return false;
  }
  return true;
}

void switchDifficulty(Progress& progress, int difficulty) {
  // A damaged maxDifficulty below 0 still leaves normal open.
  const int top = std::max(0, std::min(progress.maxDifficulty, 3));
  const int d = std::clamp(difficulty, 0, top);
  if (d == progress.difficulty) return;
  // Stored first, since setActiveTrack overwrites the members this copy is taken from.
  progress.tracks[progress.difficulty] = activeTrack(progress);
  const auto it = progress.tracks.find(d);
  if (it != progress.tracks.end()) {
    setActiveTrack(progress, it->second);
    // Erased only after its track has been copied in, so that the map does not hold the active
    // difficulty.
    progress.tracks.erase(it);
  } else {
    setActiveTrack(progress, Track{});
  }
  progress.difficulty = d;
}

std::int64_t saturatingAdd(std::int64_t counter, std::int64_t amount) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(counter, amount, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so the sign of amount tells which
  // end was passed: the maximum less 5, plus 10, gives the maximum.
  return amount > 0 ? std::numeric_limits<std::int64_t>::max()
                    : std::numeric_limits<std::int64_t>::min();
}

void bookXp(Progress& progress, std::int64_t xp) {
  progress.xp = saturatingAdd(progress.xp, xp);
  progress.xpTotal = saturatingAdd(progress.xpTotal, xp);
}

void bookCredits(Progress& progress, std::int64_t credits) {
  progress.credits = saturatingAdd(progress.credits, credits);
  progress.creditsTotal = saturatingAdd(progress.creditsTotal, credits);
}

}  // namespace game
