// Small sites, ships and gear for the combat tests.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/angles.h"
#include "core/flight.h"
#include "core/terrain.h"
#include "core/vec2.h"
#include "game/combat.h"
#include "game/levels.h"

namespace combat_test {

inline constexpr double kDt = 1.0 / 120.0;
using core::kPi;

// Adds a rock outline to the site and rebuilds its terrain.
inline void addRock(game::Site& site, std::vector<core::Vec2> points) {
  core::Polygon poly;
  poly.points = std::move(points);
  site.terrain.polygons.push_back(std::move(poly));
  site.terrain.finish();
}

inline void addBox(game::Site& site, core::Vec2 lo, core::Vec2 hi) {
  addRock(site, {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}});
}

// A site of open sky (no rock at all) on the moon.
inline game::Site openSite() {
  return game::Site{};
}

// Open sky with one drone (a point orbit) at each point.
inline game::Site dronesAt(std::initializer_list<core::Vec2> points) {
  game::Site site = openSite();
  for (core::Vec2 p : points) site.drones.push_back({p, {0, 0}, 2});
  return site;
}

// Flat ground with its surface at y = top, from x -300 to 300.
inline game::Site flatSite(double top = 0) {
  game::Site site;
  site.boundsLeft = -300;
  site.boundsRight = 300;
  addBox(site, {-300, top - 40}, {300, top});
  return site;
}

// A ship that only the combat touches: a large shield, nothing fatal.
inline core::ShipSpec toughSpec(double maxShield = 1e6) {
  core::ShipSpec spec;
  spec.maxShield = maxShield;
  spec.fatalSpeed = 1e9;
  return spec;
}

inline core::ShipState shipAt(core::Vec2 pos, double shield = 1e6) {
  core::ShipState s;
  s.pos = pos;
  s.shield = shield;
  return s;
}

// Gear that sees the whole world.
inline game::Gear wideGear() {
  game::Gear g;
  g.view = {-1000, -1000, 1000, 1000};
  return g;
}

inline game::Combat initCombat(const game::Site& site, int difficulty = 0) {
  game::Combat c;
  c.difficulty = difficulty;
  c.init(site, {}, {}, {}, {});
  return c;
}

// One ship flying through one site: set the site up, start, then run.
struct Flight {
  game::Site site;
  game::Combat combat;
  core::ShipSpec spec = toughSpec();
  core::ShipState ship;
  game::Gear gear = wideGear();
  game::CombatEvents events;

  void start(core::Vec2 shipPos, int difficulty = 0) {
    combat.difficulty = difficulty;
    combat.init(site, {}, {}, {}, {});
    ship = shipAt(shipPos);
  }
  void run(double seconds, bool fire = false, bool grab = false) {
    const int steps = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < steps; ++i) {
      combat.step(site, spec, ship, gear, fire, grab, kDt, &events);
    }
  }
};

}  // namespace combat_test
