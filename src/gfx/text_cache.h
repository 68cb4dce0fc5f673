// The text layout cache behind measureText and drawText: every text is shaped and measured once
// per style, fit and transform and then drawn from its kept layout; the counts are for tests of
// its reuse rules. One thread at a time, as all interface drawing: the main thread, or the draw
// lane while the main thread waits for it.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <string>

#include "gfx/draw.h"

namespace gfx::detail {

// Texts kept at most; the least recently used one makes room for a new one.
inline constexpr int kTextCacheCapacity = 512;

struct TextCacheCounts {
  int layouts = 0;       // Pango layouts made
  int descriptions = 0;  // font descriptions built (style or size changed)
  int hits = 0;          // texts drawn or measured from a kept layout
  int misses = 0;        // texts shaped and measured afresh
  int entries = 0;       // texts kept now
  // Glyphs no font had, over every text shaped afresh: each is drawn as a box with its code.
  int unknownGlyphs = 0;
  // Drawings of a text that was still too wide at its smallest and was cut with an ellipsis:
  // each drawing counts, measuring does not (a fit may measure a text cut on its way in).
  int cutDrawn = 0;
};

// The last text that had a glyph no font could give, empty while there was none.
const std::string& lastTextWithUnknownGlyphs();
// The last text drawn cut with an ellipsis, empty while none was.
const std::string& lastCutText();

TextCacheCounts textCacheCounts();

// The context's user-to-device transform with its target's device scale.
cairo_matrix_t userToDevice(cairo_t* cr);
// The legible size (kLegiblePixels) in the user units of that transform.
double legibleFloor(const cairo_matrix_t& userToDevice);

// The laid-out text under the fit rule for drawing on cr, with its size in whole logical pixels.
// The cache owns the layout; it stays valid until the next call. *cut, when given, tells whether
// the text was cut with an ellipsis.
PangoLayout* cachedLayout(cairo_t* cr, const std::string& text, const TextStyle& style, int* w,
                          int* h, bool* cut = nullptr);

// Counts a drawing of a text that was cut (TextCacheCounts::cutDrawn, lastCutText).
void countCutDrawing(const std::string& text);

// Forgets every kept layout, for when the fonts or the interface language change.
void clearTextCache();

}  // namespace gfx::detail
