// Camera follow, dead zone, zoom, shake and pixel snapping.
#include "scene/camera.h"

#include <algorithm>
#include <cmath>

#include "game/rest_view.h"

namespace gfx {

void Camera::follow(core::Vec2 target, core::Vec2 velocity, double dt, bool snap, double altitude) {
  // One phase for every camera, so two scenes shaking at once stay in step.
  static double phase = 0;

  baseScale = viewH / game::kViewHeight;

  const double vx = velocity.x;
  const double vy = velocity.y;
  const double ax = std::clamp(0.6 * vx, -8.0, 8.0);
  double ay = 0;
  if (std::fabs(vy) > 2) ay = std::clamp((vy - 2 * (vy > 0 ? 1.0 : -1.0)) * 1.6, -7.0, 7.0);
  // Near the ground the view drops so that the ground under the ship stays in sight.
  if (double down = 0; game::groundLookDown(altitude, &down)) ay = std::min(ay, -down);

  if (snap) {
    lookAhead = {ax, ay};
  } else {
    lookAhead.x += (ax - lookAhead.x) * (1 - std::exp(-1.1 * dt));
    lookAhead.y += (ay - lookAhead.y) * (1 - std::exp(-2.2 * dt));
  }
  const core::Vec2 desired = target + lookAhead;

  const double t = (core::length(velocity) - 6) / 19;
  double goal = baseScale;
  if (t > 1)
    goal = baseScale / 1.35;
  else if (t >= 0)
    goal = baseScale / (1 + 0.35 * t);

  if (snap) {
    center = desired;
    scale = goal;
  } else {
    const double s = std::max(scale, 1e-6);
    const double hx = game::kDeadZoneShareX * viewW / s;
    const double f = std::clamp(1 - (std::fabs(vy) - 2) / 5, 0.25, 1.0);
    const double hy = game::kDeadZoneShareY * viewH / s * f;
    // Move only as far as needed to bring the desired centre back to the zone's edge.
    auto goalAxis = [](double d, double c, double h) {
      if (d > c + h) return d - h;
      if (d < c - h) return d + h;
      return c;
    };
    const core::Vec2 g{goalAxis(desired.x, center.x, hx), goalAxis(desired.y, center.y, hy)};
    center += (g - center) * (1 - std::exp(-5 * dt));
    scale += (goal - scale) * (1 - std::exp(-0.9 * dt));
  }

  if (shakeTime > 0) {
    phase += 53 * dt;
    shakeTime = std::max(shakeTime - dt, 0.0);
    const double a = shakeTime * shakeStrength;
    shake = {a * std::sin(1.3 * phase), a * std::cos(1.7 * phase)};
  } else {
    shake = {};
  }

  const double q = std::max(scale * zoom, 1e-6);
  snapped = {std::round((center.x + shake.x) * q) / q, std::round((center.y + shake.y) * q) / q};
}

void Camera::addShake(double amplitude, double duration) {
  const double strength = amplitude / duration;
  shakeStrength = shakeTime > 0 ? std::max(strength, shakeStrength) : strength;
  shakeTime = std::max(shakeTime, duration);
}

}  // namespace gfx
