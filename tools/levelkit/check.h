#pragma once

#include <string>
#include <vector>

#include "core/flight.h"
#include "levelkit/autopilot.h"

namespace levelkit {

struct LevelCheck {
  bool ok = false;
  std::vector<std::string> errors;
  FlightResult flight;
  double worstDamage = 0.0;  // along the flown route, outpost guards left out
  double fightDamage = 0.0;  // worst wave of the outpost fight
  int hidden = 0;            // outpost guards no attack position can hit
  int stranded = 0;
  double shield = 0.0;
};

// The whole proof for one level text: traits, the site, every astronaut's
// stand and landing spot, the autopilot flight and the enemy threat.
LevelCheck checkLevel(int n, const std::string& text, const core::ShipSpec& spec);

// Only the threat part, for a site and a route already flown.
void checkThreat(const game::Site& site, const core::ShipSpec& spec, const FlightResult& flight,
                 LevelCheck* out);

}  // namespace levelkit
