// The base ship's build: masses, thrusters, hull, legs and limits.
#include "game/ship.h"

#include "core/flight.h"

namespace game {

namespace {

core::ShipSpec makeBaseShip() {
  core::ShipSpec s;
  s.dryMass = 900.0;
  s.fuelCapacity = 250.0;
  s.personMass = 80.0;
  // With one seat, Rescue::step sends nobody else walking while someone is aboard or already on
  // the way.
  s.seats = 1;
  s.thrusters[0] = {{0.0, 1.0}, 3800.0, 280.0};
  s.thrusters[1] = {{-1.0, 0.0}, 1200.0, 250.0};
  s.thrusters[2] = {{1.0, 0.0}, 1200.0, 250.0};
  s.thrusters[3] = {{0.0, -1.0}, 1000.0, 250.0};
  s.hull = {{-1.5, -0.6}, {-0.3, -0.6}, {-0.46, -1.0}, {0.46, -1.0}, {0.3, -0.6},   {1.5, -0.6},
            {1.7, 0.15},  {1.25, 1.05}, {0.55, 1.5},   {-0.55, 1.5}, {-1.25, 1.05}, {-1.7, 0.15}};
  s.hips = {core::Vec2{-1.3, -0.5}, core::Vec2{1.3, -0.5}};
  // Rescue::rampFootX depends on this height: the hatch floor at -0.6 is 1.1 m above the feet, so
  // the 1.4 m ramp ends about 1.42 m from the ship's centre.
  s.feet = {core::Vec2{-2.0, -1.7}, core::Vec2{2.0, -1.7}};
  s.legStiffness = 60000.0;
  s.legDamping = 8200.0;
  s.legTravel = 0.5;
  s.groundFriction = 0.8;
  s.limits = {3.5, 2.0};
  s.maxShield = 100.0;
  s.landingDamage = 20.0;
  s.crashDamageBase = 8.0;
  s.crashDamagePerSpeed = 11.0;
  s.fatalSpeed = 9.0;
  s.dragCoefficient = 1.1;
  s.dragArea = 8.5;
  return s;
}

}  // namespace

const core::ShipSpec& baseShip() {
  // Initialised once even if threads race here; callers share this const object, so a variant
  // needs its own copy.
  static const core::ShipSpec ship = makeBaseShip();
  return ship;
}

}  // namespace game
