// Draws measured instead of drawn: which tiles of the target a stretch of draws would touch, so
// that a layer below them can be changed where they fall on none of it before they are drawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace gfx {

namespace detail {
struct Quad;
}

// From here to gpuMeasureEnd every copy and fill on the current target draws nothing and only
// marks the tiles of tile x tile device pixels, cols x rows of them from the target's top left,
// that its box (a pixel wider on each side) touches: marks[row * cols + col] becomes 1. marks is
// sized and cleared here. Drawing into a render target meanwhile draws as ever.
void gpuMeasureBegin(std::vector<std::uint8_t>* marks, int tile, int cols, int rows);
void gpuMeasureEnd();

namespace detail {

// True while measuring, after marking the box of q or r; the caller then draws nothing.
bool measured(const Quad& q);
bool measured(const SDL_Rect& r);

// Measuring set aside while a render target is drawn, and back after.
struct MeasureAside {
  MeasureAside();
  ~MeasureAside();
  MeasureAside(const MeasureAside&) = delete;
  MeasureAside& operator=(const MeasureAside&) = delete;
  std::vector<std::uint8_t>* held;
};

}  // namespace detail

}  // namespace gfx
