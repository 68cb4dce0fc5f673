// The autopilot that proves a level can be flown: route planning on a free-space map, then flight.
#pragma once

#include <string>
#include <vector>

#include "core/flight.h"
#include "core/vec2.h"
#include "game/flight_substep.h"
#include "game/levels.h"
#include "game/records.h"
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
// Narrower squeezes are flown slowly down to this clearance: the ship's farthest point (a
// foot, 2.6 m out) still keeps 0.4 m from rock. An 8 m passage leaves a little more.
inline constexpr double kSqueezeClearance = 3.0;
// Extra route cost per metre of squeeze, so a detour of up to this many metres wins.
inline constexpr float kSqueezePenalty = 30.0f;
// The ship hovers this far above its landed height before the last descent.
inline constexpr double kHoverHeight = 3.0;

// Ten times the cells of the largest built-in level's map.
inline constexpr long long kMaxFreeMapCells = 1LL << 23;

// One cell per metre over the bounds, from the lowest rock (at most 400 m down) to the
// ceiling. A map that would be reversed or larger than kMaxFreeMapCells has no cells: no
// place in it is clear, so no route or landing spot is found.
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

// What a flight of the proof earned and how hard it was, measured on the way.
struct FlightResult {
  bool ok = false;
  std::string error;
  double time = 0.0;      // s of flight
  double fuelUsed = 0.0;  // kg burned, refills not counted
  int delivered = 0;
  int landings = 0;
  double meanSpeed = 0.0;         // m/s over the flown route
  std::vector<core::Vec2> route;  // ship positions, about every 0.25 s
  double routeLength = 0.0;       // m flown
  double narrowest = 0.0;         // m: width of the narrowest passage across the route
  double fuelMargin = 0.0;        // share of the tank left at the emptiest moment
  double maxShield = 0.0;
  double shieldStart = 0.0;
  double shieldLeft = 0.0;
  double enemyDamage = 0.0;  // shield lost to enemy fire and rams
  double rockDamage = 0.0;   // shield lost to rock, crystals and hard landings
  int kills = 0;
  int guards = 0;          // outpost guards at the start
  double fightTime = 0.0;  // s spent at attack positions
  // The career after the flight, as the flight screen books it: pickups, kills, crates,
  // deliveries, thanks and the completed level. Only for a flight that is ok.
  game::Progress booked;
};

// The pilot alone: given the flight as it stands, the input bits to hold for the next
// dt seconds (thrusters, and the laser's fire bit while an enemy is in its sights). It beats
// the outpost guards first, then plans a route to the nearest waiting astronaut, climbs,
// cruises, descends, waits for the boarding and flies the passengers home, over and over.
// flyLevel feeds it once per 60 Hz frame, as the flight screen can.
class Autopilot {
 public:
  // site, spec and map must outlive the pilot.
  Autopilot(const game::Site& site, const core::ShipSpec& spec, const FreeMap& map);
  // False when it gives up (error() says why); bits are 0 then. Call only while
  // someone is still to be delivered.
  bool next(const game::FlightSim& sim, double dt, unsigned* bits);
  const std::string& error() const { return error_; }
  int landings() const { return landings_; }
  // s spent holding attack positions.
  double fightTime() const { return fightTime_; }
  // Narrowest passage along the planned routes: the width of free air across the way
  // (m, at most 60; infinite before the first route), their ends near the ground left out.
  double narrowest() const { return narrowest_; }

 private:
  enum class Mode { Plan, Climb, Cruise, Descend, Wait, Attack };
  // Pulses each thruster with the duty cycle of the wanted velocity (sigma-delta).
  struct Controller {
    double acc[4] = {0.5, 0.5, 0.5, 0.5};
    unsigned bits(const game::Site& site, const core::ShipSpec& spec, const core::ShipState& st,
                  core::Vec2 vWant, double gain = 1.6);
  };

  bool fail(const std::string& why);
  bool planNext(const game::FlightSim& sim);
  const game::Enemy* nextFoe(const game::FlightSim& sim) const;
  // Plans the way to a post against foe; false when there is none (an error for a guard).
  bool planAttack(const game::FlightSim& sim, const game::Enemy* foe);
  bool routeTo(const core::ShipState& ship, core::Vec2 hover);
  unsigned cruiseBits(const core::ShipState& ship);
  unsigned thrust(const game::FlightSim& sim, double dt);

  const game::Site& site_;
  const core::ShipSpec& spec_;
  const FreeMap& map_;
  Controller ctl_;
  Mode mode_ = Mode::Plan;
  std::vector<core::Vec2> route_;
  size_t seg_ = 0;
  LandingSpot target_;
  bool targetIsPad_ = false;
  bool attacking_ = false;    // the route leads to an attack position
  int foe_ = -1;              // id of the enemy being fought
  std::vector<int> hostile_;  // ids of enemies that took aim at the ship
  std::vector<int> spared_;   // ids of those the pilot could not get at
  int foeTries_ = 0;
  core::Vec2 post_;  // the attack position held
  double holdTime_ = 0.0;
  double fightTime_ = 0.0;
  double narrowest_ = 1e20;
  int expectAboard_ = 0;
  double waitTime_ = 0.0;
  int landings_ = 0;
  std::string error_;
};

// A flight still going after this many seconds has failed.
inline constexpr double kFlightTimeLimit = 2400.0;

// Flies the whole level with the flight's own sub-step (game::flightSubStep) under the
// player's rules: one input per 60 Hz frame held over its two sub-steps, until every
// astronaut is delivered. The fight, the gear and the first shield come from progress
// (its difficulty, equipment and carried shield damage); without one, a fresh career
// with the equipment the level hands out.
FlightResult flyLevel(const game::Site& site, const core::ShipSpec& spec,
                      const game::Progress* progress = nullptr, double maxTime = kFlightTimeLimit);
// The same with the site's free-space map already built.
FlightResult flyLevel(const game::Site& site, const core::ShipSpec& spec, const FreeMap& map,
                      const game::Progress* progress = nullptr, double maxTime = kFlightTimeLimit);

}  // namespace levelkit
