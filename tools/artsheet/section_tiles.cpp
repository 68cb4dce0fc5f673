// Contact sheet: 2 x 2 terrain tiles of one level of every world, painted by
// the background workers and shown joined as the scene lays them.
#include <SDL.h>

#include <string>

#include "core/world.h"
#include "game/level_cache.h"
#include "gfx/gpu.h"
#include "gfx/paint/tiles.h"
#include "gfx/workers.h"
#include "sheet.h"

namespace {

// Tiles near the pad of level 1 + 10 w hold ground, sky and a cave mouth.
constexpr double kPpu = artsheet::kScenePpu / 2;  // 36.97 units per tile at scale 1

// The four tiles (tx0, ty0)..(tx0 + 1, ty0 + 1), joined and shown at half
// their size, as one sprite.
void showBlock(artsheet::Sheet& s, const std::string& label, const game::Site& site, int tx0,
               int ty0) {
  SDL_Renderer* r = gfx::gpuRenderer();
  SDL_Texture* block =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 512, 512);
  if (block == nullptr) return;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, block);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 2; ++dx) {
      SDL_Texture* t = gfx::terrainTile(site, tx0 + dx, ty0 + dy, kPpu, true);
      if (t == nullptr) continue;
      SDL_BlendMode mode;
      SDL_GetTextureBlendMode(t, &mode);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      const SDL_Rect dst{dx * 256, (1 - dy) * 256, 256, 256};  // rows grow upwards
      SDL_RenderCopy(r, t, nullptr, &dst);
      SDL_SetTextureBlendMode(t, mode);
    }
  }
  SDL_SetRenderTarget(r, previous);
  SDL_SetTextureBlendMode(block, SDL_BLENDMODE_BLEND);
  s.sprite(label, block);
  SDL_DestroyTexture(block);
}

void tiles(artsheet::Sheet& s) {
  for (int w = 0; w < core::kWorldCount; ++w) {
    const game::Site& site = game::level(1 + 10 * w);
    for (int ty = -1; ty <= 0; ++ty)
      for (int tx = 0; tx <= 1; ++tx) gfx::terrainTile(site, tx, ty, kPpu, true);
    s.waitForPaints();
    showBlock(s,
              std::string("terrain 2x2 ") + core::kWorlds[size_t(w)].name + " level " +
                  std::to_string(1 + 10 * w),
              site, 0, -1);
    gfx::gpuDropPrefix("terrain:");
  }
}

}  // namespace

QD_ARTSHEET_SECTION("tiles", tiles);
