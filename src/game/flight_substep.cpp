// The order of one flight sub-step; every flight of the game and its tools runs through here.
#include "game/flight_substep.h"

#include <algorithm>
#include <cmath>

#include "game/actions.h"
#include "game/crystals.h"

namespace game {

namespace {

constexpr double kTankDryFuel = 0.01;  // kg; the reserve tank taps at or below this
constexpr double kTankShare = 0.4;     // of the fuel capacity

// Everyone not yet unloaded goes home from a wreck. The step record only knows of
// crashes of the flight step itself; a crystal or an enemy shot wrecks the ship
// later in the sub-step, and its passengers must not be lost with it.
void sendHomeFromWreck(FlightSim& sim, const FrameEvents& events) {
  const bool wrecked = events.step.destroyed || sim.ship.phase == core::FlightPhase::Destroyed;
  if (wrecked && (sim.ship.passengers > 0 || sim.rescue.ramp > 0.0)) sim.rescue.onCrash(sim.ship);
}

}  // namespace

void FrameEvents::clear() {
  step = {};
  rescue = {};
  combat.clear();
  atBorder = false;
  crystalHit = false;
  crystalHitPos = {};
  tanksUsed = 0;
  prev = {};
}

const char* rulesName(const SubStepRules& rules) {
  if (rules.combat) return rules.cageOpen ? "Kampf an, Käfig offen" : "Kampf an";
  return rules.cageOpen ? "Kampf aus, Käfig offen" : "Kampf aus";
}

void flightSubStep(FlightSim& sim, unsigned input, const SubStepRules& rules, FrameEvents& events) {
  const Site& site = *sim.site;
  core::ShipState& ship = sim.ship;
  const unsigned bits = input & kActThrusters;
  const bool fire = (input & kActLaser) != 0;
  const bool grab = (input & kActArm) != 0;
  events.prev = ship.pos;

  // No take-off while astronauts use the ramp; the held thrust still closes it.
  const bool landed = ship.phase == core::FlightPhase::Landed;
  const unsigned thrust = sim.rescue.ramp > 0.0 && landed ? 0u : bits;

  const double fuel0 = ship.fuel;
  core::step(site.body, site.terrain, sim.spec, ship, thrust, core::kSubStep, sim.stepConfig,
             &events.step);
  if (keepInside(site, ship)) events.atBorder = true;
  sim.fuelUsed += std::max(fuel0 - ship.fuel, 0.0);

  sendHomeFromWreck(sim, events);

  core::Vec2 point;
  core::StepEvents extra;
  if (crystalContact(site, sim.spec, ship, &point, &extra, &sim.combat.mined) && extra.hits > 0) {
    events.step.damage += extra.damage;
    events.step.hits += extra.hits;
    events.step.hitPos = point;
    events.step.cause = extra.cause;
    events.step.shieldSaves += extra.shieldSaves;
    events.crystalHitPos = point;
    events.crystalHit = true;
  }
  if (extra.destroyed) events.step.destroyed = true;

  const bool cageLocked = !rules.cageOpen && sim.combat.guardsLeft() > 0;
  sim.rescue.step(core::kSubStep, site, sim.spec, ship, &events.rescue, bits != 0, cageLocked);

  if (rules.combat) {
    sim.combat.step(site, sim.spec, ship, sim.gear, fire, grab, core::kSubStep, &events.combat);
  }
  sendHomeFromWreck(sim, events);

  if (ship.phase == core::FlightPhase::Flying && ship.fuel <= kTankDryFuel && sim.level > 0 &&
      sim.gear.tanks > 0) {
    ship.fuel += kTankShare * sim.spec.fuelCapacity;
    --sim.gear.tanks;
    ++events.tanksUsed;
  }

  if (ship.phase == core::FlightPhase::Landed && !onBasePad(site, ship)) {
    sim.hasSafeLanding = true;
    sim.safePos = ship.pos;
    sim.safeFuel = ship.fuel;
  }
}

}  // namespace game
