// Overlay surface and texture upkeep.
#include "app/overlay.h"

namespace app {

void destroyOverlay(Overlay& o) {
  if (o.surface != nullptr) cairo_surface_destroy(o.surface);
  if (o.texture != nullptr) SDL_DestroyTexture(o.texture);
  o = Overlay{};
}

bool ensureOverlay(Overlay& o, SDL_Renderer* renderer, int w, int h) {
  if (o.surface != nullptr && o.w == w && o.h == h) return true;
  destroyOverlay(o);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // cairo hands back an error object rather than null; drawing into it would show nothing and
  // its data pointer is null, which the upload must never see.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_data(surface) == nullptr) {
    cairo_surface_destroy(surface);
    return false;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (texture == nullptr) {
    cairo_surface_destroy(surface);
    return false;
  }
  // cairo writes premultiplied alpha.
  const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  if (SDL_SetTextureBlendMode(texture, premultiplied) != 0) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  o.surface = surface;
  o.texture = texture;
  o.w = w;
  o.h = h;
  return true;
}

void copyOverlay(const Overlay& o, SDL_Renderer* renderer) {
  if (o.surface == nullptr || o.texture == nullptr) return;
  SDL_UpdateTexture(o.texture, nullptr, cairo_image_surface_get_data(o.surface),
                    cairo_image_surface_get_stride(o.surface));
  SDL_RenderCopy(renderer, o.texture, nullptr, nullptr);
}

}  // namespace app
