// Starting and restarting a flight from the progress.
#include "game/flight_start.h"

#include <algorithm>
#include <vector>

#include "game/difficulty.h"
#include "game/equipment.h"
#include "game/ship.h"
#include "game/upgrades.h"

namespace game {

namespace {

// Turns the stored progress into the state a flight begins with. The functions read the progress,
// and only startCombat changes it, by spending a magnet. startCombat also replaces the whole gear,
// so anything set in it before that call is lost. respawnShip relies on the safe landing that
// flightSubStep records in the FlightSim.
const std::vector<int>& memoryOf(const LevelList& list, int level) {
  static const std::vector<int> none;
  const auto it = list.find(level);
  return it == list.end() ? none : it->second;
}

int stage(const Progress& p, Equip e) {
  return p.equipment[static_cast<int>(e)];
}

int& count(Progress& p, Consumable c) {
  return p.consumables[static_cast<int>(c)];
}

}  // namespace

core::ShipSpec flightShip(const Progress& progress, int level) {
  // Difficulty comes last, so it works on the upgraded values and not on those of the base ship.
  return applyDifficulty(applyUpgrades(baseShip(), progress.upgrades), progress.difficulty, level);
}

Gear gearFromProgress(const Progress& progress) {
  Gear g;
  g.laser = stage(progress, Equip::Laser);
  g.laserAuto = stage(progress, Equip::LaserAuto) > 0;
  g.arm = stage(progress, Equip::Arm);
  g.armAuto = stage(progress, Equip::ArmAuto) > 0;
  g.magnet = false;
  g.jammers = progress.consumables[static_cast<int>(Consumable::Jammer)];
  g.tanks = progress.consumables[static_cast<int>(Consumable::Tank)];
  g.gun = stage(progress, Equip::Gun);
  g.missile = stage(progress, Equip::Missile);
  g.miner = stage(progress, Equip::Miner);
  g.view = {-1e9, -1e9, 1e9, 1e9};
  return g;
}

bool startCombat(Combat& combat, Gear& gear, const Site& site, Progress& progress, int level) {
  combat.difficulty = progress.difficulty;
  combat.init(site, memoryOf(progress.down, level), memoryOf(progress.crates, level),
              memoryOf(progress.mined, level), memoryOf(progress.loot, level));
  gear = gearFromProgress(progress);
  // Asked after init, which sets up the fight's crates; with no crates at all this is false and no
  // magnet is spent.
  const bool closedCrate = std::any_of(combat.crates.begin(), combat.crates.end(),
                                       [](const Crate& c) { return !c.opened; });
  // A reference into the progress, so the decrement below changes the stored count itself.
  int& magnets = count(progress, Consumable::Magnet);
  if (!closedCrate || gear.arm <= 0 || magnets <= 0 || level <= 0) return false;
  --magnets;
  gear.magnet = true;
  return true;
}

double startShield(const core::ShipSpec& spec, const Progress& progress) {
  return std::max(spec.maxShield - progress.shieldMissing, 1.0);
}

int emergencyShields(const Progress& progress, int level) {
  return level >= 1 ? progress.consumables[static_cast<int>(Consumable::Shield)] : 0;
}

core::ShipState respawnShip(const FlightSim& sim, const Progress& progress) {
  const Site& site = *sim.site;
  const core::ShipSpec& spec = sim.spec;
  core::ShipState ship = core::restingOnGround(spec, 0, site.padY, spec.fuelCapacity);
  ship.emergencyShields = emergencyShields(progress, sim.level);
  const bool beacon = progress.upgrades[static_cast<int>(Upgrade::Beacon)] > 0;
  // Exactly half is not enough: with a capacity of 200, a landing with 100 left still respawns on
  // the pad.
  if (beacon && sim.hasSafeLanding && sim.safeFuel > 0.5 * spec.fuelCapacity) {
    double ground = 0;
    if (site.terrain.groundBelow(sim.safePos, 4, &ground, nullptr)) {
      ship = core::restingOnGround(spec, sim.safePos.x, ground, sim.safeFuel);
    }
    // The beacon branch may have replaced the whole ship state, and the emergency shields set
    // above with it, so they are set again.
    ship.emergencyShields = emergencyShields(progress, sim.level);
  }
  return ship;
}

}  // namespace game
