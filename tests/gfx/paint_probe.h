// Reads cached textures back for the painter tests: the texture is copied
// unblended onto a software canvas, whose surface then holds the texture's
// pixels; premultiplied again where the texture holds straight alpha, they are
// exactly as painted (the rounded division and product undo each other).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "gfx/gpu.h"
#include "support/gfx_harness.h"

namespace qdtest {

struct Picture {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> px;  // premultiplied 0xAARRGGBB, row-major
  Rgba at(int x, int y) const { return unpackArgb(px[size_t(y) * w + x]); }
  bool operator==(const Picture&) const = default;
};

// The canvas must be at least as large as the texture.
inline Picture readBack(const SoftCanvas& canvas, SDL_Texture* tex) {
  Picture p;
  if (tex == nullptr) return p;
  SDL_QueryTexture(tex, nullptr, nullptr, &p.w, &p.h);
  SDL_BlendMode old;
  SDL_GetTextureBlendMode(tex, &old);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  const SDL_Rect dst{0, 0, p.w, p.h};
  SDL_RenderCopy(canvas.renderer(), tex, nullptr, &dst);
  SDL_RenderFlush(canvas.renderer());
  SDL_SetTextureBlendMode(tex, old);
  SDL_Surface* s = canvas.surface();
  p.px.resize(size_t(p.w) * p.h);
  for (int y = 0; y < p.h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < p.w; ++x) p.px[size_t(y) * p.w + x] = row[x];
  }
  if (gfx::gpuStraightAlpha()) {
    for (uint32_t& px : p.px) {
      const uint32_t a = px >> 24;
      uint32_t out = a << 24;
      for (int sh = 0; sh < 24; sh += 8) out |= ((2 * ((px >> sh) & 0xFF) * a + 255) / 510) << sh;
      px = out;
    }
  }
  return p;
}

}  // namespace qdtest
