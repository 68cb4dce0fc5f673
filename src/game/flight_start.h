// How a flight starts and starts again: the ship, the fight and gear from the progress, the
// first shield, the respawn after a lost ship. Nothing here saves.
#pragma once

#include "core/flight.h"
#include "game/combat.h"
#include "game/flight_substep.h"
#include "game/levels.h"
#include "game/records.h"

namespace game {

// The ship flown in the level: the base ship with the progress's upgrades and its difficulty,
// whose damage also grows with the level number. What the hangar shows of it (the maximum
// shield, the fuel, the seats) is the same for every level.
core::ShipSpec flightShip(const Progress& progress, int level);

// The equipment of one flight from the progress, with the jammers and reserve tanks in store
// aboard; the magnet stays off and the view takes in everything until the first frame
// narrows it.
Gear gearFromProgress(const Progress& progress);

// Sets the fight up for an attempt at the level with the active track's memories of
// it (nothing is created for a level without them) and fills the gear. When a crate
// is still closed, the player has an arm and a magnet, and the level is a real one,
// one magnet is used up and switched on: true, and the caller saves.
bool startCombat(Combat& combat, Gear& gear, const Site& site, Progress& progress, int level);

// Shield at the start: the damage of earlier flights carried in, never below 1.
double startShield(const core::ShipSpec& spec, const Progress& progress);

// The emergency shields a ship of the level takes along: those in store, none on the test
// field (level 0 or less), which starts without them.
int emergencyShields(const Progress& progress, int level);

// The ship after a lost one: on the base pad with a full tank (emergency shields
// from the progress on real levels). With the beacon upgrade and a safe landing
// made with more than half a tank, it stands where it landed then, with that fuel,
// when ground is found within 4 m below.
core::ShipState respawnShip(const FlightSim& sim, const Progress& progress);

}  // namespace game
