// Terrain tiles: the rock of a site in squares of the world kTilePixels device pixels wide,
// painted on the background workers and cached under "terrain:<tx>:<ty>".
#pragma once

#include <SDL.h>
#include <cairo.h>

#include "game/levels.h"
#include "gfx/gpu.h"
#include "gfx/paint/boxes.h"

namespace gfx {

// A tile's side in device pixels: at ppu logical pixels per unit and device scale g a tile spans
// kTilePixels / (g * ppu) world units.
inline constexpr int kTilePixels = 512;

// True when no rock polygon of the site comes within 3 world units of tile
// (tx, ty) at ppu logical pixels per unit; also for a ppu that is not > 0.
bool terrainTileEmpty(const game::Site& site, int tx, int ty, double ppu);

// The tile's texture when it is cached; otherwise queues its paint (at the
// front when urgent) and returns null. Empty tiles and a ppu that is not > 0
// give null and queue nothing. The site must outlive every queued paint. With cells given, it
// receives the cached tile's cells (gpuCached), none without a texture.
SDL_Texture* terrainTile(const game::Site& site, int tx, int ty, double ppu, bool urgent,
                         CellMasks* cells = nullptr);

}  // namespace gfx

namespace gfx::paint {

// The tile painter itself: the site's rock over box at ppu logical pixels per
// unit onto a fresh context (identity matrix) of an image surface, y down.
// Safe on any thread: it reads only the immutable site and the look table.
void paintTerrain(cairo_t* cr, const game::Site& site, const WorldBox& box, double ppu);

}  // namespace gfx::paint
