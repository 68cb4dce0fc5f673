// Things to pick up or break: cargo crates, loot tokens, crystals and gold
// ore, the reward coin and the debris of explosions, with art versions of the
// crystal, the gold ore and the coin for icons and cards.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include "core/level.h"

namespace gfx {

SDL_Texture* coinTexture();                       // 32 x 32 logical pixels
SDL_Texture* debrisTexture(int i);                // 48 x 48; 0..5 wreck shards, 6 and up rock chips
SDL_Texture* crystalTexture(double ppu);          // kCrystalBox, foot at the origin
SDL_Texture* goldOreTexture(double ppu);          // kCrystalBox
SDL_Texture* crateTexture(int kind, double ppu);  // kind held to 0..4, kCrateBox
SDL_Texture* lootTexture(core::LootKind kind, double ppu);  // any other kind: the fuel cell

// The crystal and the gold ore with their foot at the current origin, s pixels
// per world unit, y down, clipped to their box; the context is left as it was.
void paintCrystalArt(cairo_t* cr, double s);
void paintGoldOreArt(cairo_t* cr, double s);
// The coin filling the square (0, 0)..(size, size) of the current user space.
void paintCoinArt(cairo_t* cr, double size);

}  // namespace gfx
