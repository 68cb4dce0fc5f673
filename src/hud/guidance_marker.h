// The HUD's guidance marker: where to fly next. A bobbing arrow over a target on screen, or a
// round marker at the screen edge pointing towards it, kept clear of the HUD panels and the pad.
#pragma once

#include <cstdint>

#include "app/ctx.h"
#include "core/vec2.h"
#include "gfx/draw.h"
#include "hud/hud.h"

namespace gfx {

struct GuideTarget {
  bool any = false;
  core::Vec2 point;  // world units
  uint32_t colour = 0;
};

// The nearest waiting astronaut while a seat is free, else home once someone is aboard.
GuideTarget chooseTarget(const HudInfo& info);

struct MarkerPlace {
  bool onScreen = false;
  double x = 0, y = 0;  // the target's screen point on screen, else the marker's
  double angle = 0;     // direction from the screen centre to the target
};

// Where the marker for a target at screen point (sx, sy) goes; avoid holds the HUD rectangles
// to keep clear of (a width of 0 or less is ignored).
MarkerPlace placeMarker(const app::Ctx& ctx, const HudInfo& info, double sx, double sy,
                        const Rect* const avoid[4]);

void drawTarget(app::Ctx& ctx, const HudInfo& info, const Rect& a, const Rect& b, const Rect& c,
                const Rect& d);

}  // namespace gfx
