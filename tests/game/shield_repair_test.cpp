// The shield repair for XP: what is offered and charged, and what damage stays, from the
// stored damage, the balance and the ship the upgrades and difficulty make.
#include "game/shield_repair.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/upgrades.h"

namespace {

using game::Progress;
using game::Upgrade;

TEST(ShieldRepair, OfferPriceChargeAndDamageLeft) {
  const struct {
    double stored;
    std::int64_t xp;
    bool offered;
    int price;
    int cost;
    double missingAfter;
    int difficulty = 0;
    int shieldUpgrades = 0;
  } cases[] = {
      {0, 50, false, 0, 0, 0},
      // Half a point or less reads as intact: nothing offered, nothing spent.
      {0.3, 1, false, 0, 0, 0.3},
      {0.5, 10, false, 0, 0, 0.5},
      {0.51, 10, true, 1, 1, 0},
      // No XP: the price shows, the button cannot act.
      {30, 0, true, 30, 0, 30},
      {30, -4, true, 30, 0, 30},
      // Too few XP mend as many points as there are XP.
      {30, 12, true, 30, 12, 18},
      {30.4, 30, true, 31, 30, 0.4},
      {7.5, 7, true, 8, 7, 0.5},
      // A started point costs a whole XP.
      {30.4, 100, true, 31, 31, 0},
      // Stored damage beyond the 100-point ship is repaired as the whole shield.
      {150, 120, true, 100, 100, 0},
      {150, 40, true, 100, 40, 60},
      // Hardcore halves the shield; one upgrade makes it 65 points.
      {12000, 200, true, 65, 65, 0, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " missing, " << c.xp << " XP");
    Progress p;
    p.shieldMissing = c.stored;
    p.xp = c.xp;
    p.xpTotal = 777;
    p.difficulty = c.difficulty;
    p.upgrades[static_cast<int>(Upgrade::Shield)] = c.shieldUpgrades;

    const game::ShieldRepair r = game::shieldRepair(game::shownShieldMissing(p), p.xp);
    EXPECT_EQ(r.offered, c.offered);
    EXPECT_EQ(r.price, c.price);
    EXPECT_EQ(r.cost, c.cost);

    EXPECT_EQ(game::repairShield(p), c.cost > 0);
    EXPECT_EQ(p.xp, c.xp - c.cost);
    EXPECT_EQ(p.xpTotal, 777) << "spending never lowers the total";
    // Where nothing is repaired the stored damage is left as it was, beyond the maximum too.
    EXPECT_NEAR(p.shieldMissing, c.cost > 0 ? c.missingAfter : c.stored, 1e-9);
    EXPECT_NEAR(r.missingAfter, c.missingAfter, 1e-9);
  }
}

TEST(ShieldRepair, ShownDamageIsLimitedToTheShipAsTheHangarShowsIt) {
  Progress p;
  p.shieldMissing = 500;
  double maxShield = 0;
  EXPECT_DOUBLE_EQ(game::shownShieldMissing(p, &maxShield), 100);
  EXPECT_DOUBLE_EQ(maxShield, 100);
  p.difficulty = 3;
  EXPECT_DOUBLE_EQ(game::shownShieldMissing(p, &maxShield), 50);
  EXPECT_DOUBLE_EQ(maxShield, 50);
  p.shieldMissing = 12.5;
  EXPECT_DOUBLE_EQ(game::shownShieldMissing(p), 12.5);
}

}  // namespace
