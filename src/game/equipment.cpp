// The equipment and consumable tables and the gear a flight takes from the progress.
#include "game/equipment.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

// One row per piece of equipment. max decides how many entries of price count; equipCost does not
// read the zeros behind them.
struct EquipDef {
  const char* key;
  int max;
  std::array<int, 5> price;  // price of stage S + 1 at index S
};

// Rows stand in Equip order, because def indexes this table with the enum value. A new Equip needs
// its row at the same position.
constexpr std::array<EquipDef, kEquipCount> kEquip = {{
    {"eq.laser", 3, {120, 260, 450, 0, 0}},
    {"eq.laser_auto", 1, {380, 0, 0, 0, 0}},
    {"eq.arm", 3, {0, 90, 200, 0, 0}},  // the first stage is given, not sold
    {"eq.arm_auto", 1, {160, 0, 0, 0, 0}},
    {"eq.gun", 3, {150, 300, 520, 0, 0}},
    {"eq.missile", 3, {260, 460, 720, 0, 0}},
    {"eq.radar", 3, {100, 180, 300, 0, 0}},
    {"eq.searchlight", 3, {90, 200, 340, 0, 0}},
    {"eq.miner", 4, {220, 260, 420, 650, 0}},
}};

// Keys and costs share the Consumable order, so both tables must be changed together.
constexpr std::array<const char*, kConsumableCount> kConsumableKeys = {"co.shield", "co.tank",
                                                                       "co.jammer", "co.magnet"};
constexpr std::array<int, kConsumableCount> kConsumableCost = {60, 35, 50, 25};

const EquipDef& def(Equip e) {
  return kEquip[static_cast<int>(e)];
}

}  // namespace

int equipMax(Equip e) {
  return def(e).max;
}

// With the laser at stage 1 this returns 260, at stage 3 it returns 0. The arm at stage 0 also
// costs 0, so a zero price alone does not mean the highest stage is reached.
int equipCost(Equip e, int stage) {
  const EquipDef& d = def(e);
  if (stage >= d.max) return 0;
  return d.price[std::max(stage, 0)];
}

const char* equipKey(Equip e) {
  return def(e).key;
}

const char* consumableKey(Consumable c) {
  return kConsumableKeys[static_cast<int>(c)];
}

int consumableCost(Consumable c) {
  return kConsumableCost[static_cast<int>(c)];
}

bool equipAvailable(Equip e, const EquipStages& stages) {
  switch (e) {
    case Equip::LaserAuto:
      return stages[static_cast<int>(Equip::Laser)] > 0;
    case Equip::ArmAuto:
      return stages[static_cast<int>(Equip::Arm)] > 0;
    default:
      return true;
  }
}

// An unbought miner has factor 0 and multiplies any pay to nothing; a stage of 7 is read as 4 and
// gives 3.5.
double minerPayFactor(int stage) {
  static constexpr std::array<double, 5> kMul = {0.0, 1.0, 1.6, 2.4, 3.5};
  return kMul[std::clamp(stage, 0, 4)];
}

}  // namespace game
