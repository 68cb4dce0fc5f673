// Cairo drawing helpers and text for the interface overlay: colours as 0xRRGGBB
// with a separate alpha, shapes, a soft shadow, and text measured and drawn
// through the text layout cache. All lengths are the context's user units
// (logical pixels, y down, on the overlay).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace gfx {

struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

// The interface's font families, tried in this order for every character:
// Latin, Greek and Cyrillic from DejaVu Sans, the other scripts from Noto Sans.
inline constexpr const char* kUiFamily =
    "DejaVu Sans, Noto Sans CJK SC, Noto Sans Arabic, Noto Sans Hebrew, Noto Sans Devanagari, "
    "Noto Sans Bengali, Noto Sans Thai";

// The smallest text of the interface in device pixels. No text is drawn smaller: the fit rule
// stops shrinking here, a smaller size is raised to it, and a text still wider than its
// maxWidth is cut with an ellipsis.
inline constexpr double kLegiblePixels = 10;

struct TextStyle {
  const char* family = kUiFamily;
  double size = 16;  // pixel size of the em square
  bool bold = false;
  bool italic = false;
  uint32_t color = 0xFFFFFF;
  double alpha = 1;
  int align = 0;  // drawText's x is 0 the left edge, 1 the centre, 2 the right edge
  // Above 0, a wider text is shrunk to fit, but never below minScale of its size nor below
  // the legible size; what is still too wide is cut with an ellipsis.
  double maxWidth = 0;
  double minScale = 0.6;
};

void setColor(cairo_t* cr, uint32_t rgb, double alpha);
void fillRect(cairo_t* cr, const Rect& r, uint32_t rgb, double alpha);
// Adds a closed rounded-rectangle sub-path; the radius is at most half the shorter side.
void roundedRectPath(cairo_t* cr, const Rect& r, double radius);
void fillRoundedRect(cairo_t* cr, const Rect& r, double radius, uint32_t rgb, double alpha);
void strokeRoundedRect(cairo_t* cr, const Rect& r, double radius, double lineWidth, uint32_t rgb,
                       double alpha);
void fillCircle(cairo_t* cr, double cx, double cy, double radius, uint32_t rgb, double alpha);
void strokeCircle(cairo_t* cr, double cx, double cy, double radius, double lineWidth, uint32_t rgb,
                  double alpha);
void drawLine(cairo_t* cr, double x0, double y0, double x1, double y1, double lineWidth,
              uint32_t rgb, double alpha);
// A soft shadow of the current path, offset by (dx, dy), fading out over spread;
// the path is kept.
void softShadowFromPath(cairo_t* cr, double dx, double dy, double spread, uint32_t rgb,
                        double alpha);

// size, or the legible size in cr's user units (its transform and device scale) when that is
// larger: the size a text of that size is drawn at, for placing it by its size.
double legibleSize(cairo_t* cr, double size);

// Laid-out size after the fit rule, in whole logical pixels.
void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* width,
                 double* height);
// The text with its top at y, anchored at x by style.align; empty text draws nothing.
void drawText(cairo_t* cr, double x, double y, const std::string& text, const TextStyle& style);
// The text centred on (x, y); align is not used.
void drawTextCentered(cairo_t* cr, double x, double y, const std::string& text,
                      const TextStyle& style);

// A file name as the interface shows it: valid UTF-8 whatever bytes the name holds (a text
// layout takes nothing else), converted from the file-name encoding GLib is told of, with what
// cannot be converted shown as U+FFFD. The name itself stays the caller's for the file.
std::string displayName(const std::string& path);

// Adds the program's font files from the asset folder to fontconfig, before the
// first text is laid out. Each failure prints a "[fonts]" line; true when all were added.
bool registerBundledFonts();

// Writes the "[schrift]" line: how many glyphs of the texts laid out so far no font had (each
// shows as a box) and the last text with one. Only when there were any, unless always.
void reportUnknownGlyphs(bool always);

}  // namespace gfx
