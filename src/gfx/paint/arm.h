// Grabber arm sprites: the housing under the hull, the rod the scene stretches to the arm's
// extension, and the claw, open while searching and shut around a held crate.
#pragma once

#include <cairo.h>

struct SDL_Texture;

namespace gfx {

SDL_Texture* armHousingTexture(double ppu);
SDL_Texture* armRodTexture(double ppu);
SDL_Texture* clawTexture(bool shut, double ppu);

// Painters, taking a PaintArgs record (the claw's with the shut flag); exposed for tests and the
// contact sheet.
void paintArmHousing(cairo_t* cr, void* data);
void paintArmRod(cairo_t* cr, void* data);
void paintClaw(cairo_t* cr, void* data);

}  // namespace gfx
