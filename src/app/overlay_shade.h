// Tiles of the overlay that hold anything, and those smooth enough (the vignette, a panel's
// gradient) to be drawn as shaded triangles, which a software rasteriser blends for far less
// than a copy of the texture.
#pragma once

#include <SDL.h>

namespace app {

// For the tile [x0, x1) x [y0, y1) of premultiplied ARGB words (cairo's) at stride bytes: its
// colour at its corners into quad (top left, top right, bottom left, bottom right; straight
// colour, at the corners' device positions), and whether the two triangles shaded between them
// (top left, top right, bottom left; top right, bottom right, bottom left), colour and alpha
// interpolated apart and blended as straight alpha, give every pixel of the tile to a level of
// each channel. A tile that is clear throughout is not one.
bool smoothTile(const unsigned char* px, int stride, int x0, int y0, int x1, int y1,
                SDL_Vertex quad[4]);

// True when any pixel of [x0, x1) x [y0, y1) is not fully transparent (cairo's premultiplied
// transparent is all zero bytes). Runs over every empty tile of every frame, so it reads 16 bytes
// a step.
bool tileUsed(const unsigned char* data, int stride, int x0, int y0, int x1, int y1);

// The shaded quads that draw the tile: bit 0 for quad[0..3], bit 1 for quad[4..7], 0 when the
// tile is to be copied. A tile smooth throughout is the one quad; one that is not, split down
// the middle, where a gradient that ends or turns there (a panel's fade reaching nothing) has its
// kink, is drawn as the halves that are smooth, each left out where it is clear throughout.
int smoothParts(const unsigned char* px, int stride, int x0, int y0, int x1, int y1,
                SDL_Vertex quad[8]);

}  // namespace app
