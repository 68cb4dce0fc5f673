// Home base sprites: landing pad, hangar, control tower and tank farm, all boxed around the pad
// centre.
#pragma once

#include <cairo.h>

struct SDL_Texture;

namespace gfx {

SDL_Texture* padTexture(double ppu);
SDL_Texture* hangarTexture(double ppu);
SDL_Texture* towerTexture(double ppu);
SDL_Texture* tanksTexture(double ppu);

// Painters, taking a PaintArgs record; the getters hand them to the texture cache, tests and the
// contact sheet run them on plain cairo surfaces.
void paintPad(cairo_t* cr, void* data);
void paintHangar(cairo_t* cr, void* data);
void paintTower(cairo_t* cr, void* data);
void paintTanks(cairo_t* cr, void* data);

// The pad alone, or hangar, tower, tanks and pad, with the pad centre on the current origin
// (y down) at s pixels per world unit. The context's state is left as it was.
void paintPadArt(cairo_t* cr, double s);
void paintBaseArt(cairo_t* cr, double s);

}  // namespace gfx
