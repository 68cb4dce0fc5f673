// Gifts, delivery XP and level completion of a flight, booked into the progress.
#include "game/flight_booking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/difficulty.h"
#include "game/equipment.h"
#include "game/progress.h"
#include "game/upgrades.h"

namespace game {

// Writes the stages straight into the progress and flags only what this call changed, so a second
// call for the same level reports no gifts. A player at level 13 with neither item gets both at
// once.
Gifts giveGifts(Progress& progress, int level) {
  Gifts g;
  if (level <= 2) return g;
  int& arm = progress.equipment[static_cast<int>(Equip::Arm)];
  if (arm == 0) {
    arm = 1;
    g.arm = true;
  }
  int& laser = progress.equipment[static_cast<int>(Equip::Laser)];
  if (level > 12 && laser == 0) {
    laser = 1;
    g.laser = true;
  }
  return g;
}

// Rounds per astronaut, not per delivery, so unloading three together books the same XP as
// unloading them one by one.
int xpPerAstronaut(int level, int difficulty) {
  return static_cast<int>(std::lround(xpPerRescue(level) * difficultyParams(difficulty).xpFactor));
}

int bookDeliveries(Progress& progress, int level, int delivered) {
  if (level <= 0 || delivered <= 0) return 0;
  const int total = xpPerAstronaut(level, progress.difficulty) * delivered;
  bookXp(progress, total);
  return total;
}

Completion bookCompletion(Progress& progress, const FlightRun& run, std::int64_t now, int count) {
  Completion c;
  c.maxDifficulty = progress.maxDifficulty;
  if (run.level <= 0) return c;
  c.booked = true;
  // Must be read before the record below is marked done, or the run that finishes the last open
  // level could not be told from a later replay.
  const bool wasDone = allLevelsDone(progress, count);

  c.bonusXp =
      static_cast<int>(std::lround(levelBonus(run.level, run.shipsLost, run.fuelUsed, run.time) *
                                   difficultyParams(progress.difficulty).xpFactor));
  bookXp(progress, c.bonusXp);

  LevelRecord& r = progress.records[run.level];
  // The done flag is tested first, so the time of an empty record is never compared with the run.
  if (!r.done || r.time > run.time) {
    r.done = true;
    r.time = run.time;
    r.fuel = run.fuelUsed;
    r.lost = run.shipsLost;
    r.rescued = run.rescued;
    // Added in 64 bits and then capped, so a large sum cannot overflow the int field.
    r.xp = static_cast<int>(std::min<std::int64_t>(saturatingAdd(c.bonusXp, run.rescueXp),
                                                   std::numeric_limits<int>::max()));
    r.path = run.trail;
  }
  r.at = now;

  // On the last level next stays at count. Replaying level 5 with 40 unlocked leaves unlocked at
  // 40 but sets current to 6.
  const int next = std::min(count, run.level + 1);
  progress.unlocked = std::max(progress.unlocked, next);
  progress.shieldMissing = std::max(0.0, run.maxShield - run.shield);
  progress.current = next;

  // Only the run that closes the last gap gets here; on difficulty 1 it opens 2, and on 3 the cap
  // keeps 3.
  if (!wasDone && allLevelsDone(progress, count)) {
    const int d = progress.difficulty;
    c.endingDifficulty = d;
    progress.maxDifficulty = std::max(progress.maxDifficulty, std::min(d + 1, 3));
  }
  c.maxDifficulty = progress.maxDifficulty;
  return c;
}

// From 0 toward 100 with dt 0.1 the eased part is about 45.1 and the steady part 2, giving about
// 47.1. The steady part keeps the counter from creeping ever more slowly near the target.
double rollXpCounter(double shown, double target, double dt) {
  if (shown < 0.0 || shown > target) return target;
  const double distance = target - shown;
  return shown + (1.0 - std::exp(-6.0 * dt)) * distance + std::min(20.0 * dt, distance);
}

}  // namespace game
