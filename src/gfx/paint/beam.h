// The white beam mask that the scene stretches and tints for laser beams and
// other light strips.
#pragma once

#include <SDL.h>

namespace gfx {

// 256 x 32 logical pixels: transparent long edges and a bright core along the
// middle of its length. Null without a renderer.
SDL_Texture* beamTexture();

}  // namespace gfx
