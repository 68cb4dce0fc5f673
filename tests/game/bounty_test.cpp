// Level payouts: the level hash, spare ships, gold ore and pay, thanks payments and their ranges.
#include "game/bounty.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace game {
namespace {

TEST(Bounty, HashOfZeroIsZeroAndStaysInRange) {
  EXPECT_EQ(bountyHash(0, 0, 0), 0.0);
  for (std::uint32_t a = 0; a < 200; ++a) {
    const double r = bountyHash(a * 7919u, a, 0x601D);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}

TEST(Bounty, SpareShipLevelsPerDecade) {
  const int expected[] = {9, 17, 25, 38, 46, 54, 69, 78, 84, 97};
  for (int d = 0; d < 10; ++d) EXPECT_EQ(shipLootLevel(d), expected[d]) << "decade " << d;
}

TEST(Bounty, GoldOreOfLevelOne) {
  std::vector<int> gold;
  for (int i = 0; i < 40; ++i)
    if (isGoldOre(1, i)) gold.push_back(i);
  EXPECT_EQ(gold, (std::vector<int>{0, 7, 12, 15, 17, 29, 31, 32, 35}));
}

TEST(Bounty, GoldPay) {
  EXPECT_EQ(goldCredits(30, 0, 1), 26);
  EXPECT_EQ(goldCredits(30, 1, 2), 75);
  EXPECT_EQ(goldCredits(30, 2, 4), 88);
  EXPECT_EQ(goldCredits(30, 0, 0), 0);   // no miner, no pay
  EXPECT_EQ(goldCredits(30, 2, 9), 88);  // the stage is clamped
}

TEST(Bounty, ThanksPaymentsStayInTheirRange) {
  for (int level = -3; level <= 100; ++level) {
    const int t = std::max(level, 0) / 8;
    for (int n = 0; n < 20; ++n) {
      const int c = thanksCredits(level, n);
      EXPECT_GE(c, t + 2) << level << " " << n;
      EXPECT_LE(c, 2 * t + 6) << level << " " << n;
    }
  }
  // Deterministic: the same level and index pay the same.
  EXPECT_EQ(thanksCredits(57, 3), thanksCredits(57, 3));
}

TEST(Bounty, ThanksPaymentsFollowTheHash) {
  for (int level : {1, 8, 50, 100}) {
    for (int n = 0; n < 5; ++n) {
      const int t = level / 8;
      const int roll = static_cast<int>(bountyHash(level, n, 0x7A4B1) * (t + 5));
      EXPECT_EQ(thanksCredits(level, n), t + std::min(t + 4, roll) + 2);
    }
  }
}

TEST(Bounty, CoinsAndShipGold) {
  const int coins[][2] = {{0, 2}, {5, 2}, {12, 3}, {29, 5}, {30, 6}, {100, 6}};
  for (const auto& c : coins) EXPECT_EQ(thanksCoins(c[0]), c[1]) << c[0];
  EXPECT_EQ(shipLootGold(-5), 80);
  EXPECT_EQ(shipLootGold(0), 80);
  EXPECT_EQ(shipLootGold(100), 280);
}

// A damaged level text may carry any level number: what is made of it saturates.
TEST(Bounty, FiguresOfAnyLevelNumberSaturate) {
  EXPECT_EQ(shipLootGold(1073741783), 2147483646);
  EXPECT_EQ(shipLootGold(1073741784), INT_MAX);
  EXPECT_EQ(shipLootGold(INT_MAX), INT_MAX);
  EXPECT_EQ(shipLootLevel(INT_MAX), INT_MAX);
  EXPECT_EQ(shipLootLevel(INT_MIN), INT_MIN);
  // The decade of level INT_MAX: 10 d + 4 still fits, the roll on top may not.
  const int d = (INT_MAX - 1) / 10;
  EXPECT_GE(shipLootLevel(d), 10 * d + 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(goldCredits(INT_MAX, i, 4), INT_MAX) << i;
  EXPECT_GT(goldCredits(INT_MAX, 0, 1), 0);
  EXPECT_GE(thanksCredits(INT_MAX, 0), INT_MAX / 8 + 2);
}

}  // namespace
}  // namespace game
