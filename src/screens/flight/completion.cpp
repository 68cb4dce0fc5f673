// The completed level booked once: the result for the hangar, the record and what opens next.
#include <cstdio>
#include <ctime>

#include "game/difficulty.h"
#include "game/flight_booking.h"
#include "game/level_cache.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"

namespace screens {

void Flight::finishLevel() {
  if (level <= 0) return;
  game::Progress& progress = *store::progress();

  game::FlightRun run;
  run.level = level;
  run.time = clock;
  run.fuelUsed = sim.fuelUsed;
  run.shipsLost = ships.shipsLost;
  run.rescued = rescued;
  run.rescueXp = rescueXp;
  run.trail = trail;
  run.shield = ship.shield;
  run.maxShield = spec.maxShield;
  const game::Completion done = game::bookCompletion(
      progress, run, static_cast<std::int64_t>(std::time(nullptr)), game::levelCount());

  LastResult& last = lastResult();
  last = LastResult{};
  last.level = level;
  last.time = clock;
  last.fuelUsed = sim.fuelUsed;
  last.shipsLost = ships.shipsLost;
  last.rescued = rescued;
  last.rescueXp = rescueXp;
  last.bonusXp = done.bonusXp;

  if (done.endingDifficulty >= 0) {
    endingDifficulty = done.endingDifficulty;
    std::printf("[stufe] %s geschafft — frei bis Stufe %d\n",
                game::difficultyKey(done.endingDifficulty), done.maxDifficulty);
    std::fflush(stdout);
  }
  store::saveProgress();
}

}  // namespace screens
