// The test switches read once at start-up: the start screen, and the switches that write into the
// progress. Each takes the switch's value (null when unset) so it can be checked without an
// environment.
#pragma once

#include "app/nav.h"
#include "game/records.h"

namespace app {

// True when the variable is set, not empty and not exactly "0".
bool envOn(const char* name);
// The same rule for a value already read (null counts as unset).
bool switchOn(const char* value);

struct StartScreen {
  bool push = false;     // a screen goes over the menu
  bool unknown = false;  // the value named no screen: print the list
  nav::Id id = nav::Id::Menu;
  int arg = 0;
};

// "TQDELVEWICK_SCREEN". current is the progress's current level; levelCount the number of levels.
StartScreen startScreenFor(const char* value, int current, int levelCount);
// The line printed for a value that names no screen.
inline constexpr const char* kStartScreenList =
    "TQDELVEWICK_SCREEN: menu flight playing[:N] hangar[:N] settings about licenses levels "
    "gallery ending[:N]\n";

// "TQDELVEWICK_SHOW_DELAY_MS": milliseconds before the window is shown, 0 for at once.
int showDelayFor(const char* value);

// "TQDELVEWICK_UNLOCK": opens the difficulties up to the value (above 3 means 3). Anything
// but a whole decimal number of 0 or more (a word, "-1", "0x3", "1e9", "3abc") changes nothing
// and gives false: the caller says so.
bool applyUnlockSwitch(const char* value, game::Progress& progress);
// "TQDELVEWICK_GEAR": "all" or "manual" fits everything ("manual" without the two autopilots).
void applyGearSwitch(const char* value, game::Progress& progress);

}  // namespace app
