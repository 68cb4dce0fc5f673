// Where the window opens and how large, from the usable display area and the saved geometry.
#pragma once

#include <string>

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

// Why a window of w x h (window units) cannot be had on a display of these full bounds; empty
// when it fits, or when the display's size is unknown (0).
std::string beyondDisplay(int w, int h, const Bounds& display);
// Why a window drawn at pixelW x pixelH cannot be had from a renderer whose textures go up to
// maxW x maxH (0: no limit given): every layer of the frame is a window-sized texture. Empty
// when it can.
std::string beyondRenderer(int pixelW, int pixelH, int maxW, int maxH);

// usable: the display's usable bounds (or its full bounds when those are unknown).
// reqW/reqH: a size from the command line, 0 for none.
Placement placeWindow(const Bounds& usable, const game::Settings& settings, int reqW, int reqH);

}  // namespace app
