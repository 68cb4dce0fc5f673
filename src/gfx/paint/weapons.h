// The ship's weapon sprites: gun housing and triple barrel, missile pod and
// missile, laser mount and barrel, mining satellite. Barrels start at their
// turning point. Boxes are in boxes.h; the beam mask lives with the beam.
#pragma once

#include <SDL.h>

namespace gfx {

SDL_Texture* gunHousingTexture(double ppu);
SDL_Texture* gunBarrelsTexture(double ppu);
SDL_Texture* missilePodTexture(double ppu);
SDL_Texture* missileTexture(double ppu);
SDL_Texture* laserBaseTexture(double ppu);
SDL_Texture* laserBarrelTexture(double ppu);
SDL_Texture* minerTexture(double ppu);

}  // namespace gfx
