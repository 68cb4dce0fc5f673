// The completed level booked once: the result for the hangar, the record and what opens next;
// the frame saves it.
#include <cstdio>
#include <ctime>

#include "game/difficulty.h"
#include "game/flight_session.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"

namespace screens {

void Flight::finishLevel() {
  if (level() <= 0) return;
  const game::Completion done =
      session_.complete(run_.clock, run_.trail, static_cast<std::int64_t>(std::time(nullptr)));

  LastResult& last = lastResult();
  last = LastResult{};
  last.level = level();
  last.time = run_.clock;
  last.fuelUsed = sim_.fuelUsed;
  last.shipsLost = session_.ships().shipsLost;
  last.rescued = session_.rescued();
  last.rescueXp = session_.rescueXp();
  last.bonusXp = done.bonusXp;

  if (done.endingDifficulty >= 0) {
    run_.endingDifficulty = done.endingDifficulty;
    std::printf("[stufe] %s geschafft — frei bis Stufe %d\n",
                game::difficultyKey(done.endingDifficulty), done.maxDifficulty);
    std::fflush(stdout);
  }
}

}  // namespace screens
