// The HUD minimap. Its still background (panel, rock, pads) is painted once per flight and
// size; every mark on it is placed afresh from the site, the rescue, the camera and the fight,
// and the pulses run on the frame time.
#include "hud/minimap.h"

#include <cmath>
#include <cstdint>

#include "game/combat.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "gfx/cached_layer.h"
#include "gfx/ui_palette.h"
#include "hud/hud_common.h"
#include "hud/pad.h"

namespace gfx {

namespace {

void verticalGradient(cairo_t* cr, double y0, double y1, const double a[4], const double b[4]) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, a[0], a[1], a[2], a[3]);
  cairo_pattern_add_color_stop_rgba(g, 1, b[0], b[1], b[2], b[3]);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);  // the context holds its own reference
}

}  // namespace

MapTransform mapTransform(const Rect& r, const game::Site& site, double u) {
  MapTransform t;
  t.inner = {r.x + 8 * u, r.y + 8 * u, r.w - 16 * u, r.h - 16 * u};
  t.left = site.boundsLeft;
  t.right = site.boundsRight;
  t.floor = site.floorY;
  t.top = site.skyTop;
  // A degenerate range would put NaN into the path and stop all drawing of the frame.
  if (!(t.right > t.left)) t.right = t.left + 1;
  if (!(t.top > t.floor)) t.top = t.floor + 1;
  return t;
}

namespace {

struct MapBase {
  const Rect* r;
  const game::Site* site;
  double u;
};

// What stays the same for a whole flight: the panel, the sky, the rock, both pads and the tower.
void paintMapBase(cairo_t* cr, const void* data) {
  const MapBase& b = *static_cast<const MapBase*>(data);
  const Rect& r = *b.r;
  const game::Site& site = *b.site;
  const double u = b.u;
  const MapTransform t = mapTransform(r, site, u);
  const Rect& in = t.inner;

  panel(cr, r, 14 * u);
  cairo_save(cr);
  cairo_new_path(cr);
  roundedRectPath(cr, in, 8 * u);
  cairo_clip(cr);
  const double bgTop[4] = {0.03, 0.05, 0.12, 0.85}, bgBottom[4] = {0.1, 0.13, 0.22, 0.85};
  verticalGradient(cr, in.y, in.y + in.h, bgTop, bgBottom);
  cairo_paint(cr);

  // Rock.
  cairo_new_path(cr);
  for (const auto& outline : site.outlines) {
    if (outline.empty()) continue;
    cairo_move_to(cr, t.x(outline[0].x), t.y(outline[0].y));
    for (size_t i = 1; i < outline.size(); ++i)
      cairo_line_to(cr, t.x(outline[i].x), t.y(outline[i].y));
    cairo_close_path(cr);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  const double rockTop[4] = {0.72, 0.68, 0.61, 1}, rockBottom[4] = {0.3, 0.29, 0.3, 1};
  verticalGradient(cr, t.y(30), t.y(-14), rockTop, rockBottom);
  cairo_fill_preserve(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  setColor(cr, 0xf3e9d6, 0.7);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);

  // Home pad and tower.
  drawLine(cr, t.x(site.padX0), t.y(site.padY) - 1, t.x(site.padX1), t.y(site.padY) - 1, 3.5 * u,
           0x40ff7a, 0.95);
  drawLine(cr, t.x(17.2), t.y(0), t.x(17.2), t.y(22), 1.5 * u, 0x9fb0c8, 0.9);

  if (site.hasOutpost) {
    const double ox = site.outpost.x, oy = site.outpost.y;
    const double sigma = ox < 0 ? -1 : 1;
    drawLine(cr, t.x(ox - 9), t.y(oy) - 1, t.x(ox + 9), t.y(oy) - 1, 3.5 * u, 0xff3a2a, 0.95);
    // The bunker stands on the pad's side that faces the home base at x = 0.
    const double x0 = t.x(ox - 31 * sigma), x1 = t.x(ox - 13 * sigma);
    const double y0 = t.y(oy + 6), y1 = t.y(oy);
    const Rect b{std::fmin(x0, x1), y0, std::fabs(x1 - x0), y1 - y0};
    fillRect(cr, b, 0x2a1418, 0.95);
    cairo_new_path(cr);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    setColor(cr, 0xff3a2a, 0.8);
    cairo_set_line_width(cr, u);
    cairo_stroke(cr);
  }

  cairo_restore(cr);
}

uint64_t mapBaseKey(const Rect& r, const game::Site& site, double u) {
  // A site never changes once built; the values painted are hashed as well, so that a site
  // rebuilt at the same address is not mistaken for the old one.
  uint64_t h = hashMix(kHashStart, static_cast<double>(reinterpret_cast<uintptr_t>(&site)));
  for (double v : {r.x, r.y, r.w, r.h, u, site.boundsLeft, site.boundsRight, site.floorY,
                   site.skyTop, site.padX0, site.padX1, site.padY, site.hasOutpost ? 1.0 : 0.0,
                   site.outpost.x, site.outpost.y, static_cast<double>(site.outlines.size())})
    h = hashMix(h, v);
  for (const auto& outline : site.outlines) {
    h = hashMix(h, static_cast<double>(outline.size()));
    if (!outline.empty()) h = hashMix(hashMix(h, outline[0].x), outline[0].y);
  }
  return h;
}

}  // namespace

void drawMap(app::Ctx& ctx, const Rect& r, const HudInfo& info, HudCaches& caches) {
  cairo_t* cr = ctx.cr;
  const game::Site& site = *info.site;
  const double u = ctx.scale, time = ctx.time;
  const double q = 0.5 + 0.5 * std::sin(3 * time);
  const MapTransform t = mapTransform(r, site, u);
  const Rect& in = t.inner;

  // The panel's rim stroke reaches half a line beyond the rectangle.
  const Rect area{r.x - 2, r.y - 2, r.w + 4, r.h + 4};
  const MapBase base{&r, &site, u};
  drawCached(cr, caches.mapBase, mapBaseKey(r, site, u), area, paintMapBase, &base);

  cairo_save(cr);
  cairo_new_path(cr);
  roundedRectPath(cr, in, 8 * u);
  cairo_clip(cr);
  fillCircle(cr, t.x(17.2), t.y(22), 2.2 * u, 0xff3020, 0.5 + 0.5 * q);

  if (info.camera != nullptr) {
    const Camera& cam = *info.camera;
    const double hw = cam.viewW / 2 / cam.scale, hh = cam.viewH / 2 / cam.scale;
    const double x0 = t.x(cam.center.x - hw), x1 = t.x(cam.center.x + hw);
    const double y0 = t.y(cam.center.y + hh), y1 = t.y(cam.center.y - hh);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    setColor(cr, 0xffffff, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }

  for (const game::Stranded& p : info.rescue->people) {
    if (p.state != game::StrandedState::Waiting && p.state != game::StrandedState::Walking)
      continue;
    const double px = t.x(p.pos.x), py = t.y(p.pos.y + 1);
    strokeCircle(cr, px, py, (5 + 4 * q) * u, 1.5 * u, 0xffd24a, 0.7 * (1 - q));
    iconPerson(cr, px, py - 1 * u, 12 * u, 0xffd24a, true);
  }

  const core::Vec2 ship{t.x(info.shipPos.x), t.y(info.shipPos.y)};
  if (info.combat != nullptr && info.radar > 0) {
    setColor(cr, 0xff3a2a, 0.65 + 0.35 * q);
    cairo_new_path(cr);
    for (const game::Enemy& e : info.combat->enemies) {
      if (!e.alive) continue;
      const double ex = t.x(e.pos.x), ey = t.y(e.pos.y + 0.6);
      const double d = (e.type == game::EnemyType::Tank ? 4.2 : 3.4) * u;
      cairo_move_to(cr, ex, ey - d);
      cairo_line_to(cr, ex + d, ey);
      cairo_line_to(cr, ex, ey + d);
      cairo_line_to(cr, ex - d, ey);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
    if (info.radar > 1) {
      const double s = 5.2 * u;
      for (const game::Crate& c : info.combat->crates) {
        if (c.opened) continue;
        fillRect(cr, {t.x(c.pos.x) - s / 2, t.y(c.pos.y + 0.5) - s / 2, s, s},
                 c.kind == 0 ? 0xffd24a : 0x8ac8ff, 0.9);
      }
    }
    const double p = std::fmod(0.6 * time, 1.0);
    strokeCircle(cr, ship.x, ship.y, (4 + 60 * p) * u, 1.2 * u, 0x5cf08e, 0.5 * (1 - p));
  }

  if (ship.y < in.y + 5 * u) {
    cairo_new_path(cr);
    arrowPath(cr, ship.x, in.y + 5 * u, 5 * u, 0);
    setColor(cr, kUiAccent, 1);
    cairo_fill(cr);
  } else {
    const double b = std::fmod(time, 0.9);
    if (b < 0.6) {
      fillCircle(cr, ship.x, ship.y, 7 * u, kUiAccent, 0.35);
    } else {
      fillCircle(cr, ship.x, ship.y, 5 * u, kUiAccent, 0.15);
    }
    fillCircle(cr, ship.x, ship.y, 3.6 * u, kUiAccent, 1);
    strokeCircle(cr, ship.x, ship.y, 3.6 * u, 1.3 * u, 0xffffff, 0.95);
  }
  cairo_restore(cr);
}

}  // namespace gfx
