// What every menu-type screen shares: the living level-1 picture behind it, the test switches
// read at start-up and the result of the last completed flight.
#pragma once

#include <string>

#include "app/ctx.h"

namespace screens {

// The living picture behind every menu-type screen, drawn first each frame through the
// renderer (nothing on the overlay): level 1 with the player's ship resting at x = 0 and the
// camera drifting slowly from side to side above it. Built on the first call and shared by all
// those screens for the rest of the run; its clock advances only on frames that draw it.
void drawBackdrop(app::Ctx& ctx);
// Seconds the backdrop has run so far; 0 before its first frame.
double backdropClock();

// Filled once before the first screen exists; read by the flight screen.
struct TestSwitches {
  std::string spawn = "base";  // where the ship starts in every flight
  bool fuelInf = false;        // fuel is not used up
  bool autoWin = false;        // a flight counts as completed 2 s after its start
  bool probe = false;          // a flight reports where it drew the ship, for screenshot checks
};

TestSwitches& testSwitches();

// Reads the three flight switches from their values (null when unset): a spawn value replaces
// the default, only the exact value "inf" keeps the fuel, autowin follows app::switchOn.
void readTestSwitches(TestSwitches& switches, const char* spawn, const char* fuel,
                      const char* autoWin);

// The result of the last completed flight, shown by the hangar; zero until a level is done.
struct LastResult {
  int level = 0;
  double time = 0;
  double fuelUsed = 0;
  int shipsLost = 0;
  int rescued = 0;
  int rescueXp = 0;
  int bonusXp = 0;
};

LastResult& lastResult();

}  // namespace screens
