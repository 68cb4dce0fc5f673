// The enemy outpost: building (bunker, beacon mast, searchlight tower, back of
// the cage), its landing pad, the cage front and the cage gate. All four share
// one frame around the outpost pad's centre and are painted for the side asked
// for: side >= 0 as drawn (cage to the right, key suffix "+"), side < 0 as its
// mirror image (key suffix "-"). Boxes and light points are in boxes.h.
#pragma once

#include <SDL.h>

namespace gfx {

SDL_Texture* outpostTexture(double ppu, double side);
SDL_Texture* outpostPadTexture(double ppu, double side);
SDL_Texture* cageFrontTexture(double ppu, double side);
SDL_Texture* cageGateTexture(double ppu, double side);

// The widest or tallest texture the outpost family asks for, in device pixels.
// A request beyond it (a very large view on a HiDPI screen) is painted at the
// highest ppu that fits; the scene stretches it over the box like any sprite.
inline constexpr int kOutpostMaxPixels = 8192;

}  // namespace gfx
