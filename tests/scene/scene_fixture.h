// A flat test site and a scene on it, for scene tests that need no renderer.
#pragma once

#include <vector>

#include "core/flight.h"
#include "core/level.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "scene/scene.h"

namespace gfx::testing {

// Rock below y = 0 from x = -400 to 400; decorations as given.
inline game::Site flatSite(std::vector<core::LevelDeco> decos = {}) {
  game::Site site;
  site.terrain.polygons.push_back({{{-400, -40}, {400, -40}, {400, 0}, {-400, 0}}, {}, {}});
  site.terrain.finish();
  site.outlines.push_back(site.terrain.polygons[0].points);
  site.decos = std::move(decos);
  return site;
}

inline core::ShipState hovering(core::Vec2 pos, core::Vec2 vel = {}) {
  return core::inFlight(game::baseShip(), pos, vel, 100);
}

inline core::Vec2 feetOf(int i) {
  return game::baseShip().feet[i];
}

}  // namespace gfx::testing
