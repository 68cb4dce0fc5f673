// The HUD's level tag at the top centre: level number, world, difficulty above normal and the
// count of delivered astronauts.
#pragma once

#include <string>

#include "app/ctx.h"
#include "gfx/draw.h"
#include "hud/hud.h"

namespace gfx {

// "Level 12  ·  Europa" with "  ·  Hard" above normal; empty for the test field.
std::string levelTagText(const HudInfo& info);

// Draws the pill and returns its rectangle, or a zero rectangle when nothing is drawn.
Rect drawLevelTag(app::Ctx& ctx, const HudInfo& info, HudCaches& caches);

}  // namespace gfx
