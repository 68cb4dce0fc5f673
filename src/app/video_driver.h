// The video drivers that show no window, which the game runs on only when asked to.
#pragma once

#include <string>

namespace app {

// SDL falls back to a driver without a window when no display answers; the game would then
// run unseen until killed. current is the driver SDL chose, requested the value of
// SDL_VIDEODRIVER (null when unset). Gives the "[video]" line that refuses the start, or an
// empty string when the driver shows a window or the player named it.
std::string windowlessDriverLine(const char* current, const char* requested);

}  // namespace app
