// Upgrade parts laid over the lander hull: saddle tank, jet pods, nozzle bell, shield emitters,
// floodlights, beacon and the landing foot pads, one sprite per part and level.
#pragma once

#include <cairo.h>

struct SDL_Texture;

namespace gfx {

enum class ShipPart : int { Tank = 0, Jets, Bell, Emitters, Lamps, Beacon, Foot };

// The part at an upgrade level (the beacon ignores it). Null for a value outside the seven parts
// or without a renderer. Tank, jets and lamps are painted for the right side only.
SDL_Texture* shipPartTexture(ShipPart part, int level, double ppu);

// Painters, taking a PaintArgs record with the level; exposed for tests and the contact sheet.
void paintSaddleTank(cairo_t* cr, void* data);
void paintJetPod(cairo_t* cr, void* data);
void paintNozzleBell(cairo_t* cr, void* data);
void paintEmitters(cairo_t* cr, void* data);
void paintFloodlights(cairo_t* cr, void* data);
void paintBeacon(cairo_t* cr, void* data);
void paintFootPad(cairo_t* cr, void* data);

}  // namespace gfx
