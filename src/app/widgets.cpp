// The immediate-mode widgets: focus pass, buttons, toggles, sliders, choices, dropdown fields and
// the small shared pieces (title, panel, padlock, dim, fmt, clock).
#include "app/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/button_sprites.h"
#include "app/scroll.h"
#include "core/angles.h"
#include "gfx/line_breaks.h"
#include "gfx/ui_palette.h"
#include "platform/i18n.h"

namespace ui {

namespace {

constexpr uint32_t kFocusRing = gfx::kUiAccent;
constexpr uint32_t kLabel = gfx::kUiBright;
constexpr uint32_t kDisabledLabel = 0x7C8596;
using core::kPi;

// Channels run from 0 to 1, as cairo's colour stops take them, unlike the packed uint32_t colours
// used for outlines and text.
struct Rgba {
  double r, g, b, a;
};

// Top, bottom and outline of one button look.
struct Look {
  Rgba top;
  Rgba bottom;
  uint32_t outline;
  double outlineAlpha;
};

bool hasKey(const app::Ctx& ctx, app::UiKey key) {
  return std::find(ctx.keys.begin(), ctx.keys.end(), key) != ctx.keys.end();
}

// The right and bottom edges are outside, so neighbouring segments of a choice cannot both be hit.
bool inside(const gfx::Rect& r, double px, double py) {
  return r.x <= px && px < r.x + r.w && r.y <= py && py < r.y + r.h;
}

// Inside an open scroll area the pointer must be over its viewport first, and is then taken
// into the content coordinates the widgets are laid out in.
bool pointerIn(const app::Ctx& ctx, const gfx::Rect& r) {
  const detail::OpenArea& area = detail::openArea();
  if (!area.active) return inside(r, ctx.mouseX, ctx.mouseY);
  if (!inside(area.viewport, ctx.mouseX, ctx.mouseY)) return false;
  // With an offset of 50, a pointer at screen y 120 is tested at content y 170.
  return inside(r, ctx.mouseX, ctx.mouseY + area.offset);
}

// Concerns widgets inside the open area only; outside one, a drag blocks nothing.
bool suppressed() {
  const detail::OpenArea& area = detail::openArea();
  return area.active && area.suppressed;
}

// One release acts on at most one widget.
bool clicked(app::Ctx& ctx, const gfx::Rect& r) {
  // The release is claimed only after all the tests have passed, so a miss leaves it for a widget
  // called later in the frame.
  if (!ctx.mouseReleased || ctx.clickTaken || suppressed() || !pointerIn(ctx, r)) return false;
  ctx.clickTaken = true;
  return true;
}

// Hands out the next focus number; true when it is the focused one.
bool takeFocus(Focus& focus, const gfx::Rect& r) {
  // The counter moves on whether or not this widget is focused, so focus numbers follow the order
  // of the calls. A widget that does not call this has no number and is stepped over by the keys.
  const bool focused = focus.counter++ == focus.index;
  if (focused) {
    detail::OpenArea& area = detail::openArea();
    if (area.active) {
      // Kept in content coordinates for scrollEnd, which scrolls the rectangle into view.
      area.focusRect = r;
      area.focusSet = true;
    }
  }
  return focused;
}

// Text sizes land on whole pixels: 14 at scale 1.25 is 17.5 and becomes 18.
double px(double k, double s) {
  return std::round(k * s);
}

gfx::Rect grown(const gfx::Rect& r, double by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

void fillVertical(cairo_t* cr, const gfx::Rect& r, double radius, const Rgba& top,
                  const Rgba& bottom) {
  // The gradient runs from the rectangle's own top to its bottom, so the same colours stretch over
  // any height.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, r.y, 0, r.y + r.h);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  // Drops a path left over on the context, which would otherwise be filled along with this one.
  cairo_new_path(cr);
  gfx::roundedRectPath(cr, r, radius);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to its source, so releasing ours here is enough and leaves
  // the pattern usable by it.
  cairo_pattern_destroy(g);
}

void focusRing(cairo_t* cr, const gfx::Rect& r, double radius, double s) {
  gfx::strokeRoundedRect(cr, r, radius, 2.5 * s, kFocusRing, 0.9);
}

// A label at the left edge of a row, vertically centred on it.
void rowLabel(app::Ctx& ctx, const gfx::Rect& row, const std::string& label, double maxWidth) {
  const gfx::TextStyle t = textStyle(px(16, ctx.scale), false, kLabel, maxWidth);
  double h = 0;
  gfx::measureText(ctx.cr, label, t, nullptr, &h);
  gfx::drawText(ctx.cr, row.x, row.y + 0.5 * row.h - 0.5 * h, label, t);
}

// The order of the tests matters: disabled comes first, and pressed before hovered for Primary and
// Normal, because button sets pressed only when hovered is set too. Ghost looks the same hovered
// and pressed.
Look buttonLook(Style style, bool enabled, bool hovered, bool pressed) {
  constexpr Rgba kOrangeTop{1.0, 0.66, 0.30, 1};
  switch (style) {
    case Style::Primary:
      if (!enabled) return {{0.10, 0.12, 0.16, 0.88}, {0.04, 0.05, 0.075, 0.92}, gfx::kUiLit, 0.15};
      if (pressed) return {kOrangeTop, {0.70, 0.25, 0.06, 1}, gfx::kUiLit, 0.75};
      return {kOrangeTop, {0.86, 0.33, 0.06, 1}, gfx::kUiLit, hovered ? 0.75 : 0.4};
    case Style::Ghost:
      if (!enabled) return {{1, 1, 1, 0.04}, {1, 1, 1, 0.02}, gfx::kUiMuted, 0.15};
      if (hovered || pressed) return {{1, 1, 1, 0.10}, {1, 1, 1, 0.06}, gfx::kUiMuted, 0.75};
      return {{1, 1, 1, 0.04}, {1, 1, 1, 0.02}, gfx::kUiMuted, 0.4};
    case Style::Normal:
    default:
      if (!enabled)
        return {{0.10, 0.12, 0.16, 0.88}, {0.04, 0.05, 0.075, 0.92}, gfx::kUiMuted, 0.15};
      if (pressed) {
        return {{0.16, 0.192, 0.256, 0.88}, {0.064, 0.08, 0.12, 0.92}, gfx::kUiMuted, 0.75};
      }
      if (hovered) {
        return {{0.25, 0.30, 0.40, 0.88}, {0.10, 0.125, 0.1875, 0.92}, gfx::kUiMuted, 0.75};
      }
      return {{0.20, 0.24, 0.32, 0.88}, {0.08, 0.10, 0.15, 0.92}, gfx::kUiMuted, 0.4};
  }
}

// The label of the back button, rebuilt only when the language's text changes.
const std::string& backLabel() {
  static const char* source = nullptr;
  static std::string label;
  const char* text = i18n::T("common.back");
  // Compares addresses, not characters, so i18n::T must return another pointer when the text
  // changes. The returned reference is to the one static string, which a later rebuild overwrites.
  if (text != source) {
    source = text;
    label = "\u2039  ";
    label += text;
  }
  return label;
}

// Whether text[0, at) ends in a full-width comma or full stop, or the exclamation or question
// mark, colon or semicolon: where Chinese and Japanese lines best end.
bool afterCjkPunctuation(const std::string& text, size_t at) {
  // Each of these marks takes three bytes in UTF-8. With fewer before the position none can fit,
  // and at - 3 would wrap around.
  if (at < 3) return false;
  // Read as unsigned, since a plain char may be signed and would then never equal 0xE3 or 0xEF.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data() + at - 3);
  if (p[0] == 0xE3 && p[1] == 0x80) return p[2] == 0x81 || p[2] == 0x82;  // 、。
  if (p[0] == 0xEF && p[1] == 0xBC) {
    return p[2] == 0x8C || p[2] == 0x81 || p[2] == 0x9F || p[2] == 0x9A ||
           p[2] == 0x9B;  // ，！？：；
  }
  return false;
}

}  // namespace

// Family and minScale are the same for every style made here, so the widgets' texts differ only in
// what the caller passes.
gfx::TextStyle textStyle(double size, bool bold, uint32_t color, double maxWidth, int align,
                         double alpha) {
  gfx::TextStyle t;
  t.family = gfx::kUiFamily;
  t.size = size;
  t.bold = bold;
  t.italic = false;
  t.color = color;
  t.alpha = alpha;
  t.align = align;
  t.maxWidth = maxWidth;
  t.minScale = 0.6;
  return t;
}

// Moves the focus by the count the previous frame left, since this frame's widgets have not run
// yet. With five widgets, Down from index 4 gives 0 and Up from 0 gives 4. A count of 0 is treated
// as 1, which puts the index at 0.
void begin(app::Ctx& ctx, Focus& focus) {
  const int n = std::max(focus.count, 1);
  focus.counter = 0;
  if (hasKey(ctx, app::UiKey::Down)) focus.index = (focus.index + 1) % n;
  if (hasKey(ctx, app::UiKey::Up)) focus.index = (n + focus.index - 1) % n;
  // The list may have become shorter since the index was set; the clamp puts the focus on the last
  // widget then.
  focus.index = std::clamp(focus.index, 0, n - 1);
}

// Must follow the last widget of the frame: the focus numbers handed out so far become the count
// that the next begin wraps around.
void end(Focus& focus) {
  focus.count = focus.counter;
}

// Draws first and judges input afterwards. True means activated in this frame, by Confirm while
// focused or by a release over the button.
bool button(app::Ctx& ctx, Focus& focus, const gfx::Rect& r, const std::string& label, Style style,
            const std::string& subtitle, bool enabled) {
  const double s = ctx.scale;
  bool focused = false, hovered = false, pressed = false;
  // A disabled button takes no focus number, so the widgets after it move up by one, and it shows
  // neither hover nor press.
  if (enabled) {
    focused = takeFocus(focus, r);
    hovered = pointerIn(ctx, r);
    pressed = hovered && ctx.mouseDown;
  }
  const bool primary = style == Style::Primary;
  // Takes the context as a parameter because it paints on the target buttonSpriteBegin gives,
  // which need not be ctx.cr.
  auto paint = [&](cairo_t* cr) {
    // The radius follows the height on low buttons: at scale 1 a height of 40 gives 12.8, while 60
    // reaches the limit of 14.
    const double radius = std::min(14 * s, 0.32 * r.h);
    const Look look = buttonLook(style, enabled, hovered, pressed);
    fillVertical(cr, r, radius, look.top, look.bottom);
    gfx::strokeRoundedRect(cr, r, radius, 1.2 * s, look.outline, look.outlineAlpha);
    gfx::fillRoundedRect(cr, {r.x + 3 * s, r.y + 2 * s, r.w - 6 * s, 0.45 * r.h}, 0.8 * radius,
                         0xFFFFFF, primary ? 0.18 : 0.06);
    if (focused) focusRing(cr, grown(r, 3 * s), radius + 3 * s, s);

    const uint32_t color = !enabled ? kDisabledLabel : primary ? 0x2A1406 : kLabel;
    const gfx::TextStyle t = textStyle(px(primary ? 20 : 16, s), true, color, r.w - 20 * s);
    const double cx = r.x + 0.5 * r.w;
    if (subtitle.empty()) {
      gfx::drawTextCentered(cr, cx, r.y + 0.5 * r.h, label, t);
    } else {
      gfx::drawTextCentered(cr, cx, r.y + 0.5 * r.h - 0.16 * r.h, label, t);
      const gfx::TextStyle sub =
          textStyle(px(12, s), false, primary ? 0x4A2410 : 0xB9C3D6, r.w - 20 * s);
      gfx::drawTextCentered(cr, cx, r.y + 0.75 * r.h, subtitle, sub);
    }
  };
  // Buttons look the same frame after frame, so their paint is kept and copied.
  static detail::ButtonLookKey key;
  // Whatever paint reads has to go into this key, or a kept image of a different look could be
  // copied. Only the position stays out; it is passed along in r. The key is static, so its
  // strings can reuse their storage from button to button.
  key.w = r.w;
  key.h = r.h;
  key.scale = s;
  key.style = static_cast<int>(style);
  // Two facts in one number: 0 to 3 for disabled, idle, hovered and pressed, plus 8 when focused.
  // Pressed and focused gives 11.
  key.state = (!enabled ? 0 : pressed ? 3 : hovered ? 2 : 1) + (focused ? 8 : 0);
  key.label = label;
  key.subtitle = subtitle;
  key.language = i18n::effectiveLanguage();
  if (cairo_t* target = detail::buttonSpriteBegin(ctx.cr, key, r, 6 * s)) {
    paint(target);
    detail::buttonSpriteEnd(ctx.cr, target);
  }

  // Leaves before clicked, so a release over a disabled button is not claimed.
  if (!enabled) return false;
  if (focused && hasKey(ctx, app::UiKey::Confirm)) return true;
  return clicked(ctx, r);
}

// The whole row reacts to a click, not just the switch. The new state is written through value,
// and the result tells whether it changed.
bool toggle(app::Ctx& ctx, Focus& focus, const gfx::Rect& row, const std::string& label,
            bool* value) {
  const double s = ctx.scale;
  cairo_t* cr = ctx.cr;
  const bool focused = takeFocus(focus, row);
  // At most one flip per frame, decided before drawing so the frame shows the new state.
  bool flip = clicked(ctx, row);
  // Keys count only when no click has flipped the value, or the two would cancel out. Left and
  // Right both flip; they do not stand for off and on.
  if (!flip && focused) {
    flip = hasKey(ctx, app::UiKey::Confirm) || hasKey(ctx, app::UiKey::Left) ||
           hasKey(ctx, app::UiKey::Right);
  }
  if (flip) *value = !*value;

  rowLabel(ctx, row, label, row.w - 90 * s);
  const gfx::Rect sw{row.x + row.w - 56 * s, row.y + 0.5 * row.h - 14 * s, 56 * s, 28 * s};
  const bool on = *value;
  if (on) {
    // A glow from three faint layers grown by 6, 4 and 2 * s. They overlap, so it gets stronger
    // towards the switch.
    for (int i = 3; i >= 1; --i) {
      const double g = 2 * i * s;
      gfx::fillRoundedRect(cr, grown(sw, g), 14 * s + g, kFocusRing, 0.07);
    }
  }
  if (on) {
    fillVertical(cr, sw, 14 * s, {1.0, 0.66, 0.30, 1}, {0.86, 0.33, 0.06, 1});
  } else {
    fillVertical(cr, sw, 14 * s, {0.16, 0.19, 0.25, 1}, {0.24, 0.28, 0.35, 1});
  }
  // The knob's centre keeps 14 * s, half the switch's height, from the end. With a radius of 10.64
  // * s it leaves a rim of 3.36 * s.
  const double knobX = on ? sw.x + sw.w - 14 * s : sw.x + 14 * s;
  const double knobY = sw.y + 0.5 * sw.h;
  const double knobR = 0.38 * 28 * s;
  gfx::fillCircle(cr, knobX, knobY + 1.5 * s, knobR, 0x000000, 0.35);
  gfx::fillCircle(cr, knobX, knobY, knobR, 0xFFFFFF, 1);
  if (focused) focusRing(cr, grown(sw, 3 * s), 17 * s, s);

  return flip;
}

// Sets value by pointer or keys and returns whether it changed. The pointer acts while the button
// is held, not on release, and is tested again in every frame, so the value stops following once
// the pointer leaves the row.
bool slider(app::Ctx& ctx, Focus& focus, const gfx::Rect& row, const std::string& label,
            double* value) {
  const double s = ctx.scale;
  cairo_t* cr = ctx.cr;
  const double before = *value;
  const bool focused = takeFocus(focus, row);
  const gfx::Rect track{row.x + row.w - 214 * s, row.y + 0.5 * row.h - 4 * s, 200 * s, 8 * s};

  // Input first, so the frame shows the value it reports.
  if (ctx.mouseDown && !suppressed() && pointerIn(ctx, {track.x - 14 * s, row.y, 228 * s, row.h})) {
    // Areas scroll vertically only, so the x coordinate needs no offset. With the track at 500 and
    // scale 1, a pointer at 650 gives 0.75. The zone reaches 14 * s past both ends of the track,
    // where the clamp gives exactly 0 or 1.
    const double mx = ctx.mouseX;
    *value = std::clamp((mx - track.x) / (200 * s), 0.0, 1.0);
    ctx.clickTaken = true;
  }
  if (focused) {
    if (hasKey(ctx, app::UiKey::Left)) *value = std::max(*value - 0.1, 0.0);
    if (hasKey(ctx, app::UiKey::Right)) *value = std::min(*value + 0.1, 1.0);
  }
  // For drawing only: a stored value out of range shows at the nearest end but is not written
  // back.
  const double v = std::clamp(*value, 0.0, 1.0);

  rowLabel(ctx, row, label, 0);
  char text[32];
  std::snprintf(text, sizeof text, "%d %%", static_cast<int>(std::lround(100 * v)));
  gfx::TextStyle t = textStyle(px(14, s), true, 0xFFC896, 0);
  t.align = 2;
  double h = 0;
  const std::string valueText(text);
  gfx::measureText(cr, valueText, t, nullptr, &h);
  gfx::drawText(cr, track.x - 18 * s, row.y + 0.5 * row.h - 0.5 * h, valueText, t);

  gfx::fillRoundedRect(cr, track, 4 * s, 0x1C222E, 1);
  // The gradient spans the whole track, not the filled part, so the colour at the knob brightens
  // as the value rises.
  cairo_pattern_t* g = cairo_pattern_create_linear(track.x, 0, track.x + track.w, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.86, 0.33, 0.06);
  cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.70, 0.36);
  cairo_new_path(cr);
  // At least 8 * s wide, twice the corner radius, so the rounded ends still fit at a value of 0.
  gfx::roundedRectPath(cr, {track.x, track.y, std::max(200 * s * v, 8 * s), 8 * s}, 4 * s);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);

  const double kx = track.x + 200 * s * v;
  const double ky = track.y + 0.5 * track.h;
  gfx::fillCircle(cr, kx, ky, 16 * s, kFocusRing, 0.18);
  gfx::fillCircle(cr, kx, ky + 1.5 * s, 11 * s, 0x000000, 0.35);
  gfx::fillCircle(cr, kx, ky, 11 * s, 0xFFFFFF, 1);
  gfx::fillCircle(cr, kx, ky, 4 * s, kFocusRing, 1);
  if (focused) focusRing(cr, grown(track, 15 * s), 15 * s, s);
  // Compares with the value on entry, so pressing Left at 0 reports no change.
  return *value != before;
}

bool choice(app::Ctx& ctx, Focus& focus, const gfx::Rect& row, const std::string& label,
            const std::vector<std::string>& options, int* value) {
  const double s = ctx.scale;
  cairo_t* cr = ctx.cr;
  const int before = *value;
  const int n = static_cast<int>(options.size());
  const bool focused = takeFocus(focus, row);
  rowLabel(ctx, row, label, 0);

  // The group is set against the row's right edge and grows to the left: three options at scale 1
  // take 312.
  const gfx::Rect group{row.x + row.w - n * 104 * s, row.y + 0.5 * row.h - 16 * s, n * 104 * s,
                        32 * s};
  gfx::fillRoundedRect(cr, group, 16 * s, 0x1A1F2A, 0.9);
  for (int i = 0; i < n; ++i) {
    const gfx::Rect seg{group.x + i * 104 * s, group.y, 104 * s, 32 * s};
    if (clicked(ctx, seg)) *value = i;
  }
  // Unlike the focus, the selection stops at both ends. Without the check on n, Right on an empty
  // list would set the value to -1.
  if (focused && n > 0) {
    if (hasKey(ctx, app::UiKey::Left)) *value = std::max(*value - 1, 0);
    if (hasKey(ctx, app::UiKey::Right)) *value = std::min(*value + 1, n - 1);
  }
  // A second pass, after clicks and keys, so the highlight shows the value that this call reports.
  for (int i = 0; i < n; ++i) {
    const gfx::Rect seg{group.x + i * 104 * s, group.y, 104 * s, 32 * s};
    const bool selected = i == *value;
    if (selected) {
      gfx::fillRoundedRect(cr, {seg.x + 2 * s, seg.y + 2 * s, 100 * s, 28 * s}, 14 * s, kFocusRing,
                           1);
    }
    const gfx::TextStyle t =
        textStyle(px(14, s), selected, selected ? 0x2A1406 : gfx::kUiText, 94 * s);
    gfx::drawTextCentered(cr, seg.x + 0.5 * seg.w, seg.y + 0.5 * seg.h, options[i], t);
  }
  if (focused) focusRing(cr, grown(group, 3 * s), 19 * s, s);
  return *value != before;
}

// Keeps no open state: open changes only the look, and true asks the caller to act. The focus
// covers the whole row, but only the field reacts to the pointer.
bool dropdown(app::Ctx& ctx, Focus& focus, const gfx::Rect& row, const std::string& label,
              const std::string& valueText, bool open) {
  const double s = ctx.scale;
  cairo_t* cr = ctx.cr;
  const bool focused = takeFocus(focus, row);
  rowLabel(ctx, row, label, 0);

  const gfx::Rect field{row.x + row.w - 260 * s, row.y + 0.5 * row.h - 18 * s, 260 * s, 36 * s};
  const bool hovered = pointerIn(ctx, field);
  constexpr Rgba kLitTop{0.25, 0.30, 0.40, 0.92}, kLitBottom{0.10, 0.125, 0.1875, 0.95};
  if (open || hovered) {
    fillVertical(cr, field, 10 * s, kLitTop, kLitBottom);
  } else {
    fillVertical(cr, field, 10 * s, {0.20, 0.24, 0.32, 0.92}, {0.08, 0.10, 0.15, 0.95});
  }
  const uint32_t outline = open ? kFocusRing : gfx::kUiMuted;
  const double outlineAlpha = open ? 0.9 : hovered ? 0.7 : 0.4;
  gfx::strokeRoundedRect(cr, field, 10 * s, 1.2 * s, outline, outlineAlpha);

  // The width limit of 208 * s ends the text 12 * s short of the arrow, which starts 26 * s from
  // the field's right edge.
  const gfx::TextStyle t = textStyle(px(16, s), true, 0xFFFFFF, 208 * s);
  double h = 0;
  gfx::measureText(cr, valueText, t, nullptr, &h);
  gfx::drawText(cr, field.x + 14 * s, field.y + 0.5 * field.h - 0.5 * h, valueText, t);

  const double cx = field.x + field.w - 20 * s;
  const double cy = field.y + 0.5 * field.h;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 6 * s, cy - 3 * s);
  cairo_line_to(cr, cx + 6 * s, cy - 3 * s);
  cairo_line_to(cr, cx, cy + 4 * s);
  cairo_close_path(cr);
  gfx::setColor(cr, kFocusRing, 1);
  cairo_fill(cr);

  if (focused) {
    focusRing(cr, grown(field, 3 * s), 13 * s, s);
    // Returns before clicked, so a release in the same frame is left unclaimed.
    if (hasKey(ctx, app::UiKey::Confirm)) return true;
  }
  return clicked(ctx, field);
}

// The button always runs, so it is drawn and takes its focus number in a frame with the Back key
// too. That key works wherever the focus is.
bool backButton(app::Ctx& ctx, Focus& focus) {
  const double s = ctx.scale;
  const bool pressed =
      button(ctx, focus, {16 * s, 14 * s, 150 * s, 40 * s}, backLabel(), Style::Ghost);
  return pressed || hasKey(ctx, app::UiKey::Back);
}

void screenTitle(app::Ctx& ctx, const std::string& text) {
  const double s = ctx.scale;
  // Leaves 190 * s free on either side of the centred title; the back button ends at 166 * s.
  const gfx::TextStyle t = textStyle(px(28, s), true, 0xFFFFFF, ctx.width - 380 * s);
  gfx::drawTextCentered(ctx.cr, ctx.width / 2, 34 * s, text, t);
}

// Centred closely on (x, y): the shape reaches from about 0.38 of size above y to 0.4 below it.
void lockIcon(cairo_t* cr, double x, double y, double size) {
  const double k = size;
  gfx::setColor(cr, gfx::kUiMuted, 0.8);
  cairo_new_path(cr);
  // With y pointing down, the angles from pi to two pi draw the upper half of the circle. The body
  // starts at the height of its centre and joins the shackle's ends.
  cairo_arc(cr, x, y - 0.1 * k, 0.22 * k, kPi, 2 * kPi);
  cairo_set_line_width(cr, 0.12 * k);
  cairo_stroke(cr);
  gfx::fillRoundedRect(cr, {x - 0.32 * k, y - 0.1 * k, 0.64 * k, 0.5 * k}, 0.08 * k, gfx::kUiMuted,
                       0.8);
}

// The fill lets the background through even at an alpha of 1, as its own 0.8 and 0.86 are
// multiplied by it. The radius arrives already scaled; the outline stays 1.2 wide at every scale.
void panel(cairo_t* cr, const gfx::Rect& r, double radius, double alpha) {
  fillVertical(cr, r, radius, {0.10, 0.12, 0.18, 0.8 * alpha}, {0.04, 0.05, 0.08, 0.86 * alpha});
  gfx::strokeRoundedRect(cr, r, radius, 1.2, 0xAAB6CC, 0.25 * alpha);
}

void dim(app::Ctx& ctx, double alpha) {
  gfx::setColor(ctx.cr, 0x04060B, alpha);
  // Fills the current clip, so the whole screen is dimmed only when no scroll area is open;
  // dropdownList calls this before its scrollBegin.
  cairo_paint(ctx.cr);
}

std::string fmt(const char* key, int n) {
  char buf[256];
  // The pattern is a built-in text; every language's form of each such key is checked by test
  // to hold the same single int conversion as English.
  const int len = std::snprintf(buf, sizeof buf, i18n::T(key), n);
  if (len < 0) return std::string();
  // snprintf returns the length the full text would have had, which can exceed the buffer, so the
  // length is capped at the 255 bytes that were written.
  return std::string(buf, static_cast<size_t>(std::min<int>(len, sizeof buf - 1)));
}

// Splits text into at most count lines of similar length in bytes and returns how many were made,
// at least one. lines must have room for count strings, and for one even when count is smaller.
int breakLines(const std::string& text, int count, std::string* lines) {
  static std::vector<size_t> breaks;  // kept between calls: drawing is on one thread at a time
  gfx::lineBreakOffsets(text, &breaks);
  int made = 0;
  size_t start = 0;
  // A break after Chinese or Japanese punctuation wins over one up to a fifth of a line nearer:
  // a clause is not split where it need not be.
  const double pull = 0.2 * static_cast<double>(text.size()) / std::max(count, 1);
  for (int k = 1; k < count; ++k) {
    // The break nearest k shares of the text, after the one before; a tie takes the earlier.
    const double target = static_cast<double>(text.size()) * k / count;
    size_t cut = std::string::npos;
    double best = 0;
    for (size_t b : breaks) {
      // Breaks at or before the current start would give an empty line or go backwards.
      if (b <= start) continue;
      const double d =
          std::fabs(static_cast<double>(b) - target) - (afterCjkPunctuation(text, b) ? pull : 0);
      // The lowest score wins. For 60 bytes in two lines the target is 30 and the pull 6: a plain
      // break at 28 scores 2, one after punctuation at 35 scores -1 and is taken.
      if (cut == std::string::npos || d < best) {
        cut = b;
        best = d;
      }
    }
    // No break is left, so the rest becomes the last line and fewer than count are made.
    if (cut == std::string::npos) break;
    size_t end = cut;
    while (end > start && text[end - 1] == ' ') --end;
    // The line ends before its trailing spaces, while the next one starts at the break itself, so
    // those spaces appear in neither.
    lines[made++].assign(text, start, end - start);
    start = cut;
  }
  lines[made++].assign(text, start, std::string::npos);
  return made;
}

// On false, when the text has no usable break, first and second are left as they were.
bool breakInTwo(const std::string& text, std::string* first, std::string* second) {
  std::string lines[2];
  if (breakLines(text, 2, lines) != 2) return false;
  *first = std::move(lines[0]);
  *second = std::move(lines[1]);
  return true;
}

void noteText(cairo_t* cr, double x, double y, double lineStep, const std::string& text,
              const gfx::TextStyle& style) {
  gfx::TextStyle natural = style;
  // Measured without the width limit, so that w is the text's natural width to hold against
  // style.maxWidth.
  natural.maxWidth = 0;
  double w = 0;
  gfx::measureText(cr, text, natural, &w, nullptr);
  std::string first, second;
  // The order of the tests keeps the split for text that is too wide under a real limit. Text that
  // fits, has no limit or cannot be broken is drawn as one line in the caller's style.
  if (!(w > style.maxWidth && style.maxWidth > 0 && breakInTwo(text, &first, &second))) {
    gfx::drawText(cr, x, y, text, style);
    return;
  }
  // The lines stand at least a legible line apart.
  const double step = std::max(lineStep, 1.2 * gfx::legibleSize(cr, style.size));
  gfx::drawText(cr, x, y, first, style);
  gfx::drawText(cr, x, y + step, second, style);
}

// Rounds to whole seconds before splitting, so 59.5 gives 1:00 and 125.6 gives 2:06. Negative
// values and NaN fail the comparison and give 0:00. Minutes run on past an hour: 3700 gives 61:40.
std::string clock(double seconds) {
  long t = 0;
  if (seconds > 0) t = std::lround(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", t / 60, t % 60);
  return std::string(buf);
}

}  // namespace ui
