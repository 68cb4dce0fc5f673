// The equipment table: keys, stages and prices, consumables, autopilots and the miner's pay.
#include "game/equipment.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

// Compares the equipment and consumable tables with literal keys, stage counts and prices, then
// checks two rules that read equipment stages: when an autopilot can be had and what the miner's
// stage pays. Rows are addressed by casting enum values to and from int, so the enum order is part
// of what is tested. Stages outside the table are tried at both ends.
TEST(Equipment, TableOfKeysStagesAndPrices) {
  struct Row {
    Equip e;
    const char* key;
    int max;
    std::vector<int> prices;
  };
  const Row rows[] = {
      {Equip::Laser, "eq.laser", 3, {120, 260, 450}},
      {Equip::LaserAuto, "eq.laser_auto", 1, {380}},
      {Equip::Arm, "eq.arm", 3, {0, 90, 200}},
      {Equip::ArmAuto, "eq.arm_auto", 1, {160}},
      {Equip::Gun, "eq.gun", 3, {150, 300, 520}},
      {Equip::Missile, "eq.missile", 3, {260, 460, 720}},
      {Equip::Radar, "eq.radar", 3, {100, 180, 300}},
      {Equip::Searchlight, "eq.searchlight", 3, {90, 200, 340}},
      {Equip::Miner, "eq.miner", 4, {220, 260, 420, 650}},
  };
  // An item added to the enum without a row here stops the test at this point, before the loop
  // could pass over it.
  ASSERT_EQ(sizeof rows / sizeof *rows, static_cast<std::size_t>(kEquipCount));
  for (const Row& r : rows) {
    EXPECT_STREQ(equipKey(r.e), r.key);
    EXPECT_EQ(equipMax(r.e), r.max) << r.key;
    // The price belongs to the step up from stage s: with the laser at stage 1, the next one costs
    // 260.
    for (int s = 0; s < r.max; ++s) EXPECT_EQ(equipCost(r.e, s), r.prices[s]) << r.key << " " << s;
    EXPECT_EQ(equipCost(r.e, r.max), 0) << r.key;
    EXPECT_EQ(equipCost(r.e, r.max + 5), 0) << r.key;
    EXPECT_EQ(equipCost(r.e, -1), r.prices[0]) << r.key;  // a negative stage counts as 0
  }
  // This 0 is the price of the first arm stage, while the 0 for a miner at stage 4 means there is
  // nothing more to buy. The price alone can't tell the two apart.
  EXPECT_EQ(equipCost(Equip::Arm, 0), 0);
  EXPECT_EQ(equipCost(Equip::Miner, 3), 650);
  EXPECT_EQ(equipCost(Equip::Miner, 4), 0);
  EXPECT_EQ(equipCost(Equip::Laser, -1), 120);
}

TEST(Equipment, Consumables) {
  const char* keys[] = {"co.shield", "co.tank", "co.jammer", "co.magnet"};
  const int costs[] = {60, 35, 50, 25};
  for (int i = 0; i < kConsumableCount; ++i) {
    EXPECT_STREQ(consumableKey(static_cast<Consumable>(i)), keys[i]);
    EXPECT_EQ(consumableCost(static_cast<Consumable>(i)), costs[i]);
  }
}

TEST(Equipment, AutopilotsNeedTheirBaseItem) {
  EquipStages none{};
  EXPECT_FALSE(equipAvailable(Equip::LaserAuto, none));
  EXPECT_FALSE(equipAvailable(Equip::ArmAuto, none));
  for (int i = 0; i < kEquipCount; ++i) {
    const auto e = static_cast<Equip>(i);
    // With nothing owned, everything but the two autopilots is on offer.
    if (e != Equip::LaserAuto && e != Equip::ArmAuto) {
      EXPECT_TRUE(equipAvailable(e, none)) << i;
    }
  }
  EquipStages some{};
  some[static_cast<int>(Equip::Laser)] = 1;
  EXPECT_TRUE(equipAvailable(Equip::LaserAuto, some));
  EXPECT_FALSE(equipAvailable(Equip::ArmAuto, some));
  // One stage of the base item is enough, and each autopilot looks at its own: the laser above did
  // not open the arm's.
  some[static_cast<int>(Equip::Arm)] = 1;
  EXPECT_TRUE(equipAvailable(Equip::ArmAuto, some));
  some[static_cast<int>(Equip::Laser)] = -2;  // a damaged stage is no laser
  EXPECT_FALSE(equipAvailable(Equip::LaserAuto, some));
}

TEST(Equipment, MinerPayFactorClampsItsStage) {
  // The stage shares a double array with its factor and is cast back below, which is exact for
  // such small whole numbers.
  const double table[][2] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1.6}, {3, 2.4}, {4, 3.5}, {9, 3.5}};
  for (const auto& r : table) EXPECT_DOUBLE_EQ(minerPayFactor(static_cast<int>(r[0])), r[1]);
}

}  // namespace
}  // namespace game
