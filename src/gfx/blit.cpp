// Blits of cached textures and rectangles: placement, modulation and blend mode
// of each kind, all through the one renderer of the texture cache.
#include "gfx/blit.h"

#include <cmath>

#include "gfx/gpu_state.h"

namespace gfx {

namespace {

using detail::st;

// NaN counts as 0, as in alphaByte, so no channel is cast from NaN.
double clamp01(double a) {
  return !(a >= 0) ? 0.0 : (a > 1 ? 1.0 : a);
}

int px(double v) {
  return static_cast<int>(std::lround(v * st().scale));
}

uint8_t tintChannel(uint32_t rgb, int shift, double k) {
  return static_cast<uint8_t>(static_cast<int>(((rgb >> shift) & 0xFF) * k + 0.5));
}

void modulate(SDL_Texture* tex, uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  SDL_SetTextureAlphaMod(tex, a);
  SDL_SetTextureColorMod(tex, r, g, b);
}

void modulateFade(SDL_Texture* tex, double alpha) {
  const uint8_t a = alphaByte(alpha);
  modulate(tex, a, a, a, a);
}

void modulateTint(SDL_Texture* tex, uint8_t a, uint32_t rgb, double level) {
  const double k = clamp01(level);
  modulate(tex, a, tintChannel(rgb, 16, k), tintChannel(rgb, 8, k), tintChannel(rgb, 0, k));
}

SDL_Rect centred(double cx, double cy, double w, double h) {
  return deviceRect(cx - 0.5 * w, cy - 0.5 * h, w, h);
}

void copy(SDL_Texture* tex, const SDL_Rect& dst) {
  SDL_RenderCopy(st().renderer, tex, nullptr, &dst);
  ++st().drawCalls;
}

void copyEx(SDL_Texture* tex, const SDL_Rect& dst, double angle, const SDL_Point* pivot,
            bool flip) {
  SDL_RenderCopyEx(st().renderer, tex, nullptr, &dst, angle, pivot,
                   flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  ++st().drawCalls;
}

// Runs one copy with another blend mode on the texture and puts its own back
// (the backend's mode, or ordinary blending where the renderer refused that).
template <typename Copy>
void withBlend(SDL_Texture* tex, SDL_BlendMode mode, Copy&& doCopy) {
  SDL_BlendMode own = st().blend;
  SDL_GetTextureBlendMode(tex, &own);
  SDL_SetTextureBlendMode(tex, mode);
  doCopy();
  SDL_SetTextureBlendMode(tex, own);
}

bool ready(SDL_Texture* tex) {
  return tex != nullptr && st().renderer != nullptr;
}

void rect(double x, double y, double w, double h, uint32_t rgb, double alpha, bool fill) {
  SDL_Renderer* r = st().renderer;
  if (r == nullptr || w <= 0 || h <= 0) return;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alphaByte(alpha));
  const SDL_Rect d = deviceRect(x, y, w, h);
  if (fill) {
    SDL_RenderFillRect(r, &d);
  } else {
    SDL_RenderDrawRect(r, &d);
  }
  ++st().drawCalls;
}

}  // namespace

uint8_t alphaByte(double a) {
  if (!(a >= 0)) return 0;  // also NaN
  if (a > 1) return 255;
  return static_cast<uint8_t>(static_cast<int>(a * 255 + 0.5));
}

SDL_Rect deviceRect(double x, double y, double w, double h) {
  return SDL_Rect{px(x), px(y), px(w), px(h)};
}

void gpuBlit(SDL_Texture* tex, double x, double y, double w, double h, double alpha) {
  if (!ready(tex)) return;
  modulateFade(tex, alpha);
  copy(tex, deviceRect(x, y, w, h));
}

void gpuBlitTinted(SDL_Texture* tex, double x, double y, double w, double h, uint32_t rgb,
                   double alpha) {
  if (!ready(tex)) return;
  modulateTint(tex, alphaByte(alpha), rgb, alpha);
  copy(tex, deviceRect(x, y, w, h));
}

void gpuBlitAdditive(SDL_Texture* tex, double x, double y, double w, double h, uint32_t rgb,
                     double strength) {
  if (!ready(tex)) return;
  withBlend(tex, SDL_BLENDMODE_ADD, [&] {
    modulateTint(tex, 255, rgb, strength);
    copy(tex, deviceRect(x, y, w, h));
  });
}

void gpuBlitMultiply(SDL_Texture* tex, double x, double y, double w, double h) {
  if (!ready(tex)) return;
  withBlend(tex, SDL_BLENDMODE_MOD, [&] {
    modulate(tex, 255, 255, 255, 255);
    copy(tex, deviceRect(x, y, w, h));
  });
}

void gpuBlitRotated(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                    double alpha) {
  if (!ready(tex)) return;
  modulateFade(tex, alpha);
  copyEx(tex, centred(cx, cy, w, h), angle, nullptr, false);
}

void gpuBlitTintedRotated(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                          uint32_t rgb, double alpha) {
  if (!ready(tex)) return;
  modulateTint(tex, alphaByte(alpha), rgb, alpha);
  copyEx(tex, centred(cx, cy, w, h), angle, nullptr, false);
}

void gpuBlitAdditiveRotated(SDL_Texture* tex, double cx, double cy, double w, double h,
                            double angle, uint32_t rgb, double strength) {
  if (!ready(tex)) return;
  withBlend(tex, SDL_BLENDMODE_ADD, [&] {
    modulateTint(tex, 255, rgb, strength);
    copyEx(tex, centred(cx, cy, w, h), angle, nullptr, false);
  });
}

void gpuBlitMirrored(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                     bool flip, double alpha) {
  if (!ready(tex)) return;
  modulateFade(tex, alpha);
  copyEx(tex, centred(cx, cy, w, h), angle, nullptr, flip);
}

void gpuBlitPivot(SDL_Texture* tex, double x, double y, double w, double h, double px_, double py_,
                  double angle, bool flip, double alpha) {
  if (!ready(tex)) return;
  modulateFade(tex, alpha);
  const SDL_Point pivot{px(px_), px(py_)};
  copyEx(tex, deviceRect(x, y, w, h), angle, &pivot, flip);
}

void gpuBlitTintedMirrored(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                           bool flip, uint32_t rgb, double alpha) {
  if (!ready(tex)) return;
  modulateTint(tex, alphaByte(alpha), rgb, alpha);
  copyEx(tex, centred(cx, cy, w, h), angle, nullptr, flip);
}

void gpuBlitTintedPivot(SDL_Texture* tex, double x, double y, double w, double h, double px_,
                        double py_, double angle, bool flip, uint32_t rgb, double alpha) {
  if (!ready(tex)) return;
  modulateTint(tex, alphaByte(alpha), rgb, alpha);
  const SDL_Point pivot{px(px_), px(py_)};
  copyEx(tex, deviceRect(x, y, w, h), angle, &pivot, flip);
}

void gpuFillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  rect(x, y, w, h, rgb, alpha, true);
}

void gpuStrokeRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  rect(x, y, w, h, rgb, alpha, false);
}

void gpuSetClip(double x, double y, double w, double h) {
  SDL_Renderer* r = st().renderer;
  if (r == nullptr) return;
  const SDL_Rect d = deviceRect(x, y, w, h);
  SDL_RenderSetClipRect(r, &d);
}

void gpuClearClip() {
  if (SDL_Renderer* r = st().renderer) SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace gfx
