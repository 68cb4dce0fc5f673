// The right-hand column of the HUD, designed at full size and drawn at half size hanging from
// the top-right corner point, so it lines up under the minimap.
#include "hud/column.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/angles.h"
#include "gfx/cached_layer.h"
#include "gfx/ui_palette.h"
#include "hud/hud_common.h"

namespace gfx {

namespace {

using core::kPi;

// The column's numbers in its half-size group: cr must be in the group's units.
TextStyle valueStyle(cairo_t* cr, double u) {
  TextStyle s;
  // The size can come out above 18u where legibleSize raises it, so callers place the text from
  // s.size and not from 18u.
  s.size = legibleSize(cr, std::round(18 * u));
  s.bold = true;
  return s;
}

// x, y is the top-left corner of the icon's box and h is half its side. The 11u passed by
// paintColumn therefore fills the same 22u as the shield and fuel icons beside it.
void boltGlyph(cairo_t* cr, double x, double y, double h) {
  const double cx = x + h, cy = y + h;
  cairo_new_path(cr);
  cairo_move_to(cr, cx + 0.25 * h, cy - h);
  cairo_line_to(cr, cx - 0.5 * h, cy + 0.1 * h);
  cairo_line_to(cr, cx - 0.02 * h, cy + 0.1 * h);
  cairo_line_to(cr, cx - 0.25 * h, cy + h);
  cairo_line_to(cr, cx + 0.55 * h, cy - 0.15 * h);
  cairo_line_to(cr, cx + 0.05 * h, cy - 0.15 * h);
  cairo_close_path(cr);
  setColor(cr, 0xb06aff, 1);
  cairo_fill(cr);
}

// Takes the corner and half side like boltGlyph. One closed outline runs up the left leg, over the
// outer arch, down the right leg and back along the inner arch. ay is the height of the arch's
// centre and yb that of the feet.
void magnetGlyph(cairo_t* cr, double x, double y, double h, double u) {
  const double cx = x + h, my = y + h + 2 * u, ay = my - 0.1 * h, yb = my + 0.85 * h;
  const double R = 0.82 * h, r = 0.36 * h;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - R, yb);
  cairo_arc(cr, cx, ay, R, kPi, 2 * kPi);
  cairo_line_to(cr, cx + R, yb);
  cairo_line_to(cr, cx + r, yb);
  // The negative direction takes the inner arc from 0 over the top to the left. cairo_arc would go
  // through the bottom and close the gap between the legs.
  cairo_arc_negative(cr, cx, ay, r, 0, kPi);
  cairo_line_to(cr, cx - r, yb);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(cx - R, 0, cx + R, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.910, 0.240, 0.205);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.546, 0.133, 0.114);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setColor(cr, 0x000000, 0.45);
  cairo_set_line_width(cr, std::max(0.08 * h, 1.0));
  cairo_stroke(cr);
  // The pale pole tips are 0.46h wide, which is R - r (0.82 - 0.36), so they cover the legs
  // exactly. A change to either radius must change this width too.
  for (double px : {cx - R, cx + r}) {
    cairo_rectangle(cr, px, yb - 0.32 * h, 0.46 * h, 0.32 * h);
    setColor(cr, 0xe6ebf5, 1);
    cairo_fill_preserve(cr);
    setColor(cr, 0x000000, 0.45);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  // A highlight along the middle of the band. The angles lie between kPi (left) and 1.5 kPi (top),
  // so it sits on the upper left of the arch.
  cairo_arc(cr, cx, ay, (R + r) / 2, 3.3929, 4.3354);
  setColor(cr, 0xffffff, 0.55);
  cairo_set_line_width(cr, std::max(0.12 * h, 1.0));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // The glyph doesn't save the cairo state, so the cap is put back by hand. Later strokes that set
  // no cap, such as the crosshair's, would otherwise get round ends.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// Unlike the bolt and magnet, this is placed by its centre. It spans 14u by 22u, and full picks
// the bright fill over the dull one.
void diamondGlyph(cairo_t* cr, double cx, double cy, double u, bool full) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - 11 * u);
  cairo_line_to(cr, cx + 7 * u, cy);
  cairo_line_to(cr, cx, cy + 11 * u);
  cairo_line_to(cr, cx - 7 * u, cy);
  cairo_close_path(cr);
  if (full) {
    setColor(cr, 0x7af0ff, 0.95);
  } else {
    setColor(cr, 0x3a4252, 0.7);
  }
  cairo_fill_preserve(cr);
  setColor(cr, 0xffffff, 0.6);
  cairo_set_line_width(cr, u);
  cairo_stroke(cr);
}

void crosshairGlyph(cairo_t* cr, double cx, double cy, double u) {
  const double k = 10 * u;
  setColor(cr, 0xff5a40, 0.95);
  cairo_set_line_width(cr, 2 * u);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 0.7 * k, 0, 2 * kPi);
  cairo_stroke(cr);
  // The four ticks gather in one path and are stroked together below. With k = 10u they run from
  // 3.5u to 11.5u, crossing the ring at 7u.
  for (int i = 0; i < 4; ++i) {
    const double a = i * kPi / 2, c = std::cos(a), s = std::sin(a);
    cairo_move_to(cr, cx + 0.35 * k * c, cy + 0.35 * k * s);
    cairo_line_to(cr, cx + 1.15 * k * c, cy + 1.15 * k * s);
  }
  cairo_stroke(cr);
}

void padlockGlyph(cairo_t* cr, double cx, double cy, double u) {
  const double k = 10 * u;
  setColor(cr, 0x5cf08e, 0.95);
  cairo_new_path(cr);
  cairo_rectangle(cr, cx - 0.75 * k, cy - 0.1 * k, 1.5 * k, 1.05 * k);
  cairo_fill(cr);
  // The shackle's centre is 9.5u left of the body's. Its right foot, 4.5u left of cx, stands over
  // the body while the left one, at 14.5u, hangs clear of it, so the lock looks open.
  cairo_arc(cr, cx - 0.95 * k, cy - 0.15 * k, 0.5 * k, kPi, 2 * kPi);
  cairo_set_line_width(cr, 2.2 * u);
  cairo_stroke(cr);
}

// A small panel with an icon at its left and a right-aligned number.
void smallPanelNumber(cairo_t* cr, const Rect& p, double u, const std::string& text,
                      uint32_t colour) {
  TextStyle s = valueStyle(cr, u);
  s.color = colour;
  s.align = 2;
  // 17u is half the panel's 34u height. Lifting the text by a share of its real size keeps an
  // enlarged number on the same middle line.
  drawText(cr, p.x + p.w - 14 * u, p.y + 17 * u - 0.62 * s.size, text, s);
}

// Used for both the panel's width and its drawing, so the space reckoned fits the text shown.
std::string guardText(const HudInfo& info) {
  return std::to_string(info.guardsLeft) + "/" + std::to_string(info.guardsTotal);
}

// A size of the column's texts as drawn in its half-size group: at least the legible size.
double groupSize(const app::Ctx& ctx, double size) {
  // Without a context the size stays as asked, so a layout made that way can be narrower than the
  // painted one.
  if (ctx.cr == nullptr) return size;
  cairo_save(ctx.cr);
  // The same 0.5 scale as in paintColumn, so that layout and painting get the same answer from
  // legibleSize.
  cairo_scale(ctx.cr, 0.5, 0.5);
  size = legibleSize(ctx.cr, size);
  cairo_restore(ctx.cr);
  return size;
}

// The width of a number of chars digits (or a slash) in bold at size: the bold digits are 0.7
// of the size wide. Reckoned, not measured, so a steady frame lays out nothing here.
double digitsWidth(size_t chars, double size) {
  return 0.7 * size * static_cast<double>(chars);
}

size_t digitCount(long long v) {
  // 24 bytes hold the longest long long, 20 characters with its minus sign, and the end mark. The
  // sign counts as a digit here.
  char buf[24];
  return static_cast<size_t>(std::snprintf(buf, sizeof buf, "%lld", v));
}

// A small panel's width: 92, or wider where its number would reach the icon (which ends 33 in
// from the left).
double smallPanelWidth(const app::Ctx& ctx, const std::string& text) {
  const double u = ctx.scale;
  const double tw = digitsWidth(text.size(), groupSize(ctx, std::round(18 * u)));
  // Icon, 6u gap, number, 14u margin. At u = 1 and size 18, "120" needs 33 + 6 + 37.8 + 14 = 90.8
  // and stays at 92, while "1200" needs 103.4 and widens the panel.
  return std::max(92 * u, 33 * u + 6 * u + tw + 14 * u);
}

}  // namespace

// cx, cy is the centre and s roughly the whole width, as the feet reach 0.48s to either side.
// Saving the state keeps the round cap and line width from the caller's later strokes.
void iconShip(cairo_t* cr, double cx, double cy, double s, uint32_t colour, double alpha) {
  cairo_save(cr);
  setColor(cr, colour, alpha);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 0.42 * s, cy + 0.12 * s);
  cairo_line_to(cr, cx + 0.42 * s, cy + 0.12 * s);
  cairo_line_to(cr, cx + 0.34 * s, cy - 0.2 * s);
  cairo_curve_to(cr, cx + 0.2 * s, cy - 0.42 * s, cx - 0.2 * s, cy - 0.42 * s, cx - 0.34 * s,
                 cy - 0.2 * s);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.08 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, cx - 0.3 * s, cy + 0.12 * s);
  cairo_line_to(cr, cx - 0.48 * s, cy + 0.42 * s);
  cairo_move_to(cr, cx + 0.3 * s, cy + 0.12 * s);
  cairo_line_to(cr, cx + 0.48 * s, cy + 0.42 * s);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void iconCoin(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  // The small inner circle sits up and left, which puts the shine there. It must stay wholly
  // inside the outer circle for the gradient to cover the whole disc.
  cairo_pattern_t* g =
      cairo_pattern_create_radial(cx - 0.35 * r, cy - 0.35 * r, 0.1 * r, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.95, 0.65);
  cairo_pattern_add_color_stop_rgb(g, 0.6, 0.95, 0.70, 0.18);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.35, 0.05);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  strokeCircle(cr, cx, cy, 0.62 * r, std::max(0.14 * r, 1.0), 0x6a4206, 0.7);
}

// Works at full design size from the right edge; paintColumn's transform does the halving. The
// panels share one right edge and stack downwards with 8u between them. paintColumn repeats many
// of these offsets, so change the two together.
ColumnLayout columnLayout(const app::Ctx& ctx, const HudInfo& info) {
  const double u = ctx.scale, m = 18 * u, W = ctx.width;
  ColumnLayout L;
  const int seats = info.spec != nullptr ? info.spec->seats : 0;
  // The wider of the seat row and the ship row. 30u * 1.15 is the 34.5u step paintColumn uses
  // between ships: 3 ships and 4 seats give 133.5u against 118u, so the ships decide.
  const double sw = std::max(seats * 22 * u + 30 * u, info.shipsTotal * 30 * u * 1.15 + 30 * u);
  L.ships = {W - m - sw, m + 258 * u, sw, 84 * u};
  // Kinds with none in stock are skipped, so the slots close up without gaps. Entries of
  // stockKinds from stockCount on mean nothing.
  for (int k = 0; k < 4; ++k) {
    if (info.stock[k] > 0) L.stockKinds[L.stockCount++] = k;
  }
  const int n = L.stockCount;
  // The credits panel and its stock slots widen where the legible size needs it: the credits
  // and the XP text (" XP" is 1.9 of the size) side by side, each count clear of the next icon.
  const double vs = groupSize(ctx, std::round(18 * u));
  const double cs = groupSize(ctx, std::round(13 * u));
  // Icon step, a one-digit count and 8u of air. At u = 1 a count of size 13 needs 41.1 and keeps
  // the 44; raised to size 20 it needs 46.
  L.slot = std::max(44 * u, 24 * u + digitsWidth(1, cs) + 8 * u);
  // 40u is where the credits text starts and 14u the margin right of the XP. At u = 1 and size 18,
  // seven digits of credits and six of XP need 280, more than the usual 250.
  const double line = 40 * u + digitsWidth(digitCount(info.credits), vs) + 28 * u +
                      digitsWidth(digitCount(info.xpShown), vs) + 1.9 * vs + 14 * u;
  const double cw = std::max({250 * u, n * L.slot + 28 * u, sw, line});
  const double ch = n > 0 ? 74 * u : 40 * u;
  L.credits = {L.ships.x + sw - cw, L.ships.y + 84 * u + 8 * u, cw, ch};
  const double right = L.ships.x + sw;
  // bottom follows the lowest panel placed so far, so the guard panel moves up when there is no
  // crystal panel.
  double bottom = L.credits.y + ch;
  if (info.hasMiner > 0) {
    const double w = smallPanelWidth(ctx, std::to_string(info.cargo));
    L.crystal = {right - w, bottom + 8 * u, w, 34 * u};
    bottom = L.crystal.y + L.crystal.h;
  }
  if (info.guardsTotal > 0) {
    const double w = smallPanelWidth(ctx, guardText(info));
    L.guard = {right - w, bottom + 8 * u, w, 34 * u};
    bottom = L.guard.y + L.guard.h;
  }
  const double x = std::min(L.ships.x, L.credits.x);
  L.screen = columnToScreen(ctx, Rect{x, L.ships.y, right - x, bottom - L.ships.y});
  return L;
}

XpLook xpLook(double flash) {
  // Written as a negation so that a NaN also gives the resting look. A flash of 0.6 gives the pale
  // colour at 1.168 times the size; at 0.5 the colour is already the normal one, at 1.14.
  if (!(flash > 0)) return {kUiXp, 1};
  return {flash > 0.5 ? 0xd8ffe4u : kUiXp, 1 + 0.28 * flash};
}

namespace {

// What the column is painted from.
struct ColumnFrame {
  // These pointers are borrowed from drawColumn's locals and the HUD caches, so a frame must not
  // outlive that call.
  const HudInfo* info;
  const ColumnLayout* layout;
  const std::string* xp;
  double xpWidth;       // the XP text's width in the half-size group's units
  core::Vec2 xpCentre;  // in the same units
  double u;
  double width;
};

// Runs through drawCached, so whatever it reads that can change the picture must also go into
// columnKey, or an old picture stays up.
void paintColumn(cairo_t* cr, const void* data) {
  const ColumnFrame& f = *static_cast<const ColumnFrame*>(data);
  const HudInfo& info = *f.info;
  const double u = f.u, m = 18 * u, W = f.width;
  const ColumnLayout& L = *f.layout;
  const Rect& S = L.ships;
  const Rect& C = L.credits;

  cairo_save(cr);
  // Halves everything about the corner point (W - m, m), which itself stays put: a point 100 left
  // of it lands 50 left. drawColumn measures the XP text under the same transform.
  cairo_translate(cr, W - m, m);
  cairo_scale(cr, 0.5, 0.5);
  cairo_translate(cr, -(W - m), -m);

  // Ships and seats.
  panel(cr, S, 14 * u);
  for (int i = 0; i < info.shipsTotal; ++i) {
    uint32_t colour = 0xff6a4a;
    double alpha = 0.25;
    // With 3 ships and 1 left, icon 0 is solid, icon 1 blinks for two seconds after the loss, 0.2
    // s bright and 0.2 s faint, and icon 2 stays faint.
    if (i < info.shipsLeft) {
      colour = 0xf4f7fc;
      alpha = 1;
    } else if (i == info.shipsLeft && info.shipLostAgo >= 0 && info.shipLostAgo < 2) {
      alpha = std::fmod(info.shipLostAgo, 0.4) < 0.2 ? 1 : 0.25;
    }
    iconShip(cr, S.x + 30 * u + 34.5 * u * i, S.y + 26 * u, 30 * u, colour, alpha);
  }
  const int seats = info.spec != nullptr ? info.spec->seats : 0;
  const int aboard = info.ship != nullptr ? info.ship->passengers : 0;
  for (int i = 0; i < seats; ++i) {
    // Seat 0 is the rightmost, so passengers fill the row from right to left.
    iconPerson(cr, S.x + S.w - 18 * u - 22 * u * i, S.y + 60 * u, 20 * u, 0xf2c230, aboard > i);
  }

  // Credits, XP and stock.
  panel(cr, C, 14 * u);
  const double lineY = C.y + 20 * u;
  iconCoin(cr, C.x + 22 * u, lineY, 11 * u);
  TextStyle value = valueStyle(cr, u);
  value.color = kUiGold;
  drawText(cr, C.x + 40 * u, lineY - 0.62 * value.size, std::to_string(info.credits), value);

  const std::string& xp = *f.xp;
  value.align = 2;
  const double xr = C.x + C.w - 14 * u;
  const double tw = f.xpWidth, gx = f.xpCentre.x, gy = f.xpCentre.y;
  const XpLook look = xpLook(info.xpFlash);
  value.color = look.colour;
  // The glow goes down first to lie behind the text. The text then grows about its own centre, so
  // it spreads both ways rather than leftwards from its right edge.
  if (info.xpFlash > 0) {
    xpGlow(cr, gx, gy, 0.9 * tw, 0.45 * info.xpFlash);
    cairo_save(cr);
    cairo_translate(cr, gx, gy);
    cairo_scale(cr, look.scale, look.scale);
    cairo_translate(cr, -gx, -gy);
    drawText(cr, xr, lineY - 0.62 * value.size, xp, value);
    cairo_restore(cr);
  } else {
    drawText(cr, xr, lineY - 0.62 * value.size, xp, value);
  }

  if (L.stockCount > 0) {
    const double y = C.y + 44 * u;
    double x = C.x + 14 * u;
    TextStyle count;
    count.size = legibleSize(cr, std::round(13 * u));
    count.bold = true;
    count.color = kUiBright;
    for (int i = 0; i < L.stockCount; ++i) {
      const int k = L.stockKinds[i];
      // The kind numbers are indices into info.stock; the default case is kind 3, since
      // columnLayout stores 0 to 3.
      switch (k) {
        case 0:
          iconShield(cr, x, y, 22 * u, 0x5aa8ff);
          break;
        case 1:
          iconFuel(cr, x, y, 22 * u, 0xf2c230);
          break;
        case 2:
          boltGlyph(cr, x, y, 11 * u);
          break;
        default:
          magnetGlyph(cr, x, y, 11 * u, u);
          break;
      }
      drawText(cr, x + 24 * u, y + 3 * u, std::to_string(info.stock[k]), count);
      x += L.slot;
    }
  }

  // A panel that columnLayout left out has zero width, and that is the sole sign of it here.
  if (L.crystal.w > 0) {
    const Rect& P = L.crystal;
    panel(cr, P, 12 * u);
    diamondGlyph(cr, P.x + 22 * u, P.y + 17 * u, u, info.cargo > 0);
    smallPanelNumber(cr, P, u, std::to_string(info.cargo), info.cargo > 0 ? 0xbff8ff : 0x8a96ab);
  }
  if (L.guard.w > 0) {
    const Rect& P = L.guard;
    panel(cr, P, 12 * u);
    const bool left = info.guardsLeft > 0;
    if (left) {
      crosshairGlyph(cr, P.x + 22 * u, P.y + 17 * u, u);
    } else {
      padlockGlyph(cr, P.x + 22 * u, P.y + 17 * u, u);
    }
    smallPanelNumber(cr, P, u, guardText(info), left ? 0xffb0a0 : 0x9cf8bc);
  }
  cairo_restore(cr);
}

// Everything the column shows: counts, numbers, the lost ship's blink phase and the XP flash
// (which animates, so it repaints while it lasts).
uint64_t columnKey(const ColumnFrame& f) {
  const HudInfo& info = *f.info;
  uint64_t h = kHashStart;
  h = hashMix(h, f.u);
  h = hashMix(h, f.width);
  h = hashMix(h, info.shipsTotal);
  h = hashMix(h, info.shipsLeft);
  const bool blinking = info.shipLostAgo >= 0 && info.shipLostAgo < 2;
  // Hashes the blink's phase, not its time, so the column repaints when the blink flips and not on
  // every frame of the two seconds.
  h = hashMix(h, blinking ? (std::fmod(info.shipLostAgo, 0.4) < 0.2 ? 1 : 2) : 0);
  h = hashMix(h, info.spec != nullptr ? info.spec->seats : 0);
  h = hashMix(h, info.ship != nullptr ? info.ship->passengers : 0);
  h = hashMix(h, static_cast<double>(info.credits));
  h = hashText(h, *f.xp);
  // No flash and a negative one share one key, as they look the same.
  h = hashMix(h, info.xpFlash > 0 ? info.xpFlash : 0);
  for (int k : info.stock) h = hashMix(h, k);
  h = hashMix(h, info.hasMiner);
  h = hashMix(h, info.cargo);
  h = hashMix(h, info.guardsTotal);
  h = hashMix(h, info.guardsLeft);
  return h;
}

}  // namespace

// Lays out, measures the XP text, then paints through the cache. The frame points at
// caches.xpText, so that string must stay unchanged until drawCached is done.
ColumnResult drawColumn(app::Ctx& ctx, const HudInfo& info, HudCaches& caches) {
  cairo_t* cr = ctx.cr;
  const double u = ctx.scale, m = 18 * u, W = ctx.width;
  const ColumnLayout L = columnLayout(ctx, info);
  const Rect& C = L.credits;
  std::string& xp = caches.xpText;
  xp.clear();
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(info.xpShown));
  xp += digits;
  xp += " XP";

  // The XP text's size where it is drawn, at half size: the big gains fly to its centre.
  double tw = 0, th = 0;
  cairo_save(cr);
  cairo_translate(cr, W - m, m);
  cairo_scale(cr, 0.5, 0.5);
  cairo_translate(cr, -(W - m), -m);
  TextStyle value = valueStyle(cr, u);
  value.align = 2;
  measureText(cr, xp, value, &tw, &th);
  cairo_restore(cr);
  // Right edge less half the measured width gives the centre; 20u must match lineY in paintColumn.
  const double gx = C.x + C.w - 14 * u - tw / 2, gy = C.y + 20 * u;

  ColumnFrame f{&info, &L, &xp, tw, {gx, gy}, u, W};
  // The XP flash's glow reaches past the credits panel.
  const double rad = 0.9 * tw;
  // Counted in even without a flash, so the cached area doesn't depend on it. The radius matches
  // the xpGlow call, and text at its largest, 1.28 times, reaches just 0.64 tw from the centre.
  const Rect glow = columnToScreen(ctx, Rect{gx - rad, gy - rad, 2 * rad, 2 * rad});
  const Rect& s = L.screen;
  const double x0 = std::min(s.x, glow.x) - 2 * u, y0 = std::min(s.y, glow.y) - 2 * u;
  const double x1 = std::max(s.x + s.w, glow.x + glow.w) + 2 * u;
  const double y1 = std::max(s.y + s.h, glow.y + glow.h) + 2 * u;
  drawCached(cr, caches.column, columnKey(f), {x0, y0, x1 - x0, y1 - y0}, paintColumn, &f);
  // The returned rectangle is the panels alone, without the glow's reach or the 2u of slack.
  return {L.screen, columnToScreen(ctx, gx, gy)};
}

}  // namespace gfx
