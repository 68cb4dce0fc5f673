// The HUD frame: draws every HUD piece in its fixed order and hands the guidance marker the
// rectangles it keeps clear of.
#include "hud/hud.h"

#include <algorithm>
#include <cmath>

#include "hud/column.h"
#include "hud/guidance_marker.h"
#include "hud/level_tag.h"
#include "hud/minimap.h"
#include "hud/pad.h"
#include "hud/status_panel.h"
#include "hud/weapon_dials.h"
#include "hud/world_marks.h"

namespace gfx {

namespace {

// Draws one frame of the HUD in a fixed sequence, so later pieces paint over earlier ones. drawHud
// also passes results along: the column's XP centre goes to the gain texts, and the column, status
// and tag rectangles join the map's for the guidance marker. padState cuts the frame record down
// to the pad's needs, with a laser charge of -1 when there is no laser.
PadState padState(const HudInfo& info) {
  PadState s;
  s.actions = info.actions;
  s.landedIdle = info.landedIdle;
  s.hasLaser = info.hasLaser;
  s.laserReady = info.laserReady;
  s.laserCharge = info.hasLaser ? info.laserCharge : -1;
  s.hasArm = info.hasArm;
  s.crateInReach = info.crateInReach;
  return s;
}

}  // namespace

// The larger ratio wins, so one axis alone can reach 1, and climbing counts as no sink. With
// limits of 2 sideways and 4 down, a velocity of (1, -3) gives max(0.5, 0.75) = 0.75.
double landingStatus(const core::ShipState& ship, const core::ShipSpec& spec) {
  const double side = std::fabs(ship.vel.x) / spec.limits.maxSide;
  const double sink = std::max(-ship.vel.y, 0.0) / spec.limits.maxDown;
  return std::max(side, sink);
}

void drawHud(app::Ctx& ctx, const HudInfo& info, HudCaches& caches) {
  if (ctx.cr == nullptr || info.ship == nullptr || info.spec == nullptr) return;
  const double u = ctx.scale, m = 18 * u;

  drawStatusPanel(ctx, info, caches);
  const Rect status = statusRect(ctx);
  if (info.camera != nullptr && info.hasGround && info.ship->phase == core::FlightPhase::Flying &&
      info.altitude <= 25) {
    drawLandingGuides(ctx, info);
  }
  // Built even when the map is skipped, because drawTarget takes this rectangle either way.
  const Rect mapRect{ctx.width - m - 340 * u, m, 340 * u, 124 * u};
  if (info.site != nullptr && info.rescue != nullptr) drawMap(ctx, mapRect, info, caches);
  const ColumnResult column = drawColumn(ctx, info, caches);
  if (info.camera != nullptr && !info.pops.empty()) drawPops(ctx, info, column.xpCentre);
  const Rect tag = drawLevelTag(ctx, info, caches);
  drawTarget(ctx, info, mapRect, column.rect, status, tag);
  if (info.combat != nullptr && info.camera != nullptr && info.radar > 2)
    drawRadarArrows(ctx, info, tag);
  drawPad(ctx, padState(info), caches.pad);
  drawDials(ctx, info, caches);
  drawBadge(ctx, info, caches);
}

}  // namespace gfx
