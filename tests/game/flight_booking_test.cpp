// What a flight books: gifts, delivery XP, the completed level, and the XP counter.
#include "game/flight_booking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/difficulty.h"
#include "game/equipment.h"
#include "game/progress.h"
#include "game/upgrades.h"

namespace {

// Calls the booking functions on a Progress set up by hand and compares the balances, records and
// unlocks they leave behind. A delivery pays its XP at once, while the completion adds the bonus
// and writes the level's record, so the two amounts meet only in that record. Levels of 0 and
// below book nothing. The last test covers the XP counter on the screen, which follows the booked
// value over several frames.
constexpr int kArm = static_cast<int>(game::Equip::Arm);
constexpr int kLaser = static_cast<int>(game::Equip::Laser);

TEST(Gifts, ArmFromLevelThreeLaserFromThirteen) {
  struct Case {
    int level, arm, laser;
    bool giveArm, giveLaser;
    int armAfter, laserAfter;
  } cases[] = {
      {-1, 0, 0, false, false, 0, 0}, {0, 0, 0, false, false, 0, 0},  {2, 0, 0, false, false, 0, 0},
      {3, 0, 0, true, false, 1, 0},   {12, 0, 0, true, false, 1, 0},  {13, 0, 0, true, true, 1, 1},
      {13, 2, 0, false, true, 2, 1},  {40, 3, 2, false, false, 3, 2},
  };
  // A gift fills an empty slot and leaves a better item alone: at level 13 an arm at stage 2 stays
  // at 2, while the missing laser becomes 1.
  for (const Case& c : cases) {
    game::Progress p;
    p.equipment[kArm] = c.arm;
    p.equipment[kLaser] = c.laser;
    const game::Gifts g = game::giveGifts(p, c.level);
    EXPECT_EQ(g.arm, c.giveArm) << "level " << c.level;
    EXPECT_EQ(g.laser, c.giveLaser) << "level " << c.level;
    EXPECT_EQ(p.equipment[kArm], c.armAfter) << "level " << c.level;
    EXPECT_EQ(p.equipment[kLaser], c.laserAfter) << "level " << c.level;
  }
}

TEST(Deliveries, BookTheXpOfEveryAstronautAtOnce) {
  game::Progress p;
  p.difficulty = 2;
  p.xp = 10;
  p.xpTotal = 500;
  // Rounding is done for one astronaut and the result is then multiplied. Rounding the sum of
  // three could differ by an XP or so.
  const int xpr = game::xpPerAstronaut(5, 2);
  EXPECT_EQ(xpr, std::lround(game::xpPerRescue(5) * game::difficultyParams(2).xpFactor));
  EXPECT_EQ(game::bookDeliveries(p, 5, 3), 3 * xpr);
  EXPECT_EQ(p.xp, 10 + 3 * xpr);
  EXPECT_EQ(p.xpTotal, 500 + 3 * xpr);

  // A copy of the whole progress, so that the two empty bookings are checked against all its
  // compared fields and not just the XP.
  const game::Progress before = p;
  EXPECT_EQ(game::bookDeliveries(p, 0, 3), 0);  // the test field books nothing
  EXPECT_EQ(game::bookDeliveries(p, 5, 0), 0);
  EXPECT_EQ(p, before);
}

// A crafted or very old save can bring a counter next to its largest value: booking stops there
// instead of wrapping to a negative balance, which would load as 0 next time.
TEST(Booking, CountersStopAtTheirLargestValue) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();
  const struct {
    // The cases sit on both sides of the limit: kTop - 500 plus 500 lands exactly on it, kTop -
    // 499 plus 500 would pass it by one. The lower end is held in the same way, and a negative
    // amount still takes from a full counter.
    std::int64_t counter, amount, sum;
  } cases[] = {
      {5, 7, 12},         {kTop - 500, 500, kTop},    {kTop - 499, 500, kTop}, {kTop, 1, kTop},
      {kTop, kTop, kTop}, {kBottom + 1, -2, kBottom}, {kTop, -1, kTop - 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game::saturatingAdd(c.counter, c.amount), c.sum) << c.counter << " + " << c.amount;
  }

  game::Progress p;
  // This is 7 below the largest value, and the credits start 3 below it, so each booking that
  // follows would wrap without the stop.
  p.xp = p.xpTotal = 9223372036854775800;
  p.credits = p.creditsTotal = kTop - 3;
  EXPECT_GT(game::bookDeliveries(p, 5, 3), 0);
  game::bookXp(p, 500);
  game::bookCredits(p, 500);
  EXPECT_EQ(p.xp, kTop);
  EXPECT_EQ(p.xpTotal, kTop);
  EXPECT_EQ(p.credits, kTop);
  EXPECT_EQ(p.creditsTotal, kTop);
  game::FlightRun run;
  run.level = 3;
  run.time = 60;
  // The record's XP is an int and adds the bonus to this amount, so that sum needs a stop of its
  // own besides the one for the 64-bit counters.
  run.rescueXp = std::numeric_limits<int>::max();
  const game::Completion c = game::bookCompletion(p, run, 1700000000, 100);
  EXPECT_GT(c.bonusXp, 0);
  EXPECT_EQ(p.xp, kTop);
  EXPECT_EQ(p.records.at(3).xp, std::numeric_limits<int>::max());
}

class Completion : public ::testing::Test {
 protected:
  // A run with a whole shield and fixed figures; a test passes the level and time and changes
  // single fields where its rule needs it.
  game::FlightRun run(int level, double time) {
    game::FlightRun r;
    r.level = level;
    r.time = time;
    r.fuelUsed = 80;
    r.shipsLost = 1;
    r.rescued = 2;
    r.rescueXp = 220;
    r.trail = {{0, 0}, {10, 5}, {20, 0}};
    r.shield = 100;
    r.maxShield = 100;
    return r;
  }
  // Every level of the track done except the ones given.
  void allDoneBut(std::initializer_list<int> open) {
    // The loop creates a record for each level; erasing then leaves the open ones without any
    // record, as on a track where they were not yet flown.
    for (int n = 1; n <= 100; ++n) p.records[n].done = true;
    for (int n : open) p.records.erase(n);
    p.unlocked = 100;
  }
  game::Progress p;
};

TEST_F(Completion, FirstCompletionFillsTheRecord) {
  p.difficulty = 1;
  const game::FlightRun r = run(4, 95.5);
  const game::Completion c = game::bookCompletion(p, r, 1700000000, 100);
  ASSERT_TRUE(c.booked);
  // The bonus is worked out here by the same rule: the level bonus for 80 fuel and 95.5 s times
  // the XP factor of difficulty 1, which is 1.25, rounded once at the end.
  const int bonus = static_cast<int>(
      std::lround(game::levelBonus(4, 1, 80, 95.5) * game::difficultyParams(1).xpFactor));
  EXPECT_GT(bonus, 0);
  EXPECT_EQ(c.bonusXp, bonus);
  EXPECT_EQ(p.xp, bonus);
  EXPECT_EQ(p.xpTotal, bonus);
  const game::LevelRecord& rec = p.records.at(4);
  EXPECT_TRUE(rec.done);
  EXPECT_EQ(rec.time, 95.5);
  EXPECT_EQ(rec.fuel, 80);
  EXPECT_EQ(rec.lost, 1);
  EXPECT_EQ(rec.rescued, 2);
  // The record holds bonus and rescue XP together, but p.xp rose by the bonus alone: the 220 was
  // for deliveries and would be paid twice if the completion added it again.
  EXPECT_EQ(rec.xp, bonus + 220);
  EXPECT_EQ(rec.at, 1700000000);
  EXPECT_EQ(rec.path, r.trail);
  EXPECT_EQ(p.unlocked, 5);
  EXPECT_EQ(p.current, 5);
  EXPECT_EQ(c.endingDifficulty, -1);
}

TEST_F(Completion, ReplayKeepsTheBestRunAndStampsIt) {
  game::bookCompletion(p, run(4, 95.5), 1000, 100);
  // A copy, because the bookings below write to the record inside the map.
  const game::LevelRecord first = p.records.at(4);
  // Only a shorter time refills the record. An equal 95.5 keeps the old run, and 90 replaces it.
  struct Case {
    double time;
    bool refills;
  } cases[] = {{120, false}, {95.5, false}, {90, true}};
  std::int64_t now = 2000;
  for (const Case& c : cases) {
    game::FlightRun r = run(4, c.time);
    // The trail and the number rescued differ from the first run, so a record that mixed old and
    // new fields would show.
    r.trail = {{1, 1}};
    r.rescued = 3;
    const std::int64_t xpBefore = p.xp;
    const game::Completion done = game::bookCompletion(p, r, ++now, 100);
    EXPECT_EQ(p.xp, xpBefore + done.bonusXp) << c.time;  // the bonus is booked every time
    const game::LevelRecord& rec = p.records.at(4);
    EXPECT_EQ(rec.at, now) << c.time;
    if (c.refills) {
      EXPECT_EQ(rec.time, 90);
      EXPECT_EQ(rec.rescued, 3);
      EXPECT_EQ(rec.path, r.trail);
    } else {
      game::LevelRecord expect = first;
      expect.at = now;
      EXPECT_EQ(rec, expect) << c.time;
    }
  }
}

TEST_F(Completion, NextLevelAndUnlock) {
  struct Case {
    int unlocked, current, level;
    int unlockedAfter, currentAfter;
  } cases[] = {
      {10, 10, 3, 10, 4},  // a replay moves current back, never unlocked
      {4, 4, 4, 5, 5},
      {99, 99, 99, 100, 100},
      {100, 100, 100, 100, 100},  // the last level keeps 100
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so the records and balances of the case before must go first.
    p = {};
    p.unlocked = c.unlocked;
    p.current = c.current;
    game::bookCompletion(p, run(c.level, 60), 1, 100);
    EXPECT_EQ(p.unlocked, c.unlockedAfter) << "level " << c.level;
    EXPECT_EQ(p.current, c.currentAfter) << "level " << c.level;
  }
}

TEST_F(Completion, ShieldDamageIsCarriedAsMissing) {
  game::FlightRun r = run(2, 60);
  // What is stored is the gap to a full shield, 130 - 70 = 60, not the points left. The second
  // completion with a whole shield sets it back to 0.
  r.maxShield = 130;
  r.shield = 70;
  game::bookCompletion(p, r, 1, 100);
  EXPECT_EQ(p.shieldMissing, 60);
  r.shield = 130;
  game::bookCompletion(p, r, 1, 100);
  EXPECT_EQ(p.shieldMissing, 0);
}

TEST_F(Completion, LastOpenLevelOpensTheNextDifficultyOnce) {
  p.difficulty = 1;
  p.maxDifficulty = 1;
  // Level 57 is the last one open, so the ending depends on no level being left rather than on
  // reaching level 100.
  allDoneBut({57});
  game::Completion c = game::bookCompletion(p, run(57, 60), 1, 100);
  EXPECT_EQ(c.endingDifficulty, 1);
  EXPECT_EQ(c.maxDifficulty, 2);
  EXPECT_EQ(p.maxDifficulty, 2);
  EXPECT_EQ(p.current, 58);
  // All done already: no second ending.
  c = game::bookCompletion(p, run(57, 50), 2, 100);
  EXPECT_EQ(c.endingDifficulty, -1);
  EXPECT_EQ(p.maxDifficulty, 2);
}

TEST_F(Completion, HardestDifficultyStaysTheHighest) {
  p.difficulty = 3;
  p.maxDifficulty = 3;
  // The ending is still reported for difficulty 3, but there is no harder one to open, so the
  // maximum must not go to 4.
  allDoneBut({100});
  const game::Completion c = game::bookCompletion(p, run(100, 60), 1, 100);
  EXPECT_EQ(c.endingDifficulty, 3);
  EXPECT_EQ(p.maxDifficulty, 3);
}

TEST_F(Completion, OtherLevelsStillOpenGiveNoEnding) {
  // Completing 57 leaves 20 open, which is enough to hold the ending back.
  allDoneBut({20, 57});
  EXPECT_EQ(game::bookCompletion(p, run(57, 60), 1, 100).endingDifficulty, -1);
  EXPECT_EQ(p.maxDifficulty, 0);
}

TEST_F(Completion, TestFieldBooksNothing) {
  p.xp = 5;
  const game::Progress before = p;
  for (int level : {0, -3}) {
    EXPECT_FALSE(game::bookCompletion(p, run(level, 10), 1, 100).booked);
    EXPECT_EQ(p, before);
  }
}

TEST(XpCounter, RollsUpJumpsDownAndOvershootsOnce) {
  EXPECT_EQ(game::rollXpCounter(-1, 500, 0.016), 500);  // the first frame shows it at once
  EXPECT_EQ(game::rollXpCounter(600, 500, 0.016), 500);
  EXPECT_EQ(game::rollXpCounter(500, 500, 0.016), 500);
  // One XP left at a 0.1 s frame: 0.45 of the way plus the full 1 passes the target...
  const double over = game::rollXpCounter(499, 500, 0.1);
  // The eased part is about 0.451. The steady part runs at 20 XP per second and would be 2 in this
  // frame, but is held to the 1 XP left, so the counter shows about 500.451.
  EXPECT_NEAR(over, 499 + (1 - std::exp(-0.6)) + 1, 1e-9);
  EXPECT_GT(over, 500);
  // ...and the next frame sets it back.
  EXPECT_EQ(game::rollXpCounter(over, 500, 0.1), 500);
  // Far away it eases in: a 60 Hz frame moves it by about a tenth plus a third of an XP.
  EXPECT_NEAR(game::rollXpCounter(0, 1000, 1.0 / 60), (1 - std::exp(-0.1)) * 1000 + 20.0 / 60,
              1e-9);
  // A paused frame of zero time leaves it.
  EXPECT_EQ(game::rollXpCounter(100, 200, 0), 100);
}

}  // namespace
