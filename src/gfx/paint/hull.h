// The lander's own sprites: hull, right-side legs, boarding ramp and hatch slot, the ship
// miniature, and the two loot tokens that carry a ship or a shield cell.
#pragma once

#include <cairo.h>

struct SDL_Texture;

namespace gfx {

SDL_Texture* shipBodyTexture(double ppu);
SDL_Texture* legUpperTexture(double ppu);
SDL_Texture* legLowerTexture(double ppu);
SDL_Texture* rampTexture(double ppu);
SDL_Texture* hatchSlotTexture(double ppu);

// Painters, taking a PaintArgs record; the getters hand them to the texture cache, tests and the
// contact sheet run them on plain cairo surfaces. Legs and hatch are the right side only.
void paintShipBody(cairo_t* cr, void* data);
void paintLegUpper(cairo_t* cr, void* data);
void paintLegLower(cairo_t* cr, void* data);
void paintRamp(cairo_t* cr, void* data);
void paintHatchSlot(cairo_t* cr, void* data);

// Loot token painters for kLootBox ("lootShip", "lootShield"). The ship token draws in the
// texture's logical pixels from the record's box and ppu; the shield cell in world units.
void paintShipToken(cairo_t* cr, void* data);
void paintShieldCell(cairo_t* cr, void* data);

// The whole lander (both leg pairs under the hull) with the ship's reference point on the current
// origin, y down, at s context units per world unit. The context's state is left as it was.
void paintShipArt(cairo_t* cr, double s);

}  // namespace gfx
