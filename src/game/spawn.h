// Start positions of a flight by name, for the spawn test switch.
#pragma once

#include <string>

#include "core/flight.h"
#include "game/combat.h"
#include "game/levels.h"
#include "game/rescue.h"

namespace game {

// The line that lists every spawn name, printed when a name is not understood.
inline constexpr const char* kSpawnList =
    "TQDELVEWICK_SPAWN: base air high mesa arch fall rescue cave crate gold enemy deliver outpost "
    "at:x,y";

// Puts the ship at the start position called name: first resting on the base pad with a
// full tank, then moved by the first row of the spawn table whose name matches and whose
// condition holds ("deliver" also boards waiting astronauts of rescue). False when no
// row applied and the name is not "base": the caller prints kSpawnList. So do "at:" numbers
// that are not exactly two finite ones ("at:5", "at:abc", "at:1,2x", nan, inf); they leave the
// ship on the pad. A level without clear gold ore leaves it there too and still returns true.
// An "at:" point outside the level is held to its side borders (8 m in), its floor and its
// ceiling, and one in the rock rises to the nearest place above it where the ship fits (moving
// in from a side margin whose rock stands up to the ceiling). The emergency shields are the
// caller's.
bool spawnShip(const std::string& name, const Site& site, const core::ShipSpec& spec,
               const Combat& combat, Rescue& rescue, core::ShipState& ship);

// A ship centred at p meets no rock: seven probes round its body and the line between
// its feet.
bool clearSpot(const core::Terrain& terrain, core::Vec2 p);

}  // namespace game
