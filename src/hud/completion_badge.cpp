// The completion badge: a green disc with a white tick, large in the middle of the screen
// when the level is done, small under the level tag while resting on the base pad.
#include <cmath>

#include "gfx/cached_layer.h"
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

namespace {

struct BadgeFrame {
  BadgePlace place;
  double u;
};

void paintBadge(cairo_t* cr, const void* data) {
  const BadgeFrame& f = *static_cast<const BadgeFrame*>(data);
  const BadgePlace& b = f.place;
  const double u = f.u, R = 26 * u * b.s, cx = b.cx, cy = b.cy;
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

}  // namespace

// The badge only changes while it grows, so it is painted once per size and place.
void drawBadge(app::Ctx& ctx, const HudInfo& info, HudCaches& caches) {
  const BadgePlace b = badgePlace(ctx, info);
  if (!b.shown) return;
  const BadgeFrame f{b, ctx.scale};
  const double r = 1.35 * 26 * ctx.scale * b.s + 2 * ctx.scale;
  const uint64_t key = hashMix(hashMix(hashMix(hashMix(kHashStart, b.cx), b.cy), b.s), ctx.scale);
  drawCached(ctx.cr, caches.badge, key, {b.cx - r, b.cy - r, 2 * r, 2 * r}, paintBadge, &f);
}

}  // namespace gfx
