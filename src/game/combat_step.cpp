// One combat sub-step: enemies aim and fire, projectiles fly and hit, loot and crates are taken.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/flight.h"
#include "core/terrain.h"
#include "game/combat.h"
#include "game/combat_internal.h"
#include "game/difficulty.h"

namespace game {

namespace {

using combat_detail::bodyCenter;
using combat_detail::kLaserRange;
using combat_detail::polar;
using combat_detail::turnToward;
using combat_detail::unitOr;
using core::Vec2;

// Enemies charging within this distance of the ship count as danger for the jammer;
// a jammer silences every enemy within it.
constexpr double kDangerRange = 45;
// Seconds; stepJammer loads this into an enemy's delay and stepEnemy counts it down.
constexpr double kJamTime = 8;
constexpr double kLootRadius = 3;
// Measured at a shot's position after its move, not along its path, so speed times dt has to stay
// well below the 3.8 diameter for hits to register.
constexpr double kShotHitRadius = 1.9;
constexpr double kRamRadius = 2.4;

// Where shots start and where sight lines are measured from. A cannon adds two parts: a fixed
// offset along its mounting direction, barrelAngle in degrees, and the barrel itself along the
// turning aim.
Vec2 muzzleOf(const Enemy& e) {
  switch (e.type) {
    case EnemyType::Cannon:
      return e.pos + 0.9 * polar(core::radians(e.barrelAngle)) + 1.1 * e.aim;
    case EnemyType::Tank:
      return e.pos + Vec2{0, 1.25} + 1.2 * e.aim;
    case EnemyType::Drone:
      return e.pos + e.aim;
    case EnemyType::Soldier:
      return e.pos + Vec2{0, 1.55} + 0.8 * e.aim;
    case EnemyType::Launcher:
      return e.pos + Vec2{0, 1.3} + 0.9 * e.aim;
    case EnemyType::Flak:
      return e.pos + 3.3 * e.aim;
  }
  return e.pos;
}

double rangeOf(const Enemy& e, const CombatParams& cp) {
  switch (e.type) {
    case EnemyType::Cannon:
      return cp.cannonRange;
    case EnemyType::Tank:
      return cp.tankRange;
    case EnemyType::Drone:
      return cp.droneRange;
    case EnemyType::Soldier:
      return cp.soldierRange;
    case EnemyType::Launcher:
      return cp.launcherRange;
    case EnemyType::Flak:
      return cp.flakRange;
  }
  return 0;
}

// Walks x along the patrol range, turning at its ends.
void patrol(Enemy& e, double speed, double dt) {
  e.pos.x += speed * e.dir * dt;
  // Putting x back on the end before turning keeps the enemy inside its range: with x1 at 10, a
  // step to 10.03 becomes 10, and the next step leads inward.
  if (e.pos.x > e.x1) {
    e.pos.x = e.x1;
    e.dir = -1;
  }
  if (e.pos.x < e.x0) {
    e.pos.x = e.x0;
    e.dir = 1;
  }
}

// Searches from lift above the enemy's position to the same distance below it. If there is no
// ground in that band, the height stays as it was.
void followGround(Enemy& e, const Site& site, double lift) {
  double gy = 0;
  if (site.terrain.groundBelow(e.pos + Vec2{0, lift}, 2 * lift, &gy, nullptr)) e.pos.y = gy;
}

// Runs before the jamming check in stepEnemy, so jammed enemies keep moving. Types without a case
// here stand still.
void moveEnemy(Enemy& e, const Site& site, double dt) {
  switch (e.type) {
    case EnemyType::Tank:
      patrol(e, 1.4, dt);
      followGround(e, site, 1);
      break;
    case EnemyType::Soldier:
      // A soldier stands still while it aims.
      if (e.charge == 0) patrol(e, 1, dt);
      followGround(e, site, 1.5);
      break;
    case EnemyType::Drone:
      // Dividing by the larger radius keeps the speed along the orbit at 3.2 or less: radii 8 and
      // 4 give 0.4 radians per second, at most 8 * 0.4 = 3.2. The floor of 3 stops tiny orbits
      // from spinning fast and zero radii from dividing by zero.
      e.phase += 3.2 * dt / std::max({e.radii.x, e.radii.y, 3.0});
      e.pos = e.center + Vec2{e.radii.x * std::cos(e.phase), e.radii.y * std::sin(e.phase)};
      break;
    default:
      break;
  }
}

// Low-arc launch direction that lands a shell of speed v at offset d under gravity g.
bool ballisticAim(Vec2 d, double v, double g, Vec2* goal) {
  // Without gravity there is no arc, and the formula below would degenerate, so the aim is the
  // straight line.
  if (g < 1e-6) {
    *goal = unitOr(d, 1e-9, Vec2{0, 1});
    return true;
  }
  // Solves the throwing parabola for the launch angle; the minus before the root picks the flatter
  // of the two arcs. With v = 10, g = 10 and d = (6, 0), disc is 10000 - 3600 = 6400, its root is
  // 80, and atan2(20, 60) gives about 18 degrees.
  const double v2 = v * v;
  const double disc = v2 * v2 - g * (g * d.x * d.x + 2 * d.y * v2);
  // A negative value means the target is out of reach at this speed. A target almost straight
  // above or below is refused too, as the horizontal distance is then close to zero.
  if (disc < 0 || std::abs(d.x) < 0.5) return false;
  const double theta = std::atan2(v2 - std::sqrt(disc), g * std::abs(d.x));
  *goal = Vec2{d.x < 0 ? -std::cos(theta) : std::cos(theta), std::sin(theta)};
  return true;
}

// Hands the hit to the flight rules with a record of its own, so combat hits reach the
// flight screen only through the combat events. Returns the shield points lost.
double applyHit(const core::ShipSpec& spec, core::ShipState& state, core::CrashCause cause,
                double damage, Vec2 at, bool* destroyed) {
  core::StepEvents own{};
  *destroyed = core::takeHit(spec, state, cause, damage, 0, at, &own);
  return own.damage;
}

}  // namespace

// Enemies go first, so a shot fired now already flies in stepProjectiles within the same sub-step.
// The events pointer may be null; the fight then runs the same but reports nothing.
void Combat::step(const Site& site, const core::ShipSpec& spec, core::ShipState& state, Gear& gear,
                  bool fire, bool grab, double dt, CombatEvents* events) {
  const CombatParams cp = combatParams(site.body);
  const Vec2 shipPos = state.pos;
  // Taken once at the start: a ship lost during this sub-step still counts as up for the jammer,
  // laser and arm until the next one. Only stepProjectiles reads the phase again.
  const bool down = state.phase == core::FlightPhase::Destroyed;

  time += dt;
  // The dead band of 0.3 keeps a hovering ship from flipping sides; an idle laser turns toward
  // this side.
  if (std::abs(state.vel.x) > 0.3) facing = state.vel.x > 0 ? 1 : -1;

  if (!down) {
    for (LootItem& item : loot) {
      if (item.taken || core::distance(item.pos, shipPos) >= kLootRadius) continue;
      item.taken = true;
      if (events) events->pickups.push_back({item.pos, item.id, item.kind});
    }
  }

  bool danger = false;
  for (Enemy& e : enemies) {
    if (!e.alive) continue;
    stepEnemy(e, site, cp, spec, state, shipPos, down, dt, events, &danger);
  }

  // Must follow the whole enemy loop, since any single enemy can raise the danger flag.
  stepJammer(spec, state, gear, shipPos, danger, down, events);
  stepProjectiles(site, cp, spec, state, dt, events);
  stepLaser(site, gear, shipPos, down, fire, dt, events);
  stepWeapons(site, state, gear, dt, events);
  stepMiner(site, state, gear, dt, events);
  stepArm(site, state, gear, grab, down, dt, events);
}

// One enemy's turn: move, wait out jamming, reload, look for the ship, then turn and charge up to
// a shot. Drones finally check for a collision.
void Combat::stepEnemy(Enemy& e, const Site& site, const CombatParams& cp,
                       const core::ShipSpec& spec, core::ShipState& state, Vec2 shipPos, bool down,
                       double dt, CombatEvents* events, bool* danger) {
  e.hitFlash = std::max(e.hitFlash - dt, 0.0);
  moveEnemy(e, site, dt);

  if (e.delay > 0) {
    // Jammed: silent, and the reload waits too.
    e.charge = 0;
    e.delay -= dt;
    // Leaving here also skips the ramming check, so a jammed drone flies on without exploding
    // against the ship.
    return;
  }
  // Reloading goes on while the ship is out of sight and may drop below zero, so a rested enemy
  // starts charging as soon as it can aim.
  e.reloadTimer -= dt;

  const Vec2 muzzle = muzzleOf(e);
  const Vec2 d = shipPos - muzzle;
  const double dist = core::length(d);
  // The terrain test comes last, so it runs only when the cheaper checks pass. Flak also ignores a
  // ship more than 8 below its muzzle.
  const bool sees = !down && dist <= rangeOf(e, cp) && (e.type != EnemyType::Flak || d.y >= -8) &&
                    !site.terrain.segmentHits(muzzle, shipPos);

  const Vec2 u = dist <= 1e-9 ? Vec2{0, 1} : d / dist;
  Vec2 goal = u;
  double rate = 1.6;
  bool aims = sees;
  switch (e.type) {
    case EnemyType::Cannon:
      // The dot product of two unit vectors is the cosine of the angle between them, so larger
      // means closer to the mounting direction. With a half angle of 60 degrees the limit is 0.5:
      // a ship 45 degrees off gives 0.71 and passes, one 75 degrees off gives 0.26 and doesn't.
      aims = sees && std::cos(core::radians(cp.cannonHalfFov)) <=
                         core::dot(polar(core::radians(e.barrelAngle)), u);
      break;
    case EnemyType::Tank:
      // Speed and gravity must match what fireEnemy and stepProjectiles use for the shell, or it
      // would miss the point aimed at. The ship's motion isn't led.
      aims = sees && ballisticAim(d, cp.shellSpeed, site.body.gravity, &goal);
      break;
    case EnemyType::Drone:
      rate = 3;
      break;
    case EnemyType::Flak:
      rate = 1.3;
      break;
    default:
      break;
  }

  if (aims) {
    const double c = std::atan2(e.aim.y, e.aim.x);
    // The turn is limited to rate radians per second, and charging doesn't wait for it to finish:
    // the shot leaves along whatever aim has been reached.
    e.aim = polar(turnToward(c, std::atan2(goal.y, goal.x), rate * dt));
    if (e.reloadTimer > 0) {
      e.charge = std::max(e.charge - 2 * dt, 0.0);
    } else {
      // Has to come before the charge grows, so that the warning is sent once per charge-up.
      if (e.charge == 0 && events) events->charging.push_back(muzzle);
      // The charge runs from 0 to 1 in aimTime seconds of holding the aim.
      e.charge += dt / cp.aimTime;
      if (dist < kDangerRange) *danger = true;
      if (e.charge >= 1) fireEnemy(e, cp, muzzle, events);
    }
  } else {
    // Losing the ship drains the charge instead of dropping it: 0.6 takes 0.3 seconds to fade. If
    // the ship reappears sooner, charging resumes from what is left, with no new warning.
    e.charge = std::max(e.charge - 2 * dt, 0.0);
  }

  if (e.type == EnemyType::Drone && !down && core::distance(e.pos, shipPos) < kRamRadius) {
    const double damage = cp.ramDamage * difficultyParams(difficulty).enemyDamageFactor;
    bool destroyed = false;
    const double taken =
        applyHit(spec, state, core::CrashCause::DroneRam, damage, e.pos, &destroyed);
    // Knocks the ship away from the drone; straight up if both are at exactly the same point.
    state.vel += 3 * unitOr(shipPos - e.pos, 0, Vec2{0, 1});
    e.alive = false;
    if (events) {
      if (taken > 0) events->hits.push_back({e.pos, taken});
      // Ramming bypasses hurt, so the kill is reported here, for half the usual experience.
      events->downs.push_back({e.pos, e.type, e.id, killXp(static_cast<int>(e.type)) / 2});
      if (destroyed) events->shipDestroyed = true;
    }
  }
}

// Fills one projectile by enemy type and adds it at the end; then the reload restarts and the
// charge returns to zero, which frees a soldier to walk again.
void Combat::fireEnemy(Enemy& e, const CombatParams& cp, Vec2 muzzle, CombatEvents* events) {
  const DifficultyParams& dp = difficultyParams(difficulty);
  const double fd = dp.enemyDamageFactor;
  const double fr = dp.enemyReloadFactor;
  Projectile p;
  p.pos = muzzle;
  p.life = 6;
  p.type = e.type;
  double reload = 0;
  switch (e.type) {
    case EnemyType::Cannon:
      p.vel = cp.shotSpeed * e.aim;
      p.damage = cp.cannonDamage * fd;
      reload = e.x0;
      break;
    case EnemyType::Tank:
      p.vel = cp.shellSpeed * e.aim;
      p.damage = cp.tankDamage * fd;
      p.ballistic = true;
      reload = cp.tankReload;
      break;
    case EnemyType::Drone:
      p.vel = cp.shotSpeed * e.aim;
      p.damage = cp.droneDamage * fd;
      reload = cp.droneReload;
      break;
    case EnemyType::Soldier:
      p.vel = cp.soldierShotSpeed * e.aim;
      p.damage = cp.soldierDamage * fd;
      p.bolt = true;
      p.life = 4.5;
      reload = cp.soldierReload;
      break;
    case EnemyType::Launcher:
      p.vel = cp.missileSpeed * e.aim;
      p.damage = cp.missileDamage * fd;
      p.bolt = true;
      p.homing = true;
      p.life = 7;
      reload = cp.launcherReload;
      break;
    case EnemyType::Flak:
      reload = cp.flakReload;
      break;
  }
  if (e.type == EnemyType::Flak) {
    // A salvo of three shells fanned around the aim, the middle one last.
    const double a = std::atan2(e.aim.y, e.aim.x);
    p.damage = cp.flakDamage * fd;
    p.life = 4;
    // The outer shells leave 0.07 radians, about 4 degrees, to each side: at a distance of 20 they
    // are about 1.4 off the middle one.
    p.vel = cp.flakShotSpeed * polar(a - 0.07);
    projectiles.push_back(p);
    p.vel = cp.flakShotSpeed * polar(a + 0.07);
    projectiles.push_back(p);
    p.vel = cp.flakShotSpeed * e.aim;
  }
  projectiles.push_back(p);
  e.reloadTimer = reload * fr;
  e.charge = 0;
  // A flak salvo is reported as one shot, not three.
  if (events) events->shots.push_back({muzzle, e.type});
}

void Combat::stepJammer(const core::ShipSpec& spec, const core::ShipState& state, Gear& gear,
                        Vec2 shipPos, bool danger, bool down, CombatEvents* events) {
  // Jammers fire by themselves, but only under a real threat with the shield below 40 percent: of
  // 100 points, 39 triggers one and 40 does not.
  if (gear.jammers <= 0 || !danger || down || state.shield >= 0.4 * spec.maxShield) return;
  gear.jammers -= 1;
  for (Enemy& e : enemies) {
    if (!e.alive || core::distance(e.pos, shipPos) >= kDangerRange) continue;
    e.charge = 0;
    // Set, not added, so a second jammer restarts the 8 seconds instead of extending them.
    e.delay = kJamTime;
  }
  if (events) events->jammersUsed += 1;
}

void Combat::stepProjectiles(const Site& site, const CombatParams& cp, const core::ShipSpec& spec,
                             core::ShipState& state, double dt, CombatEvents* events) {
  const double g = site.body.gravity;
  std::size_t i = 0;
  while (i < projectiles.size()) {
    Projectile& p = projectiles[i];
    // Read again for every shot, because an earlier one in this loop may have destroyed the ship;
    // the rest then neither home in nor hit.
    const bool shipAlive = state.phase != core::FlightPhase::Destroyed;
    if (p.ballistic) p.vel.y -= g * dt;
    if (p.homing && shipAlive) {
      // Homing changes only the heading; the speed is measured first and put back afterwards.
      const double s = core::length(p.vel);
      const Vec2 heading = unitOr(p.vel, 1e-9, Vec2{0, 1});
      const Vec2 toShip = unitOr(state.pos - p.pos, 0, Vec2{0, 1});
      const double a = turnToward(std::atan2(heading.y, heading.x), std::atan2(toShip.y, toShip.x),
                                  cp.missileTurnRate * dt);
      p.vel = s * polar(a);
    }
    p.life -= dt;
    const Vec2 old = p.pos;
    p.pos += p.vel * dt;

    bool remove = false;
    if (p.life <= 0) {
      // An expired shot vanishes without an impact event, even if it would have hit something in
      // this step.
      remove = true;
    } else if (site.terrain.segmentHits(old, p.pos)) {
      // Rock is checked along the whole move and before the ship, so terrain in between shields
      // it.
      if (events) events->impacts.push_back(p.pos);
      remove = true;
    } else if (shipAlive && core::distance(p.pos, state.pos) < kShotHitRadius) {
      bool destroyed = false;
      const double taken =
          applyHit(spec, state, core::CrashCause::EnemyFire, p.damage, p.pos, &destroyed);
      if (events) {
        events->hits.push_back({p.pos, taken});
        if (destroyed) events->shipDestroyed = true;
      }
      remove = true;
    }
    if (remove) {
      // The last shot fills the gap, which avoids shifting the list but changes its order. The
      // index stays put because the moved shot hasn't been stepped yet, and p must not be used
      // past this point.
      projectiles[i] = projectiles.back();
      projectiles.pop_back();
    } else {
      ++i;
    }
  }
}

void Combat::stepLaser(const Site& site, const Gear& gear, Vec2 shipPos, bool down, bool fire,
                       double dt, CombatEvents* events) {
  // The timers run down even without a laser or with the ship lost, so a visible beam still fades.
  beamTime = std::max(beamTime - dt, 0.0);
  laserCooldown = std::max(laserCooldown - dt, 0.0);
  const int stage = gear.laser;
  if (stage <= 0) return;
  laserEnergy = std::min(laserEnergy + 15 * dt, laserEnergyMax(stage));

  const Vec2 origin = shipPos + kTurretOffset;
  Enemy* target = down ? nullptr : laserTarget(site, origin, kLaserRange, &gear);
  double goal = facing > 0 ? 0 : core::kPi;
  if (target) {
    const Vec2 to = bodyCenter(*target) - origin;
    goal = std::atan2(to.y, to.x);
  }
  laserAngle = turnToward(laserAngle, goal, 7 * dt);
  // Measured after the turn, so the laser can fire in the same step in which it comes into line.
  const double err = std::remainder(goal - laserAngle, core::kTwoPi);

  const bool wants = fire || (gear.laserAuto && target != nullptr);
  // Within 0.12 radians, about 7 degrees, counts as lined up. The shot also needs its full 25
  // energy; there are no weaker shots.
  if (!wants || std::abs(err) >= 0.12 || down || laserCooldown > 0 || laserEnergy < 25) return;

  laserEnergy -= 25;
  // Holding fire shoots about twice as fast as the automatic mode, and uses some 89 energy per
  // second against 15 regained.
  laserCooldown = fire ? 0.28 : 0.55;
  beamTime = 0.14;
  const Vec2 dir = polar(laserAngle);
  beamFrom = origin + 0.55 * dir;
  if (target) {
    // The beam snaps to the body centre despite the small aiming error, and laserTarget has
    // already checked the line for rock.
    beamTo = bodyCenter(*target);
    hurt(*target, laserDamage(stage), events);
    if (events) events->beams.push_back({beamFrom, beamTo, true});
    return;
  }
  // A free shot ends at the first rock along its way, or at the laser's range.
  Vec2 end = beamFrom + 48 * 0.5 * dir;
  // The 48 pieces of 0.5 make up 24, the same as kLaserRange, so the two have to change together.
  // Stopping at a piece's start leaves the beam up to 0.5 short of the rock.
  for (int s = 0; s < 48; ++s) {
    const Vec2 a = beamFrom + (s * 0.5) * dir;
    const Vec2 b = beamFrom + ((s + 1) * 0.5) * dir;
    if (site.terrain.segmentHits(a, b)) {
      end = a;
      break;
    }
  }
  beamTo = end;
  if (events) events->beams.push_back({beamFrom, beamTo, false});
}

void Combat::hurt(Enemy& enemy, double damage, CombatEvents* events) {
  // Keeps a second hit on a dead enemy from reporting its fall, and paying its experience, twice.
  if (!enemy.alive) return;
  enemy.hitFlash = 0.15;
  enemy.hp -= damage;
  if (events) events->sparks.push_back(bodyCenter(enemy));
  // The small tolerance absorbs rounding: taking 0.1 from 1 ten times leaves about 1e-16, not
  // zero, and the enemy would survive.
  if (enemy.hp <= 1e-9) {
    enemy.alive = false;
    if (events) {
      events->downs.push_back(
          {bodyCenter(enemy), enemy.type, enemy.id, killXp(static_cast<int>(enemy.type))});
    }
  }
}

// Shrinks the view by 15 percent on each side, at least 1, so enemies at its very edge aren't
// targeted: a view from 0 to 40 becomes 6 to 34. A view under 2 wide turns inside out, and nothing
// lies in it.
Gear::View laserSights(const Gear::View& v) {
  const double mx = std::max(0.15 * (v.maxX - v.minX), 1.0);
  const double my = std::max(0.15 * (v.maxY - v.minY), 1.0);
  return {v.minX + mx, v.minY + my, v.maxX - mx, v.maxY - my};
}

// Picks the nearest living enemy in clear sight. A null gear drops the view limit, leaving range
// and terrain to decide.
const Enemy* Combat::laserTarget(const Site& site, Vec2 from, double range,
                                 const Gear* gear) const {
  double best = range;
  const Enemy* choice = nullptr;
  const Gear::View box = gear ? laserSights(gear->view) : Gear::View{};
  for (const Enemy& e : enemies) {
    if (!e.alive) continue;
    const Vec2 a = bodyCenter(e);
    if (gear && !(box.minX <= a.x && a.x <= box.maxX && box.minY <= a.y && a.y <= box.maxY)) {
      continue;
    }
    const double dd = core::distance(a, from);
    // Because best starts at the range, this one test covers both range and nearness; on a tie the
    // earlier enemy stays chosen.
    if (!(dd < best)) continue;
    // Stop short of the aim point: a body standing on rock must not hide itself.
    const Vec2 end = a + 0.9 * unitOr(from - a, 0, Vec2{0, 1});
    if (site.terrain.segmentHits(from, end)) continue;
    choice = &e;
    best = dd;
  }
  return choice;
}

Enemy* Combat::laserTarget(const Site& site, Vec2 from, double range, const Gear* gear) {
  // The as_const selects the const overload; without it this function would call itself forever.
  // Casting the result back is fine because this object isn't const here.
  return const_cast<Enemy*>(std::as_const(*this).laserTarget(site, from, range, gear));
}

// Looks at terrain only; range and other enemies in between play no part.
bool Combat::lineOfSight(const Site& site, Vec2 a, Vec2 b) const {
  return !site.terrain.segmentHits(a, b);
}

}  // namespace game
