// Shared helpers of the combat's source files.
#pragma once

// Helpers shared by the combat's source files; not part of the game's interface.

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/terrain.h"
#include "core/vec2.h"
#include "game/combat.h"
#include "game/levels.h"

namespace game::combat_detail {

// How far the laser reaches a target.
inline constexpr double kLaserRange = 24;

// The point weapons aim at and that own shots must pass near.
inline core::Vec2 bodyCenter(const Enemy& e) {
  switch (e.type) {
    case EnemyType::Cannon: {
      const double a = core::radians(e.barrelAngle);
      return e.pos + 0.7 * core::Vec2{std::cos(a), std::sin(a)};
    }
    case EnemyType::Tank:
      return e.pos + core::Vec2{0, 0.8};
    case EnemyType::Drone:
      return e.pos;
    case EnemyType::Soldier:
      return e.pos + core::Vec2{0, 1};
    case EnemyType::Launcher:
      return e.pos + core::Vec2{0, 0.8};
    case EnemyType::Flak:
      return e.pos + core::Vec2{0, -0.2};
  }
  return e.pos;
}

// v / |v|, or the fallback when v has (almost) no length.
inline core::Vec2 unitOr(core::Vec2 v, double eps, core::Vec2 fallback) {
  const double len = core::length(v);
  return len > eps ? v / len : fallback;
}

// Turns angle `from` toward `to` by at most maxStep radians, the short way round.
inline double turnToward(double from, double to, double maxStep) {
  const double delta = std::clamp(std::remainder(to - from, core::kTwoPi), -maxStep, maxStep);
  return from + delta;
}

inline core::Vec2 polar(double angle) {
  return {std::cos(angle), std::sin(angle)};
}

// Ground under a walking enemy's column; 0 where the column has none.
inline double groundAt(const Site& site, double x) {
  double gy = 0;
  if (!site.terrain.groundBelow(core::Vec2{x, 200}, 400, &gy, nullptr)) return 0;
  return gy;
}

// -1 or +1: the side of the outpost, toward the base, that its flak stands on.
inline double flakSide(core::Vec2 outpost) {
  return outpost.x >= 0 ? -1 : 1;
}

// The flak's body centre beside the outpost.
inline core::Vec2 flakPos(core::Vec2 outpost) {
  return {outpost.x + flakSide(outpost) * 18.6, outpost.y + 7.2};
}

}  // namespace game::combat_detail
