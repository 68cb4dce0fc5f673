// Threat analysis of a site's enemies for the level tools.
#include "game/combat_threat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/terrain.h"
#include "game/combat.h"
#include "game/combat_internal.h"
#include "game/combat_tables.h"

namespace game {

namespace {

using combat_detail::bodyCenter;
using combat_detail::groundAt;
using combat_detail::kLaserRange;
using combat_detail::polar;
using combat_detail::unitOr;
using core::Vec2;

// One place an enemy could fire from, at normal difficulty.
struct Watcher {
  Vec2 pos;
  double range = 0;
  double damage = 0;
  double period = 1;     // s between shots: aim time plus reload
  double halfFov = 180;  // degrees; 180 sees every direction
  Vec2 dir{0, 1};
  double spread = 0;  // > 0: sight is also tried from four points around pos
  bool guard = false;
};

// A cannon's reload comes from the level text; one of zero or less still waits for
// its aim, so it never shortens the period below the aim time (and never divides by 0).
double cannonReload(double reload) {
  return std::max(reload, 0.0);
}

std::vector<Watcher> watchers(const Site& site) {
  const CombatParams cp = combatParams(site.body);
  std::vector<Watcher> out;
  for (const core::LevelCannon& c : site.cannons) {
    const Vec2 dir = polar(core::radians(c.angle));
    out.push_back({c.pos + 1.4 * dir, cp.cannonRange, cp.cannonDamage,
                   cp.aimTime + cannonReload(c.reload), cp.cannonHalfFov, dir, 0, false});
  }
  for (const core::LevelTank& t : site.tanks) {
    for (double f : {0.0, 0.5, 1.0}) {
      out.push_back({Vec2{t.x0 + f * (t.x1 - t.x0), t.y + 1.3}, cp.tankRange, cp.tankDamage,
                     cp.aimTime + cp.tankReload, 180, Vec2{0, 1}, 0, false});
    }
  }
  for (const core::LevelSoldier& s : site.soldiers) {
    for (double f : {0.0, 0.5, 1.0}) {
      const double x = s.x0 + f * (s.x1 - s.x0);
      out.push_back({Vec2{x, groundAt(site, x) + 1.55}, cp.soldierRange, cp.soldierDamage,
                     cp.aimTime + cp.soldierReload, 180, Vec2{0, 1}, 0, false});
    }
  }
  for (const core::LevelLauncher& l : site.launchers) {
    out.push_back({l.pos + Vec2{0, 1.3}, cp.launcherRange, cp.missileDamage,
                   cp.aimTime + cp.launcherReload, 180, Vec2{0, 1}, 0, false});
  }
  for (const core::LevelDrone& d : site.drones) {
    const double r = std::max(d.radii.x, d.radii.y);
    out.push_back({d.center, r + cp.droneRange, cp.droneDamage, cp.aimTime + cp.droneReload, 180,
                   Vec2{0, 1}, r, false});
  }
  if (site.hasOutpost) {
    out.push_back({combat_detail::flakPos(site.outpost), cp.flakRange, 3 * cp.flakDamage,
                   cp.aimTime + cp.flakReload, 180, Vec2{0, 1}, 0, false});
  }
  for (Watcher& w : out) w.guard = outpostGuard(site, w.pos - Vec2{0, 1.5});
  return out;
}

bool sees(const Site& site, const Watcher& w, Vec2 q) {
  const double dist = core::distance(q, w.pos);
  if (dist > w.range) return false;
  if (w.halfFov < 180) {
    const Vec2 u = dist <= 1e-9 ? Vec2{0, 1} : (q - w.pos) / dist;
    if (std::cos(core::radians(w.halfFov)) > core::dot(u, w.dir)) return false;
  }
  if (!site.terrain.segmentHits(w.pos, q)) return true;
  if (w.spread > 0) {
    const double r = w.spread;
    for (Vec2 off : {Vec2{r, 0}, Vec2{-r, 0}, Vec2{0, 0.5 * r}, Vec2{0, -0.5 * r}}) {
      const Vec2 from = w.pos + off;
      if (site.terrain.inside(from)) continue;
      if (!site.terrain.segmentHits(from, q)) return true;
    }
  }
  return false;
}

// One outpost guard in the fight estimate.
struct Foe {
  double hp = 0;
  double damage = 0;
  double period = 1;
  double lead = 0;  // s of extra fire for a guard that outranges the laser
};

// What a guard fires: damage per shot, seconds between shots, sight range.
struct GuardFire {
  double damage = 0;
  double period = 1;
  double range = 0;
};

GuardFire guardFire(const Enemy& e, const CombatParams& cp) {
  switch (e.type) {
    case EnemyType::Cannon:
      return {cp.cannonDamage, cp.aimTime + cannonReload(e.x0), cp.cannonRange};
    case EnemyType::Tank:
      return {cp.tankDamage, cp.aimTime + cp.tankReload, cp.tankRange};
    case EnemyType::Drone:
      return {cp.droneDamage, cp.aimTime + cp.droneReload, cp.droneRange};
    case EnemyType::Soldier:
      return {cp.soldierDamage, cp.aimTime + cp.soldierReload, cp.soldierRange};
    case EnemyType::Launcher:
      return {cp.missileDamage, cp.aimTime + cp.launcherReload, cp.launcherRange};
    case EnemyType::Flak:
      return {3 * cp.flakDamage, cp.aimTime + cp.flakReload, cp.flakRange};
  }
  return {0, 1, cp.cannonRange};
}

// Damage per second per hit point: the foes worth killing first come first.
double priority(const Foe& f) {
  const double p = f.damage / f.period / f.hp;
  return std::isnan(p) ? -std::numeric_limits<double>::infinity() : p;
}

// Damage taken in a wave that kills foes s..e-1 with the stage-1 laser held down.
double waveDamage(const std::vector<Foe>& foes, std::size_t s, std::size_t e,
                  std::vector<double>& kill) {
  double energy = 100;
  double t = 0;
  for (std::size_t k = 0; k < foes.size(); ++k) kill[k] = 1e9;
  for (std::size_t k = s; k < e; ++k) {
    double hp = foes[k].hp;
    while (hp > 1e-9) {
      hp -= 1;
      if (energy >= 25) {
        energy = std::min(energy - 25 + 4.2, 100.0);
        t += 0.28;
      } else {
        t += (25 - energy) / 15 + 0.28;
        energy = 4.2;
      }
    }
    kill[k] = t;
  }
  const double end = kill[e - 1];
  double sum = 0;
  for (std::size_t k = s; k < foes.size(); ++k) {
    const Foe& f = foes[k];
    sum += (std::floor((std::min(end, kill[k]) + f.lead) / f.period) + 1) * f.damage;
  }
  return sum;
}

}  // namespace

bool exposed(const Site& site, Vec2 p, bool ignoreGuards) {
  for (const Watcher& w : watchers(site)) {
    if (ignoreGuards && w.guard) continue;
    if (sees(site, w, p)) return true;
  }
  return false;
}

double worstCaseDamage(const Site& site, const std::vector<Vec2>& path, double speed,
                       bool ignoreGuards) {
  // A path needs two points to be flown, and a ship that does not move has no flight time.
  if (path.size() < 2 || !(speed > 0)) return 0;
  double total = 0;
  for (const Watcher& w : watchers(site)) {
    if (ignoreGuards && w.guard) continue;
    double exposedLength = 0;
    bool seen = false;
    for (std::size_t i = 1; i < path.size(); ++i) {
      if (!sees(site, w, path[i])) continue;
      seen = true;
      exposedLength += core::distance(path[i], path[i - 1]);
    }
    if (seen) total += (std::floor(exposedLength / speed / w.period) + 1) * w.damage;
  }
  return total;
}

double outpostFightDamage(const Site& site, int* hidden, const double* budget) {
  if (hidden) *hidden = 0;
  if (!site.hasOutpost) return 0;

  Combat combat;
  combat.difficulty = 0;
  const std::vector<int> none;
  combat.init(site, none, none, none, none);
  const CombatParams cp = combatParams(site.body);

  std::vector<Foe> foes;
  for (const Enemy& e : combat.enemies) {
    if (!e.guard) continue;
    const GuardFire f = guardFire(e, cp);
    foes.push_back({e.hp, f.damage, f.period, std::max((f.range - kLaserRange) / 5, 0.0)});

    const Vec2 a = bodyCenter(e);
    bool reachable = false;
    for (Vec2 o : {Vec2{0, 14}, Vec2{-10, 10}, Vec2{10, 10}, Vec2{-16, 6}, Vec2{16, 6}}) {
      const Vec2 from = a + o;
      if (site.terrain.inside(from)) continue;
      if (site.terrain.segmentHits(from, a + 0.9 * unitOr(o, 0, Vec2{0, 1}))) continue;
      reachable = true;
      break;
    }
    // A guard no position can hit still fires; it stays in the estimate.
    if (!reachable && hidden) *hidden += 1;
  }

  std::sort(foes.begin(), foes.end(),
            [](const Foe& a, const Foe& b) { return priority(a) > priority(b); });

  const double limit = budget ? *budget : 1e9;
  const std::size_t n = foes.size();
  std::vector<double> kill(n);
  double result = 0;
  std::size_t s = 0;
  while (s < n) {
    std::size_t e = s + 1;
    while (e < n && waveDamage(foes, s, e + 1, kill) <= limit) ++e;
    result = std::max(result, waveDamage(foes, s, e, kill));
    s = e;
  }
  return result;
}

}  // namespace game
