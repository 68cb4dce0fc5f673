// What a flight books into the progress: gifts at the start, XP for delivered
// astronauts and the completed level. Nothing here saves; the caller saves after.
#pragma once

#include <cstdint>
#include <vector>

#include "core/vec2.h"
#include "game/records.h"

namespace game {

// Equipment handed out with a flight.
struct Gifts {
  bool arm = false;    // the grabber arm went from stage 0 to 1
  bool laser = false;  // the laser went from stage 0 to 1
};

// From level 3 on a player without a grabber arm gets one, from level 13 on the
// laser too; the test field (level 0 or less) and the first two levels give nothing.
Gifts giveGifts(Progress& progress, int level);

// XP one delivered astronaut is worth on the level at the difficulty.
int xpPerAstronaut(int level, int difficulty);
// Books the XP of astronauts unloaded at the base; returns the XP booked (0 on the
// test field, where nothing is booked).
int bookDeliveries(Progress& progress, int level, int delivered);

// One finished run of a level, restarts included.
struct FlightRun {
  int level = 0;
  double time = 0.0;      // s of flight clock
  double fuelUsed = 0.0;  // kg
  int shipsLost = 0;
  int rescued = 0;
  int rescueXp = 0;
  std::vector<core::Vec2> trail;  // the flown path
  double shield = 0.0;            // the ship's shield at completion
  double maxShield = 0.0;         // of the ship flown
};

struct Completion {
  bool booked = false;        // false on the test field: nothing changed
  int bonusXp = 0;            // completion bonus booked
  int endingDifficulty = -1;  // the difficulty this completion finished, else -1
  int maxDifficulty = 0;      // highest open difficulty afterwards
};

// Books a completed level: the bonus XP, the record (filled on the first completion and
// on a strictly faster run, else only its time stamp `at` = now), the next unlocked and
// current level (at most count), the shield damage carried into the next flight, and,
// when this run finished every level of the difficulty, the next difficulty.
Completion bookCompletion(Progress& progress, const FlightRun& run, std::int64_t now, int count);

// One frame of the HUD's rolling XP counter toward target: it jumps down or, on the
// first frame (shown below 0), straight to the target; else it eases up by
// (1 - exp(-6 dt)) of the distance plus min(20 dt, distance).
double rollXpCounter(double shown, double target, double dt);

}  // namespace game
