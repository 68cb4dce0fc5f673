// The floating gain texts: small gains rise and fade where they happened; XP gains rise, then
// fly along an arc into the XP counter with a trail of coins.
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/ui_palette.h"
#include "hud/hud_common.h"
#include "hud/world_marks.h"

namespace gfx {

namespace {

// Draws each pop of the HUD from its age alone, keeping no state between frames. drawPops turns
// the world position into a screen point and picks one of two styles. A small gain rises 70u a
// second and fades out by 1.5 s. A big one gets its place, size and glow from bigGainPose: it
// rises for 0.75 s, then follows a quadratic curve for 0.6 s to the XP counter. The goal is a
// screen point that must be known beforehand, such as the centre drawColumn returns.
core::Vec2 bezier(core::Vec2 p0, core::Vec2 p1, core::Vec2 p2, double e) {
  const double a = (1 - e) * (1 - e), b = 2 * (1 - e) * e, c = e * e;
  return {a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y};
}

struct Flight {
  core::Vec2 p0, p1, p2;
};

// The start equals the end of bigGainPose's rise, so the text doesn't jump on take-off. The bend
// lies a quarter of the way across, 60u above the higher end: at u = 1 and size 26, from (400,
// 500) to (1200, 100), the points are (400, 410), (600, 40) and (1200, 100).
Flight flightOf(double sx, double sy0, double size, core::Vec2 goal, double u) {
  const double top0 = sy0 - 64 * u - size;
  return {{sx, top0}, {sx + 0.25 * (goal.x - sx), std::fmin(goal.y, top0) - 60 * u}, goal};
}

void drawSmallGain(cairo_t* cr, const HudInfo::Pop& p, core::Vec2 s0, double u) {
  const double age = p.age;
  // Full strength until age 1, then straight down to 0 at 1.5, where drawPops stops drawing it.
  const double fade = std::fmin(1.0, 2 * (1.5 - age));
  const double popIn = std::fmin(1.0, age / 0.12);
  TextStyle style;
  style.size = std::round(24 * u);
  style.bold = true;
  style.alpha = fade;
  style.align = 1;
  using game::GainKind;
  switch (p.kind) {
    case GainKind::FuelPercent:
      style.color = 0xffc23a;
      break;
    case GainKind::ShieldPercent:
      style.color = 0x7ac4ff;
      break;
    case GainKind::SpareShip:
      style.color = 0xffffff;
      break;
    case GainKind::Amount:
      style.color = kUiGold;
      break;
  }
  const bool share = p.kind == GainKind::FuelPercent || p.kind == GainKind::ShieldPercent;
  const std::string text = share ? "+" + percentText(p.value) : "+" + std::to_string(p.value);
  const double n = static_cast<double>(text.size());
  const double size = style.size;
  const double sx = s0.x;
  const double top = s0.y - 70 * u * age - size;

  cairo_save(cr);
  const double pivotY = top + size / 2, k = 0.6 + 0.4 * popIn;
  cairo_translate(cr, sx, pivotY);
  cairo_scale(cr, k, k);
  cairo_translate(cr, -sx, -pivotY);

  // The text is centred, so the icon moves left by 6u a character to stay clear of it: three
  // characters put it 32u left of sx.
  const double ix = sx - 14 * u - 6 * u * n, iy = top + 0.62 * size, half = 11 * u;
  // The group is as large as the clip: keep it to the icon's square, not the whole overlay.
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, ix - 2 * half, iy - 2 * half, 4 * half, 4 * half);
  cairo_clip(cr);
  // Painted as a group so that overlapping parts of the icon fade as one picture instead of
  // showing through each other.
  cairo_push_group(cr);
  switch (p.kind) {
    case GainKind::FuelPercent:
      iconFuel(cr, ix - half, iy - half, 22 * u, 0xf2c230);
      break;
    case GainKind::ShieldPercent:
      iconShield(cr, ix - half, iy - half, 22 * u, 0x5aa8ff);
      break;
    case GainKind::SpareShip:
      iconShip(cr, ix, iy, 22 * u, 0xffd24a, 1);
      break;
    case GainKind::Amount:
      iconCoin(cr, ix, iy, 10 * u);
      break;
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, fade);
  cairo_restore(cr);

  drawText(cr, sx + 8 * u, top, text, style);
  cairo_restore(cr);
}

void drawBigGain(cairo_t* cr, const HudInfo::Pop& p, core::Vec2 s0, core::Vec2 goal, double u) {
  TextStyle style;
  style.size = std::round(26 * u);
  style.bold = true;
  style.color = kUiXp;
  style.align = 1;
  const double size = style.size;
  const std::string text = "+" + std::to_string(p.value) + " XP";
  const BigGainPose pose = bigGainPose(p.age, s0.x, s0.y, size, goal, u);

  if (pose.flying) {
    const Flight f = flightOf(s0.x, s0.y, size, goal, u);
    for (int i = 1; i <= 6; ++i) {
      // The coins sit at earlier points of the same curve. Just after take-off the limit at 0
      // bunches them at the start.
      const core::Vec2 c = bezier(f.p0, f.p1, f.p2, std::fmax(pose.e - 0.045 * i, 0.0));
      fillCircle(cr, c.x + 3 * u * std::sin(i + 40 * p.age), c.y + 0.55 * size,
                 3.2 * u * (1 - 0.125 * i), i % 2 == 1 ? 0xd8ffe4 : 0xffe28a, 0.55 * (1 - i / 7.0));
    }
  }

  const double cx = pose.x, cy = pose.y + 0.55 * size, rad = 56 * u * pose.k;
  xpGlow(cr, cx, cy, rad, 0.38 * pose.g);

  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, pose.k, pose.k);
  cairo_translate(cr, -cx, -cy);
  TextStyle shadow = style;
  shadow.color = 0x0a2414;
  shadow.alpha = 0.75;
  drawText(cr, pose.x + 1.5 * u, pose.y + 2 * u, text, shadow);
  drawText(cr, pose.x, pose.y, text, style);
  cairo_restore(cr);
}

}  // namespace

BigGainPose bigGainPose(double age, double sx, double sy0, double size, core::Vec2 goal, double u) {
  BigGainPose p;
  if (age < 0.75) {
    const double e = age / 0.75;
    p.x = sx;
    p.y = sy0 - size - 64 * u * (1 - (1 - e) * (1 - e));
    if (age < 0.14) {
      // Pops from 0.55 up to 1.15 at 0.14 s and settles to 1 at 0.34 s; after that k keeps its
      // default for the rest of the rise.
      p.k = 0.55 + 0.6 * age / 0.14;
    } else if (age < 0.34) {
      p.k = 1.15 - 0.15 * (age - 0.14) / 0.2;
    }
    return p;
  }
  const double tau = (age - 0.75) / 0.6;
  p.flying = true;
  // Eases in and out: halfway through, tau and e are both 0.5, giving k = 0.725 and g = 0.8. Past
  // age 1.35 tau exceeds 1 and the curve no longer holds, so drawPops stops there.
  p.e = tau * tau * (3 - 2 * tau);
  const Flight f = flightOf(sx, sy0, size, goal, u);
  const core::Vec2 b = bezier(f.p0, f.p1, f.p2, p.e);
  p.x = b.x;
  p.y = b.y;
  p.k = 1 - 0.55 * p.e;
  p.g = 1 - 0.4 * p.e;
  return p;
}

void drawPops(app::Ctx& ctx, const HudInfo& info, core::Vec2 xpGoal) {
  if (info.camera == nullptr) return;
  const double u = ctx.scale;
  for (const HudInfo::Pop& p : info.pops) {
    const core::Vec2 s0 = worldToScreen(*info.camera, p.pos);
    if (p.big) {
      if (p.age >= 0 && p.age < 1.35) drawBigGain(ctx.cr, p, s0, xpGoal, u);
    } else if (p.age >= 0 && p.age < 1.5) {
      drawSmallGain(ctx.cr, p, s0, u);
    }
  }
}

}  // namespace gfx
