// HUD marks tied to the world or the middle of the screen: the landing guides under the ship,
// the floating gain texts, the radar's edge arrows and the completion badge.
#pragma once

#include <cstdint>

#include "app/ctx.h"
#include "core/vec2.h"
#include "gfx/draw.h"
#include "hud/hud.h"

namespace gfx {

// How the landing guides look this frame.
struct GuideLook {
  bool approach = false;
  bool danger = false;  // approach too fast: everything blinks
  bool strong = false;
  double status = 0;  // landingStatus
  double fade = 1;    // stronger as the ground comes closer
  double alpha = 0;   // of the brackets
  uint32_t colour = 0;
};
GuideLook guideLook(const HudInfo& info, double time);
void drawLandingGuides(app::Ctx& ctx, const HudInfo& info);

// Where a big (XP) gain is at its age: the text's top centre, size factor k, glow factor g
// and the flight's eased progress e (0 while still rising).
struct BigGainPose {
  double x = 0, y = 0;
  double k = 1, g = 1, e = 0;
  bool flying = false;
};
// (sx, sy0): the gain's start on screen; size: its text size; goal: the XP text centre.
BigGainPose bigGainPose(double age, double sx, double sy0, double size, core::Vec2 goal, double u);
void drawPops(app::Ctx& ctx, const HudInfo& info, core::Vec2 xpGoal);

// The edge arrow of an enemy at world position pos, kept clear of the level tag's rectangle
// (none when its width is 0); false when none is drawn for it.
bool radarArrow(const app::Ctx& ctx, const HudInfo& info, const Rect& tag, core::Vec2 pos,
                double* x, double* y, double* angle, double* alpha);
void drawRadarArrows(app::Ctx& ctx, const HudInfo& info, const Rect& tag);

struct BadgePlace {
  bool shown = false;
  double cx = 0, cy = 0, s = 1;  // centre and size factor
};
BadgePlace badgePlace(const app::Ctx& ctx, const HudInfo& info);
void drawBadge(app::Ctx& ctx, const HudInfo& info, HudCaches& caches);

}  // namespace gfx
