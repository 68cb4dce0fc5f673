// Drawing and number helpers shared by the HUD pieces (not used outside src/hud): the panel
// background, the speed gauge, the fuel, shield and astronaut icons, the XP glow, and the HUD's
// number texts.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "app/ctx.h"
#include "core/vec2.h"
#include "gfx/draw.h"
#include "scene/camera.h"

namespace gfx {

// Speed zone of v against the safe limit: green up to 0.6 of it, amber up to it, red beyond.
uint32_t zoneColor(double v, double limit);

// The HUD's translucent panel with its thin light rim.
void panel(cairo_t* cr, const Rect& r, double radius);
// A speed gauge whose full width stands for twice the limit: zones, limit mark and pointer.
void zoneGauge(cairo_t* cr, const Rect& r, double value, double limit);
// Icons in the square of side s with top-left corner (x, y).
void iconFuel(cairo_t* cr, double x, double y, double s, uint32_t colour);
void iconShield(cairo_t* cr, double x, double y, double s, uint32_t colour);
// An astronaut bust centred on (cx, cy) in a box of size s; outlined when not filled.
void iconPerson(cairo_t* cr, double cx, double cy, double s, uint32_t colour, bool filled);

// A lander silhouette centred on (cx, cy) in a box of size s.
void iconShip(cairo_t* cr, double cx, double cy, double s, uint32_t colour, double alpha);
// A gold coin of radius r.
void iconCoin(cairo_t* cr, double cx, double cy, double r);
// The green glow behind an XP text: a disc of radius r round (cx, cy), fading out from alpha at
// its middle to nothing at its rim.
void xpGlow(cairo_t* cr, double cx, double cy, double r, double alpha);

// A world point on the overlay through the camera's snapped centre (y up becomes y down).
inline core::Vec2 worldToScreen(const Camera& cam, core::Vec2 w) {
  return {(w.x - cam.snapped.x) * cam.scale + cam.viewW / 2,
          cam.viewH / 2 - (w.y - cam.snapped.y) * cam.scale};
}

// The right-hand column is drawn at half size hanging from (W - m, m); these map its design
// units to the screen.
inline core::Vec2 columnToScreen(const app::Ctx& ctx, double x, double y) {
  const double ax = ctx.width - 18 * ctx.scale, ay = 18 * ctx.scale;
  return {ax + 0.5 * (x - ax), ay + 0.5 * (y - ay)};
}
inline Rect columnToScreen(const app::Ctx& ctx, const Rect& r) {
  const core::Vec2 p = columnToScreen(ctx, r.x, r.y);
  return {p.x, p.y, 0.5 * r.w, 0.5 * r.h};
}

// The desktop's decimal separator for the HUD speeds: from language when set and not empty,
// else from lang; ',' for the languages that write a decimal comma, else '.'.
char desktopSeparator(const char* language, const char* lang);
// "%.1f" of x with magnitudes below 0.05 as 0.0 and the separator picked once per run from
// LANGUAGE, else LANG.
std::string fmt1(double x);
// n with the percent sign placed as the interface language writes it.
std::string percentText(int n);
// The percent placement of one language code: 0 "%n", 1 "n %", 2 "n%".
int percentForm(const std::string& language);

}  // namespace gfx
