// The painters' shared size rule, prologue, art form and painting routines.
#include "gfx/paint/framework.h"

#include <cmath>

namespace gfx::paint {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Beyond any texture a renderer accepts; keeps the int conversion defined.
constexpr double kMaxPixels = 1 << 20;

void band(cairo_t* cr, double x0, double y0, double x1, double y1, double period, uint32_t base,
          uint32_t stripes, double shadeAlpha, double lightAlpha) {
  cairo_save(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  setRgb(cr, base);
  cairo_paint(cr);
  const double b = y1 - y0;
  if (period > 0) {
    cairo_new_path(cr);
    for (double x = x0 - 2 * b; x < x1 + b; x += period) {
      cairo_move_to(cr, x, y0);
      cairo_line_to(cr, x + 0.5 * period, y0);
      cairo_line_to(cr, x + 0.5 * period + b, y1);
      cairo_line_to(cr, x + b, y1);
      cairo_close_path(cr);
    }
    setRgb(cr, stripes, 0.92);
    cairo_fill(cr);
  }
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(shade, 0, 0x000000, shadeAlpha);
  addStop(shade, 0.6, 0x000000, 0);
  addStop(shade, 1, 0xFFFFFF, lightAlpha);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  cairo_restore(cr);
}

}  // namespace

int pixelsFor(double v) {
  if (!(v > 1)) return 1;  // also NaN
  if (v > kMaxPixels) return int(kMaxPixels);
  const double c = std::ceil(v - 1e-9);
  return c < 1 ? 1 : int(c);
}

PixelSize spritePixels(const WorldBox& box, double ppu, double scale) {
  return PixelSize{pixelsFor(box.width() * ppu * scale), pixelsFor(box.height() * ppu * scale)};
}

PixelSize fixedPixels(double w, double h, double scale) {
  return PixelSize{pixelsFor(w * scale), pixelsFor(h * scale)};
}

SDL_Texture* sprite(const std::string& key, PaintArgs& args, Painter painter) {
  const PixelSize px = spritePixels(args.box, args.ppu, gpuScale());
  return gpuTexture(key, px.w, px.h, painter, &args);
}

SDL_Texture* motif(const std::string& key, const WorldBox& box, double ppu, Painter painter) {
  PaintArgs args{box, ppu};
  return sprite(key, args, painter);
}

SDL_Texture* mirrored(const std::string& plusKey, const std::string& minusKey, const WorldBox& box,
                      double ppu, double side, Painter painter) {
  const bool minus = side < 0;
  PaintArgs args{minus ? mirrorBox(box, side) : box, ppu, 0, false, minus ? -1.0 : 1.0};
  return sprite(minus ? minusKey : plusKey, args, painter);
}

SDL_Texture* fixedSize(const std::string& key, double w, double h, Painter painter, void* record) {
  const PixelSize px = fixedPixels(w, h, gpuScale());
  return gpuTexture(key, px.w, px.h, painter, record);
}

void prologue(cairo_t* cr, const PaintArgs& args) {
  cairo_scale(cr, args.ppu, -args.ppu);
  cairo_translate(cr, -args.box.x0, -args.box.y1);
  if (args.mirror < 0) cairo_scale(cr, -1, 1);
}

void artForm(cairo_t* cr, const WorldBox& box, double s, void (*painter)(cairo_t*, void*)) {
  cairo_save(cr);
  cairo_translate(cr, box.x0 * s, -box.y1 * s);
  cairo_rectangle(cr, 0, 0, box.width() * s, box.height() * s);
  cairo_clip(cr);
  cairo_push_group(cr);
  PaintArgs args{box, s};
  painter(cr, &args);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

void setRgb(cairo_t* cr, uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                        (rgb & 0xFF) / 255.0, alpha);
}

void addStop(cairo_pattern_t* pattern, double offset, uint32_t rgb, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, ((rgb >> 16) & 0xFF) / 255.0,
                                    ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

void hazard(cairo_t* cr, double x0, double y0, double x1, double y1, double period) {
  band(cr, x0, y0, x1, y1, period, 0xF0B52E, 0x1D1C20, 0.35, 0.18);
}

void hazardRed(cairo_t* cr, double x0, double y0, double x1, double y1, double period) {
  band(cr, x0, y0, x1, y1, period, 0xA8231C, 0x141215, 0.4, 0.12);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_arc(cr, x + w - r, y + r, r, 3 * kPi / 2, 2 * kPi);
  cairo_close_path(cr);
}

void haze(cairo_t* cr, const WorldBox& box, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, box.y1, 0, box.y0);
  addStop(g, 0, 0x2A3148, 0.6 * alpha);
  addStop(g, 1, 0x2A3148, alpha);
  cairo_set_source(cr, g);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_pattern_destroy(g);
}

void lampGlow(cairo_t* cr, double x, double y, double r, uint32_t rgb, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  addStop(g, 0, rgb, alpha);
  addStop(g, 0.35, rgb, 0.35 * alpha);
  addStop(g, 1, rgb, 0);
  cairo_set_source(cr, g);
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void brushNoise(cairo_t* cr, const WorldBox& box, double cell, uint32_t seed, double alpha,
                uint32_t a, uint32_t b, double length, double spread) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (!(cell > 0)) return;
  const int r0 = int(std::floor(box.y0 / cell)) - 1, r1 = int(std::floor(box.y1 / cell)) + 1;
  const int c0 = int(std::floor(box.x0 / cell)) - 1, c1 = int(std::floor(box.x1 / cell)) + 1;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      uint32_t s = cellHash(seed, r, c);
      for (int k = 0; k < 2; ++k) {
        const double q1 = unitDraw(s), q2 = unitDraw(s), q3 = unitDraw(s), q4 = unitDraw(s);
        const double q5 = unitDraw(s), q6 = unitDraw(s), q7 = unitDraw(s), q8 = unitDraw(s);
        const double x = (c + q1) * cell, y = (r + q2) * cell;
        const double len = (0.25 + q3) * length;
        const double t = (q4 - 0.5) * spread;
        const double dx = std::cos(t) * len / 2, dy = std::sin(t) * len / 2;
        const double bend = (q5 - 0.5) * len / 2;
        cairo_set_line_width(cr, (0.15 + 0.85 * q6) * length * 0.12);
        setRgb(cr, q7 < 0.5 ? a : b, (0.35 + 0.65 * q8) * alpha);
        cairo_move_to(cr, x - dx, y - dy);
        cairo_curve_to(cr, x - dx / 3 - bend * dy, y - dy / 3 + bend * dx, x + dx / 3 - bend * dy,
                       y + dy / 3 + bend * dx, x + dx, y + dy);
        cairo_stroke(cr);
      }
    }
  }
}

void rivet(cairo_t* cr, double x, double y, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, x + 0.2 * r, y - 0.2 * r, r, 0, 2 * kPi);
  setRgb(cr, 0x2A2F3A, 0.55);
  cairo_fill(cr);
  cairo_arc(cr, x - 0.25 * r, y + 0.25 * r, 0.45 * r, 0, 2 * kPi);
  setRgb(cr, 0xFFFFFF, 0.55);
  cairo_fill(cr);
}

}  // namespace gfx::paint
