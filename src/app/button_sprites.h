// A small cache of painted buttons: a button's look (size, style, state, texts, scale and
// sub-pixel phase) is painted once into a device-pixel sprite and copied while it stays the
// same. Main thread only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "gfx/draw.h"

namespace ui::detail {

// Everything a button's pixels depend on besides its place.
struct ButtonLookKey {
  double w = 0, h = 0, scale = 0;
  int style = 0;
  int state = 0;  // disabled, idle, hovered, pressed, plus 8 when focused
  std::string label;
  std::string subtitle;
  std::string language;  // the same label takes other glyph forms in another language
};

// Copies the cached look of key for the rectangle r (user units) grown by margin on every side
// and returns null; when it is not cached yet, returns the context to paint the button into, to
// be handed to buttonSpriteEnd. Under a rotating or uneven transform, or with the cache off, it
// returns cr itself.
cairo_t* buttonSpriteBegin(cairo_t* cr, const ButtonLookKey& key, const gfx::Rect& r,
                           double margin);
void buttonSpriteEnd(cairo_t* cr, cairo_t* painted);

// Tests compare cached with direct painting.
void setButtonSprites(bool on);

}  // namespace ui::detail
