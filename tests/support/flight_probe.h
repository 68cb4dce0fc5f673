// Test access to the flight screen's private parts: a test sets up what a step of the flight
// reads, runs the step alone and looks at what it made of it.
#pragma once

#include <memory>

#include "screens/flight/flight.h"

struct screens::Flight::Probe {
  static Run& run(Flight& f) { return f.run_; }
  static Shown& shown(Flight& f) { return f.shown_; }
  static Frame& frame(Flight& f) { return f.frame_; }
  static game::FlightSim& sim(Flight& f) { return f.sim_; }
  static game::FlightSession& session(Flight& f) { return f.session_; }
  static gfx::Scene& scene(Flight& f) { return *f.scene_; }

  // The flight goes on over another site (which must outlive it), started again on its pad.
  static void flyOver(Flight& f, const game::Site& site) {
    f.sim_.site = &site;
    f.scene_ = std::make_unique<gfx::Scene>(site, f.sim_.spec);
    f.scene_->setFight(&f.sim_.combat, &f.sim_.gear);
    f.restartLevel();
  }

  // The steps of a frame, one at a time.
  static void placeShip(Flight& f, const std::string& name) { f.placeShip(name); }
  static void restartLevel(Flight& f) { f.restartLevel(); }
  // Books the frame record as it stands (Frame::events) and shows what was booked.
  static void bookFrame(Flight& f) { f.bookFrame(); }
  static void addGain(Flight& f, const Gain& g) { f.addGain(g); }
  static void rollXpCounter(Flight& f, double dt) { f.rollXpCounter(dt); }
  static int xpPerAstronaut(const Flight& f) { return f.xpPerAstronaut(); }
  static void logFlight(Flight& f) { f.logFlight(); }
  static void logFlightLine(Flight& f) { f.logFlightLine(); }
  static void fillHud(Flight& f, app::Ctx& ctx) { f.fillHud(ctx, f.shown_.hud); }
  static void drawMessages(Flight& f, app::Ctx& ctx) { f.drawMessages(ctx); }
  static void drawPauseMenu(Flight& f, app::Ctx& ctx) { f.drawPauseMenu(ctx); }
};

namespace qdtest {

using FlightProbe = screens::Flight::Probe;

inline screens::Flight::Run& runOf(screens::Flight& f) {
  return FlightProbe::run(f);
}
inline screens::Flight::Shown& shownOf(screens::Flight& f) {
  return FlightProbe::shown(f);
}
inline screens::Flight::Frame& frameOf(screens::Flight& f) {
  return FlightProbe::frame(f);
}
inline game::FlightSim& simOf(screens::Flight& f) {
  return FlightProbe::sim(f);
}
inline game::FlightSession& sessionOf(screens::Flight& f) {
  return FlightProbe::session(f);
}
inline gfx::Scene& sceneOf(screens::Flight& f) {
  return FlightProbe::scene(f);
}

}  // namespace qdtest
