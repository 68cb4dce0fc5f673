// The ship's physics sub-step: forces, fuel, leg contacts, touchdown, shield and destruction.
#include "core/flight.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

constexpr double kStandardGravity = 9.80665;
constexpr double kCalmSpeed = 0.15;      // m/s, at most this fast counts as calm
constexpr double kCalmToLand = 0.3;      // s calm on both legs before the ship counts as landed
constexpr double kNearGround = 0.3;      // m, a foot closer than this is near the ground
constexpr double kProbeAbove = 0.3;      // m above the leg travel where the leg probes start
constexpr double kRebound = -0.35;       // velocity kept (reversed) after hitting rock
constexpr double kLeaveSpeed = 1.2;      // m/s, least speed away from the rock after a bounce
constexpr double kMinImpact = 0.3;       // m/s, slower slides cost nothing
constexpr double kMinMove = 1e-9;        // m, a smaller move along an axis does not count
constexpr double kSteepGroundNy = 0.75;  // steeper ground pushes along its normal, no friction
constexpr int kBounceRetries = 12;       // bounces in a row that may still restore in place

bool hullHitsRock(const Terrain& terrain, const ShipSpec& spec, Vec2 pos) {
  const size_t n = spec.hull.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t prev = i == 0 ? n - 1 : i - 1;
    if (terrain.segmentHits(pos + spec.hull[prev], pos + spec.hull[i])) return true;
  }
  if (n == 0) return false;
  // A hull lying wholly inside rock crosses no edge.
  return terrain.inside(pos + spec.hull[0]);
}

bool freeAt(const Terrain& terrain, const ShipSpec& spec, Vec2 pos) {
  if (hullHitsRock(terrain, spec, pos)) return false;
  for (int i = 0; i < 2; ++i) {
    const Vec2 foot = pos + spec.feet[i];
    const Vec2 probe = foot + Vec2{0.0, spec.legTravel + kProbeAbove};
    double gap = -1.0;
    double gy = 0.0;
    if (!terrain.inside(probe) &&
        terrain.groundBelow(probe, spec.legTravel + 2 * kProbeAbove, &gy, nullptr)) {
      gap = gy - foot.y;
    }
    if (gap <= 0.0 && terrain.inside(foot)) return false;
    if (gap > spec.legTravel) return false;
    // The foot end of the leg line sits 0.25 m above the foot, or above the ground
    // contact when the leg is compressed.
    const Vec2 legEnd{foot.x, foot.y + 0.25 + std::max(gap, 0.0)};
    if (terrain.segmentHits(pos + spec.hips[i], legEnd)) return false;
  }
  return true;
}

void destroy(ShipState& state, CrashCause cause, StepEvents* events) {
  state.phase = FlightPhase::Destroyed;
  state.cause = cause;
  state.shield = 0.0;
  state.thrusterOn = {};
  if (events) events->destroyed = true;
}

void recordHit(StepEvents* events, double damage, Vec2 hitPoint, CrashCause cause) {
  if (!events) return;
  events->damage += damage;
  events->hits += 1;
  events->hitPos = hitPoint;
  events->cause = cause;
}

// Puts the ship back where the sub-step started (or the nearest free spot around
// it), throws it back off the rock and charges the crash damage.
void bounce(const Terrain& terrain, const ShipSpec& spec, ShipState& state, Vec2 restore,
            CrashCause cause, Vec2 hitPoint, StepEvents* events) {
  // Up first, then the upper diagonals, sideways and down last.
  static constexpr Vec2 dirs[8] = {{0, 1},  {0.707, 0.707},  {-0.707, 0.707},  {1, 0},
                                   {-1, 0}, {0.707, -0.707}, {-0.707, -0.707}, {0, -1}};
  const double speed = length(state.vel);
  state.pos = restore;
  state.bounceCount += 1;

  Vec2 spot = restore;
  const bool stuck = state.bounceCount > kBounceRetries;
  if (stuck || !freeAt(terrain, spec, restore)) {
    // Rings growing by 0.05 m out to 2.5 m: 50 from 0.05 m, or 43 from 0.4 m for a
    // ship stuck for long.
    bool found = false;
    for (double r = stuck ? 0.4 : 0.05; r <= 2.5 && !found; r += 0.05) {
      for (const Vec2& dir : dirs) {
        const Vec2 candidate = restore + r * dir;
        if (!terrain.segmentHits(restore, candidate) && freeAt(terrain, spec, candidate)) {
          spot = candidate;
          found = true;
          break;
        }
      }
    }
  }
  state.pos = spot;

  const Vec2 before = state.vel;
  state.vel = kRebound * state.vel;

  const Vec2 moved = spot - restore;
  const double movedLen = length(moved);
  Vec2 out;
  if (movedLen >= 0.001) {
    out = moved;
  } else if (movedLen < 1e-6 && length(before) >= 0.001) {
    out = -before;
  } else {
    out = spot - hitPoint;
  }
  const double outLen = length(out);
  if (outLen > 1e-6) {
    const Vec2 nHat = out / outLen;
    const double vn = dot(state.vel, nHat);
    if (vn < kLeaveSpeed) state.vel += (kLeaveSpeed - vn) * nHat;
  }

  state.calmTime = 0.0;
  state.phase = FlightPhase::Flying;
  takeHit(spec, state, cause, spec.crashDamagePerSpeed * speed + spec.crashDamageBase, speed,
          hitPoint, events);
}

}  // namespace

double fuelFlow(const ThrusterSpec& thruster) {
  return thruster.isp > 0.0 ? thruster.thrust / (thruster.isp * kStandardGravity) : 0.0;
}

double shipMass(const ShipSpec& spec, const ShipState& state) {
  return spec.dryMass + std::max(state.fuel, 0.0) + state.passengers * spec.personMass;
}

bool touchdownWithinLimits(Vec2 v, const LandingLimits& limits) {
  const double sink = v.y < 0.0 ? -v.y : 0.0;
  return limits.maxDown >= sink && limits.maxSide >= std::abs(v.x);
}

bool isCalmOnBothLegs(const ShipState& state) {
  return (state.legTouching[0] || state.legTouching[1]) && state.legNear[0] && state.legNear[1] &&
         length(state.vel) <= kCalmSpeed;
}

bool isLanded(const ShipState& state) {
  return state.phase != FlightPhase::Destroyed && isCalmOnBothLegs(state) &&
         state.calmTime >= kCalmToLand;
}

bool isLandingApproach(const ShipState& state, double height) {
  return state.phase == FlightPhase::Flying && height >= 0.0 && height < 10.0 &&
         state.vel.y < -0.3 && height / -state.vel.y < 4.0;
}

bool shipFits(const Terrain& terrain, const ShipSpec& spec, Vec2 pos) {
  return freeAt(terrain, spec, pos);
}

ShipState inFlight(const ShipSpec& spec, Vec2 pos, Vec2 vel, double fuel) {
  ShipState s;
  s.pos = pos;
  s.vel = vel;
  s.fuel = fuel;
  s.phase = FlightPhase::Flying;
  s.shield = spec.maxShield;
  return s;
}

ShipState restingOnGround(const ShipSpec& spec, double x, double groundY, double fuel) {
  ShipState s;
  s.pos = {x, groundY - spec.feet[0].y - 0.001};
  s.fuel = fuel;
  s.legTouching = {true, true};
  s.legNear = {true, true};
  s.legCompression = {0.001, 0.001};
  s.calmTime = kCalmToLand;
  s.phase = FlightPhase::Landed;
  s.shield = spec.maxShield;
  return s;
}

bool takeHit(const ShipSpec& spec, ShipState& state, CrashCause cause, double damage, double speed,
             Vec2 hitPoint, StepEvents* events) {
  if (speed >= spec.fatalSpeed) {
    destroy(state, cause, events);
    return true;
  }
  if (state.invulnerableTime > 0.0) return false;
  if (damage >= state.shield) {
    if (state.emergencyShields >= 1 && state.emergencyCooldown <= 0.0) {
      state.emergencyShields -= 1;
      state.cause = cause;
      state.emergencyCooldown = 120.0;
      state.shield = 0.5 * spec.maxShield;
      state.invulnerableTime = 1.0;
      recordHit(events, damage, hitPoint, cause);
      if (events) events->shieldSaves += 1;
      return false;
    }
    recordHit(events, state.shield, hitPoint, cause);
    destroy(state, cause, events);
    return true;
  }
  state.cause = cause;
  state.invulnerableTime = 0.5;
  state.shield -= damage;
  recordHit(events, damage, hitPoint, cause);
  return false;
}

void step(const WorldBody& body, const Terrain& terrain, const ShipSpec& spec, ShipState& state,
          unsigned input, double dt, const StepConfig& config, StepEvents* events) {
  if (state.phase == FlightPhase::Destroyed) return;
  state.invulnerableTime = std::max(state.invulnerableTime - dt, 0.0);
  state.emergencyCooldown = std::max(state.emergencyCooldown - dt, 0.0);
  const Vec2 p0 = state.pos;

  // Mass with the fuel before this sub-step's burn.
  const double m = shipMass(spec, state);
  Vec2 force{0.0, -m * body.gravity};

  for (int i = 0; i < 4; ++i) {
    state.thrusterOn[i] = false;
    if (!(input & (1u << i))) continue;
    const ThrusterSpec& t = spec.thrusters[i];
    if (config.infiniteFuel) {
      force += t.dir * t.thrust;
      state.thrusterOn[i] = true;
    } else if (state.fuel > 0.0) {
      // An empty tank neither pushes nor shows a flame.
      force += t.dir * t.thrust;
      state.fuel = std::max(state.fuel - fuelFlow(t) * dt, 0.0);
      state.thrusterOn[i] = true;
    }
  }

  if (body.airDensity > 0.0 && spec.dragArea > 0.0) {
    force += -0.5 * body.airDensity * spec.dragCoefficient * spec.dragArea * length(state.vel) *
             state.vel;
  }

  // Spring-damper legs against the ground below each foot.
  const bool wasTouching = state.legTouching[0] || state.legTouching[1];
  double normalSum = 0.0;
  for (int i = 0; i < 2; ++i) {
    const Vec2 foot = state.pos + spec.feet[i];
    const Vec2 probe = foot + Vec2{0.0, spec.legTravel + kProbeAbove};
    double gy = 0.0;
    Vec2 n;
    if (!terrain.inside(probe) &&
        terrain.groundBelow(probe, kProbeAbove + spec.legTravel + kProbeAbove, &gy, &n)) {
      const double c = gy - foot.y;
      if (c <= 0.0 && terrain.inside(foot)) {
        bounce(terrain, spec, state, p0, CrashCause::LegOnRock, foot, events);
        return;
      }
      state.legTouching[i] = c > 0.0;
      state.legNear[i] = c > -kNearGround;
      state.legCompression[i] = std::max(c, 0.0);
      state.footOffset[i] = c > -kNearGround ? c : 0.0;
      if (c > spec.legTravel) {
        bounce(terrain, spec, state, p0, CrashCause::LegBottomedOut, foot, events);
        return;
      }
      if (c > 0.0) {
        const double f = std::max(c * spec.legStiffness - spec.legDamping * state.vel.y, 0.0);
        if (n.y >= kSteepGroundNy) {
          force.y += f;
          normalSum += f;
        } else {
          force += f * n;
        }
      }
    } else {
      if (terrain.inside(foot)) {
        bounce(terrain, spec, state, p0, CrashCause::LegOnRock, foot, events);
        return;
      }
      state.legTouching[i] = false;
      state.legNear[i] = false;
      state.legCompression[i] = 0.0;
      state.footOffset[i] = 0.0;
    }
  }

  // First ground contact: check the landing limits.
  if ((state.legTouching[0] || state.legTouching[1]) && !wasTouching) {
    const double speed = length(state.vel);
    state.touchdownVel = state.vel;
    if (events) {
      events->touchdowns += 1;
      events->maxTouchdownSpeed = std::max(events->maxTouchdownSpeed, speed);
    }
    const double sink = state.vel.y < 0.0 ? -state.vel.y : 0.0;
    const double side = std::abs(state.vel.x);
    if (sink > spec.limits.maxDown || side > spec.limits.maxSide) {
      // Any excess, however small, costs at least half the landing damage.
      const double excess = std::max(side - spec.limits.maxSide, sink - spec.limits.maxDown);
      if (takeHit(spec, state, CrashCause::HardLanding, (excess + 0.5) * spec.landingDamage, speed,
                  {state.pos.x, state.pos.y + spec.feet[0].y}, events)) {
        return;
      }
    }
  }

  // Semi-implicit Euler with ground friction from the vertical leg forces.
  state.vel.y += force.y / m * dt;
  double vx = state.vel.x + force.x / m * dt;
  if (normalSum > 0.0) {
    const double phi = spec.groundFriction * normalSum / m * dt;
    if (phi >= std::abs(vx)) {
      vx = 0.0;
    } else {
      vx -= std::copysign(phi, vx);
    }
  }
  state.vel.x = vx;
  state.pos += state.vel * dt;

  if (!freeAt(terrain, spec, state.pos)) {
    // Slide along the faster axis when undoing one axis frees the ship,
    // otherwise bounce back to the start of the sub-step.
    const Vec2 p1 = state.pos;
    const CrashCause cause =
        hullHitsRock(terrain, spec, p1) ? CrashCause::HullOnRock : CrashCause::LegOnRock;
    const bool movedX = std::abs(p1.x - p0.x) > kMinMove;
    const bool movedY = std::abs(p1.y - p0.y) > kMinMove;
    const Vec2 keepX{p1.x, p0.y};
    const Vec2 keepY{p0.x, p1.y};
    const bool freeKeepX = movedX && freeAt(terrain, spec, keepX);
    const bool freeKeepY = movedY && freeAt(terrain, spec, keepY);
    double impact = 0.0;
    bool undoX;
    if (freeKeepX && freeKeepY) {
      undoX = std::abs(state.vel.x) < std::abs(state.vel.y);
    } else if (freeKeepX) {
      undoX = false;
    } else if (freeKeepY) {
      undoX = true;
    } else {
      bounce(terrain, spec, state, p0, cause, p1, events);
      return;
    }
    if (undoX) {
      state.pos = keepY;
      impact = std::abs(state.vel.x);
      state.vel.x *= kRebound;
    } else {
      state.pos = keepX;
      impact = std::abs(state.vel.y);
      state.vel.y *= kRebound;
    }
    state.calmTime = 0.0;
    state.phase = FlightPhase::Flying;
    if (impact > kMinImpact &&
        takeHit(spec, state, cause, spec.crashDamagePerSpeed * impact + spec.crashDamageBase,
                impact, p1, events)) {
      return;
    }
  }

  // Landed rule.
  state.bounceCount = 0;
  const FlightPhase before = state.phase;
  if (!state.legTouching[0] && !state.legTouching[1]) {
    state.calmTime = 0.0;
    state.phase = FlightPhase::Flying;
  } else {
    const bool calm = isCalmOnBothLegs(state);
    state.calmTime = calm ? state.calmTime + dt : 0.0;
    state.phase = calm && state.calmTime >= kCalmToLand ? FlightPhase::Landed : FlightPhase::Flying;
  }
  if (state.phase == FlightPhase::Landed && before != FlightPhase::Landed && events) {
    events->landed = true;
  }
}

}  // namespace core
