// The stranded astronauts of a site: waiting, walking, boarding, delivery and the ramp.
#pragma once

#include <vector>

#include "core/flight.h"
#include "core/terrain.h"
#include "core/vec2.h"

namespace game {

struct Site;

enum class StrandedState : int {
  Waiting = 0,    // standing, not heading for the ship
  Walking = 1,    // walking to the landed ship or up its ramp
  Aboard = 2,     // inside the ship; not drawn
  Leaving = 3,    // unloaded at the base: in the hatch, on the ramp or walking to the shelter
  Delivered = 4,  // reached the shelter; not drawn
};

// One stranded astronaut.
struct Stranded {
  core::Vec2 home;  // where the level put them (feet on the ground)
  core::Vec2 pos;   // current feet position
  StrandedState state = StrandedState::Waiting;
  double facing = 1.0;  // -1 or +1, walking direction for drawing
  double walked = 0.0;  // m walked so far (walk animation phase)
  double delay = 0.0;   // s a Leaving person still waits in the hatch; not drawn while above 0
  double size = 1.0;    // drawing scale 0.88 .. 1.12
  int suit = 0;         // suit colour variant 0..5
};

// What one Rescue::step produced; the caller clears it before the call.
struct RescueEvents {
  int boarded = 0;            // people who boarded
  int delivered = 0;          // people unloaded on the base pad
  bool allDelivered = false;  // the delivered count reached the number of people
  bool refuelled = false;     // the tank was filled on the base pad
  bool rampOpening = false;   // the ramp left the closed position
  bool rampClosing = false;   // the ramp left the fully open position
};

// The stranded astronauts of one flight and the ship's boarding ramp.
struct Rescue {
  std::vector<Stranded> people;  // in the order of the site's stranded positions
  int delivered = 0;             // unloaded at the base in this flight
  double ramp = 0.0;             // 0 closed .. 1 fully open
  int rampSide = 1;              // -1 left of the ship, +1 right
  double boardCooldown = 0.0;    // s the ramp stays open after a boarding
  double shelterX = 0.0;         // the site's shelter door x

  // Fills people from the site's stranded positions; rampSide keeps its value.
  void reset(const Site& site);
  // One physics sub-step: walking, boarding, unloading on the base pad, refuelling and
  // the ramp. Changes the ship's passengers and fuel. events may be null.
  void step(double dt, const Site& site, const core::ShipSpec& spec, core::ShipState& ship,
            RescueEvents* events, bool thrusting, bool cageLocked);
  // The ship was destroyed: everyone not yet unloaded goes home and waits again.
  void onCrash(core::ShipState& ship);

  // Distance from the ship's x to the foot of the lowered ramp.
  static double rampFootX(const core::ShipSpec& spec);
  // An astronaut can walk from `from` to `to`: steps of at most 0.6 m, head room everywhere.
  static bool walkable(const core::Terrain& terrain, core::Vec2 from, core::Vec2 to);
};

// The ship stands landed on the base pad (strictly between its ends).
bool onBasePad(const Site& site, const core::ShipState& ship);

}  // namespace game
