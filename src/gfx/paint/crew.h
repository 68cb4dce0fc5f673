// The stranded astronauts: torso with backpack and helmet, one leg with its
// boot, one arm with its glove, painted in a white suit so that the scene can
// tint them. The figure faces +x; the scene mirrors it. Joints are in boxes.h.
#pragma once

#include <SDL.h>
#include <cairo.h>

namespace gfx {

SDL_Texture* astroBodyTexture(double ppu);
SDL_Texture* astroLegTexture(double ppu);  // also the enemy soldier's legs
SDL_Texture* astroArmTexture(double ppu);

// The whole figure for icons and cards: feet at the current origin, s pixels
// per world unit, y down. Arm angles in degrees, positive turns clockwise on
// screen; 0 hangs straight down. Leaves the context's state as it found it.
void paintAstronautArt(cairo_t* cr, double s, double frontArmDeg, double backArmDeg);

}  // namespace gfx
