// Enemy sprites: cannon base and barrel, tank hull and barrel, drone, soldier
// body, missile launcher and flak gun, each cached under one fixed key at the
// ppu asked for. Boxes and pivots are in boxes.h.
#pragma once

#include <SDL.h>

namespace gfx {

SDL_Texture* cannonBaseTexture(double ppu);
SDL_Texture* cannonBarrelTexture(double ppu);
SDL_Texture* tankBodyTexture(double ppu);
SDL_Texture* tankBarrelTexture(double ppu);
SDL_Texture* droneTexture(double ppu);
SDL_Texture* trooperBodyTexture(double ppu);  // facing +x; the legs are the crew leg sprite
SDL_Texture* launcherTexture(double ppu);
SDL_Texture* flakTexture(double ppu);

}  // namespace gfx
