// The ship's weapons, miner and grabber arm in one combat sub-step.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/flight.h"
#include "core/terrain.h"
#include "game/combat.h"
#include "game/combat_internal.h"

namespace game {

namespace {

using combat_detail::bodyCenter;
using combat_detail::polar;
using combat_detail::turnToward;
using combat_detail::unitOr;
using core::Vec2;

constexpr double kGunRange = 18;
constexpr double kMissileLaunchRange = 26;
constexpr double kMissileRetargetRange = 25;
constexpr double kInterceptRadius = 0.9;
constexpr double kMinerSearchRange = 16;
// Wider than the search range, so a crystal picked at 15.9 m is not dropped again when the ship
// drifts slightly away.
constexpr double kMinerLeash = 20;
constexpr double kCrateHeight = 0.9;

// The nearest point of segment a-b to p.
Vec2 nearestOnSegment(Vec2 a, Vec2 b, Vec2 p) {
  const Vec2 ab = b - a;
  // The floor on the squared length avoids 0 / 0 for a segment of no length; t is then 0 and the
  // result is a.
  const double t = core::dot(p - a, ab) / std::max(core::lengthSq(ab), 1e-9);
  if (t < 0) return a;
  if (t > 1) return b;
  return a + t * ab;
}

// Where the satellite mines decoration k, and the crystal's axis.
Vec2 crystalAxis(const core::LevelDeco& d) {
  return polar(core::radians(d.angle));
}
Vec2 crystalPoint(const core::LevelDeco& d) {
  return d.pos + 0.7 * d.size * crystalAxis(d);
}

bool inRect(Vec2 p, const Gear::View& v, double inset) {
  return v.minX + inset <= p.x && p.x <= v.maxX - inset && v.minY + inset <= p.y &&
         p.y <= v.maxY - inset;
}

}  // namespace

// Timers run down first, then gun and missiles may fire, and last all own shots move, so a new
// shot already flies and can hit in the sub-step that fired it.
void Combat::stepWeapons(const Site& site, const core::ShipState& state, const Gear& gear,
                         double dt, CombatEvents* events) {
  const Vec2 shipPos = state.pos;
  const bool down = state.phase == core::FlightPhase::Destroyed;
  gunFlash = std::max(gunFlash - dt, 0.0);
  gunTimer = std::max(gunTimer - dt, 0.0);
  missileTimer = std::max(missileTimer - dt, 0.0);

  if (gear.gun > 0 && !down) {
    const Vec2 muzzle = shipPos + Vec2{-1.05, -0.48};
    // The gun holds fire without a target, so a run-out timer shoots at once when one appears.
    if (const Enemy* t = laserTarget(site, muzzle, kGunRange, &gear)) {
      // Updated whenever a target exists, even while the timer still blocks the shot, so the aim
      // keeps following between rounds.
      gunAim = unitOr(bodyCenter(*t) - muzzle, 0, Vec2{0, 1});
      if (gunTimer <= 0) {
        gunTimer = 1 / gunRate(gear.gun);
        // A fixed, non-repeating fan of about two degrees.
        const int n = gunRounds;
        gunRounds = n + 1;
        const double j = 0.035 * std::sin(2.399 * n);
        const Vec2 k = unitOr(gunAim + j * core::perp(gunAim), 1e-9, Vec2{0, 1});
        OwnShot s;
        s.pos = muzzle + 0.6 * k;
        // The ship's velocity is added, so range is relative to the ship: 45 m/s for 0.55 s is
        // about 24.7 m, enough to cover kGunRange.
        s.vel = state.vel + 45 * k;
        s.missile = false;
        s.damage = gunDamage(gear.gun);
        s.life = 0.55;
        s.target = -1;
        ownShots.push_back(s);
        gunFlash = 0.05;
        if (events) events->gunRounds += 1;
      }
    }
  }

  if (gear.missile > 0 && !down && missileTimer <= 0) {
    const Vec2 pod = shipPos + Vec2{1.05, -0.42};
    if (const Enemy* t = laserTarget(site, pod, kMissileLaunchRange, &gear)) {
      missileTimer = missileCooldown(gear.missile);
      OwnShot m;
      m.pos = pod;
      m.vel = state.vel + Vec2{2.5, 4};
      m.missile = true;
      m.damage = 2;
      m.life = 5;
      // The target is kept as an id and looked up again in each sub-step, so no pointer into
      // enemies has to outlive this call.
      m.target = t->id;
      ownShots.push_back(m);
      if (events) events->missileLaunches.push_back(m.pos);
      if (missileSalvo(gear.missile) > 1) {
        // The second one is thrown backward and swings round to the same target.
        m.pos = pod + Vec2{0, 0.25};
        m.vel = state.vel + Vec2{-2.5, 4};
        ownShots.push_back(m);
        if (events) events->missileLaunches.push_back(m.pos);
      }
    }
  }

  std::size_t i = 0;
  // Removal moves the last shot into slot i, so i advances only when the shot stays; otherwise the
  // moved shot would miss its step.
  while (i < ownShots.size()) {
    OwnShot& s = ownShots[i];
    s.age += dt;
    s.life -= dt;
    const Vec2 old = s.pos;
    if (s.missile) {
      const Enemy* chased = nullptr;
      for (const Enemy& e : enemies) {
        if (e.alive && e.id == s.target) {
          chased = &e;
          break;
        }
      }
      // The old target is dead or gone. Without a replacement in range the missile flies straight
      // on and searches again in the next sub-step.
      if (!chased) {
        chased = laserTarget(site, s.pos, kMissileRetargetRange, &gear);
        if (chased) s.target = chased->id;
      }
      // Launched from a resting ship at about 4.7 m/s, a missile gains 18 m/s per second and
      // reaches the 22 m/s cap after roughly a second.
      const double speed = std::min(core::length(s.vel) + 18 * dt, 22.0);
      Vec2 u = unitOr(s.vel, 1e-9, Vec2{0, 1});
      // The first 0.2 s are flown straight, so the launch kick carries the missile clear before it
      // starts to steer.
      if (chased && s.age > 0.2) {
        const Vec2 to = unitOr(bodyCenter(*chased) - s.pos, 0, Vec2{0, 1});
        u = polar(turnToward(std::atan2(u.y, u.x), std::atan2(to.y, to.x), 4 * dt));
      }
      s.vel = speed * u;
    }
    s.pos += s.vel * dt;

    bool remove = false;
    if (s.life <= 0) {
      remove = true;
    }
    // A shot is spent on the first thing it meets, tested in the order homing projectiles,
    // enemies, terrain; one that has run out of life hits nothing.
    if (!remove) {
      for (std::size_t p = 0; p < projectiles.size(); ++p) {
        if (!projectiles[p].homing || core::distance(projectiles[p].pos, s.pos) > kInterceptRadius)
          continue;
        if (events) events->interceptions.push_back(projectiles[p].pos);
        // The last projectile fills the gap; the loop ends right after, so the changed order does
        // not disturb it.
        projectiles[p] = projectiles.back();
        projectiles.pop_back();
        remove = true;
        break;
      }
    }
    if (!remove) {
      for (Enemy& e : enemies) {
        if (!e.alive) continue;
        const Vec2 a = bodyCenter(e);
        // The whole path of the sub-step is tested, not just its end, so a fast bullet cannot jump
        // over an enemy.
        const Vec2 nearest = nearestOnSegment(old, s.pos, a);
        const double radius = e.type == EnemyType::Tank ? 1.5 : 1.1;
        if (core::distance(nearest, a) >= radius) continue;
        hurt(e, s.damage, events);
        if (s.missile && events) events->missileBlasts.push_back(nearest);
        remove = true;
        break;
      }
    }
    if (!remove && site.terrain.segmentHits(old, s.pos)) {
      if (events) (s.missile ? events->missileBlasts : events->impacts).push_back(s.pos);
      remove = true;
    }
    if (remove) {
      ownShots[i] = ownShots.back();
      ownShots.pop_back();
    } else {
      ++i;
    }
  }
}

void Combat::stepMiner(const Site& site, const core::ShipState& state, const Gear& gear, double dt,
                       CombatEvents* events) {
  // Clearing minerOut makes the satellite start afresh at its home position next time. Cargo is
  // left alone here; dropCargo and deliverCargo empty it.
  if (gear.miner <= 0 || state.phase == core::FlightPhase::Destroyed) {
    minerOut = false;
    minerTarget = -1;
    return;
  }
  const Vec2 shipPos = state.pos;
  // Home: behind the ship, bobbing; straight above it when rock is in the way.
  Vec2 home = shipPos + Vec2{-2 * facing, 1.9 + 0.2 * std::sin(1.7 * time)};
  if (site.terrain.segmentHits(shipPos, home)) home = shipPos + Vec2{0, 1.6};
  if (!minerOut) {
    minerOut = true;
    minerPos = home;
    minerVel = state.vel;
  }

  // Decorations and flags are both indexed by k below, so the shorter of the two sets the bound.
  const int decoCount = static_cast<int>(std::min(site.decos.size(), mined.size()));
  if (minerTarget >= decoCount) {
    // A target the flags do not cover cannot be mined; let it go.
    minerTarget = -1;
  }
  if (minerTarget < 0) {
    double best = kMinerSearchRange;
    for (int k = 0; k < decoCount; ++k) {
      const core::LevelDeco& d = site.decos[k];
      if (d.kind != static_cast<int>(core::DecoKind::Crystal) || mined[k]) continue;
      const Vec2 c = crystalPoint(d);
      // A new target must lie 1 m inside the view, while a current one may go right to the edge;
      // this stops flicker at the border.
      if (!inRect(c, gear.view, 1)) continue;
      const double dist = core::distance(c, shipPos);
      if (!(dist < best)) continue;
      if (site.terrain.segmentHits(shipPos, c + 0.8 * crystalAxis(d))) continue;
      best = dist;
      minerTarget = k;
    }
    // Reached on every search, so a newly chosen crystal starts from zero progress.
    minerProgress = 0;
  }

  Vec2 goal = home;
  Vec2 crystal;
  if (minerTarget >= 0) {
    const core::LevelDeco& d = site.decos[minerTarget];
    crystal = crystalPoint(d);
    if (core::distance(crystal, shipPos) > kMinerLeash || !inRect(crystal, gear.view, 0)) {
      minerTarget = -1;
      minerProgress = 0;
    } else {
      // The hover point is 1.6 m out from the crystal, well within the 2.6 m mining distance, so
      // small swings do not interrupt the work.
      goal = crystal + 1.6 * crystalAxis(d);
    }
  }

  // A damped spring pulls toward the goal. Damping acts on the absolute velocity, so behind a
  // steadily flying ship the satellite trails by 0.55 s of travel, for instance 5.5 m at 10 m/s.
  minerVel += ((goal - minerPos) * 10 - minerVel * 5.5) * dt;
  const double speed = core::length(minerVel);
  if (speed > 16) minerVel *= 16 / speed;
  minerPos += minerVel * dt;

  if (minerTarget >= 0 && core::distance(minerPos, crystal) < 2.6) {
    // Progress is a fraction of the mining time. Drifting out of reach only pauses it as long as
    // the target is kept.
    minerProgress += dt / minerMineTime();
    if (minerProgress >= 1) {
      // Flagged as soon as it is mined, not on delivery, so the search cannot pick it twice;
      // dropCargo takes the flag back.
      mined[minerTarget] = 1;
      cargo.push_back(minerTarget);
      if (events) events->minedCrystals.push_back(crystal);
      minerTarget = -1;
      minerProgress = 0;
    }
  }
}

std::vector<int> Combat::deliverCargo() {
  // Hands over the decoration indices once: a second call returns an empty list. The mined flags
  // stay set.
  std::vector<int> delivered = cargo;
  cargo.clear();
  return delivered;
}

void Combat::dropCargo() {
  for (int k : cargo) {
    // Undelivered crystals become minable again; the range check covers indices the flag list does
    // not hold.
    if (k >= 0 && k < static_cast<int>(mined.size())) mined[k] = 0;
  }
  cargo.clear();
  minerTarget = -1;
  minerProgress = 0;
}

void Combat::stepArm(const Site& site, const core::ShipState& state, const Gear& gear, bool grab,
                     bool down, double dt, CombatEvents* events) {
  // Without a usable arm it still retracts at 4.5 m/s instead of vanishing, and a hanging crate is
  // released only at length zero.
  if (gear.arm <= 0 || down) {
    armLength -= 4.5 * dt;
    if (armLength <= 0) {
      armLength = 0;
      grabbedCrate = -1;
    }
    return;
  }
  const double reach = armReach(gear.arm, gear.magnet);
  const double catchWidth = armCatch(gear.magnet);
  const Vec2 mount = state.pos + Vec2{0, -0.62};
  const bool slow = std::abs(state.vel.x) < 1.5 && std::abs(state.vel.y) < 1.5;

  // The last crate in the list wins when several lie under the arm.
  int k = -1;
  for (std::size_t i = 0; i < crates.size(); ++i) {
    const Crate& c = crates[i];
    const double top = c.pos.y + kCrateHeight;
    if (!c.opened && std::abs(c.pos.x - mount.x) <= catchWidth && top < mount.y &&
        mount.y - top <= reach) {
      k = static_cast<int>(i);
    }
  }

  bool extending = false;
  // While a crate hangs on the arm it always retracts, even with grab held. Manual grabbing needs
  // no crate below; the automatic one needs a crate and a slow ship.
  if (grabbedCrate < 0) extending = grab || (gear.armAuto && k >= 0 && slow);

  double limit = reach;
  double gy = 0;
  if (site.terrain.groundBelow(mount, reach, &gy, nullptr)) {
    limit = std::min(limit, mount.y - gy - 0.05);
  }
  if (k >= 0) limit = std::min(limit, mount.y - (crates[k].pos.y + kCrateHeight));
  // A mount less than 0.05 m above the ground would give a negative limit.
  limit = std::max(limit, 0.0);

  if (extending) {
    if (armLength <= 0.01 && events) events->armStarted = true;
    armLength = std::min(armLength + 3.5 * dt, limit);
    // The 0.05 m tolerance counts as touching. A ship too fast can hold the arm on the crate, but
    // the catch waits until it slows down.
    if (k >= 0 && armLength >= limit - 0.05 && slow) {
      Crate& c = crates[k];
      // An opened crate is skipped by the search above, so its loot is reported once, at the catch
      // and not when the arm is back in.
      c.opened = true;
      grabbedCrate = k;
      grabbedKind = c.kind;
      if (events) {
        events->crateLoot.push_back({c.pos + Vec2{0, 0.45}, c.id, c.kind, c.amount});
        events->crateGrabbed = true;
      }
    }
  } else {
    armLength -= 4.5 * dt;
    if (armLength <= 0) {
      // Fully retracted: the hanging crate is aboard.
      grabbedCrate = -1;
      armLength = 0;
      return;
    }
  }
  // The limit is new in each sub-step, so rising ground shortens an arm that is already out; a
  // hanging crate allows its own height on top.
  armLength = std::min(armLength, grabbedCrate >= 0 ? limit + kCrateHeight : limit);
}

}  // namespace game
