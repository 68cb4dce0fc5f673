// The renderer-side texture cache: the one SDL renderer, the logical-to-pixel
// scale, the frame and draw-call counters, and painted textures under string keys.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <string>

namespace gfx {

// Paints one texture in logical pixels (the surface's device scale is the
// backend scale); data is the getter's record, passed through untouched.
using Painter = void (*)(cairo_t* cr, void* data);

// Asks for a GL framebuffer of colour only, before a window or renderer is made: the renderer
// draws no depth or stencil, and with such buffers there a software rasteriser keeps them per
// tile and leaves its fast paths for fills and copies.
void gpuAskPlainFramebuffer();
// (Re)starts the backend on a renderer it does not own; shuts down first.
void gpuInit(SDL_Renderer* renderer);
// Joins the paint workers, frees their work, destroys every cached texture and
// forgets the renderer. Must run before the renderer is destroyed and before exit.
void gpuShutdown();
SDL_Renderer* gpuRenderer();

// Only a finite s > 0 is taken; anything else gives 1.
void gpuSetScale(double s);
double gpuScale();

// The pixel format for textures filled from cairo's pixels on this renderer: GL keeps red
// first in memory and would reorder cairo's words on every upload, on the main thread and
// slower than gpuConvertPixels does; the software renderer takes cairo's words as they are.
Uint32 gpuTextureFormat(SDL_Renderer* renderer);
// Copies w x h pixels of a cairo image (strides in bytes) into format's byte order (one that
// gpuTextureFormat gives), un-premultiplied when straight; src and dst may be the same.
void gpuConvertPixels(const unsigned char* src, int srcStride, unsigned char* dst, int dstStride,
                      int w, int h, Uint32 format, bool straight = false);
// True when the renderer of gpuInit refused premultiplied blending (the software one): its
// textures then take straight alpha, and a fade or tint goes to their alpha, not their colour.
bool gpuStraightAlpha();
// True when the renderer stretches a copy by filtering its premultiplied texels linearly, the
// four nearest to each pixel's centre (a GL renderer with the game's linear default): a
// texture squeezed ahead of time that way shows the same copied texel for pixel.
bool gpuFiltersTexels();

// Zeroes the draw-call counter and advances the frame counter used for ageing.
void gpuBeginFrame();
int gpuDrawCalls();
// Textures made from painted pictures since the process began, on any renderer: a picture
// drawn from cached textures can only have changed when this has moved (or one was dropped).
int64_t gpuTexturesMade();

// The texture of key at exactly w x h pixels, painted synchronously on a miss.
// Null without a renderer, for a size below 1 or above the renderer's limit,
// or when the surface or texture cannot be made. The cache owns the handle.
SDL_Texture* gpuTexture(const std::string& key, int w, int h, Painter painter, void* data);
// True when key is cached at exactly w x h; does not count as a use.
bool gpuHas(const std::string& key, int w, int h);
// A picture cut into 8 x 8 cells, bit 8 row + column (rows from the top): the cells that are
// opaque, and those that are transparent, each together with the pixel ring around it, so
// that a copy filtered at up to a texel's reach samples only such texels there.
struct CellMasks {
  uint64_t opaque = 0;
  uint64_t clear = 0;
};
// The cached texture of key when it has this size (kept as used this frame), with its cells,
// known for painted pictures; null, and no cells, when there is none.
SDL_Texture* gpuCached(const std::string& key, int w, int h, CellMasks* cells);
// The cells of a cached texture, looked up among them all (for the few copies a frame that
// hold no key); none known (both masks 0) for any other.
CellMasks gpuCellsOf(SDL_Texture* tex);
void gpuDrop(const std::string& key);

}  // namespace gfx
