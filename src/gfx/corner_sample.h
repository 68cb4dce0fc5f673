// The value of a picture at a corner between its pixels, which hold it at their centres: what
// triangles shading the picture's smooth parts take at their corners.
#pragma once

#include <algorithm>

namespace gfx {

// The value at the corner point (x, y) of a w x h picture (0 <= x <= w, 0 <= y <= h), from the
// four pixel centres round it, interpolated and at the picture's edges carried on past the
// outer ones; sample(px, py) is the value of a pixel.
template <class Sample>
double atCorner(int x, int y, int w, int h, Sample&& sample) {
  // The pixel to interpolate from, and how far along to the next one (outside 0..1 at edges).
  const auto from = [](int corner, int size, int* at) {
    *at = std::clamp(corner - 1, 0, std::max(size - 2, 0));
    return size > 1 ? corner - 0.5 - *at : 0.0;
  };
  int x0 = 0, y0 = 0;
  const double fx = from(x, w, &x0), fy = from(y, h, &y0);
  const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const double a = sample(x0, y0), b = sample(x1, y0), c = sample(x0, y1), d = sample(x1, y1);
  const double top = a + fx * (b - a), bottom = c + fx * (d - c);
  return top + fy * (bottom - top);
}

// The value at fractions (s, t) across and down a tile of the two triangles that shade it from
// the values c at its corners (top left, top right, bottom left, bottom right): split from the top
// right corner to the bottom left one, as the tiles' triangles are drawn. Past the tile, the
// triangle's plane carried on.
inline double shadedAt(const double c[4], double s, double t) {
  return s + t <= 1.0 ? c[0] + s * (c[1] - c[0]) + t * (c[2] - c[0])
                      : c[3] + (1 - s) * (c[2] - c[3]) + (1 - t) * (c[1] - c[3]);
}

}  // namespace gfx
