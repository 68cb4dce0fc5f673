#pragma once

#include <string>
#include <vector>

#include "core/flight.h"
#include "core/vec2.h"
#include "game/flight_substep.h"
#include "game/levels.h"

namespace levelkit {

// Free-space map of a site for route planning: one cell per metre, each
// holding the distance to the nearest rock or crystal.
struct FreeMap {
  double x0 = 0.0;  // centre of cell (0, 0)
  double y0 = 0.0;
  int nx = 0;
  int ny = 0;
  std::vector<float> clearance;

  float at(int i, int j) const { return clearance[static_cast<size_t>(j) * nx + i]; }
  // Clearance at a world point (nearest cell); 0 outside the map.
  double clearanceAt(core::Vec2 p) const;
};

// Distance the ship's body keeps from rock while cruising.
inline constexpr double kCruiseClearance = 3.4;
// The ship hovers this far above its landed height before the last descent.
inline constexpr double kHoverHeight = 3.0;

FreeMap buildFreeMap(const game::Site& site);

// A place to land for picking up an astronaut standing at `person`.
struct LandingSpot {
  double x = 0.0;
  double groundY = 0.0;
};

// Finds the landing spot nearest to a comfortable distance from the person:
// flat under both legs, clear of rock and crystals, within the rescue's reach,
// with a walkable path to the ramp and a free vertical lane from hover height.
bool findLandingSpot(const game::Site& site, const FreeMap& map, const core::ShipSpec& spec,
                     core::Vec2 person, LandingSpot* spot);

// Whether the ship can stand at x on ground groundY: both legs on flat ground,
// no rock touched.
bool standsAt(const game::Site& site, const core::ShipSpec& spec, double x, double groundY);

// Shortest route with the cruise clearance from a to b (both must be free);
// smoothed to straight stretches. Empty when none exists.
std::vector<core::Vec2> planRoute(const FreeMap& map, core::Vec2 a, core::Vec2 b);

// The autopilot cannot fight yet: it flies the player's sub-step without combat
// and with the outpost cage open.
inline constexpr game::SubStepRules kAutopilotRules = game::kUnarmedRules;

struct FlightResult {
  bool ok = false;
  std::string error;
  double time = 0.0;      // s of flight
  double fuelUsed = 0.0;  // kg burned, refills not counted
  int delivered = 0;
  int landings = 0;
  double meanSpeed = 0.0;         // m/s over the flown route
  std::vector<core::Vec2> route;  // ship positions, about every 0.25 s
};

// Flies the whole level with the flight's own sub-step (game::flightSubStep)
// under kAutopilotRules at 120 Hz: every astronaut picked up and delivered.
FlightResult flyLevel(const game::Site& site, const core::ShipSpec& spec, double maxTime = 2400.0);
// The same with the site's free-space map already built.
FlightResult flyLevel(const game::Site& site, const core::ShipSpec& spec, const FreeMap& map,
                      double maxTime = 2400.0);

}  // namespace levelkit
