// The per-world combat table, grown from the first world to the last.
#include "game/combat_tables.h"

#include <algorithm>
#include <cmath>

#include "game/equipment.h"

namespace game {

namespace {

// Row of the world in the world table, by name; 0 for a world the table lacks.
int worldIndex(const core::WorldBody& body) {
  // A null name becomes -1 before any lookup, so it ends on row 0 just like an unknown name.
  const int i = body.name == nullptr ? -1 : core::worldIndex(body.name);
  return i < 0 ? 0 : i;
}

}  // namespace

CombatParams combatParams(const core::WorldBody& body) {
  const double e = worldIndex(body);
  CombatParams p{};
  p.shotSpeed = 9 + 0.45 * e;
  p.shellSpeed = 12 + 0.4 * e;
  // Falls with each world but stops at 0.7 s: row 9 gives 0.95 - 0.225 = 0.725, still above the
  // floor.
  p.aimTime = std::max(0.95 - 0.025 * e, 0.7);
  p.cannonDamage = 10 + 0.8 * e;
  p.tankDamage = 13 + 0.9 * e;
  p.droneDamage = 8 + 0.6 * e;
  p.ramDamage = 25;
  p.cannonRange = 38;
  p.tankRange = 32;
  p.droneRange = 26;
  p.tankReload = 3.6;
  p.droneReload = 3;
  p.cannonHalfFov = 75;
  p.soldierShotSpeed = 9;
  p.soldierDamage = 11 + 0.7 * e;
  p.soldierRange = 30;
  p.soldierReload = 4.5;
  p.missileSpeed = 7;
  p.missileTurnRate = 1;
  p.missileDamage = 14 + 0.8 * e;
  p.launcherRange = 45;
  p.launcherReload = 6;
  p.flakShotSpeed = 15;
  p.flakDamage = 5 + 0.4 * e;
  p.flakRange = 40;
  p.flakReload = 3.6;
  return p;
}

double laserDamage(int stage) {
  return stage < 2 ? 1.0 : stage == 2 ? 1.5 : 2.0;
}

double laserEnergyMax(int stage) {
  return stage > 2 ? 150.0 : 100.0;
}

double gunRate(int stage) {
  // stepWeapons divides by this rate to get the shot interval; it does so only when gear.gun is
  // above 0, which keeps the zero out of the division.
  if (stage <= 0) return 0.0;
  return stage < 2 ? 7.0 : stage == 2 ? 9.0 : 12.0;
}

double gunDamage(int stage) {
  return stage < 2 ? 0.25 : stage == 2 ? 0.3 : 0.4;
}

double missileCooldown(int stage) {
  return stage < 2 ? 4.5 : stage == 2 ? 3.5 : 2.6;
}

int missileSalvo(int stage) {
  return stage > 2 ? 2 : 1;
}

double armReach(int stage, bool magnet) {
  // The magnet adds 1.5 m at every stage, for example 4.2 becomes 5.7 at stage 2.
  if (magnet) return stage < 2 ? 4.5 : stage == 2 ? 5.7 : 6.9;
  return stage < 2 ? 3.0 : stage == 2 ? 4.2 : 5.4;
}

double armCatch(bool magnet) {
  return magnet ? 2.0 : 0.9;
}

double minerMineTime() {
  return 1.5;
}

long crystalCredits(const core::WorldBody& body, int minerStage) {
  // Rounded once, after the factor is applied: row 1 with a factor of 1.5 gives 5 * 1.5 = 7.5,
  // which lround takes to 8.
  return std::lround((worldIndex(body) + 4) * minerPayFactor(minerStage));
}

}  // namespace game
