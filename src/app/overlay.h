// The full-window cairo surface the interface draws on each frame, and the streaming texture it
// is uploaded into over the world.
#pragma once

#include <SDL.h>
#include <cairo.h>

namespace app {

struct Overlay {
  cairo_surface_t* surface = nullptr;
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;  // device pixels they were made for
};

// (Re)makes both for an output size, keeping them while the size stays. False when either
// cannot be made: nothing is kept then, and the frame is not to be drawn.
bool ensureOverlay(Overlay& overlay, SDL_Renderer* renderer, int w, int h);
// Uploads the whole surface and copies it over the render target.
void copyOverlay(const Overlay& overlay, SDL_Renderer* renderer);
void destroyOverlay(Overlay& overlay);

}  // namespace app
