// The frame rules of a flight around its sub-steps: how many run, the flown path,
// the count of lost ships and the AUTOWIN test switch.
#pragma once

#include <cstddef>
#include <vector>

#include "core/flight.h"
#include "core/vec2.h"
#include "game/rescue.h"

namespace game {

// Adds the frame time dt (when above 0) to the accumulator and returns how many
// sub-steps to run now, taking them from it: at most core::kMaxSubSteps; when that
// many or more fit, the remainder is dropped.
int takeSubSteps(double& accumulator, double dt);

// The flown path keeps at most this many points and one more.
inline constexpr std::size_t kTrailPoints = 3000;

// Appends the ship's position to the flown path when at least 0.4 s of clock passed
// since the last point, the ship is no wreck and the path holds at most kTrailPoints;
// true when it did. Reserve kTrailPoints + 1 at the start, so no frame allocates.
bool extendTrail(std::vector<core::Vec2>& trail, double& lastTrailAt, double clock,
                 const core::ShipState& ship);

// The ships an attempt at a level starts with; a spare ship found brings them back up to it.
inline constexpr int kShipsPerLevel = 3;

// The ships of one attempt at a level and the wreck being mourned.
struct ShipCount {
  int shipsLeft = kShipsPerLevel;  // the one flying included
  int shipsLost = 0;               // in the whole flight, restarts included
  double crashAt = -1.0;           // clock when the wreck was first seen; -1: none
  double shipLostAt = -100;        // clock when a ship was last counted as lost
};

enum class LossAction { None, Respawn, Restart };

// Seconds a wreck stays before the ship counts as lost.
inline constexpr double kRespawnDelay = 2.8;

// One frame of the loss rule: a wreck is noted, and more than 2.8 s later counted as a
// lost ship; then the caller respawns it, or restarts the level after the last ship.
// A completed level is booked already and never restarts: it respawns with at least
// one ship. The caller resets crashAt when it places the new ship.
LossAction countShipLoss(ShipCount& count, bool wrecked, double clock, bool completed);

// The AUTOWIN test switch: every astronaut not yet delivered is delivered at once. The
// delivered counts grow by those not counted yet (people already unloaded were counted
// when they left the ship), and the level completes when any were. Returns that number.
int autoWin(Rescue& rescue, RescueEvents& events);

}  // namespace game
