// The upgrade tables and how each level changes the ship's build.
#include "game/upgrades.h"

#include <algorithm>
#include <cmath>

#include "core/flight.h"

namespace game {

namespace {

// Entries of price from index max on are zero filler; nextCost returns before it would read them.
struct UpgradeDef {
  const char* key;
  int max;
  std::array<int, 5> price;  // price of level L + 1 at index L
};

// Rows must stay in Upgrade order, since def indexes this table by the enum's value.
constexpr std::array<UpgradeDef, kUpgradeCount> kDefs = {{
    {"up.cabin", 4, {300, 700, 1200, 2000, 0}},
    {"up.engine", 5, {250, 500, 900, 1400, 2000}},
    {"up.jets", 4, {200, 450, 800, 1300, 0}},
    {"up.tank", 4, {200, 450, 800, 1300, 0}},
    {"up.shield", 4, {250, 550, 950, 1500, 0}},
    {"up.gear", 3, {300, 700, 1300, 0, 0}},
    {"up.light", 3, {150, 400, 800, 0, 0}},
    {"up.beacon", 1, {1000, 0, 0, 0, 0}},
}};

const UpgradeDef& def(Upgrade u) {
  return kDefs[static_cast<int>(u)];
}

int lv(const UpgradeLevels& levels, Upgrade u) {
  return levels[static_cast<int>(u)];
}

}  // namespace

// Pass the spec without upgrades: the factors multiply what is there, so applying them to an
// earlier result would compound. Engine level 5 gives 1.5 times the thrust of thruster 0, and Tank
// level 4 doubles the fuel. Light and Beacon change nothing here.
core::ShipSpec applyUpgrades(const core::ShipSpec& spec, const UpgradeLevels& levels) {
  // The last cabin step adds two seats.
  static constexpr std::array<int, 5> seats = {1, 2, 3, 4, 6};
  core::ShipSpec s = spec;
  // The clamp keeps the index inside seats; the other levels only scale numbers.
  s.seats = seats[std::clamp(lv(levels, Upgrade::Cabin), 0, 4)];
  s.thrusters[0].thrust *= 1.0 + 0.1 * lv(levels, Upgrade::Engine);
  const double jets = 1.0 + 0.15 * lv(levels, Upgrade::Jets);
  s.thrusters[1].thrust *= jets;
  s.thrusters[2].thrust *= jets;
  s.thrusters[3].thrust *= jets;
  s.fuelCapacity *= 1.0 + 0.25 * lv(levels, Upgrade::Tank);
  s.maxShield += 30.0 * lv(levels, Upgrade::Shield);
  s.limits.maxDown += 0.5 * lv(levels, Upgrade::Gear);
  s.limits.maxSide += 0.4 * lv(levels, Upgrade::Gear);
  return s;
}

int maxLevel(Upgrade u) {
  return def(u).max;
}

// Engine at level 4 costs price[4] = 2000; at level 5 the result is 0, meaning nothing left to
// buy.
int nextCost(Upgrade u, int level) {
  const UpgradeDef& d = def(u);
  if (level >= d.max) return 0;
  return d.price[std::max(level, 0)];
}

const char* upgradeKey(Upgrade u) {
  return def(u).key;
}

double headlightRange(const UpgradeLevels& levels) {
  return 22.0 * (1.0 + 0.3 * lv(levels, Upgrade::Light));
}

// Integer division steps the reward every ten levels: 100 for 1 to 10, 110 from 11. Level 0 also
// gives 100, as -1 / 10 truncates to 0.
int xpPerRescue(int level) {
  return 100 + 10 * ((level - 1) / 10);
}

// The three bonuses add up independently, to 250 at most. The time limit is 120 for levels 1 to 10
// and 150 from 11; meeting a limit exactly earns nothing.
int levelBonus(int level, int shipsLost, double fuelUsed, double time) {
  int bonus = 0;
  if (shipsLost == 0) bonus += 150;
  if (fuelUsed < 150.0) bonus += 50;
  if (time < 120.0 + 30.0 * ((level - 1) / 10)) bonus += 50;
  return bonus;
}

int repairCost(double missingShield) {
  // Any fraction of a shield point costs a whole XP.
  return missingShield > 0.0 ? static_cast<int>(std::ceil(missingShield)) : 0;
}

// Rank n starts at 250 * (n - 1)^2 XP: 250 gives rank 2, 1000 rank 3. Negative totals count as 0,
// which keeps the root defined.
int shipRank(std::int64_t xpTotal) {
  const double xp = static_cast<double>(std::max<std::int64_t>(xpTotal, 0));
  return static_cast<int>(std::floor(std::sqrt(xp / 250.0))) + 1;
}

}  // namespace game
