// The circle's constants and the turns between degrees and radians, for every layer: the level
// texts, the fight and the sprites count angles in degrees, the maths in radians.
#pragma once

#include <cmath>
#include <numbers>

#include "core/vec2.h"

namespace core {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * std::numbers::pi;
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180;
inline constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

constexpr double radians(double degrees) {
  return degrees * kRadiansPerDegree;
}
constexpr double degrees(double radians) {
  return radians * kDegreesPerRadian;
}

// The direction of v in degrees, counter-clockwise from +x, in (-180, 180].
inline double degreesOf(Vec2 v) {
  return degrees(std::atan2(v.y, v.x));
}

// v turned counter-clockwise by deg degrees.
inline Vec2 turned(Vec2 v, double deg) {
  const double a = radians(deg);
  const double c = std::cos(a);
  const double s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace core
