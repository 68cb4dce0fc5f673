// The hangar's shield repair for XP: what it offers, what it charges and the damage it leaves,
// one rule for the hangar screen and the level proof's career.
#pragma once

#include <cstdint>

#include "game/records.h"

namespace game {

// Missing shield points of the ship as the hangar shows it (upgrades and difficulty), limited
// to that ship's maximum, which goes to *maxShield when given.
double shownShieldMissing(const Progress& progress, double* maxShield = nullptr);

struct ShieldRepair {
  bool offered = false;  // more than half a point is missing: a price is shown
  int price = 0;         // of the whole shown damage, repairCost(missing)
  int cost = 0;          // XP taken now; 0 when the repair cannot act
  double missingAfter = 0;
};

// The repair of missing (already limited to the ship's maximum) with xp to spend: too few XP
// mend as many points as there are XP, and a started point costs a whole XP.
ShieldRepair shieldRepair(double missing, std::int64_t xp);

// Carries out the repair the hangar offers; false when it cannot act and nothing changed.
bool repairShield(Progress& progress);

}  // namespace game
