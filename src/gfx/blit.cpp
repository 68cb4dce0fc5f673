// Blits of cached textures and rectangles: placement, modulation and blend mode
// of each kind, all through the one renderer of the texture cache.
#include "gfx/blit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/angles.h"
#include "gfx/cover.h"
#include "gfx/gpu_state.h"
#include "gfx/mask_levels.h"
#include "gfx/measure.h"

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

// A premultiplied texture fades in its colour as well as its alpha; one of straight alpha is
// faded by its alpha alone, which its blending multiplies the colour by.
SDL_Color fade(double alpha) {
  const uint8_t a = alphaByte(alpha);
  const uint8_t c = gpuStraightAlpha() ? 255 : a;
  return SDL_Color{c, c, c, a};
}

SDL_Color tint(uint8_t a, uint32_t rgb, double level) {
  const double k = clamp01(level);
  return SDL_Color{tintChannel(rgb, 16, k), tintChannel(rgb, 8, k), tintChannel(rgb, 0, k), a};
}

// Colour rgb at opacity alpha, faded as fade does.
SDL_Color tintFaded(uint32_t rgb, double alpha) {
  return tint(alphaByte(alpha), rgb, gpuStraightAlpha() ? 1.0 : alpha);
}

SDL_Rect centred(double cx, double cy, double w, double h) {
  return deviceRect(cx - 0.5 * w, cy - 0.5 * h, w, h);
}

// How a copy is placed: straight onto dst, or turned by angle (degrees, clockwise) about the
// pivot (dst's centre when null) and mirrored horizontally about it when flip.
struct Place {
  SDL_Rect dst;
  bool turned = false;
  double angle = 0;
  const SDL_Point* pivot = nullptr;
  bool flip = false;
};

// The copy's quad as the GL renderer builds it: a mirrored copy swaps its left and right edges
// about the pivot, then the corners turn about the pivot.
detail::Quad quadOf(const Place& p) {
  const float w = static_cast<float>(p.dst.w), h = static_cast<float>(p.dst.h);
  const float cx = p.pivot ? static_cast<float>(p.pivot->x) : 0.5f * w;
  const float cy = p.pivot ? static_cast<float>(p.pivot->y) : 0.5f * h;
  float x0 = -cx, x1 = w - cx;
  if (p.turned && p.flip) std::swap(x0, x1);
  const float y0 = -cy, y1 = h - cy;
  const float tx = static_cast<float>(p.dst.x) + cx, ty = static_cast<float>(p.dst.y) + cy;
  float sn = 0, cs = 1;
  if (p.turned && p.angle != 0) {
    const double r = core::radians(p.angle);
    sn = static_cast<float>(std::sin(r));
    cs = static_cast<float>(std::cos(r));
  }
  auto at = [&](float x, float y) {
    return SDL_FPoint{cs * x - sn * y + tx, sn * x + cs * y + ty};
  };
  return detail::Quad{{at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)},
                      {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
}

void drawNow(SDL_Texture* tex, const Place& p, SDL_Color c) {
  if (detail::measured(quadOf(p))) return;
  if (detail::countingCover()) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(tex, &mode);
    detail::countCover(tex, mode, quadOf(p));
  }
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  if (p.turned) {
    SDL_RenderCopyEx(st().renderer, tex, nullptr, &p.dst, p.angle, p.pivot,
                     p.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  } else {
    SDL_RenderCopy(st().renderer, tex, nullptr, &p.dst);
  }
  ++st().drawCalls;
}

// Smaller copies of a mask with levels are left whole: the pixels they save cost less than the
// added corners.
constexpr int kCutFrom = 16;

// The levels of a mask marked by gpuSetMaskLevels; null for any other texture.
const MaskLevels* levelsOf(SDL_Texture* tex) {
  for (const auto& m : st().masks)
    if (m.tex == tex) return m.levels;
  return nullptr;
}

// A faded or tinted copy of a mask with levels gathered as the part of it that changes a pixel,
// where it shows texels from alpha `from` on, turned and placed with the whole copy: the texture
// coordinates of the whole copy at every pixel it covers, to within the rounding of other
// triangles, and nothing at all for a copy that changes none. That rounding would show only where a
// stretched copy is sampled nearest, on a texel's edge: the cut is used only where copies are
// filtered. False, and nothing gathered, where blits are not gathered or the copy is small.
bool putCut(SDL_Texture* tex, const MaskLevels& levels, SDL_BlendMode mode, const Place& p,
            SDL_Color c, int from) {
  const detail::State& s = st();
  if (s.batchDepth <= 0 || !s.batchable || !s.smooth || p.dst.w < kCutFrom || p.dst.h < kCutFrom)
    return false;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw != levels.w || th != levels.h)
    return false;
  // Two pixels for pixels whose centres fall just outside the cut, in texels.
  const float margin = 2.0f * std::max(static_cast<float>(tw) / static_cast<float>(p.dst.w),
                                       static_cast<float>(th) / static_cast<float>(p.dst.h));
  SDL_FPoint uv[8];
  const int n = maskCut(levels, from, margin, uv);
  if (n == 0) return true;
  if (n < 3) return false;
  // The whole copy's corners carry texture coordinates (0, 0), (1, 0), (1, 1) and (0, 1): its
  // map from them to the screen is affine.
  const detail::Quad whole = quadOf(p);
  const SDL_FPoint o = whole.at[0];
  const SDL_FPoint eu{whole.at[1].x - o.x, whole.at[1].y - o.y};
  const SDL_FPoint ev{whole.at[3].x - o.x, whole.at[3].y - o.y};
  SDL_FPoint at[8];
  for (int i = 0; i < n; ++i)
    at[i] =
        SDL_FPoint{o.x + uv[i].x * eu.x + uv[i].y * ev.x, o.y + uv[i].x * eu.y + uv[i].y * ev.y};
  // A fan from the first corner in convex quads (the last one folded where n is odd).
  for (int i = 1; i + 1 < n; i += 2) {
    const int j = std::min(i + 2, n - 1);
    const detail::Quad q{{at[0], at[i], at[i + 1], at[j]}, {uv[0], uv[i], uv[i + 1], uv[j]}};
    if (!detail::queueQuad(tex, mode, c, q)) return false;
  }
  return true;
}

// One copy in the texture's own blend mode: gathered into the open batch, or drawn now.
void put(SDL_Texture* tex, const Place& p, SDL_Color c) {
  SDL_BlendMode own = st().blend;
  if (st().batchDepth > 0 && st().batchable) {
    SDL_GetTextureBlendMode(tex, &own);
    const MaskLevels* levels = levelsOf(tex);
    if (levels != nullptr && putCut(tex, *levels, own, p, c, visibleFrom(c.a))) return;
    if (detail::queueQuad(tex, own, c, quadOf(p))) return;
  }
  drawNow(tex, p, c);
}

// One copy in another blend mode; drawn now, the texture gets its own mode back (the backend's,
// or ordinary blending where the renderer refused that).
void putIn(SDL_Texture* tex, SDL_BlendMode mode, const Place& p, SDL_Color c) {
  const MaskLevels* levels = mode == SDL_BLENDMODE_ADD ? levelsOf(tex) : nullptr;
  if (levels != nullptr &&
      putCut(tex, *levels, mode, p, c, visibleAddedFrom(std::max({c.r, c.g, c.b}))))
    return;
  if (detail::queueQuad(tex, mode, c, quadOf(p))) return;
  SDL_BlendMode own = st().blend;
  SDL_GetTextureBlendMode(tex, &own);
  SDL_SetTextureBlendMode(tex, mode);
  drawNow(tex, p, c);
  SDL_SetTextureBlendMode(tex, own);
}

// Smaller round glows are left whole: their corners cost less than the copy's added corners.
constexpr int kRoundFrom = 24;

// An additive copy of a round glow onto d gathered as the octagon of the square d cut at 45
// degrees just outside the circle: the texture coordinates of the whole copy at every pixel it
// covers, to within the rounding of other triangles. That rounding would show only where a
// stretched copy is sampled nearest, on a texel's edge: the octagon is used only where copies
// are filtered. False, and nothing gathered, where blits are not gathered or d is small.
bool putRound(SDL_Texture* tex, const SDL_Rect& d, SDL_Color c) {
  if (st().batchDepth <= 0 || !st().batchable || !st().smooth || d.w < kRoundFrom ||
      d.h < kRoundFrom)
    return false;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
  // The cut lies beyond the circle by two texels, for the filter's reach, and two pixels, for
  // pixels whose centres fall just outside the octagon, in the square's own units.
  const double margin = 2.0 / std::min(tw, th) + 2.0 / std::min(d.w, d.h);
  const double k = std::sqrt(2.0) * (0.5 + margin) - 0.5;  // where the cut meets the sides
  if (k >= 0.5) return false;
  const double off[8][2] = {{-k, -0.5}, {k, -0.5}, {0.5, -k}, {0.5, k},
                            {k, 0.5},   {-k, 0.5}, {-0.5, k}, {-0.5, -k}};
  SDL_FPoint at[8], uv[8];
  for (int i = 0; i < 8; ++i) {
    const double u = 0.5 + off[i][0], v = 0.5 + off[i][1];
    uv[i] = SDL_FPoint{static_cast<float>(u), static_cast<float>(v)};
    at[i] = SDL_FPoint{static_cast<float>(d.x + u * d.w), static_cast<float>(d.y + v * d.h)};
  }
  // A fan from the first corner: three convex quads.
  static constexpr int kFan[3][4] = {{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 7}};
  for (const auto& f : kFan) {
    const detail::Quad q{{at[f[0]], at[f[1]], at[f[2]], at[f[3]]},
                         {uv[f[0]], uv[f[1]], uv[f[2]], uv[f[3]]}};
    if (!detail::queueQuad(tex, SDL_BLENDMODE_ADD, c, q)) return false;
  }
  return true;
}

Place straight(const SDL_Rect& dst) {
  return Place{dst};
}

Place turned(const SDL_Rect& dst, double angle, const SDL_Point* pivot, bool flip) {
  return Place{dst, true, angle, pivot, flip};
}

bool ready(SDL_Texture* tex) {
  return tex != nullptr && st().renderer != nullptr;
}

void rect(double x, double y, double w, double h, uint32_t rgb, double alpha, bool fill) {
  SDL_Renderer* r = st().renderer;
  if (r == nullptr || w <= 0 || h <= 0) return;
  const SDL_Rect d = deviceRect(x, y, w, h);
  if (detail::measured(d)) return;
  detail::flushBatch();
  const uint8_t a = alphaByte(alpha);
  // An opaque colour is written as it is: blending it gives the same pixels at more cost.
  SDL_SetRenderDrawBlendMode(r, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, a);
  if (fill) {
    detail::countCoverRect(nullptr, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, d);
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
  put(tex, straight(deviceRect(x, y, w, h)), fade(alpha));
}

void gpuBlitTinted(SDL_Texture* tex, double x, double y, double w, double h, uint32_t rgb,
                   double alpha) {
  if (!ready(tex)) return;
  put(tex, straight(deviceRect(x, y, w, h)), tintFaded(rgb, alpha));
}

void gpuSetRoundGlow(SDL_Texture* tex) {
  st().roundGlow = tex;
}

void gpuSetMaskLevels(SDL_Texture* tex, const MaskLevels* levels) {
  if (tex == nullptr) return;
  detail::State::MaskMark* free = nullptr;
  for (auto& m : st().masks) {
    if (m.tex == tex) {
      m.levels = levels;
      if (levels == nullptr) m.tex = nullptr;
      return;
    }
    if (m.tex == nullptr && free == nullptr) free = &m;
  }
  // Past the last free mark a mask is copied whole, as it would be without levels.
  if (free != nullptr && levels != nullptr) *free = {tex, levels};
}

void gpuBlitAdditive(SDL_Texture* tex, double x, double y, double w, double h, uint32_t rgb,
                     double strength) {
  if (!ready(tex)) return;
  const SDL_Rect d = deviceRect(x, y, w, h);
  const SDL_Color c = tint(255, rgb, strength);
  SDL_Texture* added = detail::addedForm(tex);
  // A round glow with levels is cut by them, to no more than the octagon and often much less.
  if (tex == st().roundGlow && levelsOf(added) == nullptr && putRound(added, d, c)) return;
  putIn(added, SDL_BLENDMODE_ADD, straight(d), c);
}

void gpuBlitMultiply(SDL_Texture* tex, double x, double y, double w, double h) {
  if (!ready(tex)) return;
  putIn(tex, SDL_BLENDMODE_MOD, straight(deviceRect(x, y, w, h)), SDL_Color{255, 255, 255, 255});
}

void gpuBlitRotated(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                    double alpha) {
  if (!ready(tex)) return;
  put(tex, turned(centred(cx, cy, w, h), angle, nullptr, false), fade(alpha));
}

void gpuBlitTintedRotated(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                          uint32_t rgb, double alpha) {
  if (!ready(tex)) return;
  put(tex, turned(centred(cx, cy, w, h), angle, nullptr, false), tintFaded(rgb, alpha));
}

void gpuBlitAdditiveRotated(SDL_Texture* tex, double cx, double cy, double w, double h,
                            double angle, uint32_t rgb, double strength) {
  if (!ready(tex)) return;
  putIn(detail::addedForm(tex), SDL_BLENDMODE_ADD,
        turned(centred(cx, cy, w, h), angle, nullptr, false), tint(255, rgb, strength));
}

void gpuBlitMirrored(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                     bool flip, double alpha) {
  if (!ready(tex)) return;
  put(tex, turned(centred(cx, cy, w, h), angle, nullptr, flip), fade(alpha));
}

void gpuBlitPivot(SDL_Texture* tex, double x, double y, double w, double h, double px_, double py_,
                  double angle, bool flip, double alpha) {
  if (!ready(tex)) return;
  const SDL_Point pivot{px(px_), px(py_)};
  put(tex, turned(deviceRect(x, y, w, h), angle, &pivot, flip), fade(alpha));
}

void gpuBlitTintedMirrored(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                           bool flip, uint32_t rgb, double alpha) {
  if (!ready(tex)) return;
  put(tex, turned(centred(cx, cy, w, h), angle, nullptr, flip), tintFaded(rgb, alpha));
}

void gpuBlitTintedPivot(SDL_Texture* tex, double x, double y, double w, double h, double px_,
                        double py_, double angle, bool flip, uint32_t rgb, double alpha) {
  if (!ready(tex)) return;
  const SDL_Point pivot{px(px_), px(py_)};
  put(tex, turned(deviceRect(x, y, w, h), angle, &pivot, flip), tintFaded(rgb, alpha));
}

void gpuSetNearest(SDL_Renderer* renderer, SDL_Texture* tex, bool nearest) {
  if (renderer == nullptr || tex == nullptr) return;
  const SDL_ScaleMode want = nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  SDL_ScaleMode now = SDL_ScaleModeLinear;
  if (SDL_GetTextureScaleMode(tex, &now) == 0 && now == want) return;
  if (renderer == st().renderer) detail::flushBatch();
  // SDL queues copies but sets a filter at once: the queued ones go first.
  SDL_RenderFlush(renderer);
  SDL_SetTextureScaleMode(tex, want);
  // On GL that bound tex behind SDL's back; a copy of nothing with it makes SDL's note of the
  // bound texture true again.
  static const SDL_Vertex kNothing[3] = {};
  SDL_RenderGeometry(renderer, tex, kNothing, 3, nullptr, 0);
  SDL_RenderFlush(renderer);
}

void gpuFilterFor(SDL_Texture* tex, double x, double y, double w, double h) {
  if (!ready(tex)) return;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return;
  const SDL_Rect d = deviceRect(x, y, w, h);
  gpuSetNearest(st().renderer, tex, (d.w == tw && d.h == th) || !st().smooth);
}

void gpuFillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  rect(x, y, w, h, rgb, alpha, true);
}

void gpuStrokeRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  rect(x, y, w, h, rgb, alpha, false);
}

void gpuFillTarget(uint32_t rgb) {
  SDL_Renderer* r = st().renderer;
  if (r == nullptr) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  if (detail::measured(SDL_Rect{0, 0, w, h})) return;
  detail::flushBatch();
  SDL_SetRenderDrawColor(r, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
  if (SDL_RenderIsClipEnabled(r)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(r, &clip);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    detail::countCoverRect(nullptr, SDL_BLENDMODE_NONE, clip);
    SDL_RenderFillRect(r, &clip);
  } else {
    detail::countCoverRect(nullptr, SDL_BLENDMODE_NONE, SDL_Rect{0, 0, w, h});
    SDL_RenderClear(r);
  }
  ++st().drawCalls;
}

void gpuSetClip(double x, double y, double w, double h) {
  SDL_Renderer* r = st().renderer;
  if (r == nullptr) return;
  detail::flushBatch();
  const SDL_Rect d = deviceRect(x, y, w, h);
  SDL_RenderSetClipRect(r, &d);
}

void gpuClearClip() {
  if (SDL_Renderer* r = st().renderer) {
    detail::flushBatch();
    SDL_RenderSetClipRect(r, nullptr);
  }
}

}  // namespace gfx
