// The eight ship upgrades bought with XP: levels, prices and their effect on the ship.
#pragma once

#include <array>
#include <cstdint>

namespace core {
struct ShipSpec;
}

namespace game {

// The eight ship upgrades bought with XP; the value indexes the progress
// record's upgrade levels.
enum class Upgrade : int { Cabin = 0, Engine, Jets, Tank, Shield, Gear, Light, Beacon };

inline constexpr int kUpgradeCount = 8;

// Upgrade levels in Upgrade order.
using UpgradeLevels = std::array<int, kUpgradeCount>;

// A copy of spec with the upgrades applied; only the cabin level is clamped.
core::ShipSpec applyUpgrades(const core::ShipSpec& spec, const UpgradeLevels& levels);

// The table lookups expect u in 0..7; callers iterate the enum.
int maxLevel(Upgrade u);
// XP price of the next level; 0 at or above the maximum, a negative level counts as 0.
int nextCost(Upgrade u, int level);
// Save key and interface text key, such as "up.cabin".
const char* upgradeKey(Upgrade u);

// Headlight range in metres for the Light level.
double headlightRange(const UpgradeLevels& levels);

// XP rules of a flight, before the difficulty's xpFactor.
int xpPerRescue(int level);
int levelBonus(int level, int shipsLost, double fuelUsed, double time);
int repairCost(double missingShield);
int shipRank(std::int64_t xpTotal);

}  // namespace game
