// Tiles of the overlay smooth enough (the vignette, a panel's gradient) to be drawn as two shaded
// triangles, which a software rasteriser blends for far less than a copy of the texture.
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

}  // namespace app
