// The shield repair rule and its booking into the progress.
#include "game/shield_repair.h"

#include <algorithm>
#include <cmath>

#include "core/flight.h"
#include "game/flight_start.h"
#include "game/upgrades.h"

namespace game {

double shownShieldMissing(const Progress& progress, double* maxShield) {
  // The maximum shield is the same for every level.
  const core::ShipSpec spec = flightShip(progress, progress.current);
  if (maxShield != nullptr) *maxShield = spec.maxShield;
  return std::min(spec.maxShield, progress.shieldMissing);
}

ShieldRepair shieldRepair(double missing, std::int64_t xp) {
  ShieldRepair r;
  r.missingAfter = missing;
  // Half a point or less reads as an intact shield and is not offered.
  if (!(missing > 0.5)) return r;
  r.offered = true;
  r.price = repairCost(missing);
  if (xp <= 0) return r;
  const double spent = std::min(static_cast<double>(xp), missing);
  r.cost = repairCost(spent);
  r.missingAfter = std::max(0.0, missing - spent);
  return r;
}

bool repairShield(Progress& progress) {
  // The repair starts from the shown damage: stored damage beyond the ship's maximum (left by
  // a harder difficulty's smaller shield) is not there to pay for.
  const ShieldRepair r = shieldRepair(shownShieldMissing(progress), progress.xp);
  if (r.cost == 0) return false;
  progress.shieldMissing = r.missingAfter;
  progress.xp -= r.cost;
  return true;
}

}  // namespace game
