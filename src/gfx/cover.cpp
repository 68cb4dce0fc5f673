// The cover count: each copy's quad clipped to the target and its area added to the entry of
// its texture, blend mode and shape.
#include "gfx/cover.h"

#include <array>
#include <cmath>

#include "gfx/gpu_state.h"

namespace gfx {

namespace {

// Only the first n entries count. Emptying the table just sets n to 0 and leaves the old entries
// to be overwritten.
struct Cover {
  bool on = false;
  int n = 0;
  std::array<GpuCoverEntry, kCoverEntries> entries;
};

Cover& cover() {
  static Cover c;
  return c;
}

// Independent of the table: either can be on alone, and resetCover leaves the tally as it is, so a
// tally may run across a frame's start.
struct Tally {
  bool on = false;
  GpuTally sum;
};

Tally& tally() {
  static Tally t;
  return t;
}

// The polygon pts (n corners) clipped to one side of an edge, into out; its new corner count.
template <class Inside, class Cut>
int clipSide(const SDL_FPoint* pts, int n, SDL_FPoint* out, Inside inside, Cut cut) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint& a = pts[i];
    const SDL_FPoint& b = pts[(i + 1) % n];
    const bool ia = inside(a), ib = inside(b);
    if (ia) out[m++] = a;
    // cut is called only for corners on opposite sides of the limit, so their coordinates differ
    // and the division in atX and atY is not by zero.
    if (ia != ib) out[m++] = cut(a, b);
  }
  return m;
}

// Area of the quad inside [0, w] x [0, h].
double clippedArea(const detail::Quad& q, float w, float h) {
  // A convex quad gains at most one corner per clip, so four clips give at most 8, which fits the
  // 12 places.
  SDL_FPoint a[12], b[12];
  for (int i = 0; i < 4; ++i) a[i] = q.at[i];
  int n = 4;
  auto atX = [](float x) {
    return [x](const SDL_FPoint& p, const SDL_FPoint& r) {
      const float t = (x - p.x) / (r.x - p.x);
      return SDL_FPoint{x, p.y + t * (r.y - p.y)};
    };
  };
  auto atY = [](float y) {
    return [y](const SDL_FPoint& p, const SDL_FPoint& r) {
      const float t = (y - p.y) / (r.y - p.y);
      return SDL_FPoint{p.x + t * (r.x - p.x), y};
    };
  };
  // The passes alternate between a and b. After an even number of them the result lies in a, where
  // the area loop reads it; adding or removing one pass would leave it in b.
  n = clipSide(
      a, n, b, [](const SDL_FPoint& p) { return p.x >= 0; }, atX(0));
  n = clipSide(
      b, n, a, [w](const SDL_FPoint& p) { return p.x <= w; }, atX(w));
  n = clipSide(
      a, n, b, [](const SDL_FPoint& p) { return p.y >= 0; }, atY(0));
  n = clipSide(
      b, n, a, [h](const SDL_FPoint& p) { return p.y <= h; }, atY(h));
  // Shoelace sum, twice the signed area: for corners (0,0), (2,0), (2,3), (0,3) the terms are 0,
  // 6, 6 and 0, giving 12 / 2 = 6. The absolute value makes the winding direction irrelevant, and
  // with no corners left the area is 0.
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint& p = a[i];
    const SDL_FPoint& r = a[(i + 1) % n];
    area += static_cast<double>(p.x) * r.y - static_cast<double>(r.x) * p.y;
  }
  return std::fabs(area) / 2;
}

// Expects the corner order of quadOf, starting along a horizontal edge. The test is exact, so a
// slightly turned quad counts as not upright.
bool upright(const detail::Quad& q) {
  return q.at[0].y == q.at[1].y && q.at[1].x == q.at[2].x && q.at[2].y == q.at[3].y &&
         q.at[3].x == q.at[0].x;
}

void add(SDL_Texture* tex, SDL_BlendMode mode, bool rect, double pixels) {
  Cover& c = cover();
  for (int i = 0; i < c.n; ++i) {
    GpuCoverEntry& e = c.entries[i];
    if (e.tex == tex && e.mode == mode && e.rect == rect) {
      ++e.copies;
      e.pixels += pixels;
      return;
    }
  }
  if (c.n == kCoverEntries) return;
  c.entries[c.n++] = GpuCoverEntry{tex, mode, rect, 1, pixels};
}

detail::Quad quadOf(const SDL_Rect& r) {
  const auto f = [](int v) { return static_cast<float>(v); };
  const float x1 = f(r.x + r.w), y1 = f(r.y + r.h);
  return detail::Quad{{{f(r.x), f(r.y)}, {x1, f(r.y)}, {x1, y1}, {f(r.x), y1}}, {}};
}

// Without a renderer the size stays 0 x 0, which clips every area to 0. The output size serves
// when no target texture is set or its size cannot be read.
void targetSize(float* w, float* h) {
  int ow = 0, oh = 0;
  SDL_Renderer* r = detail::st().renderer;
  if (r != nullptr) {
    SDL_Texture* t = SDL_GetRenderTarget(r);
    if (t == nullptr || SDL_QueryTexture(t, nullptr, nullptr, &ow, &oh) != 0)
      SDL_GetRendererOutputSize(r, &ow, &oh);
  }
  *w = static_cast<float>(ow);
  *h = static_cast<float>(oh);
}

}  // namespace

// Replaces the whole tally, so tallies do not nest: a second begin discards what the first had
// gathered.
void gpuTallyBegin() {
  tally() = Tally{true, {}};
}

GpuTally gpuTallyEnd() {
  Tally& t = tally();
  t.on = false;
  return t.sum;
}

double gpuAreaInTarget(const SDL_Rect& r) {
  float w = 0, h = 0;
  targetSize(&w, &h);
  return clippedArea(quadOf(r), w, h);
}

// Switching off empties the table as well, so the entries have to be read through gpuCover first.
void gpuCountCover(bool on) {
  cover().on = on;
  cover().n = 0;
}

int gpuCover(const GpuCoverEntry** entries) {
  *entries = cover().entries.data();
  return cover().n;
}

namespace detail {

void countCover(SDL_Texture* tex, SDL_BlendMode mode, const Quad& q) {
  if (!countingCover()) return;
  float w = 0, h = 0;
  targetSize(&w, &h);
  const double area = clippedArea(q, w, h);
  if (cover().on) add(tex, mode, upright(q), area);
  // A null texture counts as filled whatever its mode; the mode only separates textured copies.
  if (tally().on) {
    GpuTally& sum = tally().sum;
    (tex == nullptr ? sum.filled : mode == SDL_BLENDMODE_NONE ? sum.copied : sum.blended) += area;
  }
}

void countCoverRect(SDL_Texture* tex, SDL_BlendMode mode, const SDL_Rect& r) {
  if (!countingCover()) return;
  countCover(tex, mode, quadOf(r));
}

bool countingCover() {
  return cover().on || tally().on;
}

void resetCover() {
  cover().n = 0;
}

}  // namespace detail

}  // namespace gfx
