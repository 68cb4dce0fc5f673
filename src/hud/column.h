// The HUD's right-hand column under the minimap: ships and seats, credits with XP and the
// consumables in stock, the mining satellite's crystals and the outpost guards.
#pragma once

#include "app/ctx.h"
#include "core/vec2.h"
#include "gfx/draw.h"
#include "hud/hud.h"

namespace gfx {

// Where the column's panels go, in the half-size group's design units.
struct ColumnLayout {
  Rect ships;
  Rect credits;
  Rect crystal;            // width 0 when not shown
  Rect guard;              // width 0 when not shown
  int stockKinds[4] = {};  // the kinds in stock in slot order
  int stockCount = 0;
  double slot = 0;  // from one stock slot to the next: 44, more where the counts need it
  Rect screen;      // the whole stack on screen
};

ColumnLayout columnLayout(const app::Ctx& ctx, const HudInfo& info);

// The XP counter's look for a flash of 0..1: text colour and size factor.
struct XpLook {
  uint32_t colour = 0;
  double scale = 1;
};
XpLook xpLook(double flash);

struct ColumnResult {
  Rect rect;            // the stack on screen; the guidance marker keeps clear of it
  core::Vec2 xpCentre;  // the XP text's centre on screen, where the big gains fly to
};

ColumnResult drawColumn(app::Ctx& ctx, const HudInfo& info, HudCaches& caches);

}  // namespace gfx
