// The completion badge: a green disc with a white tick, large in the middle of the screen
// when the level is done, small under the level tag while resting on the base pad.
#include <cmath>

#include "hud/hud_common.h"
#include "hud/world_marks.h"

namespace gfx {

BadgePlace badgePlace(const app::Ctx& ctx, const HudInfo& info) {
  BadgePlace b;
  const double ago = info.completedAgo;
  if (ago >= 0 && ago < 8) {
    b = {true, ctx.width / 2, 0.36 * ctx.height, ago < 1.0 / 3 ? 1 + 1.6 * (3 * ago) : 2.6};
  } else if (info.onBasePad && !info.landedIdle) {
    b = {true, ctx.width / 2, 84 * ctx.scale, 1};
  }
  return b;
}

void drawBadge(app::Ctx& ctx, const HudInfo& info) {
  const BadgePlace b = badgePlace(ctx, info);
  if (!b.shown) return;
  cairo_t* cr = ctx.cr;
  const double u = ctx.scale, R = 26 * u * b.s, cx = b.cx, cy = b.cy;
  fillCircle(cr, cx, cy, 1.35 * R, 0x2fd06a, 0.18);
  fillCircle(cr, cx, cy, R, 0x1d9a4c, 0.85);
  strokeCircle(cr, cx, cy, R, 2 * u * b.s, 0xb8ffd0, 0.9);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 0.45 * R, cy + 0.02 * R);
  cairo_line_to(cr, cx - 0.1 * R, cy + 0.38 * R);
  cairo_line_to(cr, cx + 0.5 * R, cy - 0.35 * R);
  setColor(cr, 0xffffff, 1);
  cairo_set_line_width(cr, 5 * u * b.s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace gfx
