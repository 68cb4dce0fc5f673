// The status panel in the HUD's top-left corner, designed at full size and drawn at half size
// about the corner point (m, m).
#include "hud/status_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gfx/cached_layer.h"
#include "gfx/ui_palette.h"
#include "hud/hud_common.h"
#include "hud/pad.h"

namespace gfx {

namespace {

constexpr uint32_t kValueWhite = kUiBright;
constexpr uint32_t kGlyph = 0xdce6f5;
constexpr uint32_t kDeadGrey = 0x8090a8;
constexpr uint32_t kLowText = 0xff8a6a;

struct Gradient {
  double top[3];
  double bottom[3];
};
constexpr Gradient kRedBar = {{1.0, 0.55, 0.40}, {0.75, 0.15, 0.08}};
constexpr Gradient kGoldBar = {{1.0, 0.88, 0.45}, {0.85, 0.52, 0.10}};
constexpr Gradient kBlueBar = {{0.62, 0.84, 1.0}, {0.18, 0.45, 0.90}};

// The most the speed rows show: their gauges are pinned at the far end from twice the safe
// speed on, and a value stays within the width laid out for it.
constexpr double kShownSpeedMax = 99.9;

// The two text styles of the rows in the half-size group's units, cr in those units.
void rowStyles(cairo_t* cr, double u, TextStyle* value, TextStyle* unit) {
  value->size = legibleSize(cr, std::round(19 * u));
  value->bold = true;
  value->align = 2;
  unit->size = legibleSize(cr, std::round(13 * u));
  unit->color = 0xb9c3d6;
}

// Where the rows put their texts, in the half-size group's units: the values end at valueRight
// and the units start 6 further on. At the designed sizes that is 274 in of a panel 330 wide;
// where the legible size makes the texts larger, the widest value the rows show (a two-digit
// speed or 100 %) keeps 14 clear of the bars and gauges (a needle reaches 7 past a gauge's end)
// and the panel widens to hold the widest unit 12 inside its rounded edge.
struct Columns {
  double valueRight;
  double unitX;
  double width;
};

Columns columns(cairo_t* cr, double u) {
  const double m = 18 * u;
  TextStyle value, unit;
  rowStyles(cr, u, &value, &unit);
  // Function-local statics: the speed's separator is fixed for the run, and measuring kept
  // texts allocates nothing.
  static const std::string widestSpeed = fmt1(kShownSpeedMax);
  static const std::string full = "100";
  static const std::string widestUnit = "m/s";
  double speedW = 0, fullW = 0, unitW = 0;
  measureText(cr, widestSpeed, value, &speedW, nullptr);
  measureText(cr, full, value, &fullW, nullptr);
  measureText(cr, widestUnit, unit, &unitW, nullptr);
  Columns c;
  c.valueRight = std::max(m + 274 * u, m + (58 + 150 + 14) * u + std::max(speedW, fullW));
  c.unitX = c.valueRight + 6 * u;
  c.width = std::max(330 * u, c.unitX + unitW + 12 * u - m);
  return c;
}

// The columns for the panel as it is drawn on ctx: its half-size group, or the designed
// columns where there is nothing to measure on. They follow from the scale and the legible
// size alone, so the last ones are kept and a steady frame measures nothing.
Columns screenColumns(const app::Ctx& ctx) {
  const double u = ctx.scale, m = 18 * u;
  if (ctx.cr == nullptr) return {m + 274 * u, m + 280 * u, 330 * u};
  struct Kept {
    double u = -1, legible = -1;
    Columns at{};
  };
  static Kept kept;
  cairo_save(ctx.cr);
  cairo_scale(ctx.cr, 0.5, 0.5);
  const double legible = legibleSize(ctx.cr, 0);
  if (kept.u != u || kept.legible != legible) kept = {u, legible, columns(ctx.cr, u)};
  cairo_restore(ctx.cr);
  return kept.at;
}

// What one row needs of the frame: lengths, the two text styles and the text columns.
struct Rows {
  cairo_t* cr;
  double u;
  double m;
  Columns at;
  TextStyle value;
  TextStyle unit;
};

double rowY(const Rows& r, int k) {
  return r.m + 30 * r.u + 38 * r.u * k;
}

void rowTexts(Rows& r, double y, const char* value, uint32_t colour, const char* unit) {
  r.value.color = colour;
  drawText(r.cr, r.at.valueRight, y - 0.62 * r.value.size, value, r.value);
  drawText(r.cr, r.at.unitX, y - 0.45 * r.unit.size, unit, r.unit);
}

// The speed as its row shows it.
std::string speedText(double v) {
  return fmt1(std::min(v, kShownSpeedMax));
}

void fillArrow(cairo_t* cr, double cx, double cy, double size, int dir, uint32_t colour) {
  cairo_new_path(cr);
  arrowPath(cr, cx, cy, size, dir);
  setColor(cr, colour, 1);
  cairo_fill(cr);
}

// Track and fill of the fuel and shield bars; frac is already clamped to 0..1.
void levelBar(cairo_t* cr, const Rect& b, double u, double frac, const Gradient& g) {
  cairo_new_path(cr);
  fillRoundedRect(cr, b, 7 * u, 0x000000, 0.45);
  if (!(frac > 0)) return;
  const Rect fill{b.x, b.y, std::max(b.w * frac, 14 * u), b.h};
  roundedRectPath(cr, fill, 7 * u);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, fill.y, 0, fill.y + fill.h);
  cairo_pattern_add_color_stop_rgb(p, 0, g.top[0], g.top[1], g.top[2]);
  cairo_pattern_add_color_stop_rgb(p, 1, g.bottom[0], g.bottom[1], g.bottom[2]);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// value / maximum limited to 0..1; a maximum of 0 or less gives 0.
double fraction(double value, double maximum) {
  if (!(maximum > 0)) return 0;
  const double f = value / maximum;
  if (!(f > 0)) return 0;
  return std::min(f, 1.0);
}

std::string intText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::clamp(v, -1e9, 1e9)));
  return buf;
}

void verticalSpeedRow(Rows& r, const HudInfo& info, bool destroyed) {
  const double y = rowY(r, 0), u = r.u, m = r.m;
  const double vy = info.ship->vel.y;
  const double sink = std::max(-vy, 0.0);
  const double limit = info.spec->limits.maxDown;
  uint32_t valueColour = kValueWhite;
  if (vy > 0.05) {
    fillArrow(r.cr, m + 29 * u, y, 11 * u, 0, kGlyph);
  } else {
    valueColour = zoneColor(sink, limit);
    fillArrow(r.cr, m + 29 * u, y, 11 * u, 3, valueColour);
  }
  zoneGauge(r.cr, {m + 58 * u, y - 5 * u, 150 * u, 10 * u}, sink, limit);
  rowTexts(r, y, speedText(std::fabs(vy)).c_str(), destroyed ? kDeadGrey : valueColour, "m/s");
}

void horizontalSpeedRow(Rows& r, const HudInfo& info, bool destroyed) {
  const double y = rowY(r, 1), u = r.u, m = r.m;
  const double vx = info.ship->vel.x;
  const double drift = std::fabs(vx);
  const double limit = info.spec->limits.maxSide;
  const uint32_t zone = zoneColor(drift, limit);
  fillArrow(r.cr, m + 29 * u, y, 11 * u, vx < 0 ? 1 : 2, drift < 0.05 ? 0x8a96ab : zone);
  zoneGauge(r.cr, {m + 58 * u, y - 5 * u, 150 * u, 10 * u}, drift, limit);
  rowTexts(r, y, speedText(drift).c_str(), destroyed ? kDeadGrey : zone, "m/s");
}

void altitudeRow(Rows& r, const HudInfo& info) {
  const double y = rowY(r, 2), u = r.u, m = r.m;
  const double s = 22 * u, x0 = m + 19 * u, y0 = y - 11 * u;
  cairo_t* cr = r.cr;
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  drawLine(cr, x0, y0 + 0.92 * s, x0 + s, y0 + 0.92 * s, 0.1 * s, kGlyph, 1);
  const double x1 = x0 + 0.5 * s;
  drawLine(cr, x1, y0 + 0.12 * s, x1, y0 + 0.74 * s, 0.1 * s, kGlyph, 1);
  cairo_restore(cr);
  fillArrow(cr, x1, y0 + 0.16 * s, 0.2 * s, 0, kGlyph);
  fillArrow(cr, x1, y0 + 0.7 * s, 0.2 * s, 3, kGlyph);
  rowTexts(r, y, altitudeText(info.hasGround, info.altitude).c_str(), kValueWhite, "m");
}

void fuelRow(Rows& r, double time, const HudInfo& info) {
  const double y = rowY(r, 3), u = r.u, m = r.m;
  const double f = fraction(info.ship->fuel, info.spec->fuelCapacity);
  const bool low = f < 0.2;
  uint32_t icon = 0xf2c230;
  if (low && std::fmod(time, 0.8) < 0.4) icon = 0xff6a4a;
  iconFuel(r.cr, m + 18 * u, y - 12 * u, 24 * u, icon);
  levelBar(r.cr, {m + 58 * u, y - 7 * u, 150 * u, 14 * u}, u, f, low ? kRedBar : kGoldBar);
  rowTexts(r, y, std::to_string(levelPercent(info.ship->fuel, info.spec->fuelCapacity)).c_str(),
           low ? kLowText : kValueWhite, "%");
}

void shieldRow(Rows& r, double time, const HudInfo& info, bool destroyed) {
  const double y = rowY(r, 4), u = r.u, m = r.m;
  cairo_t* cr = r.cr;
  const double f = fraction(info.ship->shield, info.spec->maxShield);
  const bool low = f < 0.3;
  const bool blinkOn = low && !destroyed && std::fmod(time, 0.6) < 0.3;
  const double ago = info.shieldHitAgo;
  const double k = (ago >= 0 && ago < 0.45) ? 1 - ago / 0.45 : 0;
  const double shake = k > 0 ? std::sin(70 * ago) * 3 * u * k : 0;
  const uint32_t icon = (blinkOn || k > 0.5) ? 0xff6a4a : 0x5aa8ff;
  iconShield(cr, m + 19 * u + shake, y - 11 * u, 22 * u, icon);
  const Rect b{m + 58 * u + shake, y - 7 * u, 150 * u, 14 * u};
  if (k > 0) {
    for (int i = 4; i >= 1; --i) {
      const double grow = 2.5 * u * i;
      cairo_new_path(cr);
      fillRoundedRect(cr, {b.x - grow, b.y - grow, b.w + 2 * grow, b.h + 2 * grow}, 7 * u + grow,
                      0xff8a6a, 0.144 * k);
    }
  }
  levelBar(cr, b, u, f, low ? kRedBar : kBlueBar);
  rowTexts(r, y, std::to_string(levelPercent(info.ship->shield, info.spec->maxShield)).c_str(),
           low ? kLowText : kValueWhite, "%");
}

// What the panel is painted from; time only drives the low blinks.
struct PanelFrame {
  const HudInfo* info;
  double time;
  double u;
  Columns at;
};

void paintPanel(cairo_t* cr, const void* data) {
  const PanelFrame& f = *static_cast<const PanelFrame*>(data);
  const HudInfo& info = *f.info;
  const double u = f.u, m = 18 * u;
  const bool destroyed = info.ship->phase == core::FlightPhase::Destroyed;

  cairo_save(cr);
  cairo_translate(cr, m, m);
  cairo_scale(cr, 0.5, 0.5);
  cairo_translate(cr, -m, -m);
  // Sizes in the half-size group's units, where the rows place their texts by them.
  Rows r{cr, u, m, f.at, {}, {}};
  rowStyles(cr, u, &r.value, &r.unit);
  cairo_new_path(cr);
  panel(cr, {m, m, f.at.width, 216 * u}, 14 * u);
  verticalSpeedRow(r, info, destroyed);
  horizontalSpeedRow(r, info, destroyed);
  altitudeRow(r, info);
  fuelRow(r, f.time, info);
  shieldRow(r, f.time, info, destroyed);
  cairo_restore(cr);
}

// The gauges and bars are 150u long at half size: this many steps are a half pixel each.
double barSteps(double frac, double u) {
  return std::round(std::clamp(frac, 0.0, 1.0) * 150 * u);
}

// Everything the panel shows at the precision it shows it: the texts, the colours and arrows they
// follow, the pointers and bars in half pixels and the blink phases. While this stays, the
// painted panel is reused.
uint64_t panelKey(const PanelFrame& f) {
  const HudInfo& info = *f.info;
  const core::ShipState& ship = *info.ship;
  const core::ShipSpec& spec = *info.spec;
  const double u = f.u;
  uint64_t h = kHashStart;
  h = hashMix(h, u);
  h = hashMix(h, f.at.width);
  h = hashMix(h, f.at.valueRight);
  h = hashMix(h, ship.phase == core::FlightPhase::Destroyed ? 1 : 0);
  const double vy = ship.vel.y, sink = std::max(-vy, 0.0);
  h = hashMix(h, vy > 0.05 ? -1 : zoneColor(sink, spec.limits.maxDown));
  h = hashMix(h, barSteps(sink / (2 * spec.limits.maxDown), u));
  h = hashText(h, speedText(std::fabs(vy)));
  const double vx = ship.vel.x, drift = std::fabs(vx);
  h = hashMix(h, (vx < 0 ? 1 : 2) + (drift < 0.05 ? 4 : 0));
  h = hashMix(h, zoneColor(drift, spec.limits.maxSide));
  h = hashMix(h, barSteps(drift / (2 * spec.limits.maxSide), u));
  h = hashText(h, speedText(drift));
  h = hashText(h, altitudeText(info.hasGround, info.altitude));
  const double fuel = fraction(ship.fuel, spec.fuelCapacity);
  h = hashMix(h, std::round(100 * fuel));
  h = hashMix(h, barSteps(fuel, u));
  h = hashMix(h, fuel < 0.2 && std::fmod(f.time, 0.8) < 0.4 ? 1 : 0);
  const double shield = fraction(ship.shield, spec.maxShield);
  h = hashMix(h, std::round(100 * shield));
  h = hashMix(h, barSteps(shield, u));
  h = hashMix(h, shield < 0.3 && std::fmod(f.time, 0.6) < 0.3 ? 1 : 0);
  // The hit shake and glow move every frame while they last.
  const double ago = info.shieldHitAgo;
  h = hashMix(h, ago >= 0 && ago < 0.45 ? ago : -1);
  return h;
}

}  // namespace

std::string altitudeText(bool hasGround, double altitude) {
  if (!hasGround) return "\u2014";
  return intText(altitude > 0 ? std::floor(altitude) : 0);
}

int levelPercent(double value, double maximum) {
  return static_cast<int>(std::round(100 * fraction(value, maximum)));
}

Rect statusRect(const app::Ctx& ctx) {
  const double u = ctx.scale, m = 18 * u;
  return {m, m, 0.5 * screenColumns(ctx).width, 108 * u};
}

void drawStatusPanel(const app::Ctx& ctx, const HudInfo& info, HudCaches& caches) {
  cairo_t* cr = ctx.cr;
  if (cr == nullptr || info.ship == nullptr || info.spec == nullptr) return;
  const PanelFrame frame{&info, ctx.time, ctx.scale, screenColumns(ctx)};
  const double u = ctx.scale, m = 18 * u;
  const Rect r{m, m, 0.5 * frame.at.width, 108 * u};
  // A little margin for the rim's stroke and the hit glow's antialiasing.
  const double pad = 3 * ctx.scale;
  drawCached(cr, caches.panel, panelKey(frame),
             {r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad}, paintPanel, &frame);
}

}  // namespace gfx
