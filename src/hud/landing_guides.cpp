// The landing guides: two brackets framing the touchdown span on the ground under the feet,
// and, on a fast approach, a warning ring and arrows at the ship.
#include <cmath>

#include "hud/hud_common.h"
#include "hud/pad.h"
#include "hud/world_marks.h"

namespace gfx {

namespace {

// Turns height and speed into landing cues around the ship and on the ground. guideLook settles
// colour, blink and fade from the frame record and the clock; drawLandingGuides paints the
// brackets with them and adds the ring and arrows only on an approach near or past a limit.
// warningArrow takes the ratio of its own axis, so a sink arrow can be red while a drift arrow is
// amber.
void warningArrow(cairo_t* cr, double cx, double cy, double u, int dir, double ratio, bool strong) {
  cairo_new_path(cr);
  arrowPath(cr, cx, cy, 10 * u, dir);
  setColor(cr, 0x000000, 0.5);
  cairo_set_line_width(cr, 3 * u);
  cairo_stroke_preserve(cr);
  setColor(cr, ratio < 1 ? 0xffd24a : 0xff3b2a, strong ? 1 : 0.4);
  cairo_fill(cr);
}

}  // namespace

GuideLook guideLook(const HudInfo& info, double time) {
  GuideLook g;
  g.approach = core::isLandingApproach(*info.ship, info.altitude);
  g.status = landingStatus(*info.ship, *info.spec);
  if (!g.approach) {
    g.colour = 0xc8d2e2;
  } else if (g.status < 0.6) {
    g.colour = 0x5cf08e;
  } else if (g.status < 1) {
    g.colour = 0xffd24a;
  } else {
    g.colour = 0xff3b2a;
  }
  g.danger = g.approach && g.status >= 1;
  // In danger the look is strong for 0.18 s of every 0.3 s, which makes it blink. Otherwise it is
  // steady: strong on an approach, weak outside one.
  g.strong = g.danger ? std::fmod(time, 0.3) < 0.18 : g.approach;
  // Fade grows from 0.35 at 25 m to 1 at the ground; 10 m gives 0.35 + 0.65 * 0.6 = 0.74. Below
  // zero the formula would exceed 1, hence the fixed value.
  g.fade = info.altitude < 0 ? 1 : 0.35 + 0.65 * (1 - info.altitude / 25);
  g.alpha = (g.strong ? 1 : 0.35) * g.fade;
  return g;
}

void drawLandingGuides(app::Ctx& ctx, const HudInfo& info) {
  if (info.camera == nullptr) return;
  cairo_t* cr = ctx.cr;
  const Camera& cam = *info.camera;
  const double u = ctx.scale;
  const GuideLook g = guideLook(info, ctx.time);
  const core::ShipSpec& spec = *info.spec;

  // Ground height is the feet's world height less the altitude: a ship at 20 with feet at -1.5 and
  // altitude 8 gives 10.5. The first foot's height stands for both.
  const double gy =
      worldToScreen(cam, {info.shipPos.x, info.shipPos.y + spec.feet[0].y - info.altitude}).y;
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  for (int k = 0; k < 2; ++k) {
    const double fx = worldToScreen(cam, {info.shipPos.x + spec.feet[k].x, 0}).x;
    const double d = k == 0 ? 10 * u : -10 * u;
    cairo_new_path(cr);
    cairo_move_to(cr, fx + d, gy - 7 * u);
    cairo_line_to(cr, fx, gy - 7 * u);
    cairo_line_to(cr, fx, gy + 2 * u);
    cairo_line_to(cr, fx + d, gy + 2 * u);
    // The dark underlay follows fade alone, so it stays steady while the coloured line over it
    // blinks.
    setColor(cr, 0x000000, 0.5 * g.fade);
    cairo_set_line_width(cr, 5 * u);
    cairo_stroke_preserve(cr);
    setColor(cr, g.colour, g.alpha);
    cairo_set_line_width(cr, 2.6 * u);
    cairo_stroke(cr);
  }

  if (g.approach && g.status >= 0.6) {
    const core::Vec2 s = worldToScreen(cam, info.shipPos);
    // The radius is in world units and follows the camera zoom, while the arrows' gaps beyond it
    // follow the HUD scale.
    const double R = 2.9 * cam.scale;
    if (g.danger && g.strong) {
      strokeCircle(cr, s.x, s.y, R, 6 * u, 0xff3b2a, 0.25);
      strokeCircle(cr, s.x, s.y, R, 2.5 * u, 0xff5a40, 0.9);
    }
    // The status is the worse of two axes, so each is measured again to show arrows only for those
    // at 0.6 or more.
    const double sink = std::fmax(-info.ship->vel.y, 0.0) / spec.limits.maxDown;
    if (sink >= 0.6) {
      warningArrow(cr, s.x, s.y + R + 14 * u, u, 3, sink, g.strong);
      warningArrow(cr, s.x, s.y + R + 27 * u, u, 3, sink, g.strong);
    }
    const double vx = info.ship->vel.x;
    const double drift = std::fabs(vx) / spec.limits.maxSide;
    if (drift >= 0.6) {
      const double side = vx < 0 ? -1 : 1;
      const int dir = vx < 0 ? 1 : 2;
      warningArrow(cr, s.x + side * (R + 16 * u), s.y, u, dir, drift, g.strong);
      warningArrow(cr, s.x + side * (R + 29 * u), s.y, u, dir, drift, g.strong);
    }
  }
  cairo_restore(cr);
}

}  // namespace gfx
