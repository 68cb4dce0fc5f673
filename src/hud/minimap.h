// The HUD minimap in the top-right corner: the whole level stretched into a small panel with
// rock, both pads, waiting astronauts, what the radar sees, the view and the ship.
#pragma once

#include "app/ctx.h"
#include "gfx/draw.h"
#include "hud/hud.h"

namespace game {
struct Site;
}

namespace gfx {

// Level to map: the bounds and the vertical range stretched independently into the interior.
struct MapTransform {
  Rect inner;  // the map rectangle shrunk by 8u on every side
  double left = 0, right = 1, floor = 0, top = 1;
  double x(double wx) const { return inner.x + (wx - left) / (right - left) * inner.w; }
  double y(double wy) const { return inner.y + inner.h - (wy - floor) / (top - floor) * inner.h; }
};
MapTransform mapTransform(const Rect& r, const game::Site& site, double u);

// info.site and info.rescue must be set.
void drawMap(app::Ctx& ctx, const Rect& r, const HudInfo& info, HudCaches& caches);

}  // namespace gfx
