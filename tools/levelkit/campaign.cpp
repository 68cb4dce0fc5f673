// The proof's career: gifts, repairs, purchases and bookings through the game's own rules.
#include "levelkit/campaign.h"

#include "game/bounty.h"
#include "game/equipment.h"
#include "game/flight_booking.h"
#include "game/level_cache.h"
#include "game/shield_repair.h"
#include "levelkit/traits.h"

namespace levelkit {

namespace {

using game::Equip;
using game::Upgrade;

// Cabin seats and the shield come first: fewer trips and more room for the fight.
constexpr Upgrade kUpgradeOrder[] = {
    Upgrade::Cabin, Upgrade::Shield, Upgrade::Engine, Upgrade::Tank,   Upgrade::Cabin,
    Upgrade::Gear,  Upgrade::Engine, Upgrade::Shield, Upgrade::Tank,   Upgrade::Cabin,
    Upgrade::Jets,  Upgrade::Engine, Upgrade::Shield, Upgrade::Gear,   Upgrade::Tank,
    Upgrade::Cabin, Upgrade::Jets,   Upgrade::Engine, Upgrade::Shield, Upgrade::Tank,
    Upgrade::Gear,  Upgrade::Jets,   Upgrade::Engine, Upgrade::Jets};

// The weapons that shorten a fight; everything else the proof does without.
constexpr Equip kEquipOrder[] = {Equip::Laser, Equip::Laser,   Equip::Gun,
                                 Equip::Laser, Equip::Gun,     Equip::Missile,
                                 Equip::Gun,   Equip::Missile, Equip::Missile};

}  // namespace

void buyUpgrades(game::UpgradeLevels& levels, long long& xp) {
  // Stages already owned count as bought, so the schedule resumes where it stopped.
  game::UpgradeLevels planned{};
  for (Upgrade u : kUpgradeOrder) {
    const int i = static_cast<int>(u);
    ++planned[i];
    if (levels[i] >= planned[i]) continue;
    const int cost = game::nextCost(u, levels[i]);
    if (cost == 0) continue;
    if (cost > xp) return;
    xp -= cost;
    ++levels[i];
  }
}

void buyEquipment(game::EquipStages& stages, long long& credits) {
  game::EquipStages planned{};
  for (Equip e : kEquipOrder) {
    const int i = static_cast<int>(e);
    ++planned[i];
    if (stages[i] >= planned[i]) continue;
    const int cost = game::equipCost(e, stages[i]);
    if (cost == 0) continue;
    if (cost > credits) return;
    credits -= cost;
    ++stages[i];
  }
}

void prepareFlight(game::Progress& progress, int n) {
  game::giveGifts(progress, n);
  // The repair comes first, as the hangar's button stands above the upgrades.
  game::repairShield(progress);
  long long xp = progress.xp;
  buyUpgrades(progress.upgrades, xp);
  progress.xp = xp;
  long long credits = progress.credits;
  buyEquipment(progress.equipment, credits);
  progress.credits = credits;
}

game::Progress scheduledCareer(int n, int difficulty, const std::vector<int>& strandedBefore) {
  game::Progress p;
  p.difficulty = difficulty;
  p.upgrades = scheduledUpgrades(n, strandedBefore);
  game::giveGifts(p, n);
  return p;
}

}  // namespace levelkit
