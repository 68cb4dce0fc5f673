#pragma once

#include <string>
#include <vector>

#include "core/flight.h"
#include "core/vec2.h"
#include "game/flight_substep.h"
#include "game/levels.h"
#include "game/rescue.h"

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

// The pilot alone: given the flight as it stands, the thrust bits to hold for the next
// dt seconds. It plans a route to the nearest waiting astronaut, climbs, cruises,
// descends, waits for the boarding and flies the passengers home, over and over.
// flyLevel feeds it every sub-step; the flight screen can feed it every frame.
class Autopilot {
 public:
  // site, spec and map must outlive the pilot.
  Autopilot(const game::Site& site, const core::ShipSpec& spec, const FreeMap& map);
  // False when it gives up (error() says why); bits are 0 then. Call only while
  // someone is still to be delivered.
  bool next(const core::ShipState& ship, const game::Rescue& rescue, double dt, unsigned* bits);
  const std::string& error() const { return error_; }
  int landings() const { return landings_; }

 private:
  enum class Mode { Plan, Climb, Cruise, Descend, Wait };
  // Pulses each thruster with the duty cycle of the wanted velocity (sigma-delta).
  struct Controller {
    double acc[4] = {0.5, 0.5, 0.5, 0.5};
    unsigned bits(const game::Site& site, const core::ShipSpec& spec, const core::ShipState& st,
                  core::Vec2 vWant, double gain = 1.6);
  };

  bool fail(const std::string& why);
  bool planNext(const core::ShipState& ship, const game::Rescue& rescue);
  unsigned cruiseBits(const core::ShipState& ship);

  const game::Site& site_;
  const core::ShipSpec& spec_;
  const FreeMap& map_;
  Controller ctl_;
  Mode mode_ = Mode::Plan;
  std::vector<core::Vec2> route_;
  size_t seg_ = 0;
  LandingSpot target_;
  bool targetIsPad_ = false;
  int expectAboard_ = 0;
  double waitTime_ = 0.0;
  int landings_ = 0;
  std::string error_;
};

// Flies the whole level with the flight's own sub-step (game::flightSubStep)
// under kAutopilotRules at 120 Hz: every astronaut picked up and delivered.
FlightResult flyLevel(const game::Site& site, const core::ShipSpec& spec, double maxTime = 2400.0);
// The same with the site's free-space map already built.
FlightResult flyLevel(const game::Site& site, const core::ShipSpec& spec, const FreeMap& map,
                      double maxTime = 2400.0);

}  // namespace levelkit
