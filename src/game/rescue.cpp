// The rescue sub-step: the ramp, walking to the ship, boarding and delivery at the base.
#include "game/rescue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/levels.h"

namespace game {

namespace {

constexpr double kWalkSpeed = 2.6;                   // m/s on the ground and up the ramp
constexpr double kRampDownSpeed = 0.7 * kWalkSpeed;  // leaving people go down more carefully
constexpr double kHatchX = 0.55;  // hatch hinge, relative to the ship, times side
constexpr double kHatchY = -0.6;  // hatch floor below the ship's position
constexpr double kRampLength = 1.4;
constexpr double kRampTime = 0.7;      // s from closed to open
constexpr double kBoardHold = 0.8;     // s the ramp stays open after a boarding
constexpr double kBoardRange = 22.0;   // m sideways an astronaut notices the ship from
constexpr double kBoardDrop = 1.5;     // m of height between the feet and the astronaut
constexpr double kShelterReach = 0.3;  // m from the door counts as delivered
constexpr double kJumpClear = 0.1;     // m beyond the ramp foot when the ship leaves
constexpr double kAt = 0.02;           // m, close enough to a walking target

// Ground height at x probed from y, or fallback when there is none.
double groundAt(const core::Terrain& terrain, double x, double y, double fallback) {
  double g = 0.0;
  return terrain.groundBelow({x, y + 1.5}, 3.5, &g, nullptr) ? g : fallback;
}

// Moves value toward target by at most maxStep; returns the distance moved.
double approach(double& value, double target, double maxStep) {
  const double d = target - value;
  const double step = std::min(std::abs(d), maxStep);
  value += d >= 0.0 ? step : -step;
  return step;
}

bool isFullyOpen(double ramp) {
  return ramp >= 1.0;
}

// Deterministic look of a person from their home position.
void lookFromHome(core::Vec2 p, Stranded& s) {
  const auto a = static_cast<std::uint32_t>(std::llround(100.0 * p.x));
  const auto b = static_cast<std::uint32_t>(std::llround(100.0 * p.y));
  std::uint32_t h = a * 0x9E3779B1u ^ b * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  s.size = 0.88 + 0.24 * static_cast<double>(h & 0xFFFFu) / 65535.0;
  s.suit = static_cast<int>((h >> 16) % 6u);
}

// How long a person unloaded after this one waits longer in the hatch.
double unloadGap(core::Vec2 home) {
  const double v = std::abs(7.13 * home.x + 3.7 * home.y);
  return 0.25 + 0.45 * (v - std::floor(v));
}

}  // namespace

double Rescue::rampFootX(const core::ShipSpec& spec) {
  const double drop = kHatchY - spec.feet[0].y;
  return kHatchX + std::sqrt(std::max(kRampLength * kRampLength - drop * drop, 0.0));
}

bool Rescue::walkable(const core::Terrain& terrain, core::Vec2 from, core::Vec2 to) {
  const int n = std::max(1, static_cast<int>(std::ceil(2.0 * std::abs(to.x - from.x))));
  double y = from.y;
  for (int i = 1; i <= n; ++i) {
    const double x = from.x + i * (to.x - from.x) / n;
    double g = 0.0;
    if (!terrain.groundBelow({x, y + 1.2}, 2.4, &g, nullptr)) return false;
    if (std::abs(g - y) > 0.6) return false;
    if (terrain.inside({x, g + 1.6})) return false;  // no head room
    y = g;
  }
  return std::abs(y - to.y) < 1.0;
}

bool onBasePad(const Site& site, const core::ShipState& ship) {
  return ship.phase == core::FlightPhase::Landed && site.padX0 < ship.pos.x &&
         ship.pos.x < site.padX1;
}

void Rescue::reset(const Site& site) {
  people.clear();
  delivered = 0;
  ramp = 0.0;
  boardCooldown = 0.0;
  shelterX = site.shelterX;
  people.reserve(site.stranded.size());
  for (const core::Vec2& p : site.stranded) {
    Stranded s;
    s.home = p;
    s.pos = p;
    lookFromHome(p, s);
    people.push_back(s);
  }
}

void Rescue::onCrash(core::ShipState& ship) {
  for (Stranded& s : people) {
    if (s.state == StrandedState::Waiting || s.state == StrandedState::Walking ||
        s.state == StrandedState::Aboard) {
      s.pos = s.home;
      s.state = StrandedState::Waiting;
    }
  }
  ramp = 0.0;
  boardCooldown = 0.0;
  ship.passengers = 0;
}

void Rescue::step(double dt, const Site& site, const core::ShipSpec& spec, core::ShipState& ship,
                  RescueEvents* events, bool thrusting, bool cageLocked) {
  if (ship.phase == core::FlightPhase::Destroyed) return;
  const core::Terrain& terrain = site.terrain;
  const bool landed = ship.phase == core::FlightPhase::Landed;
  const bool ready = landed && !thrusting;
  const double reach = rampFootX(spec);
  const double deckY = ship.pos.y + kHatchY;
  const double footY = ship.pos.y + spec.feet[0].y;
  const double sx = ship.pos.x;
  auto hatchX = [&](int side) { return sx + kHatchX * side; };
  auto rampFoot = [&](int side) { return sx + reach * side; };
  // Height on the lowered ramp line at the person's x.
  auto onRampLine = [&](double x) {
    const double g = groundAt(terrain, rampFoot(rampSide), footY, footY);
    const double span = reach - kHatchX;
    const double along = (x - sx) * rampSide - kHatchX;
    // A ramp too short to slope (legs longer than the ramp) ends at the hinge; 0/0
    // there would give no height at all.
    const double frac = span > 0.0 ? std::clamp(along / span, 0.0, 1.0) : (along > 0.0 ? 1.0 : 0.0);
    return deckY + frac * (g - deckY);
  };

  // Unloading and refuelling on the base pad, thrust or not.
  if (onBasePad(site, ship)) {
    if (ship.passengers > 0) {
      const int side = sx > shelterX ? -1 : 1;
      rampSide = side;
      int left = ship.passengers;
      int unloaded = 0;
      double delay = 0.0;
      for (Stranded& s : people) {
        if (left == 0) break;
        if (s.state != StrandedState::Aboard) continue;
        s.state = StrandedState::Leaving;
        s.pos = {hatchX(side), deckY};
        s.facing = side;
        s.delay = delay;
        delay += unloadGap(s.home);
        --left;
        ++unloaded;
      }
      // Count who actually left the cabin, so a passenger count that lost track of the
      // people aboard can never push the delivered count past the number of people.
      delivered += unloaded;
      if (events) {
        events->delivered += unloaded;
        if (unloaded > 0 && delivered == static_cast<int>(people.size())) {
          events->allDelivered = true;
        }
      }
      ship.passengers = 0;
    }
    if (ship.fuel < spec.fuelCapacity) {
      ship.fuel = spec.fuelCapacity;
      if (events) events->refuelled = true;
    }
  }

  // Unloaded people: down the ramp, then on to the shelter.
  bool needsRamp = false;
  for (Stranded& s : people) {
    if (s.state != StrandedState::Leaving) continue;
    const bool onRamp = std::abs(s.pos.x - sx) < reach - kAt;
    if (onRamp && ready) {
      needsRamp = true;
      if (!isFullyOpen(ramp)) continue;
      // The wait in the hatch may run out within this sub-step; they step out at once.
      if (s.delay > 0.0) s.delay -= dt;
      if (s.delay > 0.0) continue;
      s.walked += approach(s.pos.x, rampFoot(rampSide), kRampDownSpeed * dt);
      s.pos.y = onRampLine(s.pos.x);
    } else if (onRamp && ramp > 0.0) {
      // The ship lifts off or thrusts under them: jump clear of the ramp.
      s.pos.x = sx + rampSide * (reach + kJumpClear);
      s.pos.y = groundAt(terrain, s.pos.x, footY, footY);
      s.delay = 0.0;
    } else {
      const double d = shelterX - s.pos.x;
      s.facing = d >= 0.0 ? 1.0 : -1.0;
      s.walked += approach(s.pos.x, shelterX, kWalkSpeed * dt);
      s.pos.y = groundAt(terrain, s.pos.x, s.pos.y, s.pos.y);
      if (std::abs(d) < kShelterReach) s.state = StrandedState::Delivered;
    }
  }

  // Boarding.
  int walkers = 0;
  for (const Stranded& s : people) {
    if (s.state == StrandedState::Walking) ++walkers;
  }
  bool anyWalking = walkers > 0;
  for (Stranded& s : people) {
    if (s.state != StrandedState::Waiting && s.state != StrandedState::Walking) continue;
    const bool waiting = s.state == StrandedState::Waiting;
    const int taken = ship.passengers + (waiting ? walkers : 0);
    bool canBoard = ready && taken < spec.seats && std::abs(sx - s.pos.x) < kBoardRange &&
                    std::abs(footY - s.pos.y) < kBoardDrop &&
                    !(cageLocked && inOutpostCage(site, s.home));

    if (canBoard && waiting) {
      const bool free = !anyWalking && ramp == 0.0;
      int side = free ? (sx <= s.pos.x ? 1 : -1) : rampSide;
      auto pathTo = [&](int sd) {
        const double fx = rampFoot(sd);
        return walkable(terrain, s.pos, {fx, groundAt(terrain, fx, footY, footY)});
      };
      bool ok = pathTo(side);
      if (!ok && free) {
        side = -side;
        ok = pathTo(side);
      }
      if (ok) {
        ++walkers;
        anyWalking = true;
        rampSide = side;
      } else {
        canBoard = false;
      }
    }

    if (!canBoard) {
      // Stop where they stand; someone on the ramp steps off it first.
      if (s.state == StrandedState::Walking && ramp > 0.0 && std::abs(s.pos.x - sx) < reach) {
        s.pos.x = sx + rampSide * (reach + kJumpClear);
        s.pos.y = groundAt(terrain, s.pos.x, footY, footY);
      } else {
        s.pos.y = groundAt(terrain, s.pos.x, s.pos.y, s.pos.y);
      }
      s.state = StrandedState::Waiting;
      continue;
    }

    const int side = rampSide;
    s.state = StrandedState::Walking;
    needsRamp = true;
    const double foot = rampFoot(side);
    const double hatch = hatchX(side);
    const double along = (s.pos.x - sx) * side;
    const bool atFoot = std::abs(s.pos.x - foot) < kAt;
    const double target = isFullyOpen(ramp) && (along <= reach - 0.01 || atFoot) ? hatch : foot;
    if (!(atFoot && !isFullyOpen(ramp))) {
      s.facing = target >= s.pos.x ? 1.0 : -1.0;
      s.walked += approach(s.pos.x, target, kWalkSpeed * dt);
    }
    const double alongAfter = (s.pos.x - sx) * side;
    if (isFullyOpen(ramp) && alongAfter > 0.0 && alongAfter < reach - 0.01) {
      s.pos.y = onRampLine(s.pos.x);
    } else {
      s.pos.y = groundAt(terrain, s.pos.x, s.pos.y, s.pos.y);
    }

    if (isFullyOpen(ramp) && std::abs(s.pos.x - hatch) < kAt) {
      s.state = StrandedState::Aboard;
      ship.passengers += 1;
      boardCooldown = kBoardHold;
      if (events) events->boarded += 1;
    }
  }

  // The ramp: open while someone needs it and for a while after each boarding.
  boardCooldown -= dt;
  bool wantOpen;
  if (boardCooldown > 0.0) {
    wantOpen = ready;
  } else {
    boardCooldown = 0.0;
    wantOpen = ready && needsRamp;
  }
  const double rate = dt / kRampTime;
  const double before = ramp;
  if (wantOpen) {
    ramp = std::min(ramp + rate, 1.0);
  } else {
    ramp = std::max(ramp - (ready ? rate : 2.0 * rate), 0.0);
  }
  if (events) {
    if (before == 0.0 && ramp > 0.0) events->rampOpening = true;
    if (before == 1.0 && ramp < 1.0) events->rampClosing = true;
  }
}

}  // namespace game
