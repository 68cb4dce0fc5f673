// Where the window opens and how large, from the usable display area and the saved geometry.
#pragma once

#include "game/records.h"

namespace app {

struct Bounds {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Placement {
  bool centered = false;  // let the display centre it (x and y unused)
  int x = 0, y = 0, w = 0, h = 0;
};

// The smallest window the game allows; placement may go below it on tiny displays.
inline constexpr int kMinWindowW = 820;
inline constexpr int kMinWindowH = 460;

// The minimum size set on the window. A size from the command line may be as small as
// 640 x 400; the minimum then gives way to it, or the window would not have the asked size.
Bounds minimumWindowSize(int reqW, int reqH);

// usable: the display's usable bounds (or its full bounds when those are unknown).
// reqW/reqH: a size from the command line, 0 for none.
Placement placeWindow(const Bounds& usable, const game::Settings& settings, int reqW, int reqH);

}  // namespace app
