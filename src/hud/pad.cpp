// The on-screen control pad: layout, pointer hit test, round buttons, arrows and key caps.
#include "hud/pad.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/angles.h"
#include "gfx/cached_layer.h"
#include "gfx/ui_palette.h"
#include "platform/input.h"

namespace gfx {

namespace {

using core::kPi;

// One end of a vertical gradient. The channels run from 0 to 1 and are not multiplied by the
// alpha, as cairo's colour stops expect.
struct Stop {
  double r, g, b, a;
};

// Fills the current path and uses it up, so a caller that also wants an outline has to build the
// path again. Above y0 and below y1 the end colours carry on, since cairo pads gradients by
// default. The context holds its own reference to the pattern, which is why it can be destroyed
// right after the fill.
void verticalGradient(cairo_t* cr, double y0, double y1, const Stop& top, const Stop& bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Unpacks 0xRRGGBB: 0x3AE0FF gives 58/255, 224/255 and 1, about 0.23, 0.88 and 1.
Stop channels(uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rect grown(const Rect& r, double by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

// Compares squared lengths, which needs no root; a point exactly at reach counts as inside.
bool nearCentre(const Rect& r, double px, double py, double reach) {
  const double dx = px - (r.x + 0.5 * r.w);
  const double dy = py - (r.y + 0.5 * r.h);
  return dx * dx + dy * dy <= reach * reach;
}

// The take-off invitation around the up square, pulsing with the time.
void drawInvite(const app::Ctx& ctx, const Rect& r) {
  const double w = r.w;
  const double c = 0.26 * w;
  // Swings between 0 and 0.55 and repeats every pi/2 of ctx.time. Because it changes every frame,
  // the invitation is painted directly and never goes into a sprite.
  const double p = 0.55 * (0.5 + 0.5 * std::sin(4 * ctx.time));
  cairo_new_path(ctx.cr);
  // The four layers all cover the rim of the square but only the largest reaches the outside, so
  // the overlap makes the glow fade outwards. The radius grows by the same e to keep the corners
  // concentric.
  for (int j = 4; j >= 1; --j) {
    const double e = 0.07 * w * j;
    fillRoundedRect(ctx.cr, grown(r, e), c + e, 0xFFD27A, 0.18 * p);
  }
}

// One direction square with its glow when lit; no key cap.
void drawSquare(cairo_t* cr, const Rect& r, int dir, bool lit) {
  const double w = r.w;
  const double c = 0.26 * w;
  cairo_new_path(cr);
  if (lit) {
    // Same stacking as in drawInvite. The widest layer reaches 0.22 w, which is 15.84u on a 72u
    // square and has to stay within the 18u margin drawPad gives the square's sprite.
    for (int j = 4; j >= 1; --j) {
      const double e = 0.055 * w * j;
      fillRoundedRect(cr, grown(r, e), c + e, kUiAccent, 0.162);
    }
  }
  roundedRectPath(cr, r, c);
  if (lit) {
    verticalGradient(cr, r.y, r.y + r.h, {1, 0.72, 0.36, 0.95}, {0.85, 0.3, 0.06, 0.95});
  } else {
    verticalGradient(cr, r.y, r.y + r.h, {0.2, 0.23, 0.3, 0.62}, {0.06, 0.07, 0.1, 0.72});
  }
  strokeRoundedRect(cr, r, c, std::max(0.03 * w, 1.0), lit ? kUiLit : kUiMuted, lit ? 0.95 : 0.45);

  const double inset = 0.06 * w;
  // The gloss fades to nothing at half height, and the padded gradient leaves the lower half of
  // this inner shape untouched.
  roundedRectPath(cr, {r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset}, 0.8 * c);
  verticalGradient(cr, r.y, r.y + 0.5 * r.h, {1, 1, 1, lit ? 0.35 : 0.14}, {1, 1, 1, 0});

  const double cx = r.x + 0.5 * r.w;
  const double cy = r.y + 0.5 * r.h;
  // The dark copy, shifted slightly right and down, goes first so that the arrow lies over its own
  // shadow.
  arrowPath(cr, cx + 0.025 * w, cy + 0.035 * w, 0.27 * w, dir);
  setColor(cr, 0x000000, 0.45);
  cairo_fill(cr);
  arrowPath(cr, cx, cy, 0.27 * w, dir);
  if (lit) {
    setColor(cr, 0xFFFAF0, 1);
  } else {
    setColor(cr, 0xE6EBF5, 0.85);
  }
  cairo_fill(cr);
}

// Three full discs whose strength swings between 0 and 0.1. They also cover the middle of the
// button, so the halo must be drawn before the body. The largest reaches 14.4u past an 80u button,
// more than the 14u margin of the body's sprite.
void drawHalo(cairo_t* cr, const Rect& r, double time, uint32_t colour) {
  const double R = r.w / 2;
  const double q = 0.1 * (0.5 + 0.5 * std::sin(5 * time));
  cairo_new_path(cr);
  for (double f : {1.36, 1.24, 1.12}) fillCircle(cr, r.x + R, r.y + r.h / 2, R * f, colour, q);
}

// Everything of a round button that does not move: glow, disc, gloss, the ring's track or the
// rim, and the icon.
void drawRoundBody(cairo_t* cr, const Rect& r, bool lit, bool ready, bool ringShown,
                   uint32_t colour, int icon) {
  const double R = r.w / 2;
  const double cx = r.x + R, cy = r.y + r.h / 2;
  cairo_new_path(cr);
  if (lit) {
    // The largest disc reaches 0.3 R past the edge, 12u for an 80u button, which fits the 14u
    // margin used in drawPad.
    for (double f : {1.3, 1.2, 1.1}) fillCircle(cr, cx, cy, R * f, colour, 0.18);
    cairo_arc(cr, cx, cy, R, 0, 2 * kPi);
    verticalGradient(cr, r.y, r.y + r.h, channels(colour, 0.95), {0.08, 0.1, 0.14, 0.95});
  } else {
    cairo_arc(cr, cx, cy, R, 0, 2 * kPi);
    verticalGradient(cr, r.y, r.y + r.h, {0.2, 0.23, 0.3, 0.62}, {0.06, 0.07, 0.1, 0.72});
  }
  cairo_new_path(cr);
  // Cairo's y axis points down, so angles between pi and 2 pi lie on the upper half; the highlight
  // stops 0.1 pi short of the horizontal on both sides.
  cairo_arc(cr, cx, cy, 0.9 * R, 1.1 * kPi, 1.9 * kPi);
  setColor(cr, 0xFFFFFF, lit ? 0.4 : 0.18);
  cairo_set_line_width(cr, std::max(0.06 * R, 1.0));
  cairo_stroke(cr);

  // The track has the same radius and width as the arc of drawRingArc, covering 0.91 R to 1.01 R,
  // so the charge fills it exactly. Change both together.
  if (ringShown) {
    strokeCircle(cr, cx, cy, 0.96 * R, 0.1 * R, 0x000000, 0.45);
  } else {
    strokeCircle(cr, cx, cy, R, std::max(0.05 * R, 1.0), lit ? kUiLit : kUiMuted,
                 lit ? 0.95 : 0.45);
  }

  const double k = R / 2;
  // Not ready wins over lit: a held button that is still charging keeps the grey icon.
  const uint32_t ink = !ready ? 0x7A8496 : lit ? 0xFFFFFF : 0xE6EBF5;
  // Keeps the round line cap, the ink and the line width from leaking into what is drawn next.
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, ink, 1);
  cairo_new_path(cr);
  if (icon == 0) {
    cairo_set_line_width(cr, std::max(0.14 * k, 1.5));
    cairo_arc(cr, cx, cy, 0.62 * k, 0, 2 * kPi);
    cairo_stroke(cr);
    // Each tick is its own subpath, running from 0.3 k to k and so crossing the circle at 0.62 k.
    for (int i = 0; i < 4; ++i) {
      const double a = i * kPi / 2;
      cairo_move_to(cr, cx + 0.3 * k * std::cos(a), cy + 0.3 * k * std::sin(a));
      cairo_line_to(cr, cx + k * std::cos(a), cy + k * std::sin(a));
    }
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 0.1 * k, 0, 2 * kPi);
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, std::max(0.16 * k, 1.5));
    cairo_move_to(cr, cx, cy - k);
    cairo_line_to(cr, cx, cy - 0.2 * k);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy - 0.15 * k, 0.18 * k, 0, 2 * kPi);
    cairo_fill(cr);
    // The two prongs are mirror images through the sign sg, and their tips end 0.4 k apart.
    for (double sg : {-1.0, 1.0}) {
      cairo_move_to(cr, cx + 0.12 * sg * k, cy - 0.05 * k);
      cairo_curve_to(cr, cx + 0.7 * sg * k, cy + 0.1 * k, cx + 0.7 * sg * k, cy + 0.7 * k,
                     cx + 0.2 * sg * k, cy + 0.9 * k);
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// The charge arc, from the top clockwise; it lies outside the icon, so it may follow it.
void drawRingArc(cairo_t* cr, const Rect& r, double ring, bool ready, uint32_t colour) {
  // Expects ring to be 0 or more. Cairo raises an end angle that lies before the start by whole
  // turns, so -0.25 would show as three quarters; callers test the sign first. A ring of 0.25 ends
  // at angle 0, on the right, and values above 1 stop at a full circle.
  const double R = r.w / 2;
  cairo_new_path(cr);
  cairo_arc(cr, r.x + R, r.y + r.h / 2, 0.96 * R, -kPi / 2,
            -kPi / 2 + std::min(ring, 1.0) * 2 * kPi);
  setColor(cr, ready ? colour : 0xFF6A4A, 0.95);
  cairo_set_line_width(cr, 0.1 * R);
  cairo_stroke(cr);
}

// The pad's still parts are painted once into device-pixel sprites and copied each frame; they
// are repainted when their look or the layout changes.
// Draws paint(cr) for what lies inside box (user units) through the sprite of slot and variant
// (0 to 7). Under a rotating or uneven transform it draws directly.
template <class Paint>
void throughSprite(cairo_t* cr, PadSprites& sprites, int slot, int variant, const Rect& box,
                   Paint&& paint) {
  using P = std::remove_reference_t<Paint>;
  // The lambda captures nothing so that it can become a plain function pointer, and paint travels
  // as its data pointer. The key is the variant alone, so any new look a callback can take needs a
  // variant of its own.
  drawCached(
      cr, sprites.slots[slot][variant & 7], static_cast<uint64_t>(variant), box,
      [](cairo_t* c, const void* data) { (*static_cast<P*>(const_cast<void*>(data)))(c); }, &paint);
}

}  // namespace

// Everything is measured from the bottom corners in units of ctx.scale. The diamond's outer edge
// lies 162 - 36 - 10 - 72 = 44u from the side and its lowest edge 158 - 36 - 10 - 72 = 40u from
// the bottom, the same margins the round buttons use.
PadLayout padLayout(const app::Ctx& ctx) {
  const double u = ctx.scale;
  const double b = 72 * u, g = 10 * u, d = 80 * u;
  const double cx = ctx.padLeft ? 162 * u : ctx.width - 162 * u;
  const double cy = ctx.height - 158 * u;
  PadLayout p;
  p.dirs[0] = {cx - b / 2, cy - b / 2 - g - b, b, b};
  p.dirs[1] = {cx - b / 2 - g - b, cy - b / 2, b, b};
  p.dirs[2] = {cx + b / 2 + g, cy - b / 2, b, b};
  p.dirs[3] = {cx - b / 2, cy + b / 2 + g, b, b};
  const double y = ctx.height - 40 * u - d;
  // The grab button is placed first because fire sits 22u further in from it.
  if (ctx.padLeft) {
    p.grab = {ctx.width - 44 * u - d, y, d, d};
    p.fire = {p.grab.x - 22 * u - d, y, d, d};
  } else {
    p.grab = {44 * u, y, d, d};
    p.fire = {44 * u + d + 22 * u, y, d, d};
  }
  return p;
}

uint32_t hudPointerActions(const app::Ctx& ctx, bool laser, bool arm) {
  if (!ctx.mouseDown) return 0;
  const PadLayout p = padLayout(ctx);
  const double u = ctx.scale;
  const double slack = 6 * u;
  // The 40u is half the 80u button size in padLayout and has to follow it. With slack the reach is
  // 46u, and the centres are 102u apart, so the two circles do not meet.
  const double reach = 40 * u + slack;
  const double px = ctx.mouseX, py = ctx.mouseY;
  if (laser && nearCentre(p.fire, px, py, reach)) return input::Laser;
  if (arm && nearCentre(p.grab, px, py, reach)) return input::Arm;
  // With slack, neighbouring squares overlap in a 2u corner: a point 41u left of and 41u above the
  // diamond's centre is in both up and left. The first match wins, so it gives up, and two
  // directions are never reported together.
  for (int i = 0; i < 4; ++i) {
    const Rect& r = p.dirs[i];
    if (r.x - slack <= px && px < r.x + r.w + slack && r.y - slack <= py &&
        py < r.y + r.h + slack) {
      // Relies on the order of dirs matching the order of the thrust bits.
      return 1u << i;
    }
  }
  return 0;
}

// Works along the pointing direction (fx, fy) and its perpendicular (nx, ny). For size 10 pointing
// right, the tip is at (10, 0), the wings at (-6.2, -8.2) and (-6.2, 8.2), and the notch at (-2.5,
// 0) from the centre. A dir outside 0 to 3 is clamped. The path is added to the current one, so
// callers start from an empty path.
void arrowPath(cairo_t* cr, double cx, double cy, double size, int dir) {
  static constexpr double kAngle[4] = {-kPi / 2, kPi, 0, kPi / 2};
  const double a = kAngle[std::clamp(dir, 0, 3)];
  const double fx = std::cos(a), fy = std::sin(a);
  const double nx = -std::sin(a), ny = std::cos(a);
  cairo_move_to(cr, cx + size * fx, cy + size * fy);
  cairo_line_to(cr, cx - 0.62 * size * fx - 0.82 * size * nx,
                cy - 0.62 * size * fy - 0.82 * size * ny);
  cairo_line_to(cr, cx - 0.25 * size * fx, cy - 0.25 * size * fy);
  cairo_line_to(cr, cx - 0.62 * size * fx + 0.82 * size * nx,
                cy - 0.62 * size * fy + 0.82 * size * ny);
  cairo_close_path(cr);
}

void drawRoundButton(cairo_t* cr, const Rect& r, bool lit, bool ready, double ring, bool pulse,
                     double time, uint32_t colour, int icon) {
  if (pulse) drawHalo(cr, r, time, colour);
  drawRoundBody(cr, r, lit, ready, ring >= 0, colour, icon);
  if (ring >= 0) drawRingArc(cr, r, ring, ready, colour);
}

void drawKeycap(cairo_t* cr, double cx, double cy, double h, const std::string& text,
                double alpha) {
  TextStyle label;
  label.family = kUiFamily;
  label.size = std::round(0.58 * h);
  label.bold = true;
  label.color = 0xE8ECF4;
  label.alpha = alpha;
  label.align = 1;
  label.minScale = 0.6;
  // Width of the space-bar cap, 48 for a height of 20. A label replaces it with its own width plus
  // padding, but never narrower than the height: a text 5 wide gives 17.4, so the cap stays a 20
  // square, while 12 gives 24.4.
  double w = 2.4 * h;
  if (!text.empty()) {
    double tw = 0;
    measureText(cr, text, label, &tw, nullptr);
    w = std::max(h, 0.62 * h + tw);
  }
  const Rect cap{cx - w / 2, cy - h / 2, w, h};
  const double radius = 0.22 * h;
  cairo_new_path(cr);
  fillRoundedRect(cr, {cap.x, cap.y + 0.1 * h, cap.w, cap.h}, radius, 0x000000, 0.45 * alpha);
  roundedRectPath(cr, cap, radius);
  verticalGradient(cr, cap.y, cap.y + cap.h, {0.3, 0.33, 0.4, 0.95 * alpha},
                   {0.1, 0.11, 0.15, 0.95 * alpha});
  strokeRoundedRect(cr, cap, radius, std::max(0.06 * h, 1.0), 0xC8D0E0, 0.55 * alpha);
  if (!text.empty()) {
    drawText(cr, cx, cy - 0.62 * label.size, text, label);
    return;
  }
  // The space-bar mark, an open bracket left unclosed at the top.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 0.26 * w, cy - 0.12 * h);
  cairo_line_to(cr, cx - 0.26 * w, cy + 0.14 * h);
  cairo_line_to(cr, cx + 0.26 * w, cy + 0.14 * h);
  cairo_line_to(cr, cx + 0.26 * w, cy - 0.12 * h);
  setColor(cr, 0xE8ECF4, alpha);
  cairo_set_line_width(cr, std::max(0.09 * h, 1.0));
  cairo_stroke(cr);
}

void drawPad(const app::Ctx& ctx, const PadState& state, PadSprites& sprites) {
  cairo_t* cr = ctx.cr;
  if (cr == nullptr) return;
  const PadLayout p = padLayout(ctx);
  const double u = ctx.scale;
  const double capH = 20 * u;
  // Takes the context as an argument because inside a sprite the target is not ctx.cr. The cap's
  // centre lies 2u above the button's lower edge, so 8u of the cap hangs below it.
  auto cap = [&](cairo_t* c, const Rect& r, const char* text) {
    drawKeycap(c, r.x + 0.5 * r.w, r.y + r.h - 2 * u, capH, text, 0.9);
  };
  // Key caps come last, over the round buttons' rings; nothing overlaps a square's cap.
  if (state.landedIdle) drawInvite(ctx, p.dirs[0]);
  for (int i = 0; i < 4; ++i) {
    const Rect& r = p.dirs[i];
    const bool lit = ((state.actions >> i) & 1u) != 0;
    throughSprite(cr, sprites, i, lit, grown(r, 18 * u), [&](cairo_t* c) {
      drawSquare(c, r, i, lit);
      cap(c, r, kPadKey[i]);
    });
  }
  // Room for a cap and its shadow, which span from 12u above the button's lower edge to 10u below
  // it; the 60u width holds the 48u space-bar cap.
  auto capBox = [&](const Rect& r) {
    return Rect{r.x + 0.5 * r.w - 30 * u, r.y + r.h - 16 * u, 60 * u, 28 * u};
  };
  if (state.hasLaser) {
    const bool lit = (state.actions & input::Laser) != 0;
    const bool ringShown = state.laserCharge >= 0;
    // Three independent flags packed into one variant: lit adds 1, ready 2 and the ring 4, so
    // ready with a ring but not held is 6.
    throughSprite(cr, sprites, 4, lit + 2 * state.laserReady + 4 * ringShown, grown(p.fire, 14 * u),
                  [&](cairo_t* c) {
                    drawRoundBody(c, p.fire, lit, state.laserReady, ringShown, 0x3AE0FF, 0);
                  });
    // The charge can change from frame to frame, so only the track is in the sprite and the arc is
    // drawn over it.
    if (ringShown) drawRingArc(cr, p.fire, state.laserCharge, state.laserReady, 0x3AE0FF);
  }
  if (state.hasArm) {
    const bool lit = (state.actions & input::Arm) != 0;
    if (state.crateInReach) drawHalo(cr, p.grab, ctx.time, 0xF0B52E);
    throughSprite(cr, sprites, 5, lit, grown(p.grab, 14 * u),
                  [&](cairo_t* c) { drawRoundBody(c, p.grab, lit, true, false, 0xF0B52E, 1); });
  }
  // The caps have sprites of their own, since a cap inside the body's sprite would end up under
  // the charge arc.
  if (state.hasLaser) {
    throughSprite(cr, sprites, 6, 0, capBox(p.fire), [&](cairo_t* c) { cap(c, p.fire, ""); });
  }
  if (state.hasArm) {
    throughSprite(cr, sprites, 7, 0, capBox(p.grab), [&](cairo_t* c) { cap(c, p.grab, "E"); });
  }
}

namespace detail {

// Repeats the colours, icons, cap offsets and layering of drawPad, so a change to one has to be
// made in the other. Painting the squares' caps last here gives the same picture, as no other part
// overlaps them.
void drawPadDirect(const app::Ctx& ctx, const PadState& state) {
  cairo_t* cr = ctx.cr;
  const PadLayout p = padLayout(ctx);
  for (int i = 0; i < 4; ++i) {
    if (i == 0 && state.landedIdle) drawInvite(ctx, p.dirs[0]);
    drawSquare(cr, p.dirs[i], i, ((state.actions >> i) & 1u) != 0);
  }
  if (state.hasLaser) {
    drawRoundButton(cr, p.fire, (state.actions & input::Laser) != 0, state.laserReady,
                    state.laserCharge, false, ctx.time, 0x3AE0FF, 0);
  }
  if (state.hasArm) {
    drawRoundButton(cr, p.grab, (state.actions & input::Arm) != 0, true, -1, state.crateInReach,
                    ctx.time, 0xF0B52E, 1);
  }
  const double u = ctx.scale;
  auto capOn = [&](const Rect& r, const char* text) {
    drawKeycap(cr, r.x + 0.5 * r.w, r.y + r.h - 2 * u, 20 * u, text, 0.9);
  };
  for (int i = 0; i < 4; ++i) capOn(p.dirs[i], kPadKey[i]);
  if (state.hasLaser) capOn(p.fire, "");
  if (state.hasArm) capOn(p.grab, "E");
}

}  // namespace detail

}  // namespace gfx
