// Equipment and consumables bought with credits: stages, prices and the flight's gear.
#pragma once

#include <array>

namespace game {

// Equipment bought in stages with credits; the value indexes the progress
// record's equipment stages.
enum class Equip : int {
  Laser = 0,
  LaserAuto,
  Arm,
  ArmAuto,
  Gun,
  Missile,
  Radar,
  Searchlight,
  Miner,
};

inline constexpr int kEquipCount = 9;

// Equipment stages in Equip order.
using EquipStages = std::array<int, kEquipCount>;

// One-flight consumables; the value indexes the progress record's counts (0..9).
enum class Consumable : int { Shield = 0, Tank, Jammer, Magnet };

inline constexpr int kConsumableCount = 4;
inline constexpr int kConsumableMaxCount = 9;

using ConsumableCounts = std::array<int, kConsumableCount>;

// The table lookups expect the enum's range; callers iterate the enums.
int equipMax(Equip e);
// Credit price of the next stage; 0 at or above the highest stage, a negative stage counts as 0.
int equipCost(Equip e, int stage);
// Save key and interface text key, such as "eq.laser".
const char* equipKey(Equip e);
const char* consumableKey(Consumable c);
int consumableCost(Consumable c);

// The two autopilots need their base item; everything else is always on sale.
bool equipAvailable(Equip e, const EquipStages& stages);

// Pay factor of the mining satellite's stage (clamped to 0..4).
double minerPayFactor(int stage);

}  // namespace game
