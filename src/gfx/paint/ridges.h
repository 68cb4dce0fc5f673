// The two mountain silhouettes between the sky and the level: strips 2048
// logical pixels wide that repeat seamlessly side by side.
#pragma once

#include <SDL.h>

#include "gfx/worldlook.h"

namespace gfx {

// Ridge 0 (far) or 1 (near; any non-zero index) at height logical pixels,
// cached under "ridge0" or "ridge1".
SDL_Texture* ridgeTexture(int index, double height, const WorldLook& look);

}  // namespace gfx

namespace gfx::paint {

inline constexpr double kRidgeWidth = 2048;

// Height of ridge index (0 or 1) at x logical pixels along the strip, in 0..1
// (1 highest). Periodic in x with period kRidgeWidth.
double ridgeHeight(int index, double x, const WorldLook& look);

}  // namespace gfx::paint
