// STAND-IN for the menu backdrop of the informational screens until the living level-1
// backdrop lands; then every caller switches to it and this file goes.
#pragma once

#include <cairo.h>

#include "app/ctx.h"

namespace screens {

inline void drawBackdropStandIn(app::Ctx& ctx) {
  cairo_t* cr = ctx.cr;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, ctx.height);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.07, 0.13);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.13, 0.11, 0.12);
  cairo_rectangle(cr, 0, 0, ctx.width, ctx.height);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
}

}  // namespace screens
