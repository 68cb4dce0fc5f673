// The whole proof of one level text: its traits, its places and the autopilot's flight and fight.
#pragma once

#include <string>
#include <vector>

#include "core/flight.h"
#include "game/records.h"
#include "levelkit/autopilot.h"

namespace levelkit {

struct LevelCheck {
  bool ok = false;  // no errors and no broken rock
  std::vector<std::string> errors;
  // Broken rock (crumbs, thin rock, cannons aimed into rock): the level is rejected, but
  // still flown, so that a career goes on through it as a player's would.
  std::vector<std::string> rock;
  FlightResult flight;
  double worstDamage = 0.0;  // estimate along the flown route, outpost guards left out
  double fightDamage = 0.0;  // estimate of the worst wave of the outpost fight
  int hidden = 0;            // outpost guards no attack position can hit
  int stranded = 0;
  double shield = 0.0;
};

// The whole proof for one level text: traits, the site and its rock, every astronaut's stand
// and landing spot, the hidden guards, and the autopilot flight with the fight. progress
// gives the career flown into the level (difficulty, gear, carried shield damage); null
// means a fresh one with the equipment the level hands out. A flight still going after
// maxTime seconds fails.
LevelCheck checkLevel(int n, const std::string& text, const core::ShipSpec& spec,
                      const game::Progress* progress = nullptr, double maxTime = kFlightTimeLimit);

// The enemy estimates of a site for a route already flown; a guard no attack position can
// hit is an error.
void checkThreat(const game::Site& site, const core::ShipSpec& spec, const FlightResult& flight,
                 LevelCheck* out);

}  // namespace levelkit
