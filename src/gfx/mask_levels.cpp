// Mask levels: the octagon about a level set, and the cut of it a faded copy needs.
#include "gfx/mask_levels.h"

#include <algorithm>
#include <limits>

namespace gfx {

void buildMaskLevels(const std::uint8_t* alpha, int stride, int w, int h, MaskLevels* out) {
  out->w = w;
  out->h = h;
  out->top = -1;
  constexpr float kFar = std::numeric_limits<float>::max();
  for (auto& b : out->bounds) {
    for (int k = 0; k < 8; k += 2) {
      b[k] = kFar;
      b[k + 1] = -kFar;
    }
  }
  // The texels of each alpha first, then each level takes in those of every higher one.
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = alpha + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      const int t = row[x];
      if (t == 0) continue;
      out->top = std::max(out->top, t);
      const float cx = x + 0.5f, cy = y + 0.5f;
      const float v[4] = {cx, cy, cx + cy, cx - cy};
      float* b = out->bounds[t];
      for (int k = 0; k < 4; ++k) {
        b[2 * k] = std::min(b[2 * k], v[k]);
        b[2 * k + 1] = std::max(b[2 * k + 1], v[k]);
      }
    }
  }
  for (int t = 254; t >= 1; --t) {
    float* b = out->bounds[t];
    const float* above = out->bounds[t + 1];
    for (int k = 0; k < 8; k += 2) {
      b[k] = std::min(b[k], above[k]);
      b[k + 1] = std::max(b[k + 1], above[k + 1]);
    }
  }
}

int visibleFrom(int alphaByte) {
  if (alphaByte <= 0) return 256;
  // texel x fade / 255 rounds to 0 below half a level; one more in the fade for a renderer that
  // rounds its products up a little.
  return (128 + alphaByte) / (alphaByte + 1);
}

int visibleAddedFrom(int colourByte) {
  // The tinted texel rounds to at most t (c + 1) / 255 + 1/2 (in levels); weighed by its alpha t
  // it adds under half a level while that times t + 1 stays below 127.5.
  const double c = std::clamp(colourByte, 0, 255) + 1;
  for (int t = 1; t <= 255; ++t)
    if ((t * c / 255 + 1) * (t + 1) >= 127.5) return t;
  return 256;
}

namespace {

// The polygon pts (n corners) cut to the side of the line where a x + b y <= c, into out.
int cut(const SDL_FPoint* pts, int n, float a, float b, float c, SDL_FPoint* out) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint& p = pts[i];
    const SDL_FPoint& q = pts[(i + 1) % n];
    const float dp = a * p.x + b * p.y - c, dq = a * q.x + b * q.y - c;
    if (dp <= 0) out[m++] = p;
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
      const float t = dp / (dp - dq);
      out[m++] = SDL_FPoint{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    }
  }
  return m;
}

}  // namespace

int maskCut(const MaskLevels& levels, int from, float margin, SDL_FPoint corners[8]) {
  if (levels.top < 0 || from > levels.top) return 0;
  const float* b = levels.bounds[std::max(from, 1)];
  const float w = static_cast<float>(levels.w), h = static_cast<float>(levels.h);
  // A linear filter reads the texels within one texel of the sample on each axis: within two
  // along a diagonal.
  const float g = 1 + margin, d = 2 + 1.4142135f * margin;
  const float x0 = std::max(0.0f, b[0] - g), x1 = std::min(w, b[1] + g);
  const float y0 = std::max(0.0f, b[2] - g), y1 = std::min(h, b[3] + g);
  SDL_FPoint p[12] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  SDL_FPoint q[12];
  int n = 4;
  n = cut(p, n, -1, -1, -(b[4] - d), q);  // x + y >= min
  n = cut(q, n, 1, 1, b[5] + d, p);       // x + y <= max
  n = cut(p, n, -1, 1, -(b[6] - d), q);   // x - y >= min
  n = cut(q, n, 1, -1, b[7] + d, p);      // x - y <= max
  n = std::min(n, 8);
  for (int i = 0; i < n; ++i) corners[i] = SDL_FPoint{p[i].x / w, p[i].y / h};
  return n;
}

}  // namespace gfx
