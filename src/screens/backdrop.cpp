// The shared test switches and last flight result.
#include "screens/backdrop.h"

#include <cstring>

#include "app/start_switches.h"

namespace screens {

TestSwitches& testSwitches() {
  static TestSwitches s;
  return s;
}

void readTestSwitches(TestSwitches& s, const char* spawn, const char* fuel, const char* autoWin) {
  if (spawn != nullptr) s.spawn = spawn;
  if (fuel != nullptr) s.fuelInf = std::strcmp(fuel, "inf") == 0;
  s.autoWin = app::switchOn(autoWin);
}

LastResult& lastResult() {
  static LastResult r;
  return r;
}

}  // namespace screens
