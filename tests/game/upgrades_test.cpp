// Ship upgrades and XP: each upgrade's part, keys and prices, the headlight, rewards and ranks.
#include "game/upgrades.h"

#include <gtest/gtest.h>

#include "core/flight.h"
#include "game/ship.h"

namespace game {
namespace {

// The other upgrades stay at level zero, so a test sees one upgrade's effect alone. The level is
// stored unclamped, which lets tests pass -1 or 7 to check the clamping in the code under test.
UpgradeLevels with(Upgrade u, int level) {
  UpgradeLevels l{};
  l[static_cast<int>(u)] = level;
  return l;
}

TEST(Upgrades, NoLevelsLeaveTheBaseShip) {
  EXPECT_EQ(applyUpgrades(baseShip(), UpgradeLevels{}), baseShip());
}

TEST(Upgrades, CabinSeatsClampTheLevel) {
  // Each row is level, then seats. Level -1 counts as 0 and 7 as the top level, 4; that last level
  // adds two seats where the earlier ones add one.
  const int seats[][2] = {{-1, 1}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 6}, {7, 6}};
  for (const auto& r : seats)
    EXPECT_EQ(applyUpgrades(baseShip(), with(Upgrade::Cabin, r[0])).seats, r[1]) << r[0];
}

TEST(Upgrades, EachUpgradeChangesItsPart) {
  const core::ShipSpec& b = baseShip();
  // Every case starts again from the base ship, so upgrades never add up here. Engine 5 lifts
  // thruster 0 from 3800 to 5700, half as much again, and leaves thruster 1 at its base 1200.
  core::ShipSpec s = applyUpgrades(b, with(Upgrade::Engine, 5));
  EXPECT_DOUBLE_EQ(s.thrusters[0].thrust, 5700);
  EXPECT_DOUBLE_EQ(s.thrusters[1].thrust, 1200);

  // The reverse split: thruster 0 keeps its 3800, while thruster 1 goes from 1200 to 1920, a
  // factor of 1.6.
  s = applyUpgrades(b, with(Upgrade::Jets, 4));
  EXPECT_DOUBLE_EQ(s.thrusters[0].thrust, 3800);
  EXPECT_DOUBLE_EQ(s.thrusters[1].thrust, 1920);
  EXPECT_DOUBLE_EQ(s.thrusters[2].thrust, 1920);
  EXPECT_DOUBLE_EQ(s.thrusters[3].thrust, 1600);

  EXPECT_DOUBLE_EQ(applyUpgrades(b, with(Upgrade::Tank, 4)).fuelCapacity, 500);
  EXPECT_DOUBLE_EQ(applyUpgrades(b, with(Upgrade::Shield, 4)).maxShield, 220);

  s = applyUpgrades(b, with(Upgrade::Gear, 3));
  EXPECT_DOUBLE_EQ(s.limits.maxDown, 5.0);
  EXPECT_DOUBLE_EQ(s.limits.maxSide, 3.2);

  // Light and beacon leave the ship as it is.
  EXPECT_EQ(applyUpgrades(b, with(Upgrade::Light, 3)), b);
  EXPECT_EQ(applyUpgrades(b, with(Upgrade::Beacon, 1)), b);
}

TEST(Upgrades, TableOfKeysAndPrices) {
  struct Row {
    Upgrade u;
    const char* key;
    // Entry l is the price of going from level l to l + 1, so the number of prices is also the
    // highest level.
    std::vector<int> prices;
  };
  const Row rows[] = {
      {Upgrade::Cabin, "up.cabin", {300, 700, 1200, 2000}},
      {Upgrade::Engine, "up.engine", {250, 500, 900, 1400, 2000}},
      {Upgrade::Jets, "up.jets", {200, 450, 800, 1300}},
      {Upgrade::Tank, "up.tank", {200, 450, 800, 1300}},
      {Upgrade::Shield, "up.shield", {250, 550, 950, 1500}},
      {Upgrade::Gear, "up.gear", {300, 700, 1300}},
      {Upgrade::Light, "up.light", {150, 400, 800}},
      {Upgrade::Beacon, "up.beacon", {1000}},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(upgradeKey(r.u), r.key);
    EXPECT_EQ(maxLevel(r.u), static_cast<int>(r.prices.size())) << r.key;
    for (std::size_t l = 0; l < r.prices.size(); ++l)
      EXPECT_EQ(nextCost(r.u, static_cast<int>(l)), r.prices[l]) << r.key << " " << l;
    // A cost of 0 means there is nothing left to buy.
    EXPECT_EQ(nextCost(r.u, maxLevel(r.u)), 0) << r.key;
  }
  EXPECT_EQ(nextCost(Upgrade::Engine, 4), 2000);
  EXPECT_EQ(nextCost(Upgrade::Engine, 5), 0);
  // A negative level is priced as level 0.
  EXPECT_EQ(nextCost(Upgrade::Cabin, -3), 300);
}

TEST(Upgrades, HeadlightRange) {
  EXPECT_DOUBLE_EQ(headlightRange(UpgradeLevels{}), 22.0);
  EXPECT_DOUBLE_EQ(headlightRange(with(Upgrade::Light, 3)), 22.0 * 1.9);
}

TEST(XpRules, RescueXpByDecade) {
  // The reward grows by 10 per ten levels, counted from level 1: level 10 still gives 100, 11
  // gives 110, and 91 gives 100 + 9 * 10 = 190.
  const int table[][2] = {{1, 100}, {10, 100}, {11, 110}, {20, 110}, {91, 190}, {100, 190}};
  for (const auto& r : table) EXPECT_EQ(xpPerRescue(r[0]), r[1]) << r[0];
}

TEST(XpRules, LevelBonusBoundaries) {
  struct Case {
    int level, lost;
    double fuel, time;
    int bonus;
  };
  // Losing nobody gives 150; fuel and time both under their limits give 100 more. A value equal to
  // its limit misses it. The time limit is 120 plus 30 per full ten levels passed, so level 95 has
  // 120 + 9 * 30 = 390. A lost count of -1 does not pass as nobody lost.
  const Case cases[] = {
      {1, 0, 149.9, 119.9, 250}, {1, 0, 150, 120, 150},   {1, 1, 149.9, 119.9, 100},
      {95, 1, 150, 390, 0},      {95, 0, 10, 389.9, 250}, {11, 2, 0, 149.9, 100},
      {11, 0, 200, 150, 150},    {1, -1, 200, 500, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(levelBonus(c.level, c.lost, c.fuel, c.time), c.bonus)
        << c.level << " " << c.lost << " " << c.fuel << " " << c.time;
}

TEST(XpRules, RepairCostAndRank) {
  // Part of a point costs a whole credit, and zero or negative damage costs nothing.
  EXPECT_EQ(repairCost(0.2), 1);
  EXPECT_EQ(repairCost(0), 0);
  EXPECT_EQ(repairCost(-5), 0);
  EXPECT_EQ(repairCost(37), 37);
  // Rank r starts at 250 * (r - 1) squared XP: 250, 1000, 2250. Negative XP stays at rank 1.
  const std::int64_t ranks[][2] = {{-10, 1}, {0, 1},    {249, 1},  {250, 2},
                                   {999, 2}, {1000, 3}, {2249, 3}, {2250, 4}};
  for (const auto& r : ranks) EXPECT_EQ(shipRank(r[0]), r[1]) << r[0];
}

}  // namespace
}  // namespace game
