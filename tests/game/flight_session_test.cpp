// What a flight's session books of a frame into the progress and records for its owner: reserve
// tanks, deliveries, the miner's cargo, crates, loose loot, kills, jammers and emergency shields
// used, thanks at the base, and the respawn, restart, leaving and completion around them.
#include "game/flight_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "game/bounty.h"
#include "game/combat_tables.h"
#include "game/equipment.h"
#include "game/flight_booking.h"
#include "game/flight_start.h"
#include "game/progress.h"
#include "game/ship.h"
#include "game/upgrades.h"
#include "support/count_allocations.h"

namespace {

using core::Vec2;
using game::Consumable;
using game::GainKind;
using game::SessionEvents;

// Flies no physics: a test puts events by hand into a FrameEvents, lets the session book them, and
// compares the progress and the SessionEvents with what the rules give. fly() sets up a level with
// its session, book() runs one frame and tells whether a save was asked for, and paid() helps
// build the expected progress. That is compared as a whole, so a stray change elsewhere in it
// shows too. Level 0 is the test field, which asks for no save. Later tests call respawn, restart,
// leave, complete and place directly.
int& stock(game::Progress& p, Consumable c) {
  return p.consumables[static_cast<int>(c)];
}

// The progress as it should be: `before` with credits and XP booked (their totals rising too).
game::Progress paid(game::Progress p, std::int64_t credits, std::int64_t xp = 0) {
  // Going through the booking functions raises the totals along with the balances, so the expected
  // progress can be compared whole.
  game::bookCredits(p, credits);
  game::bookXp(p, xp);
  return p;
}

// Positions get a tolerance because the session adds an offset to them; value, unit and kind must
// match exactly.
bool sameGain(const SessionEvents::Gain& g, Vec2 pos, int value, bool xp, GainKind kind) {
  return std::abs(g.pos.x - pos.x) < 1e-9 && std::abs(g.pos.y - pos.y) < 1e-9 && g.value == value &&
         g.xp == xp && g.kind == kind;
}

// A flat level with the pad from -10 to 10, the shelter left of it, three astronauts out to the
// right, a crate and a cannon; the ship stands on the pad with a whole shield.
class FlightSession : public ::testing::Test {
 protected:
  // Makes a new sim and session on each call, so a test can fly several cases in a loop. The spec
  // is worked out from `progress` and the session is built on the same object, so the start values
  // have to be copied in first.
  void fly(int level, const game::Progress& start = game::Progress{}) {
    progress = start;
    site = combat_test::flatSite(0);
    site.level = level;
    site.padX0 = -10;
    site.padX1 = 10;
    site.padY = 0;
    site.shelterX = -30;
    site.stranded = {{60, 0}, {80, 0}, {100, 0}};
    site.crates = {{{40, 0}, 1, 1}};
    site.cannons.push_back({{150, 0}, 90, 1, 0});
    sim = std::make_unique<game::FlightSim>();
    sim->site = &site;
    sim->level = level;
    // The spec has to be there before place(), which puts a ship of this spec on the pad.
    sim->spec = game::flightShip(progress, level);
    sim->rescue.reset(site);
    session = std::make_unique<game::FlightSession>(*sim, progress);
    session->startFight();
    session->place("base");
    sim->ship.shield = sim->spec.maxShield;
    // Room up front keeps these two buffers from growing in the middle of a test that counts
    // allocations.
    frame.reserve(64);
    out.reserve(64);
    // Drops a save asked for during the set-up, such as the one for a magnet spent at the start,
    // so book() reports its own frame alone.
    session->takeSave();
  }
  // Books one frame of what `frame` holds; true when it asked for a save.
  bool book() {
    // The output is cleared before booking and the input after it: a test can still read the
    // events of the last frame, while the next one starts empty.
    out.clear();
    session->bookFrame(frame, out);
    frame.clear();
    return session->takeSave();
  }
  // A missing toast becomes an empty string, so the case tables can write "" for none.
  std::string toast() const { return out.toast ? out.toast : ""; }

  game::Site site;
  game::Progress progress;
  std::unique_ptr<game::FlightSim> sim;
  std::unique_ptr<game::FlightSession> session;
  game::FrameEvents frame;
  SessionEvents out;
};

TEST_F(FlightSession, CratesPayCreditsOrFillTheirConsumableUpToNine) {
  // The store stops at 9: 8 jammers and a crate of 2 make 9, with nothing paid for the one too
  // many. Only a store that is already full pays, and then a flat 20 credits, whether the crate
  // holds 1 or 4.
  const struct {
    int kind;
    int before;  // count of the crate's consumable
    int amount;
    int after;
    int credits;
    const char* toast;
  } cases[] = {
      {0, 0, 40, 0, 40, ""},  // credits
      {1, 1, 2, 3, 0, "co.shield"}, {2, 0, 1, 1, 0, "co.tank"}, {3, 8, 2, 9, 0, "co.jammer"},
      {4, 2, 3, 5, 0, "co.magnet"}, {1, 9, 1, 9, 20, ""},       {3, 9, 4, 9, 20, ""},
      {7, 0, 5, 0, 0, ""},  // an unknown kind books nothing, but the crate stays open
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.before));
    game::Progress start;
    // Kinds 1 to 4 map to indices 0 to 3. Kinds 0 and 7 have no consumable, so the clamp just
    // gives them a valid slot, 0 and 3, whose count starts at 0.
    const int item = std::clamp(c.kind - 1, 0, game::kConsumableCount - 1);
    start.consumables[item] = c.before;
    fly(4, start);
    const game::Gear gear = sim->gear;
    frame.combat.crateLoot.push_back({{-4, 2}, 0, c.kind, c.amount});
    EXPECT_TRUE(book());

    game::Progress want = paid(start, c.credits);
    if (c.kind >= 1 && c.kind <= 4) want.consumables[item] = c.after;
    // The crate's id goes into the level's list for the unknown kind as well, which is why a save
    // is expected in each case.
    want.crates[4] = {0};
    EXPECT_EQ(progress, want);
    ASSERT_EQ(out.crates.size(), 1u);
    EXPECT_EQ(out.crates[0].id, 0);
    EXPECT_EQ(out.crates[0].kind, c.kind);
    EXPECT_EQ(out.crates[0].amount, c.amount);
    // This field is the balance after booking, not the amount the crate paid.
    EXPECT_EQ(out.crates[0].credits, progress.credits);
    EXPECT_EQ(toast(), c.toast);
    ASSERT_EQ(out.gains.size(), c.credits > 0 ? 1u : 0u);
    if (c.credits > 0) {
      // The gain appears 1.5 above the crate, at 3.5 instead of 2.
      EXPECT_TRUE(sameGain(out.gains[0], {-4, 3.5}, c.credits, false, GainKind::Amount));
    }
    // Shields, reserve tanks and jammers work in this flight already; a magnet from the next.
    EXPECT_EQ(sim->ship.emergencyShields, stock(progress, Consumable::Shield));
    EXPECT_EQ(sim->gear.tanks, stock(progress, Consumable::Tank));
    EXPECT_EQ(sim->gear.jammers, stock(progress, Consumable::Jammer));
    EXPECT_EQ(sim->gear.magnet, gear.magnet);
  }
}

TEST_F(FlightSession, LooseLootFillsTheShipOrPaysForWhatItHasNoRoomFor) {
  using game::LootKind;
  constexpr LootKind fuelCell = LootKind::Fuel, shieldCell = LootKind::Shield,
                     spare = LootKind::SpareShip;
  // A tank or shield 0.3 short counts as full and the cell is paid out instead; a tank 1.0 short
  // or a shield 2.0 short is still filled. A fuel cell then pays 25 XP, a shield cell 25 credits.
  const struct {
    const char* what;
    int level;
    LootKind kind;
    double shortBy;  // kg of fuel or shield points below full
    int shipsLeft;
    int credits, xp;
    GainKind gain;
    int gainValue;  // -1: the percentage really added; 0: no gain
    bool gainXp;
  } cases[] = {
      {"fuel cell into the tank", 4, fuelCell, 40, 3, 0, 0, GainKind::FuelPercent, -1, false},
      {"fuel cell a kilo short", 4, fuelCell, 1.0, 3, 0, 0, GainKind::FuelPercent, -1, false},
      {"fuel cell for a full tank", 4, fuelCell, 0.3, 3, 0, 25, GainKind::Amount, 25, true},
      {"the test field pays nothing for it", 0, fuelCell, 0.3, 3, 0, 0, GainKind::Amount, 0, false},
      {"shield cell", 4, shieldCell, 40, 3, 0, 0, GainKind::ShieldPercent, -1, false},
      {"shield cell two short", 4, shieldCell, 2.0, 3, 0, 0, GainKind::ShieldPercent, -1, false},
      {"shield cell for a whole shield", 4, shieldCell, 0.3, 3, 25, 0, GainKind::Amount, 25, false},
      // A level text may hold any number as the kind.
      {"any other kind is a shield cell", 4, static_cast<LootKind>(6), 0.2, 3, 25, 0,
       GainKind::Amount, 25, false},
      {"spare ship with two left", 4, spare, 0, 2, 0, 0, GainKind::SpareShip, 1, false},
      {"spare ship with all three", 4, spare, 0, 3, game::shipLootGold(4), 0, GainKind::Amount,
       game::shipLootGold(4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fly(c.level);
    session->ships().shipsLeft = c.shipsLeft;
    const bool fuel = c.kind == fuelCell;
    const double full = fuel ? sim->spec.fuelCapacity : sim->spec.maxShield;
    // A reference into the ship, so after book() it shows the new level, while `before` keeps the
    // old one.
    double& value = fuel ? sim->ship.fuel : sim->ship.shield;
    if (c.kind != spare) value = full - c.shortBy;
    const double before = value;
    // The ship moves left, which the coins of a spare ship have to follow with side -1.
    sim->ship.vel = {-3, 0};
    frame.combat.pickups.push_back({{1, 2}, 0, c.kind});
    EXPECT_EQ(book(), c.level > 0);

    game::Progress want = paid(game::Progress{}, c.credits, c.xp);
    // The test field still hands out the effect of the loot but keeps no list of what was taken.
    if (c.level > 0) want.loot[c.level] = {0};
    EXPECT_EQ(progress, want);
    ASSERT_EQ(out.pickups.size(), 1u);
    const SessionEvents::Pickup& p = out.pickups[0];
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.fuel, sim->ship.fuel);
    EXPECT_EQ(p.shield, sim->ship.shield);
    ASSERT_EQ(out.gains.size(), c.gainValue != 0 ? 1u : 0u);
    // Without a gain there is no first entry to look at below.
    if (c.gainValue == 0) continue;
    int shown = c.gainValue;
    if (shown < 0) {
      // A cell adds 30% of a full tank or 15% of a whole shield, but no more than there is room
      // for. With a full shield of 100, a ship 40 short gets 15 and one 2 short gets 2.
      const double added = std::min(c.shortBy, (fuel ? 0.3 : 0.15) * full);
      EXPECT_NEAR(value, before + added, 1e-9);
      // The percentage shown is of the full amount, not of the part that was missing.
      shown = static_cast<int>(std::lround(added * 100 / full));
    } else if (c.kind != spare) {
      EXPECT_EQ(value, before) << "nothing added";
    }
    EXPECT_TRUE(sameGain(out.gains[0], {1, 3.2}, shown, c.gainXp, c.gain)) << out.gains[0].value;
    if (c.kind == spare) {
      EXPECT_EQ(session->ships().shipsLeft, 3);
      // The event carries the new number of ships, 3, while the gain above shows the 1 that was
      // added. When gold was paid instead, this is 0.
      EXPECT_EQ(p.spareShips, c.shipsLeft < 3 ? 3 : 0);
      EXPECT_EQ(p.gold, c.credits);
      // The 8 coins go with the gold only; a ship that is really added throws none.
      EXPECT_EQ(p.coins, c.shipsLeft < 3 ? 0 : 8);
      if (p.coins > 0) {
        EXPECT_EQ(p.coinSide, -1) << "the coins fly the way the ship goes";
      }
    }
  }
}

TEST_F(FlightSession, KillsPayTheirBountyAndStayDownOnLaterFlights) {
  // Level 0 goes through the same kills: the credits are paid there too, but no enemy is
  // remembered as down.
  for (const int level : {4, 0}) {
    SCOPED_TRACE(level);
    fly(level);
    frame.combat.downs.push_back({{20, 7}, game::EnemyType::Cannon, 3, 20});
    frame.combat.downs.push_back({{22, 7}, game::EnemyType::Drone, 9, 0});
    EXPECT_EQ(book(), level > 0);
    game::Progress want = paid(game::Progress{}, 20);
    // Both ids are kept, also that of the drone worth nothing, or it would be back on the next
    // flight.
    if (level > 0) want.down[level] = {3, 9};
    EXPECT_EQ(progress, want) << "a kill pays credits, not XP";
    ASSERT_EQ(out.gains.size(), 1u) << "a kill worth nothing shows no gain";
    // The gain appears 2 above the wreck, at 9 instead of 7.
    EXPECT_TRUE(sameGain(out.gains[0], {20, 9}, 20, false, GainKind::Amount));
    ASSERT_EQ(out.downs.size(), 2u);
    EXPECT_EQ(out.downs[0].id, 3);
    EXPECT_EQ(out.downs[0].credits, 20);
    // `total` is the balance after this kill. It stays at 20 for the drone, which adds 0.
    EXPECT_EQ(out.downs[0].total, 20);
    EXPECT_EQ(out.downs[1].id, 9);
    EXPECT_EQ(out.downs[1].total, 20);
  }
}

TEST_F(FlightSession, MinerCargoSellsOnceOnThePadWithCoinsForGold) {
  const int level = 7;
  std::vector<int> plain;
  int gold = -1;
  // Whether a crystal is gold depends on level and index, so the test looks for two plain ones and
  // a gold one instead of fixing their numbers. The bound ends the search if there is no gold.
  for (int d = 0; d < 400 && (plain.size() < 2 || gold < 0); ++d) {
    if (game::isGoldOre(level, d)) {
      if (gold < 0) gold = d;
    } else if (plain.size() < 2) {
      plain.push_back(d);
    }
  }
  ASSERT_GE(gold, 0);
  // The gold lies between the crystals, so the list of mined ids also shows whether the loading
  // order is kept.
  const std::vector<int> load = {plain[0], gold, plain[1]};
  // The 2 passed to the price functions is the miner stage set below; the 2 in front counts the
  // plain crystals.
  const long sum = 2 * game::crystalCredits(site.body, 2) + game::goldCredits(level, gold, 2);
  // A sale needs both a landed ship and a place on the pad, which runs from -10 to 10. The first
  // two cases miss one condition each.
  const struct {
    const char* what;
    std::vector<int> cargo;
    core::FlightPhase phase;
    double x;
    long credits;
    int coins;
    double side;
  } cases[] = {
      {"flying over the pad", load, core::FlightPhase::Flying, 0, 0, 0, 0},
      {"landed beside the pad", load, core::FlightPhase::Landed, 30, 0, 0, 0},
      {"landed on the pad", load, core::FlightPhase::Landed, 0, sum, 5, -1},
      {"crystals alone throw no coins",
       {plain[0]},
       core::FlightPhase::Landed,
       -5,
       game::crystalCredits(site.body, 2),
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fly(level);
    sim->gear.miner = 2;
    sim->combat.cargo = c.cargo;
    sim->ship.phase = c.phase;
    sim->ship.pos.x = c.x;
    const bool sells = c.credits > 0;
    EXPECT_EQ(book(), sells);
    game::Progress want = paid(game::Progress{}, c.credits);
    // What is sold is entered as mined for the level. Cargo that isn't sold stays aboard and
    // leaves the progress alone.
    if (sells) want.mined[level] = c.cargo;
    EXPECT_EQ(progress, want);
    EXPECT_EQ(sim->combat.cargo.empty(), sells);
    EXPECT_EQ(out.cargoDelivered, sells);
    EXPECT_EQ(toast(), sells ? "eq.miner_delivered" : "");
    ASSERT_EQ(out.gains.size(), sells ? 1u : 0u) << "one gain for the whole load";
    if (sells) {
      // The gain appears 3 above the ship, not where the crystals were.
      EXPECT_TRUE(sameGain(out.gains[0], sim->ship.pos + Vec2{0, 3}, static_cast<int>(c.credits),
                           false, GainKind::Amount));
    }
    ASSERT_EQ(out.coins.size(), c.coins > 0 ? 1u : 0u);
    if (c.coins > 0) {
      EXPECT_EQ(out.coins[0].count, c.coins);
      // The shelter is at -30, left of the pad, which gives side -1.
      EXPECT_EQ(out.coins[0].side, c.side) << "toward the shelter";
    }
    // The ship still stands on the pad with the same phase, so the emptied cargo is what prevents
    // a second payment.
    EXPECT_FALSE(book()) << "paid once";
    EXPECT_EQ(progress, want);
  }
}

TEST_F(FlightSession, ConsumablesUsedLeaveTheStoreWhatIsAboard) {
  // The store ends at what is still aboard. In the case with all three kinds, 2 tanks less 1, 5
  // jammers less 2 and 3 shields less 1 leave 1, 3 and 2.
  const struct {
    const char* what;
    int level;
    int tanksUsed, jammersUsed, shieldsUsed;
    int tanks, jammers, shields;  // in store afterwards, of 2, 5 and 3
    const char* toast;
    bool inSubSteps;
  } cases[] = {
      {"a reserve tank", 4, 1, 0, 0, 1, 5, 3, "co.tank_used", true},
      {"a jammer", 4, 0, 1, 0, 2, 4, 3, "co.jammer_used", false},
      {"an emergency shield", 4, 0, 0, 1, 2, 5, 2, "co.shield_used", false},
      {"the shield's toast wins", 4, 1, 2, 1, 1, 3, 2, "co.shield_used", false},
      {"nothing used", 4, 0, 0, 0, 2, 5, 3, "", false},
      // The test field flies without the stored shields: its ship's count says nothing.
      {"the test field", 0, 0, 1, 0, 2, 4, 3, "co.jammer_used", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    game::Progress start;
    stock(start, Consumable::Tank) = 2;
    stock(start, Consumable::Jammer) = 5;
    stock(start, Consumable::Shield) = 3;
    fly(c.level, start);
    ASSERT_EQ(sim->gear.tanks, 2);
    ASSERT_EQ(sim->gear.jammers, 5);
    ASSERT_EQ(sim->ship.emergencyShields, c.level > 0 ? 3 : 0);
    // The test lowers the count aboard and reports the use as well, so the two agree when the
    // frame is booked.
    sim->gear.tanks -= c.tanksUsed;
    frame.tanksUsed = c.tanksUsed;
    sim->gear.jammers -= c.jammersUsed;
    frame.combat.jammersUsed = c.jammersUsed;
    // No event reports a shield; the session has to notice it from the ship's lower count. On the
    // test field that count is 0 with 3 in store, so the same comparison would empty the store
    // there.
    sim->ship.emergencyShields -= c.shieldsUsed;
    const bool used = c.tanksUsed + c.jammersUsed + c.shieldsUsed > 0;
    EXPECT_EQ(book(), used && c.level > 0);
    game::Progress want = start;
    stock(want, Consumable::Tank) = c.tanks;
    stock(want, Consumable::Jammer) = c.jammers;
    stock(want, Consumable::Shield) = c.shields;
    EXPECT_EQ(progress, want);
    EXPECT_EQ(toast(), c.toast);
    // The flag is set only where the tank's toast is the one that remains.
    EXPECT_EQ(out.toastInSubSteps, c.inSubSteps);
  }
}

TEST_F(FlightSession, AToastRaisedLaterInTheFrameReplacesTheReserveTanks) {
  game::Progress start;
  stock(start, Consumable::Tank) = 2;
  fly(4, start);
  sim->gear.tanks = 1;
  frame.tanksUsed = 1;
  frame.combat.crateLoot.push_back({{0, 0}, 0, 3, 1});
  book();
  EXPECT_EQ(toast(), "co.jammer");
  // The flag belongs to the toast that is left, so it has to fall back when the crate replaces the
  // tank's. The tank itself is still booked.
  EXPECT_FALSE(out.toastInSubSteps);
  EXPECT_EQ(stock(progress, Consumable::Tank), 1);
}

TEST_F(FlightSession, DeliveriesBookTheirXpAtOnceAndCountTheRescued) {
  for (const int level : {5, 0}) {
    SCOPED_TRACE(level);
    game::Progress start;
    start.difficulty = 1;
    fly(level, start);
    frame.rescue.delivered = 3;
    EXPECT_EQ(book(), level > 0);
    // The test field has no XP for a rescue, and it doesn't count the rescued either.
    const int xp = level > 0 ? 3 * game::xpPerAstronaut(level, 1) : 0;
    EXPECT_EQ(progress, paid(start, 0, xp));
    EXPECT_EQ(session->rescued(), level > 0 ? 3 : 0);
    EXPECT_EQ(session->rescueXp(), xp);
    EXPECT_EQ(out.delivered, level > 0 ? 3 : 0);
    frame.rescue.delivered = 1;
    book();
    // The session's count runs on over the frames, 3 + 1 = 4, unlike out.delivered, which is for
    // one frame.
    EXPECT_EQ(session->rescued(), level > 0 ? 4 : 0);
  }
}

TEST_F(FlightSession, ThanksPayEachAstronautOnceAsTheyStepOutOfTheHatch) {
  fly(5);
  // This reference is into the current sim, and the next fly() replaces that, so the test field
  // part at the end goes through `sim` again.
  std::vector<game::Stranded>& people = sim->rescue.people;
  for (int i = 0; i < 3; ++i) {
    people[i].state = game::StrandedState::Leaving;
    people[i].delay = i;  // the first steps out now, the others wait in the hatch
    people[i].pos = {-2.0 * i, 1};
    people[i].facing = -1;
  }
  EXPECT_TRUE(book());
  const int first = game::thanksCredits(5, 0);
  EXPECT_EQ(progress, paid(game::Progress{}, first));
  ASSERT_EQ(out.thanks.size(), 1u);
  EXPECT_EQ(out.thanks[0].credits, first);
  EXPECT_EQ(out.thanks[0].pos, (Vec2{0, 1}));
  EXPECT_EQ(out.thanks[0].facing, -1);
  // The first astronaut is still leaving in this frame, so the state alone must not be enough to
  // pay again.
  EXPECT_FALSE(book()) << "each astronaut is thanked once";
  EXPECT_TRUE(out.thanks.empty());

  people[1].delay = 0;
  people[2].delay = 0;
  EXPECT_TRUE(book());
  ASSERT_EQ(out.thanks.size(), 2u);
  // The second entry is for astronaut 2: the amount goes by the place in the list of people, not
  // by the order of thanks.
  EXPECT_EQ(out.thanks[1].credits, game::thanksCredits(5, 2));
  const game::Progress allThanked = progress;

  // Home at the shelter, then flown and unloaded again after a restart: thanked again.
  people[0].state = game::StrandedState::Delivered;
  // This frame lets the session see the astronaut out of the leaving state. A change there and
  // back between two frames would look to it like no change at all.
  EXPECT_FALSE(book());
  people[0].state = game::StrandedState::Leaving;
  EXPECT_TRUE(book());
  EXPECT_EQ(progress, paid(allThanked, first));

  fly(0);
  sim->rescue.people[0].state = game::StrandedState::Leaving;
  EXPECT_FALSE(book());
  EXPECT_TRUE(out.thanks.empty());
  EXPECT_EQ(progress, game::Progress{}) << "the test field thanks nobody";
}

TEST_F(FlightSession, OneFrameBooksEveryRuleInTheOneOrderAndAsksForOneSave) {
  game::Progress start;
  stock(start, Consumable::Tank) = 2;
  stock(start, Consumable::Jammer) = 2;
  fly(5, start);
  sim->rescue.people[0].state = game::StrandedState::Leaving;
  sim->gear.tanks = 1;
  frame.tanksUsed = 1;
  frame.rescue.delivered = 1;
  frame.combat.crateLoot.push_back({{0, 0}, 0, 0, 40});
  // No ship has been lost yet, so the spare one is paid out in gold.
  frame.combat.pickups.push_back({{0, 0}, 2, game::LootKind::SpareShip});
  frame.combat.downs.push_back({{0, 0}, game::EnemyType::Cannon, 1, 20});
  sim->gear.jammers = 1;
  frame.combat.jammersUsed = 1;
  EXPECT_TRUE(book());
  // book() has already taken the request, and taking it clears it, so a second answer of true
  // would mean another save was left over.
  EXPECT_FALSE(session->takeSave()) << "one save for the whole frame";

  game::Progress want = paid(start, 40 + game::shipLootGold(5) + 20 + game::thanksCredits(5, 0),
                             game::xpPerAstronaut(5, 0));
  stock(want, Consumable::Tank) = 1;
  stock(want, Consumable::Jammer) = 1;
  want.crates[5] = {0};
  want.loot[5] = {2};
  want.down[5] = {1};
  EXPECT_EQ(progress, want);
  EXPECT_EQ(toast(), "co.jammer_used") << "the last rule to raise a toast";
  // The crate is booked before the spare ship's gold, the gold before the kill.
  ASSERT_EQ(out.crates.size(), 1u);
  ASSERT_EQ(out.downs.size(), 1u);
  EXPECT_EQ(out.crates[0].credits, 40);
  // The balance after the kill already holds the crate and the gold but not the thanks, which are
  // booked later.
  EXPECT_EQ(out.downs[0].total, 40 + game::shipLootGold(5) + 20);
  EXPECT_EQ(out.thanks.size(), 1u);
  EXPECT_EQ(out.delivered, 1);
  // The three gains are the crate, the gold and the kill. The thanks and the delivery are reported
  // in fields of their own.
  EXPECT_EQ(out.gains.size(), 3u);
}

TEST_F(FlightSession, TheTestFieldBooksInMemoryOnlyAndNeverAsksForASave) {
  fly(0);
  frame.combat.crateLoot.push_back({{0, 0}, 0, 0, 40});
  frame.combat.crateLoot.push_back({{0, 0}, 1, 3, 2});
  frame.combat.downs.push_back({{0, 0}, game::EnemyType::Cannon, 0, 20});
  EXPECT_FALSE(book());
  // 40 from the crate and 20 from the kill. The second crate adds its 2 jammers to the store, yet
  // neither id is written down.
  game::Progress want = paid(game::Progress{}, 60);
  stock(want, Consumable::Jammer) = 2;
  EXPECT_EQ(progress, want) << "no memory is written";
  session->leave();
  EXPECT_FALSE(session->takeSave());
  EXPECT_EQ(progress, want) << "leaving carries no shield damage";
  // Completing the test field is refused as a whole, so there is no record and no unlock to save
  // either.
  EXPECT_FALSE(session->complete(10, {}, 0).booked);
  EXPECT_FALSE(session->takeSave());
  EXPECT_EQ(progress, want);
}

TEST_F(FlightSession, AQuietFrameAsksForNoSaveAndBooksWithoutTouchingTheHeap) {
  fly(4);
  // The first frame is booked before the count begins, so a one-time allocation there would not be
  // held against the 100 that follow.
  EXPECT_FALSE(book());
  EXPECT_EQ(progress, game::Progress{});
  const long before = g_allocations.load();
  for (int i = 0; i < 100; ++i) book();
  EXPECT_EQ(g_allocations.load() - before, 0);
}

TEST_F(FlightSession, RespawnPutsANewShipOnThePadAndCalmsTheFight) {
  game::Progress start;
  stock(start, Consumable::Shield) = 2;
  fly(4, start);
  ASSERT_EQ(session->countLoss(false, 1, false), game::LossAction::None);
  sim->ship.phase = core::FlightPhase::Destroyed;
  // Shields, fuel and cargo are all set away from their start values, so that each can be seen to
  // be reset by the new ship.
  sim->ship.emergencyShields = 0;
  sim->ship.fuel = 1;
  sim->combat.cargo = {1, 2};
  EXPECT_EQ(session->countLoss(true, 10, false), game::LossAction::None);
  // The wreck was first seen at 10, so at 12.9 the wait is over and the loss is counted. respawn()
  // relies on that count and only places the ship.
  EXPECT_EQ(session->countLoss(true, 12.9, false), game::LossAction::Respawn);
  session->respawn();
  EXPECT_EQ(session->ships().crashAt, -1);
  EXPECT_EQ(session->ships().shipsLeft, 2);
  EXPECT_EQ(session->ships().shipsLost, 1);
  EXPECT_EQ(sim->ship.phase, core::FlightPhase::Landed);
  EXPECT_EQ(sim->ship.pos.x, 0);
  EXPECT_EQ(sim->ship.fuel, sim->spec.fuelCapacity);
  EXPECT_EQ(sim->ship.emergencyShields, 2) << "the stored shields go along again";
  EXPECT_TRUE(sim->combat.cargo.empty()) << "the miner's cargo is lost with the ship";
  EXPECT_FALSE(session->takeSave());
  // A lost ship costs nothing in the progress, so there is nothing to save.
  EXPECT_EQ(progress, start);
}

TEST_F(FlightSession, RestartBringsEverythingBackButTheRunGoesOn) {
  game::Progress start;
  start.equipment[static_cast<int>(game::Equip::Arm)] = 1;
  // Two magnets cover the start and the first restart; the second restart then finds the store
  // empty.
  stock(start, Consumable::Magnet) = 2;
  fly(4, start);
  ASSERT_TRUE(sim->gear.magnet);
  ASSERT_EQ(stock(progress, Consumable::Magnet), 1) << "the start spent one on the closed crate";
  frame.rescue.delivered = 1;
  book();
  session->ships().shipsLeft = 1;
  session->ships().shipsLost = 2;
  session->ships().shipLostAt = 30;
  sim->rescue.people[0].state = game::StrandedState::Aboard;
  // The ship is put in the air away from the pad, so a restart that forgot to place it would show.
  sim->ship = core::inFlight(sim->spec, {50, 30}, {0, 0}, 10);
  sim->hasSafeLanding = true;
  sim->fuelUsed = 12;
  sim->gear.magnet = false;

  session->restart();
  // The ships left belong to the attempt and are filled up again. The losses, the rescues and the
  // fuel used belong to the run and go into its record, so they must outlast the restart.
  EXPECT_EQ(session->ships().shipsLeft, game::kShipsPerLevel);
  EXPECT_EQ(session->ships().shipLostAt, -100);
  EXPECT_EQ(session->ships().shipsLost, 2) << "the run's losses stay";
  EXPECT_EQ(session->rescued(), 1) << "and so do its rescues";
  EXPECT_EQ(sim->fuelUsed, 12);
  EXPECT_EQ(sim->rescue.people[0].state, game::StrandedState::Waiting);
  // The rescue's own counter starts over with its people, while the session's count above keeps
  // the one already delivered.
  EXPECT_EQ(sim->rescue.delivered, 0);
  EXPECT_EQ(sim->ship.phase, core::FlightPhase::Landed);
  EXPECT_EQ(sim->ship.pos.x, 0);
  EXPECT_FALSE(sim->hasSafeLanding);
  EXPECT_TRUE(sim->gear.magnet) << "another magnet for the crate still closed";
  EXPECT_EQ(stock(progress, Consumable::Magnet), 0);
  // The save is for the magnet taken from the store; the second restart spends nothing and asks
  // for none.
  EXPECT_TRUE(session->takeSave());
  session->restart();
  EXPECT_FALSE(sim->gear.magnet) << "none left";
  EXPECT_FALSE(session->takeSave());
}

TEST_F(FlightSession, LeavingCarriesOnlyTheShieldDamage) {
  fly(4);
  sim->ship.shield = sim->spec.maxShield - 60;
  const game::Progress before = progress;
  session->leave();
  EXPECT_TRUE(session->takeSave());
  game::Progress want = before;
  want.shieldMissing = 60;
  EXPECT_EQ(progress, want) << "no record, no bonus, no trail";
  // A shield above the maximum gives a gap of -5, which has to be stored as 0. The value replaces
  // the 60 from before and isn't added to it.
  sim->ship.shield = sim->spec.maxShield + 5;
  session->leave();
  EXPECT_EQ(progress.shieldMissing, 0);
}

TEST_F(FlightSession, CompletionBooksTheRunAsFlownAndAsksForASave) {
  fly(4);
  // The deliveries go through a frame, so the rescue count and XP in the record come from the
  // session's own counting. The losses and the fuel are set by hand.
  frame.rescue.delivered = 3;
  book();
  session->ships().shipsLost = 1;
  sim->fuelUsed = 80;
  sim->ship.shield = sim->spec.maxShield - 30;
  const std::vector<Vec2> trail = {{0, 0}, {10, 5}};
  const game::Completion done = session->complete(120, trail, 1234);
  EXPECT_TRUE(done.booked);
  EXPECT_TRUE(session->takeSave());
  const game::LevelRecord& r = progress.records.at(4);
  EXPECT_TRUE(r.done);
  EXPECT_EQ(r.time, 120);
  EXPECT_EQ(r.fuel, 80);
  EXPECT_EQ(r.lost, 1);
  EXPECT_EQ(r.rescued, 3);
  // The record joins the completion bonus with the XP already booked at delivery.
  EXPECT_EQ(r.xp, done.bonusXp + session->rescueXp());
  EXPECT_EQ(r.at, 1234);
  EXPECT_EQ(r.path, trail);
  EXPECT_EQ(progress.shieldMissing, 30);
  EXPECT_EQ(progress.current, 5);
}

TEST_F(FlightSession, PlaceTakesTheStoredShieldsAlongButNotOnTheTestField) {
  game::Progress start;
  stock(start, Consumable::Shield) = 3;
  for (const int level : {4, 0}) {
    fly(level, start);
    // An old crash time has to be wiped by place(), or the new ship would still be treated as a
    // wreck that is waiting.
    session->ships().crashAt = 5;
    EXPECT_TRUE(session->place("air"));
    EXPECT_EQ(sim->ship.phase, core::FlightPhase::Flying);
    EXPECT_EQ(sim->ship.emergencyShields, level > 0 ? 3 : 0) << level;
    EXPECT_EQ(session->ships().crashAt, -1);
    // An unknown name returns false but still leaves a usable ship, standing on the pad instead of
    // in the air.
    EXPECT_FALSE(session->place("nowhere"));
    EXPECT_EQ(sim->ship.phase, core::FlightPhase::Landed) << "on the pad";
  }
}

}  // namespace
