// Setting up a flight's fight from its site: enemies, crates, loot and what the progress took
// already.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/combat.h"
#include "game/combat_internal.h"
#include "game/difficulty.h"

namespace game {

namespace {

using combat_detail::groundAt;
using core::Vec2;

// Room for the shots of a busy fight, so that a flight never grows the lists.
constexpr std::size_t kShotReserve = 128;

// A linear search, which init runs for each enemy, crate and loot item; an empty list gives false,
// so nothing counts as gone.
bool contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void CombatEvents::reserve(std::size_t n) {
  shots.reserve(n);
  charging.reserve(n);
  hits.reserve(n);
  impacts.reserve(n);
  beams.reserve(n);
  sparks.reserve(n);
  downs.reserve(n);
  crateLoot.reserve(n);
  pickups.reserve(n);
  missileLaunches.reserve(n);
  missileBlasts.reserve(n);
  interceptions.reserve(n);
  minedCrystals.reserve(n);
}

// The flags and counters need resetting along with the lists: the combat step only ever sets
// shipDestroyed to true and adds to jammersUsed, so an old result would otherwise be reported
// again.
void CombatEvents::clear() {
  shots.clear();
  charging.clear();
  hits.clear();
  impacts.clear();
  beams.clear();
  sparks.clear();
  downs.clear();
  crateLoot.clear();
  pickups.clear();
  shipDestroyed = false;
  jammersUsed = 0;
  armStarted = false;
  gunRounds = 0;
  missileLaunches.clear();
  missileBlasts.clear();
  interceptions.clear();
  minedCrystals.clear();
  crateGrabbed = false;
}

// Rebuilds the whole fight from the site, then applies the saved progress by id. Ids come from an
// item's position in its site list, so reordering a site's lists would make old progress point at
// other items. The difficulty has to be set before the call, because the hit points are scaled
// here.
void Combat::init(const Site& site, const std::vector<int>& destroyed,
                  const std::vector<int>& opened, const std::vector<int>& minedList,
                  const std::vector<int>& taken) {
  const int decoCount = static_cast<int>(site.decos.size());
  mined.assign(site.decos.size(), 0);
  for (int k : minedList) {
    // A saved index outside this site's decos is skipped instead of writing past the flags; a
    // repeated index just sets the same flag again.
    if (k >= 0 && k < decoCount) mined[k] = 1;
  }

  cargo.clear();
  // Each crystal can be carried once, so the cargo never needs more room than this.
  cargo.reserve(site.decos.size());
  minerOut = false;
  minerTarget = -1;
  minerProgress = 0;
  enemies.clear();
  projectiles.clear();
  projectiles.reserve(kShotReserve);
  crates.clear();

  const double hpFactor = difficultyParams(difficulty).enemyHpFactor;
  // The extra one is for the flak, which has no list of its own.
  enemies.reserve(site.cannons.size() + site.tanks.size() + site.drones.size() +
                  site.soldiers.size() + site.launchers.size() + 1);

  for (std::size_t i = 0; i < site.cannons.size(); ++i) {
    const core::LevelCannon& c = site.cannons[i];
    Enemy e;
    e.type = EnemyType::Cannon;
    e.id = static_cast<int>(i);
    e.pos = c.pos;
    e.barrelAngle = c.angle;
    e.aim = combat_detail::polar(core::radians(c.angle));
    e.hp = e.maxHp = 6 * hpFactor;
    e.reloadTimer = c.delay;
    // A cannon never patrols, so x0 holds its reload time here, and fireEnemy reads it back from
    // there.
    e.x0 = c.reload;
    enemies.push_back(e);
  }
  for (std::size_t i = 0; i < site.tanks.size(); ++i) {
    const core::LevelTank& t = site.tanks[i];
    Enemy e;
    e.type = EnemyType::Tank;
    e.id = kTankIdBase + static_cast<int>(i);
    e.pos = Vec2{(t.x0 + t.x1) / 2, t.y};
    e.barrelAngle = 90;
    e.aim = Vec2{1, 0};
    e.hp = e.maxHp = 3 * t.hp * hpFactor;
    // The first shots are staggered by index: tanks get 1, 1.7, 2.4 seconds and so on, so a group
    // doesn't fire in one volley. Drones, soldiers and launchers do the same with their own steps.
    e.reloadTimer = 0.7 * static_cast<double>(i) + 1;
    e.x0 = t.x0;
    e.x1 = t.x1;
    e.dir = i % 2 == 0 ? 1 : -1;
    enemies.push_back(e);
  }
  for (std::size_t i = 0; i < site.drones.size(); ++i) {
    const core::LevelDrone& d = site.drones[i];
    // Drones sharing one orbit start 1.3 radians apart. The phase is stored as well as the
    // position, since moveEnemy computes the position anew from it.
    const double phase = 1.3 * static_cast<double>(i);
    Enemy e;
    e.type = EnemyType::Drone;
    e.id = kDroneIdBase + static_cast<int>(i);
    e.pos = d.center + Vec2{d.radii.x * std::cos(phase), d.radii.y * std::sin(phase)};
    e.barrelAngle = 90;
    e.aim = Vec2{0, 1};
    e.hp = e.maxHp = 3 * d.hp * hpFactor;
    e.reloadTimer = 0.5 * static_cast<double>(i) + 1.5;
    e.center = d.center;
    e.radii = d.radii;
    e.phase = phase;
    enemies.push_back(e);
  }
  for (std::size_t i = 0; i < site.soldiers.size(); ++i) {
    const core::LevelSoldier& s = site.soldiers[i];
    const double x = (s.x0 + s.x1) / 2;
    Enemy e;
    e.type = EnemyType::Soldier;
    e.id = kSoldierIdBase + static_cast<int>(i);
    // The site gives soldiers only a column, so their height comes from the terrain, or is 0 where
    // no ground is found.
    e.pos = Vec2{x, groundAt(site, x)};
    e.barrelAngle = 90;
    e.aim = Vec2{1, 0};
    e.hp = e.maxHp = 3 * s.hp * hpFactor;
    e.reloadTimer = 0.9 * static_cast<double>(i) + 2;
    e.x0 = s.x0;
    e.x1 = s.x1;
    e.dir = i % 2 == 0 ? 1 : -1;
    enemies.push_back(e);
  }
  for (std::size_t i = 0; i < site.launchers.size(); ++i) {
    const core::LevelLauncher& l = site.launchers[i];
    Enemy e;
    e.type = EnemyType::Launcher;
    e.id = kLauncherIdBase + static_cast<int>(i);
    e.pos = l.pos;
    e.barrelAngle = 90;
    e.aim = Vec2{0.6, 0.8};
    e.hp = e.maxHp = 3 * l.hp * hpFactor;
    e.reloadTimer = 1.1 * static_cast<double>(i) + 3;
    enemies.push_back(e);
  }
  if (site.hasOutpost) {
    // The flak stands on the base's side of the outpost and looks up toward it.
    const double side = combat_detail::flakSide(site.outpost);
    Enemy e;
    e.type = EnemyType::Flak;
    e.id = kFlakId;
    e.pos = combat_detail::flakPos(site.outpost);
    e.barrelAngle = 90;
    // The vector (0.5, 1) has length sqrt(1.25), so the division makes a unit vector. Every aim
    // must have length 1, because muzzle offsets and shot speeds are multiplied by it.
    e.aim = Vec2{0.5 * side, 1} / std::sqrt(1.25);
    e.hp = e.maxHp = 6 * hpFactor;
    e.reloadTimer = 2.5;
    enemies.push_back(e);
  }
  for (Enemy& e : enemies) {
    // Enemies destroyed earlier stay in the list as dead entries, so guardsTotal still counts them
    // while guardsLeft does not.
    e.alive = !contains(destroyed, e.id);
    e.guard = outpostGuard(site, e.pos);
  }

  for (std::size_t i = 0; i < site.crates.size(); ++i) {
    const core::LevelCrate& c = site.crates[i];
    Crate crate;
    crate.id = static_cast<int>(i);
    crate.pos = c.pos;
    crate.kind = c.kind;
    crate.amount = c.amount;
    crate.opened = contains(opened, crate.id);
    crates.push_back(crate);
  }
  loot.clear();
  for (std::size_t i = 0; i < site.loot.size(); ++i) {
    const core::LevelLoot& l = site.loot[i];
    LootItem item;
    item.id = static_cast<int>(i);
    item.pos = l.pos;
    item.kind = l.kind;
    item.taken = contains(taken, item.id);
    loot.push_back(item);
  }

  armLength = 0;
  grabbedCrate = -1;
  beamTime = 0;
  time = 0;
  // A full charge pays for four laser shots at 25 each, before any recharging.
  laserEnergy = 100;
  laserCooldown = 0;
  ownShots.clear();
  ownShots.reserve(kShotReserve);
  gunFlash = 0;
  gunTimer = 0;
  missileTimer = 0;
}

int Combat::guardsLeft() const {
  return static_cast<int>(std::count_if(enemies.begin(), enemies.end(),
                                        [](const Enemy& e) { return e.guard && e.alive; }));
}

int Combat::guardsTotal() const {
  return static_cast<int>(
      std::count_if(enemies.begin(), enemies.end(), [](const Enemy& e) { return e.guard; }));
}

// Ends the current exchange without undoing it: hit points, deaths and opened crates stay as they
// are. Any jamming delay also stays and still has to run out before reloading goes on.
void Combat::calmDown() {
  projectiles.clear();
  ownShots.clear();
  for (Enemy& e : enemies) {
    // Taking the larger value only lengthens a wait: 0.5 seconds becomes 2, while 3 stays 3.
    e.reloadTimer = std::max(e.reloadTimer, 2.0);
    e.charge = 0;
  }
  armLength = 0;
  grabbedCrate = -1;
}

}  // namespace game
