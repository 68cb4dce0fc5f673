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

// Owns by value all the state a HUD frame reads, and wires info to it with pointers into the same
// object. A copied HudFlight would therefore still point at the original's ship, site and camera,
// so tests build one in place and pass it by reference. The constructor gives a plain flight with
// full fuel and shield; combat stays unconnected until a test sets info.combat. fillEveryPiece
// then adds something for the optional pieces.
struct HudFlight {
  core::ShipSpec spec = game::baseShip();
  core::ShipState ship;
  game::Site site;
  game::Rescue rescue;
  game::Combat combat;
  gfx::Camera cam;
  gfx::HudInfo info;
  gfx::HudCaches caches;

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
    // At scale 20 a 1280 wide view spans 64 m, x from 68 to 132; an 820 wide one spans 41 m.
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
  // Adds the person only. The rescue.delivered count is separate and has to be set by the caller,
  // even for someone added as Delivered.
  void addPerson(core::Vec2 pos, game::StrandedState state) {
    game::Stranded p;
    p.home = p.pos = pos;
    p.state = state;
    rescue.people.push_back(p);
  }
};

// Everything fitted and something to show for each piece.
inline void fillEveryPiece(HudFlight& f) {
  f.site.outlines = {{{-100, -14}, {300, -14}, {300, 2}, {120, 4}, {60, 0}, {-100, 0}},
                     {{150, 20}, {190, 22}, {170, 30}}};
  f.site.hasOutpost = true;
  f.site.outpost = {220, 4};
  f.site.body.name = "europa";
  f.info.difficultyKey = "difficulty.hard";
  f.addPerson({150, 4}, game::StrandedState::Waiting);
  f.addPerson({-60, 0}, game::StrandedState::Waiting);
  f.addPerson({0, 0}, game::StrandedState::Delivered);
  f.rescue.delivered = 1;
  f.ship.passengers = 1;
  // Two seats with one passenger leave one free, so guidance still points to a waiting person
  // rather than home.
  f.spec.seats = 2;
  f.ship.vel = {0.4, -2.8};
  // Set by hand like the other readings, not worked out from shipPos and the outlines.
  f.info.altitude = 6;
  f.info.hasGround = true;
  f.info.shipsLeft = 2;
  f.info.shipLostAgo = 0.1;
  game::Enemy near, far;
  near.pos = {60, 10};  // off screen to the left, within radar reach
  far.type = game::EnemyType::Tank;
  far.pos = {210, 4};
  f.combat.enemies = {near, far};
  game::Crate crate;
  crate.pos = {130, 4};
  f.combat.crates = {crate};
  f.info.combat = &f.combat;
  f.info.radar = 3;
  f.info.hasLaser = f.info.hasArm = f.info.hasGun = true;
  f.info.laserCharge = 0.7;
  f.info.missileCharge = 0.6;
  f.info.credits = 12345;
  f.info.xpShown = 4321;
  f.info.xpFlash = 0.6;
  f.info.stock[0] = 1;
  f.info.stock[1] = 2;
  f.info.stock[2] = 1;
  f.info.stock[3] = 3;
  f.info.hasMiner = 1;
  f.info.cargo = 2;
  f.info.guardsLeft = 2;
  f.info.guardsTotal = 5;
  // Also just a flag: the ship stays at x = 100, far from the pad at -8 to 8.
  f.info.onBasePad = true;
  f.info.pops.push_back({{98, 15}, 50, false, 0.4, game::GainKind::Amount});
  f.info.pops.push_back({{103, 15}, 25, false, 0.6, game::GainKind::FuelPercent});
  f.info.pops.push_back({{100, 14}, 120, true, 1.0, game::GainKind::Amount});
}

// Pixels are packed as alpha, red, green, blue from the top byte down; each helper returns 0 to
// 255.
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
  // Looks at every second pixel both ways, about a quarter of them, so the result suits tests for
  // nothing or something drawn, not for an area.
  for (int y = 0; y < h.ctx().height; y += 2) {
    for (int x = 0; x < h.ctx().width; x += 2) n += alpha(h.pixel(x, y)) != 0;
  }
  return n;
}

}  // namespace hudtest
