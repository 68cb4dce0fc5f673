// The full-window cairo surface the interface draws on each frame, and the streaming texture it
// is uploaded into over the world.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

namespace app {

// The overlay is cut into tiles of this many device pixels for its upload.
inline constexpr int kOverlayTileW = 64;
inline constexpr int kOverlayTileH = 16;

struct Overlay {
  cairo_surface_t* surface = nullptr;
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;  // device pixels they were made for
  int tilesX = 0, tilesY = 0;
  // Per tile, row by row, what the texture holds there (see kTile* in overlay.cpp).
  std::vector<std::uint8_t> shown;
  // What the texture holds, in cairo's byte order at a stride of w pixels: a tile that comes
  // out of this frame's drawing the same as it went to the texture is not uploaded again.
  std::vector<std::uint32_t> uploaded;
  // The frame's upload and copy, worked out by prepareOverlay; kept so frames allocate nothing.
  std::vector<SDL_Rect> uploads;
  std::vector<SDL_Rect> runs;
  bool prepared = false;  // uploads and runs are this frame's, for what is drawn now
  // The upload in the texture's byte order where that is not cairo's (see gpuTextureFormat),
  // or in straight alpha where the renderer refused premultiplied blending.
  std::vector<std::uint32_t> staging;
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;  // the texture's
  bool straight = false;                     // the texture holds straight alpha
  int uploadedTiles = 0;                     // of the last preparation, for tests and benchmarks
  int copies = 0;                            // draw calls of the last copyOverlay
  // The vignette laid in under the interface (foldVignette): its pixels for the view it was
  // painted for, per tile whether it holds any, and the upload composed of both. Paintings are
  // counted so that the texture's copy can be told from a newer one; 0 is none.
  cairo_surface_t* vignette = nullptr;
  double vignetteW = 0, vignetteH = 0, vignetteScale = 0;
  std::vector<std::uint8_t> vignetteTiles;
  std::vector<std::uint32_t> composed;
  int vignettePainted = 0;
  int vignetteWanted = 0;  // this frame's, until the next clear
  int vignetteHeld = 0;    // the one the texture holds under the interface
  // Where the world lays the vignette into its own light map instead, in square tiles of
  // kVignetteTile device pixels from the top left, row by row: the tiles the interface held at
  // the last upload, which the world leaves to the overlay, and this frame's tiles the world took
  // (empty when none; the next clear forgets them).
  std::vector<std::uint8_t> interfaceTiles;
  std::vector<std::uint8_t> vignetteInWorld;
  // A renderer that blends shaded triangles for far less than it copies a texture (every one
  // but the software renderer) draws the tiles whose pixels are smooth (the vignette, a panel's
  // gradient) as two triangles between their corners. Per tile, found as it is uploaded: its
  // shaded quads (the bits of smoothParts, 0 for a tile to copy) and their corners (eight
  // vertices a tile, see smoothParts); the indices are this frame's.
  bool shadeTiles = false;
  std::vector<std::uint8_t> smooth;
  std::vector<SDL_Vertex> shadeQuads;
  std::vector<int> shadeIndices;
};

// The side of the tiles of interfaceTiles and vignetteInWorld: the light map's.
inline constexpr int kVignetteTile = 64;

// (Re)makes both for an output size, keeping them while the size stays. False when either
// cannot be made: nothing is kept then, and the frame is not to be drawn.
bool ensureOverlay(Overlay& overlay, SDL_Renderer* renderer, int w, int h);
// Clears the surface to transparent. Only the tiles that held something at the last upload
// are touched: the rest is transparent already.
void clearOverlay(Overlay& overlay);
// Works out, for what the surface holds now (flushed), which tiles the texture must be sent and
// which copied, and readies the upload: all of copyOverlay but the renderer's part, so it may run
// on another thread while the main thread draws the world. Nothing may be drawn on the surface
// after it in this frame; the next clearOverlay forgets it.
void prepareOverlay(Overlay& overlay);
// Brings the texture up to the surface and copies it over the render target (preparing first
// unless prepareOverlay did since the last clear). Only the tiles whose pixels differ from what
// the texture holds are uploaded, and only those that hold something are copied: the flight's
// HUD leaves most of the window transparent and most of its pieces still from one frame to the
// next, and uploading and blending all of it cost more than all the HUD's drawing.
void copyOverlay(Overlay& overlay, SDL_Renderer* renderer);
// For this frame only (the next clear forgets it): the overlay goes over the world with the
// vignette of a w x h logical view at this device scale under the interface, and the world
// leaves its own out. Its texture then holds the vignette, uploaded once, and the frame copies
// one full-window picture fewer. The picture is the same only while nothing but black is drawn
// over the world's vignette (black commutes with it under "over"). Call it before the overlay is
// prepared. False, and nothing folded, where the overlay or the vignette's pixels are missing.
// On success it also finds interfaceTiles, for a world that can take the vignette where the
// interface leaves it (vignetteInWorld, filled by the world while it draws this frame).
bool foldVignette(Overlay& overlay, double w, double h, double scale);
void destroyOverlay(Overlay& overlay);

}  // namespace app
