// Per-world enemy numbers and the combat's fixed parameters.
#pragma once

#include "core/world.h"

namespace game {

// Per-world enemy numbers; they grow linearly from the first world (e = 0) to the
// last (e = 9). Damages, hit points and reloads are those of normal difficulty;
// the combat scales them by the difficulty factors where it uses them.
struct CombatParams {
  double shotSpeed;   // m/s, cannon and drone shots
  double shellSpeed;  // m/s, launch speed of the tank's ballistic shell
  double aimTime;     // s, charge time of every enemy shot
  double cannonDamage;
  double tankDamage;
  double droneDamage;
  double ramDamage;         // drone ramming the ship
  double cannonRange;       // m
  double tankRange;         // m
  double droneRange;        // m
  double tankReload;        // s
  double droneReload;       // s
  double cannonHalfFov;     // degrees around the barrel's base direction
  double soldierShotSpeed;  // m/s
  double soldierDamage;
  double soldierRange;     // m
  double soldierReload;    // s
  double missileSpeed;     // m/s, launcher missile
  double missileTurnRate;  // rad/s
  double missileDamage;
  double launcherRange;   // m
  double launcherReload;  // s
  double flakShotSpeed;   // m/s
  double flakDamage;      // one shell; a salvo has three
  double flakRange;       // m
  double flakReload;      // s
};

// Filled for the world index of body (a world missing from the table counts as the first).
CombatParams combatParams(const core::WorldBody& body);

// XP for destroying an enemy, indexed by EnemyType; see killXp for any int.
inline constexpr int kKillXp[6] = {20, 45, 30, 15, 35, 40};
// kKillXp of an enemy type, 0 for a value outside the enum.
constexpr int killXp(int type) {
  return type >= 0 && type < 6 ? kKillXp[type] : 0;
}

// Stage tables of the ship's own equipment. Stages below 1 behave like stage 1
// (the gun's rate aside, which is 0 without a gun); stages above 3 like stage 3.
double laserDamage(int stage);            // per shot
double laserEnergyMax(int stage);         // energy capacity
double gunRate(int stage);                // bullets per second
double gunDamage(int stage);              // per bullet
double missileCooldown(int stage);        // s between launches
int missileSalvo(int stage);              // missiles per launch
double armReach(int stage, bool magnet);  // m below the mount
double armCatch(bool magnet);             // half-width in m within which a crate can be caught
double minerMineTime();                   // s of mining per crystal

// Credits for one ordinary crystal brought home by the mining satellite.
long crystalCredits(const core::WorldBody& body, int minerStage);

}  // namespace game
