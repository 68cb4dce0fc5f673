// Test access to the flight screen's private parts: a test sets up what a step of the flight
// reads and looks at what the step made of it.
#pragma once

#include "screens/flight/flight.h"

struct screens::Flight::Probe {
  static Run& run(Flight& f) { return f.run_; }
  static Shown& shown(Flight& f) { return f.shown_; }
  static Frame& frame(Flight& f) { return f.frame_; }
};

namespace qdtest {

inline screens::Flight::Run& runOf(screens::Flight& f) {
  return screens::Flight::Probe::run(f);
}
inline screens::Flight::Shown& shownOf(screens::Flight& f) {
  return screens::Flight::Probe::shown(f);
}
inline screens::Flight::Frame& frameOf(screens::Flight& f) {
  return screens::Flight::Probe::frame(f);
}

}  // namespace qdtest
