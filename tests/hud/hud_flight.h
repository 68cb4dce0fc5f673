// A small flight for the HUD piece tests: a 400 m wide level, a ship flying over the middle,
// a camera centred on it, and pixel helpers for the overlay.
#pragma once

#include <cstdint>

#include "game/combat.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "hud/hud.h"
#include "scene/camera.h"
#include "support/screen_harness.h"

namespace hudtest {

struct HudFlight {
  core::ShipSpec spec = game::baseShip();
  core::ShipState ship;
  game::Site site;
  game::Rescue rescue;
  game::Combat combat;
  gfx::Camera cam;
  gfx::HudInfo info;

  explicit HudFlight(double w = 1280, double h = 720) {
    spec.limits.maxSide = 2;
    spec.limits.maxDown = 3.5;
    ship.phase = core::FlightPhase::Flying;
    ship.fuel = spec.fuelCapacity;
    ship.shield = spec.maxShield;
    site.boundsLeft = -100;
    site.boundsRight = 300;
    site.floorY = -14;
    site.skyTop = 40;
    site.padX0 = -8;
    site.padX1 = 8;
    site.padY = 0;
    site.level = 12;
    cam.viewW = w;
    cam.viewH = h;
    cam.scale = 20;
    cam.center = cam.snapped = {100, 13};
    info.ship = &ship;
    info.spec = &spec;
    info.site = &site;
    info.rescue = &rescue;
    info.camera = &cam;
    info.shipPos = {100, 13};
    info.shipsLeft = 3;
    info.shipsTotal = 3;
    info.level = 12;
  }
  void addPerson(core::Vec2 pos, game::StrandedState state) {
    game::Stranded p;
    p.home = p.pos = pos;
    p.state = state;
    rescue.people.push_back(p);
  }
};

inline int red(uint32_t p) {
  return (p >> 16) & 0xFF;
}
inline int green(uint32_t p) {
  return (p >> 8) & 0xFF;
}
inline int blue(uint32_t p) {
  return p & 0xFF;
}
inline int alpha(uint32_t p) {
  return p >> 24;
}

// Pixels of the overlay that anything was drawn on.
inline int drawnPixels(qdtest::ScreenHarness& h) {
  int n = 0;
  for (int y = 0; y < h.ctx().height; y += 2) {
    for (int x = 0; x < h.ctx().width; x += 2) n += alpha(h.pixel(x, y)) != 0;
  }
  return n;
}

}  // namespace hudtest
