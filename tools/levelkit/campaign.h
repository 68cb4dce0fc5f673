// A career through the levels at one difficulty, as the proof flies it: what the flights
// earned, booked by the flight's own session, pays for the gear of the next ones.
#pragma once

#include <vector>

#include "core/flight.h"
#include "game/records.h"
#include "game/upgrades.h"
#include "levelkit/autopilot.h"

namespace levelkit {

// Spends xp on upgrades in the fixed order of the proof's schedule, as far as it reaches.
void buyUpgrades(game::UpgradeLevels& levels, long long& xp);
// Spends credits on the laser, gun and missile stages in the schedule's fixed order.
void buyEquipment(game::EquipStages& stages, long long& credits);

// Before the flight of level n: the equipment the level hands out, the missing shield
// repaired with the XP there is at the hangar's price, then the schedule's upgrades and
// equipment from what is left.
void prepareFlight(game::Progress& progress, int n);

// A career estimated for level n without flying the ones before it, for tools that check
// one level alone (the generator): the difficulty, the equipment handed out by level n,
// the upgrades of the scheduledShip estimate and a whole shield. Fly it with
// checkLevel(n, text, game::flightShip(career, n), &career).
game::Progress scheduledCareer(int n, int difficulty, const std::vector<int>& strandedBefore);

}  // namespace levelkit
