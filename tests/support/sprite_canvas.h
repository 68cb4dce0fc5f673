// Cairo image surfaces for the painter tests: a plain cleared canvas with its context, and one
// sprite painter run on a surface of its box at a given ppu, with a transparent margin around the
// box, so tests can probe world points and catch paint that leaks past the box.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/paint/framework.h"
#include "support/gfx_harness.h"

namespace qdtest {

// A cleared ARGB32 image surface with a context on it; pixels read back premultiplied.
struct CairoCanvas {
  CairoCanvas(int w, int h)
      : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(s)) {}
  ~CairoCanvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  int w() const { return cairo_image_surface_get_width(s); }
  int h() const { return cairo_image_surface_get_height(s); }
  // 0xAARRGGBB of pixel (x, y), after what the context has painted so far.
  uint32_t at(int x, int y) const {
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }
  int alpha(int x, int y) const { return int(at(x, y) >> 24); }
  uint32_t rgb(int x, int y) const { return at(x, y) & 0xFFFFFF; }
  Rgba rgba(int x, int y) const { return unpackArgb(at(x, y)); }
  // Every pixel row by row.
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> out;
    out.reserve(size_t(w()) * size_t(h()));
    for (int y = 0; y < h(); ++y)
      for (int x = 0; x < w(); ++x) out.push_back(at(x, y));
    return out;
  }

  cairo_surface_t* s;
  cairo_t* cr;
};

class SpriteCanvas {
 public:
  // args.box and args.ppu give the picture; margin is in pixels on every side.
  SpriteCanvas(gfx::Painter painter, gfx::paint::PaintArgs args, int margin = 0)
      : box_(args.box),
        ppu_(args.ppu),
        margin_(margin),
        w_(gfx::paint::spritePixels(box_, ppu_, 1).w),
        h_(gfx::paint::spritePixels(box_, ppu_, 1).h),
        img_(w_ + 2 * margin, h_ + 2 * margin) {
    cairo_translate(img_.cr, margin, margin);
    painter(img_.cr, &args);
    cairo_surface_flush(img_.s);
  }

  int width() const { return w_; }  // of the box, without the margin
  int height() const { return h_; }

  // Pixel (x, y) of the box, (0, 0) at its top-left; the margin lies at negative indices and
  // beyond width() / height().
  Rgba px(int x, int y) const { return img_.rgba(x + margin_, y + margin_); }
  int pxX(double wx) const { return int(std::floor((wx - box_.x0) * ppu_)); }
  int pxY(double wy) const { return int(std::floor((box_.y1 - wy) * ppu_)); }
  Rgba at(double wx, double wy) const { return px(pxX(wx), pxY(wy)); }
  // World coordinates of a pixel centre.
  double worldX(int x) const { return box_.x0 + (x + 0.5) / ppu_; }
  double worldY(int y) const { return box_.y1 - (y + 0.5) / ppu_; }

  // Pixels in the margin with any coverage, ignoring a band of slack pixels along the box.
  int leaks(int slack = 0) const {
    int n = 0;
    for (int y = -margin_; y < h_ + margin_; ++y)
      for (int x = -margin_; x < w_ + margin_; ++x) {
        const bool inside = x >= -slack && x < w_ + slack && y >= -slack && y < h_ + slack;
        if (!inside && px(x, y).a != 0) ++n;
      }
    return n;
  }

  // The box's pixels row by row, premultiplied 0xAARRGGBB, as a texture read back holds them.
  std::vector<uint32_t> boxPixels() const {
    std::vector<uint32_t> out;
    out.reserve(size_t(w_) * size_t(h_));
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) out.push_back(img_.at(x + margin_, y + margin_));
    return out;
  }

  std::vector<uint8_t> bytes() const {
    const auto* d = cairo_image_surface_get_data(img_.s);
    return {d, d + size_t(cairo_image_surface_get_stride(img_.s)) *
                       size_t(cairo_image_surface_get_height(img_.s))};
  }

 private:
  gfx::WorldBox box_;
  double ppu_;
  int margin_;
  int w_, h_;
  CairoCanvas img_;
};

// Centre, in world x, of the run of pixels along row y (world) around x0 that satisfy pred.
template <class Pred>
double runCentreX(const SpriteCanvas& c, double wx, double wy, Pred pred) {
  const int y = c.pxY(wy);
  int l = c.pxX(wx), r = l;
  if (!pred(c.px(l, y))) return NAN;
  while (l > 0 && pred(c.px(l - 1, y))) --l;
  while (r + 1 < c.width() && pred(c.px(r + 1, y))) ++r;
  return 0.5 * (c.worldX(l) + c.worldX(r));
}

template <class Pred>
double runCentreY(const SpriteCanvas& c, double wx, double wy, Pred pred) {
  const int x = c.pxX(wx);
  int t = c.pxY(wy), b = t;
  if (!pred(c.px(x, t))) return NAN;
  while (t > 0 && pred(c.px(x, t - 1))) --t;
  while (b + 1 < c.height() && pred(c.px(x, b + 1))) ++b;
  return 0.5 * (c.worldY(t) + c.worldY(b));
}

}  // namespace qdtest
