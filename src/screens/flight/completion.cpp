// The completed level booked once: the result for the hangar, the record and what opens next.
#include <cstdio>
#include <ctime>

#include "game/difficulty.h"
#include "game/flight_session.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"

namespace screens {

void Flight::finishLevel() {
  if (level <= 0) return;
  const game::Completion done =
      session.complete(run_.clock, run_.trail, static_cast<std::int64_t>(std::time(nullptr)));

  LastResult& last = lastResult();
  last = LastResult{};
  last.level = level;
  last.time = run_.clock;
  last.fuelUsed = sim.fuelUsed;
  last.shipsLost = session.ships().shipsLost;
  last.rescued = session.rescued();
  last.rescueXp = session.rescueXp();
  last.bonusXp = done.bonusXp;

  if (done.endingDifficulty >= 0) {
    run_.endingDifficulty = done.endingDifficulty;
    std::printf("[stufe] %s geschafft — frei bis Stufe %d\n",
                game::difficultyKey(done.endingDifficulty), done.maxDifficulty);
    std::fflush(stdout);
  }
  store::saveProgress();
}

}  // namespace screens
