// What a flight books around its sub-steps: cargo, crates, loot, kills, deliveries and thanks,
// consumables, losses, respawns, restarts, leaving and the completion, into the progress and the
// per-level memories.
#include "game/flight_session.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/bounty.h"
#include "game/combat_tables.h"
#include "game/equipment.h"
#include "game/flight_start.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "game/progress.h"
#include "game/rescue.h"
#include "game/spawn.h"

namespace game {

namespace {

// Credits a consumable crate pays when that consumable is full already.
constexpr int kFullCrateCredits = 20;
// A fuel cell the tank has no room for pays XP, a shield cell credits.
constexpr int kSpareFuelXp = 25;
constexpr int kSpareShieldCredits = 25;
// Within this much of full (kg, shield points) a cell counts as not needed.
constexpr double kNearlyFull = 0.5;
// Both cell sizes are shares of the ship's own maximum, so a larger tank gains more kilograms from
// the same cell.
constexpr double kFuelCell = 0.3;     // of the fuel capacity
constexpr double kShieldCell = 0.15;  // of the maximum shield
constexpr int kSpareShipCoins = 8;

// How far above its source a gain text starts, in metres.
constexpr double kCrateGainLift = 1.5;
constexpr double kLootGainLift = 1.2;
constexpr double kKillGainLift = 2.0;
constexpr double kCargoGainLift = 3.0;

// Marks the gain as not XP. A gain meant for the XP counter has to be pushed directly, as
// bookPickups does for spare fuel.
void gainAt(SessionEvents& out, core::Vec2 pos, double lift, int value, GainKind kind) {
  out.gains.push_back({pos + core::Vec2{0, lift}, value, false, kind});
}

// A cell tops value up by part of full and shows the percentage really added; false when
// there is no room for it.
bool fillUp(SessionEvents& out, double& value, double full, double part, core::Vec2 at,
            GainKind kind) {
  // Leaves value untouched and shows no text, so the caller can pay a substitute for the cell
  // instead.
  if (value >= full - kNearlyFull) return false;
  const double old = value;
  value = std::min(old + part * full, full);
  // With full 200, value 190 and part 0.3 the sum of 250 is cut to 200, so the text shows 5
  // percent, not 30.
  gainAt(out, at, kLootGainLift, static_cast<int>(std::lround((value - old) * 100 / full)), kind);
  return true;
}

}  // namespace

void SessionEvents::reserve(std::size_t n) {
  gains.reserve(n);
  coins.reserve(n);
  crates.reserve(n);
  pickups.reserve(n);
  downs.reserve(n);
  thanks.reserve(n);
}

void SessionEvents::clear() {
  gains.clear();
  coins.clear();
  crates.clear();
  pickups.clear();
  downs.clear();
  thanks.clear();
  toast = nullptr;
  toastInSubSteps = false;
  cargoDelivered = false;
  delivered = 0;
}

// Only sets a flag, so many bookings in one frame lead to a single save through takeSave.
void FlightSession::changed() {
  if (real()) unsaved_ = true;
}

bool FlightSession::takeSave() {
  const bool save = unsaved_;
  unsaved_ = false;
  return save;
}

// The guard also keeps a level of 0 or less from being used as an index into the list.
void FlightSession::remember(LevelList& list, int id) {
  if (real()) list[sim_.level].push_back(id);
}

void FlightSession::startFight() {
  if (startCombat(sim_.combat, sim_.gear, *sim_.site, progress_, sim_.level)) changed();
}

// Clearing crashAt gives the next wreck its full delay in countShipLoss. The emergency shields are
// written after spawnShip, so the count for this level is the one that stands.
bool FlightSession::place(const std::string& name) {
  ships_.crashAt = -1;
  const bool known = spawnShip(name, *sim_.site, sim_.spec, sim_.combat, sim_.rescue, sim_.ship);
  sim_.ship.emergencyShields = emergencyShields(progress_, sim_.level);
  return known;
}

// The order matters. bookTanks lowers the stored tanks before bookCrates may add to them, and each
// booking that raises a toast replaces the earlier one, so the last in this order is shown.
void FlightSession::bookFrame(const FrameEvents& frame, SessionEvents& out) {
  bookTanks(frame, out);
  bookDeliveries(frame.rescue, out);
  const CombatEvents& fight = frame.combat;
  bookCargo(out);
  bookCrates(fight.crateLoot, out);
  bookPickups(fight.pickups, out);
  bookDowns(fight.downs, out);
  bookJammers(fight, out);
  bookShields(out);
  thankAtBase(out);
}

// Stores the count left aboard instead of subtracting one, so several items used in the same frame
// are covered by one call. It clears toastInSubSteps, which is why bookTanks sets that flag only
// afterwards.
void FlightSession::useUp(Consumable item, int aboard, const char* toast, SessionEvents& out) {
  progress_.consumables[static_cast<int>(item)] = aboard;
  out.toast = toast;
  out.toastInSubSteps = false;
  changed();
}

void FlightSession::bookTanks(const FrameEvents& frame, SessionEvents& out) {
  if (frame.tanksUsed <= 0) return;
  useUp(Consumable::Tank, sim_.gear.tanks, "co.tank_used", out);
  // Tapped inside the sub-steps, before the frame's clock moved on.
  out.toastInSubSteps = true;
}

// Adds to the flight's own totals as well as to the progress; complete later hands those totals to
// the level record. They survive a restart.
void FlightSession::bookDeliveries(const RescueEvents& rescue, SessionEvents& out) {
  const int d = rescue.delivered;
  if (d <= 0 || !real()) return;
  // The game:: prefix is required, since the member function of the same name hides the free one.
  rescueXp_ += game::bookDeliveries(progress_, sim_.level, d);
  rescued_ += d;
  out.delivered += d;
  changed();
}

// Runs every frame and does nothing until the ship has landed on the base pad with cargo aboard.
void FlightSession::bookCargo(SessionEvents& out) {
  const Site& site = *sim_.site;
  const core::ShipState& ship = sim_.ship;
  Combat& combat = sim_.combat;
  const int miner = sim_.gear.miner;
  if (combat.cargo.empty() || ship.phase != core::FlightPhase::Landed || !onBasePad(site, ship)) {
    return;
  }
  const std::vector<int> delivered = combat.deliverCargo();
  // Summed in 64 bits; the credits are booked in full, and only the number in the gain text is
  // capped to an int.
  std::int64_t sum = 0;
  int gold = 0;
  for (const int d : delivered) {
    // Gold is priced by level and ore id, crystal only by the body; the miner's stage enters both.
    if (isGoldOre(site.level, d)) {
      sum += goldCredits(site.level, d, miner);
      ++gold;
    } else {
      sum += crystalCredits(site.body, miner);
    }
  }
  // One gold ore throws 5 coins, three throw 9, and from four on the limit of 10 holds. The side
  // points from the ship back toward the shelter.
  if (gold > 0) {
    out.coins.push_back({ship.pos + core::Vec2{0, 1}, std::min(2 * gold + 3, 10),
                         ship.pos.x >= site.shelterX ? -1.0 : 1.0});
  }
  bookCredits(progress_, sum);
  gainAt(out, ship.pos, kCargoGainLift,
         static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max())),
         GainKind::Amount);
  // The delivered ids are recorded per level only on a real level, while the credits above are
  // booked on the test field too.
  if (real()) {
    std::vector<int>& mined = progress_.mined[sim_.level];
    mined.insert(mined.end(), delivered.begin(), delivered.end());
  }
  out.toast = "eq.miner_delivered";
  out.toastInSubSteps = false;
  out.cargoDelivered = true;
  changed();
}

// Kind 0 pays credits, and kinds 1 to 4 map to Shield, Tank, Jammer and Magnet. Any other kind
// gives nothing but is still remembered and reported.
void FlightSession::bookCrates(const std::vector<CombatEvents::Loot>& crates, SessionEvents& out) {
  for (const CombatEvents::Loot& c : crates) {
    if (c.kind == kCreditCrate) {
      bookCredits(progress_, c.amount);
      gainAt(out, c.pos, kCrateGainLift, c.amount, GainKind::Amount);
    } else if (c.kind >= 1 && c.kind <= kConsumableCount) {
      const auto item = static_cast<Consumable>(c.kind - 1);
      int& count = progress_.consumables[static_cast<int>(item)];
      if (count >= kConsumableMaxCount) {
        bookCredits(progress_, kFullCrateCredits);
        gainAt(out, c.pos, kCrateGainLift, kFullCrateCredits, GainKind::Amount);
      } else {
        // Holding 8 and finding 3 gives 9; the surplus is not paid out. The counts aboard must
        // rise together with the stored one, since bookShields reads a lower count aboard as
        // shields used up.
        count = std::min(count + c.amount, kConsumableMaxCount);
        // Shields, reserve tanks and jammers work in this flight already; a magnet from the
        // next one.
        if (item == Consumable::Shield) sim_.ship.emergencyShields = count;
        if (item == Consumable::Tank) sim_.gear.tanks = count;
        if (item == Consumable::Jammer) sim_.gear.jammers = count;
        out.toast = consumableKey(item);
        out.toastInSubSteps = false;
      }
    }
    remember(progress_.crates, c.id);
    // Taken after the booking, so the credits listed already include this crate's pay.
    out.crates.push_back({c.id, c.kind, c.amount, progress_.credits});
    changed();
  }
}

void FlightSession::bookPickups(const std::vector<CombatEvents::Pickup>& pickups,
                                SessionEvents& out) {
  core::ShipState& ship = sim_.ship;
  const core::ShipSpec& spec = sim_.spec;
  for (const CombatEvents::Pickup& l : pickups) {
    SessionEvents::Pickup taken{l.pos, l.id, l.kind};
    if (l.kind == LootKind::SpareShip) {
      // With two ships left the find makes three; with all three there it pays gold instead. A
      // Pickup therefore carries either spareShips or gold with coins.
      if (ships_.shipsLeft < kShipsPerLevel) {
        ships_.shipsLeft += 1;
        taken.spareShips = ships_.shipsLeft;
        gainAt(out, l.pos, kLootGainLift, 1, GainKind::SpareShip);
      } else {
        const int g = shipLootGold(sim_.level);
        bookCredits(progress_, g);
        taken.gold = g;
        gainAt(out, l.pos, kLootGainLift, g, GainKind::Amount);
        taken.coins = kSpareShipCoins;
        // Coins fly the way the ship is moving; a ship without sideways speed throws them to side
        // 1.
        taken.coinSide = ship.vel.x < 0 ? -1.0 : 1.0;
      }
    } else if (l.kind == LootKind::Fuel) {
      // The test field pays nothing for a fuel cell the tank has no room for.
      if (!fillUp(out, ship.fuel, spec.fuelCapacity, kFuelCell, l.pos, GainKind::FuelPercent) &&
          real()) {
        // fillUp stands first in the condition, so on the test field the cell still fills the tank
        // and only this substitute pay is left out.
        bookXp(progress_, kSpareFuelXp);
        out.gains.push_back(
            {l.pos + core::Vec2{0, kLootGainLift}, kSpareFuelXp, true, GainKind::Amount});
      }
    } else {
      // Every kind other than a spare ship or fuel is treated as a shield cell.
      if (!fillUp(out, ship.shield, spec.maxShield, kShieldCell, l.pos, GainKind::ShieldPercent)) {
        bookCredits(progress_, kSpareShieldCredits);
        gainAt(out, l.pos, kLootGainLift, kSpareShieldCredits, GainKind::Amount);
      }
    }
    remember(progress_.loot, l.id);
    // Read after the cell was applied, so the event shows the ship as it is after this item, even
    // when several are taken in one frame.
    taken.fuel = ship.fuel;
    taken.shield = ship.shield;
    out.pickups.push_back(taken);
    changed();
  }
}

// The field named xp is booked as credits here. A kill worth 0 shows no text but is still
// remembered and reported.
void FlightSession::bookDowns(const std::vector<CombatEvents::Down>& downs, SessionEvents& out) {
  for (const CombatEvents::Down& d : downs) {
    bookCredits(progress_, d.xp);
    if (d.xp > 0) gainAt(out, d.pos, kKillGainLift, d.xp, GainKind::Amount);
    remember(progress_.down, d.id);
    out.downs.push_back({d.id, d.xp, progress_.credits});
    changed();
  }
}

void FlightSession::bookJammers(const CombatEvents& fight, SessionEvents& out) {
  if (fight.jammersUsed > 0) useUp(Consumable::Jammer, sim_.gear.jammers, "co.jammer_used", out);
}

void FlightSession::bookShields(SessionEvents& out) {
  // The test field starts the ship without emergency shields, so there the ship's count says
  // nothing about the stored one.
  const int aboard = sim_.ship.emergencyShields;
  // With three stored and two aboard, one was used and the store drops to two. Equal counts mean
  // nothing was used, so no toast appears.
  if (real() && aboard < progress_.consumables[static_cast<int>(Consumable::Shield)]) {
    useUp(Consumable::Shield, aboard, "co.shield_used", out);
  }
}

// Pays each astronaut once per exit from the ship, tracked by index in thanked_. The flags are
// sized on the first call and start over at zero whenever the number of people changes.
void FlightSession::thankAtBase(SessionEvents& out) {
  const Rescue& rescue = sim_.rescue;
  if (thanked_.size() != rescue.people.size()) thanked_.assign(rescue.people.size(), 0);
  for (std::size_t i = 0; i < rescue.people.size(); ++i) {
    const Stranded& s = rescue.people[i];
    // Clearing the flag outside Leaving lets an astronaut who is rescued again after a restart be
    // thanked again.
    if (s.state != StrandedState::Leaving) {
      thanked_[i] = 0;
      continue;
    }
    if (s.delay > 0 || thanked_[i]) continue;  // still in the hatch, or paid already
    thanked_[i] = 1;
    // On the test field the flag is set all the same, but no credits or event follow.
    if (!real()) continue;
    const int c = thanksCredits(sim_.level, static_cast<int>(i));
    bookCredits(progress_, c);
    out.thanks.push_back({s.pos, s.facing < 0 ? -1.0 : 1.0, c});
    changed();
  }
}

LossAction FlightSession::countLoss(bool wrecked, double clock, bool completed) {
  return countShipLoss(ships_, wrecked, clock, completed);
}

// Leaves shipsLeft alone, because countShipLoss has already taken the lost ship off. Clearing
// crashAt keeps the old crash time from applying to the next wreck.
void FlightSession::respawn() {
  ships_.crashAt = -1;
  sim_.ship = respawnShip(sim_, progress_);
  sim_.combat.calmDown();
  sim_.combat.dropCargo();
}

// The people are reset and the fight set up before place, which passes both to spawnShip.
// shipsLost, rescued_ and rescueXp_ are deliberately not touched, and place clears crashAt.
void FlightSession::restart() {
  ships_.shipsLeft = kShipsPerLevel;
  ships_.shipLostAt = -100;
  sim_.rescue.reset(*sim_.site);
  startFight();
  place("base");
  sim_.hasSafeLanding = false;
}

// A ship with 60 of 100 shield points stores 40 as missing; the lower bound keeps a shield above
// its maximum from storing a negative value.
void FlightSession::leave() {
  if (!real()) return;
  progress_.shieldMissing = std::max(sim_.spec.maxShield - sim_.ship.shield, 0.0);
  changed();
}

// Gathers the session's totals and the ship's state into a FlightRun. bookCompletion stores the
// missing shield itself, so leave is not needed for that, and a save is requested only when the
// run was booked.
Completion FlightSession::complete(double clock, const std::vector<core::Vec2>& trail,
                                   std::int64_t now) {
  FlightRun run;
  run.level = sim_.level;
  run.time = clock;
  run.fuelUsed = sim_.fuelUsed;
  run.shipsLost = ships_.shipsLost;
  run.rescued = rescued_;
  run.rescueXp = rescueXp_;
  run.trail = trail;
  run.shield = sim_.ship.shield;
  run.maxShield = sim_.spec.maxShield;
  const Completion done = bookCompletion(progress_, run, now, levelCount());
  if (done.booked) changed();
  return done;
}

}  // namespace game
