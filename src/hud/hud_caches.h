// The pictures the HUD pieces keep from one frame to the next, held by whoever draws the HUD
// (the flight screen holds one), so two HUDs never paint over each other's cache.
#pragma once

#include <string>

#include "gfx/cached_layer.h"

namespace gfx {

// The touch pad's still parts as device-pixel sprites. Slots: 0..3 the squares with their caps,
// 4 and 5 the fire and grab bodies, 6 and 7 their caps. Every look (variant 0..7) of every piece
// is kept: a pilot pulsing the thrusters switches the lit look of a key many times a second, and
// painting it afresh each time cost more than the rest of the pad.
struct PadSprites {
  CachedLayer slots[8][8];
};

struct HudCaches {
  CachedLayer panel;    // the status panel
  CachedLayer mapBase;  // the minimap's rock: thousands of path points on a big level
  CachedLayer column;   // ships, credits, XP and stock on the right
  std::string xpText;   // the column's XP text, measured and keyed every frame without allocating
  CachedLayer tag;      // the level tag
  std::string tagText;  // its text, rebuilt every frame without allocating
  CachedLayer dials[2];
  CachedLayer badge;  // the completion badge while it grows
  PadSprites pad;
};

}  // namespace gfx
