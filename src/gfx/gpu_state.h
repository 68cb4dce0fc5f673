// State of the graphics backend shared by the cache, blits, workers and render
// targets; not for use outside src/gfx.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>

#include "gfx/gpu.h"

namespace gfx {
struct MaskLevels;
}

namespace gfx::detail {

struct Entry {
  SDL_Texture* tex = nullptr;
  int w = 0;
  int h = 0;
  int64_t stamp = 0;
  CellMasks cells;  // of a painted texture; none for the others (targets, streaming ones)
};

struct State {
  SDL_Renderer* renderer = nullptr;
  double scale = 1.0;
  int drawCalls = 0;
  int64_t frame = 0;
  // Textures made from painted surfaces since the start; benchmarks read it per frame.
  int64_t uploads = 0;
  std::map<std::string, Entry> textures;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  // The renderer refused premultiplied blending: textures then hold straight alpha, which its
  // ordinary and additive blending turn into what premultiplied blending gives elsewhere.
  bool straight = false;
  // The renderer's default filter is linear (SDL_HINT_RENDER_SCALE_QUALITY when it started).
  bool smooth = false;
  // Largest texture the renderer makes; 0 means no limit.
  int maxW = 0;
  int maxH = 0;
  // Whether blits gather into batches on this renderer (not on the software one), and how
  // many batches are open.
  bool batchable = false;
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  int batchDepth = 0;
  int warmUpNext = 0;                // the next kind of copy gpuWarmUpStep draws on this renderer
  SDL_Texture* roundGlow = nullptr;  // clear outside its inscribed circle (gpuSetRoundGlow)
  // The masks of gpuSetMaskLevels with their levels.
  struct MaskMark {
    SDL_Texture* tex = nullptr;
    const MaskLevels* levels = nullptr;
  };
  MaskMark masks[4];
};

State& st();

// True when "TQDELVEWICK_STATS" is set at all; read once.
bool profOn();

// Gives a texture the backend's blend mode, or ordinary blending when the
// renderer refuses it, so no texture is ever left opaque.
void applyBlend(SDL_Texture* tex);

// True when w x h exceeds the renderer's maximum texture size.
bool tooLarge(int w, int h);

// An image surface that can be painted and uploaded, or null (and nothing to free).
cairo_surface_t* makeSurface(int w, int h);
// True when a painted surface is still sound to upload.
bool surfaceOk(cairo_surface_t* s);

// Creates a static texture from a painted surface with the backend's blending; null on failure.
// The pixels are reordered into the texture's byte order where they lie, unless they already
// are in it (inTextureOrder). The texture's form for additive copies (addedForm) is made from
// the surface itself, or, for pixels already in texture order, from added where that is given.
SDL_Texture* uploadSurface(cairo_surface_t* s, int w, int h, bool inTextureOrder = false,
                           cairo_surface_t* added = nullptr);

// For textures of straight alpha, a copy of a painted (premultiplied) surface in format's byte
// order, kept premultiplied for additive copies; null when not straight, when no pixel is
// half-transparent, or when the copy cannot be made. The caller destroys it.
cairo_surface_t* addedPixels(cairo_surface_t* s, int w, int h, Uint32 format, bool straight);

// The texture an additive copy of tex draws. Additive blending weighs the colour by alpha:
// premultiplied pixels, as on GL, come out weighed twice, while straight ones would come out
// brighter, so a straight texture is added in the premultiplied form made at its upload. tex
// itself where there is none: it is premultiplied, has no half-transparent pixels, or is a
// picture of the workers not meant to be added (rock tiles).
SDL_Texture* addedForm(SDL_Texture* tex);
// Destroys a texture of the cache together with its premultiplied form.
void destroyTexture(SDL_Texture* tex);

// One textured quad for a batch: corners in device pixels in the order top-left, top-right,
// bottom-right, bottom-left of the texture, each with its texture coordinate.
struct Quad {
  SDL_FPoint at[4];
  SDL_FPoint uv[4];
};
// Gathers the quad when a batch is open on a renderer that gathers; false when the caller must
// draw it itself now.
bool queueQuad(SDL_Texture* tex, SDL_BlendMode mode, SDL_Color colour, const Quad& q);
// Draws what is gathered; run before anything that draws past the gathering, changes the
// target or clip, or destroys a texture.
void flushBatch();

// Puts a texture under key (destroying an older one there) with the current frame as stamp.
void store(const std::string& key, SDL_Texture* tex, int w, int h, CellMasks cells = {});

// The cells of a w x h picture of 4 bytes a pixel, alpha last (cairo's and both texture orders).
CellMasks cellMasks(const unsigned char* data, int stride, int w, int h);

// Worker side of the shutdown, run first by gpuShutdown.
void stopWorkers();
// Paint workers started for a machine reporting this many hardware threads.
int workerCountFor(unsigned hardwareThreads);
// Caps the workers started from now on (0: the machine's choice); for benchmarks.
void setWorkerLimit(int n);
// Workers running now, and painted jobs waiting for the pump (for tests).
int runningWorkers();
int asyncFinished();

}  // namespace gfx::detail
