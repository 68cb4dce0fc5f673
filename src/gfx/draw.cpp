// The overlay's drawing helpers, its text (through the layout cache) and the registration of
// the bundled font files.
#include "gfx/draw.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/angles.h"
#include "gfx/text_cache.h"
#include "platform/paths.h"

namespace gfx {

namespace {

// The font files the build copies into the asset folder, in the order of kUiFamily.
constexpr const char* kFontFiles[] = {
    "assets/fonts/DejaVuSans.ttf",
    "assets/fonts/DejaVuSans-Bold.ttf",
    "assets/fonts/NotoSansCJK-Regular.ttc",
    "assets/fonts/NotoSansArabic-Regular.ttf",
    "assets/fonts/NotoSansHebrew-Regular.ttf",
    "assets/fonts/NotoSansDevanagari-Regular.ttf",
    "assets/fonts/NotoSansBengali-Regular.ttf",
    "assets/fonts/NotoSansThai-Regular.ttf",
};

// fontconfig gives no set while no application font exists, which counts as 0 faces.
int appFaces(FcConfig* config) {
  const FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  return set != nullptr ? set->nfont : 0;
}

}  // namespace

void setColor(cairo_t* cr, uint32_t rgb, double alpha) {
  // For 0xFF8000 the channels are 255, 128 and 0, so cairo gets 1.0, about 0.502 and 0.0.
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                        (rgb & 0xFF) / 255.0, alpha);
}

// The rectangle joins whatever path cr already holds, and the fill then paints and clears both, so
// a path still needed has to be saved before this call.
void fillRect(cairo_t* cr, const Rect& r, uint32_t rgb, double alpha) {
  setColor(cr, rgb, alpha);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_fill(cr);
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
  // A 40 x 10 rectangle with radius 8 gets k = 5, so opposite arcs meet without crossing.
  const double k = std::min(radius, 0.5 * std::min(r.w, r.h));
  const double d = core::kRadiansPerDegree;
  // Starts without a current point; otherwise cairo would join an earlier path to the first arc
  // with a line.
  cairo_new_sub_path(cr);
  // With y down, angles run clockwise and -90 degrees points up. The arcs go round from the top
  // right corner, cairo joins them with the straight sides, and closing the path draws the top
  // edge.
  cairo_arc(cr, r.x + r.w - k, r.y + k, k, -90 * d, 0);
  cairo_arc(cr, r.x + r.w - k, r.y + r.h - k, k, 0, 90 * d);
  cairo_arc(cr, r.x + k, r.y + r.h - k, k, 90 * d, 180 * d);
  cairo_arc(cr, r.x + k, r.y + k, k, 180 * d, 270 * d);
  cairo_close_path(cr);
}

void fillRoundedRect(cairo_t* cr, const Rect& r, double radius, uint32_t rgb, double alpha) {
  roundedRectPath(cr, r, radius);
  setColor(cr, rgb, alpha);
  cairo_fill(cr);
}

void strokeRoundedRect(cairo_t* cr, const Rect& r, double radius, double lineWidth, uint32_t rgb,
                       double alpha) {
  roundedRectPath(cr, r, radius);
  setColor(cr, rgb, alpha);
  cairo_set_line_width(cr, lineWidth);
  // The stroke is centred on the outline, so half of lineWidth lies outside r.
  cairo_stroke(cr);
}

void fillCircle(cairo_t* cr, double cx, double cy, double radius, uint32_t rgb, double alpha) {
  setColor(cr, rgb, alpha);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, core::kTwoPi);
  cairo_fill(cr);
}

void strokeCircle(cairo_t* cr, double cx, double cy, double radius, double lineWidth, uint32_t rgb,
                  double alpha) {
  setColor(cr, rgb, alpha);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, core::kTwoPi);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

void drawLine(cairo_t* cr, double x0, double y0, double x1, double y1, double lineWidth,
              uint32_t rgb, double alpha) {
  setColor(cr, rgb, alpha);
  cairo_set_line_width(cr, lineWidth);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// Stacks n faint layers, widest first, so the colour builds up towards the shape. With spread 4
// there are 4 strokes, 8, 6, 4 and 2 wide, at a quarter of alpha. Deep inside, the fills alone add
// up to 1 - (1 - alpha / n)^n: about 0.34 for alpha 0.4, not the full 0.4.
void softShadowFromPath(cairo_t* cr, double dx, double dy, double spread, uint32_t rgb,
                        double alpha) {
  // The copy holds user coordinates, so appending it after the translate gives the shifted shape,
  // and appending it after the restore gives the original one.
  cairo_path_t* path = cairo_copy_path(cr);
  // At least two layers, even for a spread below 2; a fraction is cut off, so 5.7 gives 5.
  const int n = std::max(2, static_cast<int>(spread));
  cairo_save(cr);
  cairo_translate(cr, dx, dy);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = n; i >= 1; --i) {
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    setColor(cr, rgb, alpha / n);
    cairo_set_line_width(cr, i * 2.0 * spread / n);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // cairo_restore does not bring the path back, because the path is not part of the saved state,
  // and the last fill has cleared it.
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

double legibleSize(cairo_t* cr, double size) {
  return std::max(size, detail::legibleFloor(detail::userToDevice(cr)));
}

// Goes through the same cached layout as the drawing functions, so the size matches what they
// place for the same context, text and style. Either result pointer may be null.
void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* width,
                 double* height) {
  int w = 0, h = 0;
  detail::cachedLayout(cr, text, style, &w, &h);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

void drawText(cairo_t* cr, double x, double y, const std::string& text, const TextStyle& style) {
  if (text.empty()) return;
  int w = 0, h = 0;
  bool cut = false;
  PangoLayout* layout = detail::cachedLayout(cr, text, style, &w, &h, &cut);
  // Counted only when drawing; measuring a text that gets cut leaves this count alone.
  if (cut) detail::countCutDrawing(text);
  // With x 100 and a layout 80 wide, centring starts the text at 60 and right alignment at 20.
  // Other values of align keep x as the left edge.
  if (style.align == 1) x -= 0.5 * w;
  if (style.align == 2) x -= w;
  setColor(cr, style.color, style.alpha);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
}

void drawTextCentered(cairo_t* cr, double x, double y, const std::string& text,
                      const TextStyle& style) {
  if (text.empty()) return;
  int w = 0, h = 0;
  bool cut = false;
  PangoLayout* layout = detail::cachedLayout(cr, text, style, &w, &h, &cut);
  if (cut) detail::countCutDrawing(text);
  setColor(cr, style.color, style.alpha);
  // Pango draws from the layout's top left corner, so half the laid-out size is taken off both
  // coordinates.
  cairo_move_to(cr, x - 0.5 * w, y - 0.5 * h);
  pango_cairo_show_layout(cr, layout);
}

std::string displayName(const std::string& path) {
  // GLib allocates the result, so it is copied into the string and then freed; g_free accepts
  // null.
  gchar* shown = g_filename_display_name(path.c_str());
  std::string out = shown != nullptr ? shown : "";
  g_free(shown);
  return out;
}

bool registerBundledFonts() {
  FcConfig* config = FcConfigGetCurrent();
  if (config == nullptr) return false;
  // Layouts shaped before may have fallen back to other faces.
  detail::clearTextCache();
  // One failure does not end the loop: the remaining files are still added, and the result only
  // tells whether all of them were.
  bool all = true;
  for (const char* rel : kFontFiles) {
    const std::string path = paths::asset(rel);
    // fontconfig reports success for a file it cannot find, so a file only
    // counts as added when the application's font set grew.
    const int before = appFaces(config);
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())) ||
        appFaces(config) <= before) {
      std::fprintf(stderr, "[fonts] konnte %s nicht anmelden\n", path.c_str());
      all = false;
    }
  }
  return all;
}

void reportUnknownGlyphs(bool always) {
  const int unknown = detail::textCacheCounts().unknownGlyphs;
  // Zero passes this line only with always set, so the branch below that prints 0 serves that case
  // alone.
  if (unknown == 0 && !always) return;
  if (unknown == 0) {
    std::fprintf(stderr, "[schrift] 0 unbekannte Zeichen\n");
  } else {
    std::fprintf(stderr, "[schrift] %d unbekannte Zeichen, zuletzt in \u201e%s\u201c\n", unknown,
                 detail::lastTextWithUnknownGlyphs().c_str());
  }
}

}  // namespace gfx
