// The view round a ship held still: the camera's ground rule and dead zone.
#include "game/rest_view.h"

#include <algorithm>

namespace game {

namespace {

constexpr double kLookDownBelow = 22.0;  // m of altitude: higher up the rule does nothing
constexpr double kLookDownRate = 0.55;   // m of view per metre of altitude
constexpr double kLookDownMax = 7.28;
// The search for the ground under the ship starts this far above its feet and goes this deep.
constexpr double kGroundSearchLift = 0.6;
constexpr double kGroundSearchDepth = 30.0;

}  // namespace

bool groundLookDown(double altitude, double* down) {
  if (!(altitude >= 0.0 && altitude < kLookDownBelow)) return false;
  *down = std::min(kLookDownRate * altitude, kLookDownMax);
  return true;
}

double feetAltitude(const Site& site, const core::ShipSpec& spec, core::Vec2 pos) {
  const double feet = spec.feet[0].y;
  double ground = 0.0;
  if (!site.terrain.groundBelow({pos.x, pos.y + feet + kGroundSearchLift}, kGroundSearchDepth,
                                &ground, nullptr)) {
    return -1.0;
  }
  return pos.y + feet - ground;
}

Gear::View restView(const Site& site, const core::ShipSpec& spec, core::Vec2 pos) {
  double down = 0.0;
  if (!groundLookDown(feetAltitude(site, spec, pos), &down)) down = 0.0;
  return restViewAround({pos.x, pos.y - down});
}

core::Vec2 restDeadZone() {
  const Gear::View v = restViewAround({0.0, 0.0});
  return {kDeadZoneShareX * (v.maxX - v.minX), kDeadZoneShareY * (v.maxY - v.minY)};
}

}  // namespace game
