// The painted sky behind every level and the body that hangs in it, both
// chosen by the world's look.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include "gfx/worldlook.h"

namespace gfx {

// The full-screen sky at w x h logical pixels, cached under "sky".
SDL_Texture* skyTexture(double w, double h, const WorldLook& look);
// The sky body of disc radius size, centred in a square of side 5.2 x size
// logical pixels that also holds its glow, rings and companions ("skyBody").
SDL_Texture* skyBodyTexture(double size, const WorldLook& look);
// The blue planet in a size x size square from the current origin.
void paintEarthArt(cairo_t* cr, double size);

}  // namespace gfx

namespace gfx::paint {

// Called by every backdrop getter: the first request for another world's row
// drops "sky", "skyBody", "ridge0" and "ridge1", whose keys hold no world.
void followWorld(const WorldLook& look);

}  // namespace gfx::paint
