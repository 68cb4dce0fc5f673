// What the fight and the pickups of one frame pay: credits, XP, consumables and spare ships go
// into the progress, and the per-level memories keep what was taken gone on later flights.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "game/bounty.h"
#include "game/combat_tables.h"
#include "game/equipment.h"
#include "game/progress.h"
#include "game/rescue.h"
#include "platform/audio.h"
#include "platform/store.h"
#include "screens/flight/flight.h"

namespace screens {

namespace {

// Credits a consumable crate pays when that consumable is full already.
constexpr int kFullCrateCredits = 20;
// A fuel cell the tank has no room for pays XP, a shield cell credits.
constexpr int kSpareFuelXp = 25;
constexpr int kSpareShieldCredits = 25;
// Within this much of full (kg, shield points) a cell counts as not needed.
constexpr double kNearlyFull = 0.5;
constexpr double kFuelCell = 0.3;     // of the fuel capacity
constexpr double kShieldCell = 0.15;  // of the maximum shield
constexpr int kShipsPerLevel = 3;
constexpr int kSpareShipCoins = 8;

constexpr double kCrateGainLift = 1.5;
constexpr double kLootGainLift = 1.2;
constexpr double kKillGainLift = 2.0;
constexpr double kCargoGainLift = 3.0;

}  // namespace

void Flight::handleCombat(const game::CombatEvents& cb) {
  game::Progress& progress = *store::progress();
  // The test field changes the progress in memory only and remembers nothing.
  const bool real = level > 0;
  auto remember = [&](game::LevelList& list, int id) {
    if (real) list[level].push_back(id);
  };
  auto gainAt = [&](core::Vec2 pos, double lift, int value, int kind) {
    addGain({pos + core::Vec2{0, lift}, value, false, clock, false, kind});
  };
  // A cell tops value up by part of full and shows the percentage really added; false when
  // there is no room for it.
  auto fillUp = [&](double& value, double full, double part, core::Vec2 at, int kind) {
    if (value >= full - kNearlyFull) return false;
    const double old = value;
    value = std::min(old + part * full, full);
    gainAt(at, kLootGainLift, static_cast<int>(std::lround((value - old) * 100 / full)), kind);
    return true;
  };
  bool changed = false;

  if (!combat.cargo.empty() && ship.phase == core::FlightPhase::Landed &&
      game::onBasePad(*site, ship)) {
    const std::vector<int> delivered = combat.deliverCargo();
    std::int64_t sum = 0;
    int gold = 0;
    for (const int d : delivered) {
      if (game::isGoldOre(site->level, d)) {
        sum += game::goldCredits(site->level, d, gear.miner);
        ++gold;
      } else {
        sum += game::crystalCredits(site->body, gear.miner);
      }
    }
    if (gold > 0) {
      scene->emitCoins(ship.pos + core::Vec2{0, 1}, std::min(2 * gold + 3, 10),
                       ship.pos.x >= site->shelterX ? -1 : 1);
    }
    game::bookCredits(progress, sum);
    gainAt(ship.pos, kCargoGainLift, static_cast<int>(sum), 0);
    if (real) {
      std::vector<int>& mined = progress.mined[level];
      mined.insert(mined.end(), delivered.begin(), delivered.end());
    }
    toastKey = "eq.miner_delivered";
    toastAt = clock;
    audio::coin();
    changed = true;
  }

  for (const game::CombatEvents::Loot& c : cb.crateLoot) {
    if (c.kind == 0) {
      game::bookCredits(progress, c.amount);
      gainAt(c.pos, kCrateGainLift, c.amount, 0);
    } else if (c.kind >= 1 && c.kind <= game::kConsumableCount) {
      const auto item = static_cast<game::Consumable>(c.kind - 1);
      int& count = progress.consumables[static_cast<int>(item)];
      if (count >= game::kConsumableMaxCount) {
        game::bookCredits(progress, kFullCrateCredits);
        gainAt(c.pos, kCrateGainLift, kFullCrateCredits, 0);
      } else {
        count = std::min(count + c.amount, game::kConsumableMaxCount);
        // Shields and jammers work in this flight already; a magnet from the next one.
        if (item == game::Consumable::Shield) ship.emergencyShields = count;
        if (item == game::Consumable::Jammer) gear.jammers = count;
        toastKey = game::consumableKey(item);
        toastAt = clock;
      }
    }
    remember(progress.crates, c.id);
    std::printf("[beute] Level %d Kiste %d Art %d Wert %d — Credits %" PRId64 "\n", level, c.id,
                c.kind, c.amount, progress.credits);
    changed = true;
  }

  for (const game::CombatEvents::Loot& l : cb.pickups) {
    if (l.kind == game::kSpareShipLoot) {
      if (ships.shipsLeft < kShipsPerLevel) {
        ships.shipsLeft += 1;
        gainAt(l.pos, kLootGainLift, 1, 3);
        logf("ersatzschiff", "eingesammelt: Schiffe jetzt %d/%d", ships.shipsLeft, kShipsPerLevel);
      } else {
        const int g = game::shipLootGold(level);
        game::bookCredits(progress, g);
        gainAt(l.pos, kLootGainLift, g, 0);
        scene->emitCoins(l.pos, kSpareShipCoins, ship.vel.x < 0 ? -1 : 1);
        logf("ersatzschiff", "alle Schiffe da: +%d Credits statt Schiff", g);
      }
      audio::powerup(1);
    } else if (l.kind == 0) {
      // The test field pays nothing for a fuel cell the tank has no room for.
      if (!fillUp(ship.fuel, spec.fuelCapacity, kFuelCell, l.pos, 1) && real) {
        game::bookXp(progress, kSpareFuelXp);
        addGain({l.pos + core::Vec2{0, kLootGainLift}, kSpareFuelXp, true, clock, false, 0});
      }
      audio::powerup(0);
    } else {
      if (!fillUp(ship.shield, spec.maxShield, kShieldCell, l.pos, 2)) {
        game::bookCredits(progress, kSpareShieldCredits);
        gainAt(l.pos, kLootGainLift, kSpareShieldCredits, 0);
      }
      audio::powerup(1);
    }
    scene->emitPickup(l.pos, l.kind);
    remember(progress.loot, l.id);
    std::printf("[beute] Level %d frei %d Art %d — Tank %.0f kg, Schild %.0f\n", level, l.id,
                l.kind, ship.fuel, ship.shield);
    changed = true;
  }

  for (const game::CombatEvents::Down& d : cb.downs) {
    game::bookCredits(progress, d.xp);
    if (d.xp > 0) gainAt(d.pos, kKillGainLift, d.xp, 0);
    remember(progress.down, d.id);
    std::printf("[abschuss] Level %d Gegner %d (+%d) — Credits %" PRId64 "\n", level, d.id, d.xp,
                progress.credits);
    changed = true;
  }
  if (!cb.crateLoot.empty() || !cb.pickups.empty() || !cb.downs.empty()) std::fflush(stdout);

  if (cb.jammersUsed > 0) {
    progress.consumables[static_cast<int>(game::Consumable::Jammer)] = gear.jammers;
    toastKey = "co.jammer_used";
    toastAt = clock;
    changed = true;
  }

  // The test field starts the ship without emergency shields, so there the ship's count says
  // nothing about the stored one.
  int& shields = progress.consumables[static_cast<int>(game::Consumable::Shield)];
  if (real && ship.emergencyShields < shields) {
    shields = ship.emergencyShields;
    toastKey = "co.shield_used";
    toastAt = clock;
    changed = true;
  }

  if (changed && real) store::saveProgress();
}

}  // namespace screens
