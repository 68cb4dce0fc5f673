// The radar's edge arrows: enemies near the ship but off screen get a red arrow on a frame
// inside the screen edge, stronger the closer they are, kept clear of the level tag.
#include <cmath>

#include "game/combat.h"
#include "hud/hud_common.h"
#include "hud/world_marks.h"

namespace gfx {

bool radarArrow(const app::Ctx& ctx, const HudInfo& info, const Rect& tag, core::Vec2 pos,
                double* x, double* y, double* angle, double* alpha) {
  if (info.camera == nullptr) return false;
  const double d = std::hypot(pos.x - info.shipPos.x, pos.y - info.shipPos.y);
  if (!(d <= 70)) return false;
  const double W = ctx.width, H = ctx.height, u = ctx.scale;
  const core::Vec2 e = worldToScreen(*info.camera, pos);
  if (0 < e.x && e.x < W && 0 < e.y && e.y < H) return false;
  const double dx = e.x - W / 2, dy = e.y - H / 2;
  const double f = std::fmin((W / 2 - 26 * u) / std::fmax(std::fabs(dx), 1e-6),
                             (H / 2 - 26 * u) / std::fmax(std::fabs(dy), 1e-6));
  *x = W / 2 + f * dx;
  *y = H / 2 + f * dy;
  // An arrow reaches 10u from its point: one that would touch the tag's text moves down
  // below the tag, still above the enemy's side of the screen.
  const double reach = 12 * u;
  if (tag.w > 0 && *x > tag.x - reach && *x<tag.x + tag.w + reach&& * y> tag.y - reach &&
      *y < tag.y + tag.h + reach) {
    *y = tag.y + tag.h + reach;
  }
  *angle = std::atan2(dy, dx);
  *alpha = 0.45 + 0.5 * (1 - d / 70);
  return true;
}

void drawRadarArrows(app::Ctx& ctx, const HudInfo& info, const Rect& tag) {
  if (info.combat == nullptr || info.camera == nullptr || info.radar <= 2) return;
  cairo_t* cr = ctx.cr;
  const double u = ctx.scale;
  for (const game::Enemy& en : info.combat->enemies) {
    if (!en.alive) continue;
    double x = 0, y = 0, angle = 0, alpha = 0;
    if (!radarArrow(ctx, info, tag, en.pos, &x, &y, &angle, &alpha)) continue;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, 10 * u, 0);
    cairo_line_to(cr, -7 * u, -8 * u);
    cairo_line_to(cr, -3 * u, 0);
    cairo_line_to(cr, -7 * u, 8 * u);
    cairo_close_path(cr);
    setColor(cr, 0xff3a2a, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

}  // namespace gfx
