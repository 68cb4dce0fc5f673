// Frame rules of a flight: sub-step count, flown path, lost ships, AUTOWIN.
#include "game/flight_frame.h"

#include <algorithm>
#include <cmath>

namespace game {

int takeSubSteps(double& accumulator, double dt) {
  if (dt > 0.0) accumulator += dt;
  // A hair of tolerance: 0.1 s holds twelve sub-steps even where the division
  // rounds to just below 12.
  const double whole = std::floor(accumulator / core::kSubStep + 1e-9);
  // Dropping the remainder keeps a slow frame from leaving a backlog that the following frames
  // would have to work off.
  if (whole >= core::kMaxSubSteps) {
    accumulator = 0.0;
    return core::kMaxSubSteps;
  }
  const int n = std::max(0, static_cast<int>(whole));
  // The tolerance can grant a step that is a hair short of complete, which would leave the
  // accumulator slightly negative without the lower bound.
  accumulator = std::max(0.0, accumulator - n * core::kSubStep);
  return n;
}

bool extendTrail(std::vector<core::Vec2>& trail, double& lastTrailAt, double clock,
                 const core::ShipState& ship) {
  if (ship.phase == core::FlightPhase::Destroyed || clock - lastTrailAt < 0.4 ||
      trail.size() > kTrailPoints) {
    return false;
  }
  trail.push_back(ship.pos);
  lastTrailAt = clock;
  return true;
}

// Meant to be called each frame. If crashAt is not reset after a counted loss, the next wreck is
// counted at once, without its delay.
LossAction countShipLoss(ShipCount& count, bool wrecked, double clock, bool completed) {
  if (!wrecked) return LossAction::None;
  if (count.crashAt < 0) count.crashAt = clock;
  if (clock - count.crashAt <= kRespawnDelay) return LossAction::None;
  count.shipLostAt = clock;
  count.shipsLeft -= 1;
  count.shipsLost += 1;
  if (count.shipsLeft > 0) return LossAction::Respawn;
  // Restart leaves shipsLeft at 0; the caller has to refill it.
  if (!completed) return LossAction::Restart;
  count.shipsLeft = 1;
  return LossAction::Respawn;
}

// With two people Leaving, one Delivered and three in other states, all end as Delivered but only
// three are added to the counts.
int autoWin(Rescue& rescue, RescueEvents& events) {
  int k = 0;
  for (Stranded& s : rescue.people) {
    if (s.state == StrandedState::Delivered) continue;
    if (s.state != StrandedState::Leaving) ++k;
    s.state = StrandedState::Delivered;
  }
  rescue.delivered += k;
  events.delivered += k;
  if (k > 0) events.allDelivered = true;
  return k;
}

}  // namespace game
