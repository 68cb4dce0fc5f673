// Contact sheet: both ridge strips of every world, and each strip's end set
// against its start, where a seam would show.
#include <cairo.h>

#include <string>

#include "core/world.h"
#include "gfx/gpu.h"
#include "gfx/paint/ridges.h"
#include "gfx/worldlook.h"
#include "sheet.h"

namespace {

// The last and the first 256 logical pixels of a strip, joined as the scene
// tiles them.
void showJoin(artsheet::Sheet& s, const std::string& label, SDL_Texture* strip) {
  int w = 0, h = 0;
  if (strip == nullptr || SDL_QueryTexture(strip, nullptr, nullptr, &w, &h) != 0) return;
  SDL_Renderer* r = gfx::gpuRenderer();
  const int part = int(256 * s.scale());
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * part, h);
  cairo_surface_flush(img);
  auto* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  SDL_Texture* target =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 2 * part, h);
  if (target != nullptr) {
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(strip, &mode);
    SDL_SetTextureBlendMode(strip, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(strip, 255);
    SDL_SetTextureColorMod(strip, 255, 255, 255);
    const SDL_Rect endSrc{w - part, 0, part, h}, endDst{0, 0, part, h};
    const SDL_Rect startSrc{0, 0, part, h}, startDst{part, 0, part, h};
    SDL_RenderCopy(r, strip, &endSrc, &endDst);
    SDL_RenderCopy(r, strip, &startSrc, &startDst);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, data, stride);
    SDL_SetTextureBlendMode(strip, mode);
    SDL_SetRenderTarget(r, previous);
    SDL_DestroyTexture(target);
  }
  cairo_surface_mark_dirty(img);
  s.surface(label, img, false);
  cairo_surface_destroy(img);
}

void ridges(artsheet::Sheet& s) {
  for (const core::WorldBody& body : core::kWorlds) {
    const gfx::WorldLook& look = *gfx::worldLook(body.name);
    for (int i = 0; i < 2; ++i) {
      // The heights the scene asks for on a screen 180 logical pixels high.
      SDL_Texture* strip = gfx::ridgeTexture(i, (i == 0 ? 0.5 : 0.4) * 180, look);
      const std::string name = std::string("ridge") + char('0' + i) + " " + body.name;
      s.sprite(name, strip);
      showJoin(s, name + " end|start", strip);
    }
  }
}

}  // namespace

QD_ARTSHEET_SECTION("ridges", ridges);
