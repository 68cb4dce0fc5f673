// The guidance marker of the flight HUD.
#include "hud/guidance_marker.h"

#include <cmath>
#include <cstdio>

#include "game/levels.h"
#include "game/rescue.h"
#include "hud/hud_common.h"
#include "hud/pad.h"

namespace gfx {

namespace {

// Points the player at the next thing to fly to, worked out afresh on each call. drawTarget asks
// chooseTarget for a world point, projects it to the screen and lets placeMarker decide between a
// bobbing arrow at the target and a round marker near the screen's edge with a distance. The edge
// marker is first moved below the HUD rectangles passed in, then out of the touch controls, so its
// final place may lie off the straight line to the target.
bool inside(const Rect& r, double grow, double x, double y) {
  return r.x - grow <= x && x < r.x + r.w + grow && r.y - grow <= y && y < r.y + r.h + grow;
}

Rect unite(const Rect& a, const Rect& b) {
  const double x0 = std::fmin(a.x, b.x), y0 = std::fmin(a.y, b.y);
  const double x1 = std::fmax(a.x + a.w, b.x + b.w), y1 = std::fmax(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// The nearest waiting or walking person wins while there is room; otherwise anyone aboard sends
// the marker to the pad. With 2 seats and 2 aboard that is the pad. An empty ship still gets a
// person when spec is null and seats is 0.
GuideTarget chooseTarget(const HudInfo& info) {
  GuideTarget t;
  if (info.rescue == nullptr || info.site == nullptr || info.ship == nullptr) return t;
  const game::Stranded* nearest = nullptr;
  double best = 0;
  for (const game::Stranded& p : info.rescue->people) {
    if (p.state != game::StrandedState::Waiting && p.state != game::StrandedState::Walking)
      continue;
    const double d = std::hypot(p.pos.x - info.shipPos.x, p.pos.y - info.shipPos.y);
    if (nearest == nullptr || d < best) {
      nearest = &p;
      best = d;
    }
  }
  const int n = info.ship->passengers;
  const int seats = info.spec != nullptr ? info.spec->seats : 0;
  if (nearest != nullptr && (n == 0 || n < seats)) {
    t = {true, {nearest->pos.x, nearest->pos.y + 2.4}, 0xffd24a};
  } else if (n > 0) {
    const game::Site& s = *info.site;
    t = {true, {(s.padX0 + s.padX1) / 2, s.padY + 3}, 0x5cf08e};
  }
  return t;
}

MarkerPlace placeMarker(const app::Ctx& ctx, const HudInfo& info, double sx, double sy,
                        const Rect* const avoid[4]) {
  const double u = ctx.scale, W = ctx.width, H = ctx.height, m = 54 * u;
  MarkerPlace p;
  if (m < sx && sx < W - m && m < sy && sy < H - m) {
    p.onScreen = true;
    p.x = sx;
    p.y = sy;
    return p;
  }
  const double dx = sx - W / 2, dy = sy - H / 2;
  p.angle = std::atan2(dy, dx);
  // Shrinks the offset from the centre until it meets the inner frame. On 1000 x 600 with m = 54,
  // a target at (1400, 400) gives k = 446 / 900 and the place (946, 349.6). The tiny floor
  // prevents division by zero when the target is straight above or beside the centre.
  const double k = std::fmin((W / 2 - m) / std::fmax(std::fabs(dx), 1e-6),
                             (H / 2 - m) / std::fmax(std::fabs(dy), 1e-6));
  p.x = W / 2 + k * dx;
  p.y = H / 2 + k * dy;

  for (int i = 0; i < 4; ++i) {
    const Rect& r = *avoid[i];
    // 28u below is outside the 20u border tested. The rectangles are taken in order, and a later
    // one sees the place already moved.
    if (r.w > 0 && inside(r, 20 * u, p.x, p.y)) p.y = r.y + r.h + 28 * u;
  }

  const PadLayout pad = padLayout(ctx);
  Rect keep[2];
  int count = 0;
  keep[count++] = unite(unite(pad.dirs[0], pad.dirs[1]), unite(pad.dirs[2], pad.dirs[3]));
  if (info.hasLaser && info.hasArm) {
    keep[count++] = unite(pad.fire, pad.grab);
  } else if (info.hasLaser) {
    keep[count++] = pad.fire;
  } else if (info.hasArm) {
    keep[count++] = pad.grab;
  }
  for (int i = 0; i < count; ++i) {
    const Rect& r = keep[i];
    if (!inside(r, 36 * u, p.x, p.y)) continue;
    // Sideways means towards the middle of the screen. The shorter of that move and the one
    // upwards is taken, and 40u clears the 36u border.
    const double xOut = r.x + r.w / 2 >= W / 2 ? r.x - 40 * u : r.x + r.w + 40 * u;
    const double yOut = r.y - 40 * u;
    if (std::fabs(xOut - p.x) < std::fabs(yOut - p.y)) {
      p.x = xOut;
    } else {
      p.y = yOut;
    }
  }
  return p;
}

void drawTarget(app::Ctx& ctx, const HudInfo& info, const Rect& a, const Rect& b, const Rect& c,
                const Rect& d) {
  if (info.camera == nullptr || info.rescue == nullptr || info.site == nullptr) return;
  if (info.ship == nullptr || info.ship->phase == core::FlightPhase::Destroyed) return;
  const GuideTarget target = chooseTarget(info);
  if (!target.any) return;
  cairo_t* cr = ctx.cr;
  const double u = ctx.scale, time = ctx.time;
  const core::Vec2 s = worldToScreen(*info.camera, target.point);
  const Rect* const avoid[4] = {&a, &b, &c, &d};
  const MarkerPlace p = placeMarker(ctx, info, s.x, s.y, avoid);

  if (p.onScreen) {
    cairo_new_path(cr);
    arrowPath(cr, p.x, p.y + 5 * u * std::sin(5 * time), 11 * u, 3);
    setColor(cr, 0x000000, 0.4);
    cairo_set_line_width(cr, 4 * u);
    cairo_stroke_preserve(cr);
    setColor(cr, target.colour, 1);
    cairo_fill(cr);
    return;
  }

  fillCircle(cr, p.x, p.y, (24 + 4 * (0.5 + 0.5 * std::sin(5 * time))) * u, target.colour, 0.18);
  fillCircle(cr, p.x, p.y, 19 * u, 0x0b0e15, 0.75);
  strokeCircle(cr, p.x, p.y, 19 * u, 2 * u, target.colour, 0.95);
  cairo_save(cr);
  cairo_translate(cr, p.x, p.y);
  // The angle comes from the screen's centre, not from the marker's shifted place.
  cairo_rotate(cr, p.angle);
  cairo_new_path(cr);
  arrowPath(cr, 3 * u, 0, 11 * u, 2);
  setColor(cr, target.colour, 1);
  cairo_fill(cr);
  cairo_restore(cr);

  char text[24];
  // Measured in the world from the ship, so neither zoom nor the marker's place affects it.
  const double dist = std::hypot(target.point.x - info.shipPos.x, target.point.y - info.shipPos.y);
  std::snprintf(text, sizeof text, "%d m", static_cast<int>(std::lround(dist)));
  TextStyle style;
  style.size = std::round(13 * u);
  style.bold = true;
  style.color = target.colour;
  style.align = 1;
  // The label goes on the side facing the middle of the screen, which keeps it in view at the top
  // and bottom edges.
  drawText(cr, p.x, p.y > ctx.height / 2 ? p.y - 42 * u : p.y + 24 * u, text, style);
}

}  // namespace gfx
