// The HUD's top-left status panel: vertical and horizontal speed with zone gauges, altitude,
// fuel and shield, drawn at half size about the corner it hangs from.
#pragma once

#include <string>

#include "app/ctx.h"
#include "gfx/draw.h"
#include "hud/hud.h"

namespace gfx {

// The panel's rectangle on screen: {m, m, 165u, 108u} with m = 18u, wider where the legible
// size needs room for the values beside their bars (without ctx.cr, the designed width).
Rect statusRect(const app::Ctx& ctx);
// The altitude row's number: whole metres rounded down, 0 below ground level, an em dash
// without ground.
std::string altitudeText(bool hasGround, double altitude);
// value / maximum as a whole percentage limited to 0..100; 0 when the maximum is not above 0.
int levelPercent(double value, double maximum);

void drawStatusPanel(const app::Ctx& ctx, const HudInfo& info, HudCaches& caches);

}  // namespace gfx
