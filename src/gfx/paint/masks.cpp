// Effect mask painters: gradients in logical pixels, y down, on a clear surface.
#include "gfx/paint/masks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "core/angles.h"
#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/mask_levels.h"
#include "gfx/paint/framework.h"

namespace gfx {

namespace {

using core::kPi;
constexpr uint32_t kWhite = 0xFFFFFF;

using paint::addStop;

// The vignette needs both sides; every other mask derives its height from W.
struct VignetteArgs {
  double w;
  double h;
};

double widthOf(void* data) {
  return *static_cast<const double*>(data);
}

// Sets a pattern as the source and drops the caller's reference.
void useSource(cairo_t* cr, cairo_pattern_t* p) {
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// A white radial gradient around (x, y) from radius 0 to r with stops given as
// offset, alpha pairs.
cairo_pattern_t* whiteRadial(double x, double y, double r, std::initializer_list<double> stops) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  for (auto it = stops.begin(); it != stops.end(); it += 2) addStop(g, it[0], kWhite, it[1]);
  return g;
}

void paintGlow(cairo_t* cr, void* data) {
  const double w = widthOf(data);
  useSource(cr, whiteRadial(w / 2, w / 2, w / 2, {0, 1, 0.12, 0.8, 0.35, 0.32, 0.65, 0.08, 1, 0}));
  cairo_paint(cr);
}

void paintFlame(cairo_t* cr, void* data) {
  const double w = widthOf(data);
  const double h = 3 * w;
  for (int i = 0; i < 3; ++i) {
    const double a = 0.35 + 0.3 * i;
    cairo_save(cr);
    cairo_translate(cr, w / 2, 0.06 * h);
    cairo_scale(cr, (0.5 - 0.12 * i) * w, (0.95 - 0.25 * i) * h);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0.05, 0, 0, 0.05, 1);
    addStop(g, 0, kWhite, a);
    addStop(g, 0.35, kWhite, 0.6 * a);
    addStop(g, 1, kWhite, 0);
    useSource(cr, g);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

void paintSmoke(cairo_t* cr, void* data) {
  const double w = widthOf(data);
  uint32_t state = 8;
  for (int i = 0; i < 9; ++i) {
    const double x = w / 2 + (paint::unitDraw(state) - 0.5) * 0.4 * w;
    const double y = w / 2 + (paint::unitDraw(state) - 0.5) * 0.4 * w;
    const double r = (0.18 + 0.16 * paint::unitDraw(state)) * w;
    useSource(cr, whiteRadial(x, y, r, {0, 0.3, 0.6, 0.14, 1, 0}));
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void paintSpark(cairo_t* cr, void* data) {
  const double w = widthOf(data);
  cairo_save(cr);
  cairo_translate(cr, w / 2, 2 * w);
  cairo_scale(cr, w / 2, 2 * w);
  useSource(cr, whiteRadial(0, 0, 1, {0, 1, 0.3, 0.5, 1, 0}));
  cairo_paint(cr);
  cairo_restore(cr);
}

void paintRing(cairo_t* cr, void* data) {
  const double w = widthOf(data);
  useSource(cr, whiteRadial(w / 2, w / 2, w / 2, {0, 0, 0.7, 0.05, 0.88, 0.8, 1, 0}));
  cairo_paint(cr);
}

void paintCone(cairo_t* cr, void* data) {
  const double w = widthOf(data);
  for (int i = 0; i < 6; ++i) {
    const double h = (0.18 + 0.06 * i) * w;
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, 0);
    cairo_line_to(cr, w / 2 + h, w);
    cairo_line_to(cr, w / 2 - h, w);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, w);
    addStop(g, 0, kWhite, 0.16);
    addStop(g, 1, kWhite, 0);
    useSource(cr, g);
    cairo_fill(cr);
  }
}

void paintConfetti(cairo_t* cr, void* data) {
  const double w = widthOf(data);
  const double h = 1.6 * w;
  cairo_new_path(cr);
  cairo_rectangle(cr, 0.08 * w, 0.05 * h, 0.84 * w, 0.9 * h);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
  addStop(g, 0, kWhite, 0.8);
  addStop(g, 0.42, kWhite, 1);
  addStop(g, 0.5, kWhite, 0.72);
  addStop(g, 1, kWhite, 0.86);
  useSource(cr, g);
  cairo_fill(cr);
}

void paintGrain(cairo_t* cr, void* data) {
  const double w = widthOf(data);
  useSource(cr, whiteRadial(w / 2, w / 2, w / 2, {0, 1, 0.55, 0.85, 1, 0}));
  cairo_paint(cr);
}

void paintSparkleMask(cairo_t* cr, void* data) {
  const double w = widthOf(data);
  for (int k = 0; k < 2; ++k) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, w / 2);
    cairo_rotate(cr, k * kPi / 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(-w / 2, 0, w / 2, 0);
    addStop(g, 0, kWhite, 0);
    addStop(g, 0.42, kWhite, 0.35);
    addStop(g, 0.5, kWhite, 1);
    addStop(g, 0.58, kWhite, 0.35);
    addStop(g, 1, kWhite, 0);
    useSource(cr, g);
    cairo_new_path(cr);
    cairo_move_to(cr, -w / 2, 0);
    cairo_line_to(cr, 0, -0.03 * w);
    cairo_line_to(cr, w / 2, 0);
    cairo_line_to(cr, 0, 0.03 * w);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  useSource(cr, whiteRadial(w / 2, w / 2, 0.18 * w, {0, 1, 1, 0}));
  cairo_paint(cr);
}

void paintHexShieldMask(cairo_t* cr, void* data) {
  const double w = widthOf(data);
  const double c = w / 2;
  const double rim = 0.48 * w;
  const double s = 0.07 * w;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, rim, 0, 2 * kPi);
  cairo_clip(cr);
  cairo_set_line_width(cr, 0.006 * w);
  for (int i = -10; i <= 10; ++i) {
    for (int j = -10; j <= 10; ++j) {
      const double x = c + j * 1.732 * s + ((i & 1) != 0 ? 0.866 * s : 0);
      const double y = c + 1.5 * s * i;
      const double d = std::hypot(x - c, y - c) / rim;
      if (d > 1.05) continue;
      cairo_new_path(cr);
      for (int k = 0; k < 6; ++k) {
        const double a = core::radians(30 + 60 * k);
        const double px = x + s * std::cos(a);
        const double py = y + s * std::sin(a);
        if (k == 0) {
          cairo_move_to(cr, px, py);
        } else {
          cairo_line_to(cr, px, py);
        }
      }
      cairo_close_path(cr);
      paint::setRgb(cr, kWhite, 0.55 * d * d + 0.12);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0.75 * rim, c, c, rim);
  addStop(g, 0, kWhite, 0);
  addStop(g, 0.85, kWhite, 0.45);
  addStop(g, 1, kWhite, 0);
  useSource(cr, g);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, rim, 0, 2 * kPi);
  cairo_fill(cr);
}

// Black, clear inside 0.55 of the half-axes and 0.65 opaque from 1.45 out, linear in between:
// an elliptical radial gradient, which pixman samples so slowly that the full-window mask was
// the slowest paint of the start. Written straight into the pixels, at their centres as pixman
// samples them; under any other transform it is painted through cairo.
void paintVignette(cairo_t* cr, void* data) {
  const auto* args = static_cast<const VignetteArgs*>(data);
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double dsx = 1, dsy = 1;
  cairo_surface_get_device_scale(target, &dsx, &dsy);
  const bool plain = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
                     cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 && m.xx == 1 &&
                     m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == 0 && m.y0 == 0;
  if (!plain) {
    cairo_save(cr);
    cairo_translate(cr, args->w / 2, args->h / 2);
    cairo_scale(cr, args->w / 2, args->h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0.55, 0, 0, 1.45);
    addStop(g, 0, 0x000000, 0);
    addStop(g, 1, 0x000000, 0.65);
    useSource(cr, g);
    cairo_paint(cr);
    cairo_restore(cr);
    return;
  }
  cairo_surface_flush(target);
  unsigned char* pixels = cairo_image_surface_get_data(target);
  const int pw = cairo_image_surface_get_width(target);
  const int ph = cairo_image_surface_get_height(target);
  const int stride = cairo_image_surface_get_stride(target);
  const double kx = 2 / (args->w * dsx), ky = 2 / (args->h * dsy);
  for (int y = 0; y < ph; ++y) {
    const double v = (y + 0.5) * ky - 1;
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * stride);
    for (int x = 0; x < pw; ++x) {
      const double u = (x + 0.5) * kx - 1;
      const double t = std::clamp((std::sqrt(u * u + v * v) - 0.55) / 0.9, 0.0, 1.0);
      row[x] = static_cast<uint32_t>(0.65 * 255 * t + 0.5) << 24;
    }
  }
  cairo_surface_mark_dirty(target);
}

// The painter's pixels of a w x w logical mask at device scale, as gpuTexture paints them.
void maskAlpha(double w, double scale, Painter painter, MaskAlpha* out) {
  if (out->scale == scale && !out->a.empty()) return;
  const paint::PixelSize px = paint::fixedPixels(w, w, scale);
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px.w, px.h);
  cairo_surface_set_device_scale(surf, scale, scale);
  cairo_t* cr = cairo_create(surf);
  double record = w;
  painter(cr, &record);
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  out->w = px.w;
  out->h = px.h;
  out->scale = scale;
  const int stride = px.w + 2;
  out->a.assign(static_cast<std::size_t>(stride) * (px.h + 2), 0);
  const unsigned char* data = cairo_image_surface_get_data(surf);
  if (data != nullptr && cairo_surface_status(surf) == CAIRO_STATUS_SUCCESS) {
    const int pitch = cairo_image_surface_get_stride(surf);
    for (int y = -1; y <= px.h; ++y) {
      const int sy = std::clamp(y, 0, px.h - 1);
      const auto* row =
          reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(sy) * pitch);
      uint8_t* to = out->a.data() + static_cast<std::size_t>(y + 1) * stride;
      for (int x = -1; x <= px.w; ++x)
        to[x + 1] = static_cast<uint8_t>(row[std::clamp(x, 0, px.w - 1)] >> 24);
    }
  }
  cairo_surface_destroy(surf);
}

// A square or W-derived mask: the record is just the logical width.
SDL_Texture* mask(const std::string& key, double w, double h, Painter painter) {
  return paint::fixedSize(key, w, h, painter, w);
}

// Marks the square mask tex of w logical pixels with the levels of its alpha, made once per
// scale into the caller's alpha and levels, so that its copies fill only what they change.
SDL_Texture* withLevels(SDL_Texture* tex, double w, Painter painter, MaskAlpha* alpha,
                        MaskLevels* levels) {
  if (tex == nullptr) return tex;
  const double scale = gpuScale();
  if (alpha->scale != scale) {
    maskAlpha(w, scale, painter, alpha);
    buildMaskLevels(alpha->a.data() + alpha->w + 3, alpha->w + 2, alpha->w, alpha->h, levels);
  }
  // A plane that could not be painted holds nothing: its copies are then drawn whole.
  gpuSetMaskLevels(tex, levels->top >= 0 ? levels : nullptr);
  return tex;
}

}  // namespace

SDL_Texture* glowTexture() {
  static const std::string kKey = "glow";
  // Its radial fade reaches nothing at the circle's edge, and an added copy weighs each texel by
  // its alpha twice, so that the faint outer ring adds nothing and a weak copy shows only its core.
  static MaskAlpha alpha;
  static MaskLevels levels;
  SDL_Texture* tex = withLevels(mask(kKey, 128, 128, paintGlow), 128, paintGlow, &alpha, &levels);
  if (tex != nullptr) gpuSetRoundGlow(tex);
  return tex;
}

SDL_Texture* flameTexture() {
  static const std::string kKey = "flame";
  return mask(kKey, 64, 192, paintFlame);
}

SDL_Texture* smokeTexture() {
  static const std::string kKey = "smoke";
  // Its puffs leave the corners clear and fade out at their rims, where a faint copy changes
  // nothing.
  static MaskAlpha alpha;
  static MaskLevels levels;
  return withLevels(mask(kKey, 128, 128, paintSmoke), 128, paintSmoke, &alpha, &levels);
}
SDL_Texture* sparkTexture() {
  static const std::string kKey = "spark";
  return mask(kKey, 16, 64, paintSpark);
}

SDL_Texture* ringTexture() {
  static const std::string kKey = "ring";
  return mask(kKey, 256, 256, paintRing);
}

SDL_Texture* coneTexture() {
  static const std::string kKey = "cone";
  // A wedge from the top edge's middle that fades out downwards: the corners beside its apex hold
  // nothing, and a weak copy shows nothing of its far end.
  static MaskAlpha alpha;
  static MaskLevels levels;
  return withLevels(mask(kKey, 256, 256, paintCone), 256, paintCone, &alpha, &levels);
}

SDL_Texture* confettiTexture() {
  static const std::string kKey = "confetti";
  return mask(kKey, 20, 32, paintConfetti);
}

SDL_Texture* grainTexture() {
  static const std::string kKey = "grain";
  return mask(kKey, 12, 12, paintGrain);
}

SDL_Texture* sparkleTexture() {
  static const std::string kKey = "sparkle";
  return mask(kKey, 64, 64, paintSparkleMask);
}

SDL_Texture* hexShieldTexture() {
  static const std::string kKey = "hexShield";
  return mask(kKey, 256, 256, paintHexShieldMask);
}

SDL_Texture* vignetteTexture(double w, double h) {
  static const std::string kKey = "vignette";
  return paint::fixedSize(kKey, w, h, paintVignette, VignetteArgs{w, h});
}

void glowAlpha(double scale, MaskAlpha* out) {
  maskAlpha(128, scale, paintGlow, out);
}

void coneAlpha(double scale, MaskAlpha* out) {
  maskAlpha(256, scale, paintCone, out);
}

void paintVignetteInto(cairo_surface_t* target, double w, double h) {
  cairo_t* cr = cairo_create(target);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  VignetteArgs args{w, h};
  paintVignette(cr, &args);
  cairo_destroy(cr);
}

}  // namespace gfx
