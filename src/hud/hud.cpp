// The HUD frame: draws every HUD piece in its fixed order and hands the guidance marker the
// rectangles it keeps clear of. Pieces that are not built yet are empty steps whose rectangles
// have width 0, so the order and the hand-over stand as they will.
#include "hud/hud.h"

#include <algorithm>
#include <cmath>

#include "hud/pad.h"
#include "hud/status_panel.h"

namespace gfx {

namespace {

// --- Pieces still to come: each draws nothing and covers nothing yet. ---
void drawLandingGuides(app::Ctx&, const HudInfo&) {}
void drawMap(app::Ctx&, const Rect&, const HudInfo&) {}
Rect drawColumn(app::Ctx& ctx, const HudInfo&) {
  return {ctx.width - 18 * ctx.scale, 18 * ctx.scale, 0, 0};
}
void drawPops(app::Ctx&, const HudInfo&) {}
Rect drawLevelTag(app::Ctx& ctx, const HudInfo&) {
  return {ctx.width / 2, 18 * ctx.scale, 0, 0};
}
void drawTarget(app::Ctx&, const HudInfo&, const Rect&, const Rect&, const Rect&, const Rect&) {}
void drawRadarArrows(app::Ctx&, const HudInfo&) {}
void drawDials(app::Ctx&, const HudInfo&) {}
void drawBadge(app::Ctx&, const HudInfo&) {}
// --- end of the pieces still to come ---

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

double landingStatus(const core::ShipState& ship, const core::ShipSpec& spec) {
  const double side = std::fabs(ship.vel.x) / spec.limits.maxSide;
  const double sink = std::max(-ship.vel.y, 0.0) / spec.limits.maxDown;
  return std::max(side, sink);
}

void drawHud(app::Ctx& ctx, const HudInfo& info) {
  if (ctx.cr == nullptr || info.ship == nullptr || info.spec == nullptr) return;
  const double u = ctx.scale, m = 18 * u;

  drawStatusPanel(ctx, info);
  const Rect status = statusRect(ctx);
  if (info.camera != nullptr && info.hasGround && info.ship->phase == core::FlightPhase::Flying &&
      info.altitude <= 25) {
    drawLandingGuides(ctx, info);
  }
  const Rect mapRect{ctx.width - m - 340 * u, m, 340 * u, 124 * u};
  if (info.site != nullptr && info.rescue != nullptr) drawMap(ctx, mapRect, info);
  const Rect column = drawColumn(ctx, info);
  if (info.camera != nullptr && !info.pops.empty()) drawPops(ctx, info);
  const Rect tag = drawLevelTag(ctx, info);
  drawTarget(ctx, info, mapRect, column, status, tag);
  if (info.combat != nullptr && info.camera != nullptr && info.radar > 2)
    drawRadarArrows(ctx, info);
  drawPad(ctx, padState(info));
  drawDials(ctx, info);
  drawBadge(ctx, info);
}

}  // namespace gfx
