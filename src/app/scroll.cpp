// Scroll areas (drag, wheel, focus kept in view, bar) and the modal list built on one.
#include "app/scroll.h"

#include <algorithm>
#include <cmath>

#include "gfx/ui_palette.h"

namespace ui {

namespace {

// The one open area of the frame; areas do not nest.
detail::OpenArea g_scroll;

// Half-open on both axes: a point on the right or bottom edge counts as outside, so two rectangles
// that share an edge do not both claim it.
bool inside(const gfx::Rect& r, double px, double py) {
  return r.x <= px && px < r.x + r.w && r.y <= py && py < r.y + r.h;
}

bool hasKey(const app::Ctx& ctx, app::UiKey key) {
  return std::find(ctx.keys.begin(), ctx.keys.end(), key) != ctx.keys.end();
}

}  // namespace

namespace detail {

OpenArea& openArea() {
  return g_scroll;
}

}  // namespace detail

// Must be paired with scrollEnd, which undoes the cairo_save made here. The offset is not clamped
// yet, because the content height is known only once the widgets have been laid out.
void scrollBegin(app::Ctx& ctx, Scroll& scroll, const gfx::Rect& viewport) {
  const double s = ctx.scale;
  const double threshold = 6 * s;
  const bool over = inside(viewport, ctx.mouseX, ctx.mouseY);
  if (ctx.mousePressed && over) {
    scroll.dragging = true;
    scroll.dragStartY = ctx.mouseY;
    scroll.dragStartOffset = scroll.offset;
    scroll.dragDistance = 0;
  }
  // The frame whose release ends a scrolling drag still refuses clicks, so that release never
  // lands on a widget.
  const bool inDrag = scroll.dragging;
  if (scroll.dragging) {
    if (ctx.mouseDown) {
      const double dy = ctx.mouseY - scroll.dragStartY;
      scroll.dragDistance = std::max(scroll.dragDistance, std::fabs(dy));
      // The offset is worked out from where the drag began, not added up frame by frame: at scale
      // 1, a drag from y 300 to 280 with a start offset of 100 gives 120. dragDistance keeps the
      // maximum, so a drag once past the threshold goes on scrolling when the pointer comes back
      // near its start.
      if (scroll.dragDistance > threshold) scroll.offset = scroll.dragStartOffset - dy;
    } else {
      scroll.dragging = false;
    }
  }
  if (ctx.wheel != 0 && over) scroll.offset -= ctx.wheel * 60 * s;

  cairo_save(ctx.cr);
  cairo_rectangle(ctx.cr, viewport.x, viewport.y, viewport.w, viewport.h);
  cairo_clip(ctx.cr);
  cairo_translate(ctx.cr, 0, -scroll.offset);

  g_scroll.active = true;
  g_scroll.viewport = viewport;
  g_scroll.offset = scroll.offset;
  g_scroll.focusSet = false;
  g_scroll.suppressed = inDrag && scroll.dragDistance > threshold;
}

void scrollEnd(app::Ctx& ctx, Scroll& scroll, const gfx::Rect& viewport, double contentHeight) {
  const double s = ctx.scale;
  cairo_restore(ctx.cr);

  // The focused rectangle is in content coordinates, so the offset is subtracted to compare it
  // with the viewport. The bottom test runs second and wins when the widget is too tall for both
  // margins. The content is already drawn, so the new offset shows from the next frame.
  if (g_scroll.active && g_scroll.focusSet) {
    const gfx::Rect& r = g_scroll.focusRect;
    const double m = 10 * s;
    if (viewport.y + m > r.y - scroll.offset) scroll.offset = r.y - viewport.y - m;
    if (r.y + r.h - scroll.offset > viewport.y + viewport.h - m) {
      scroll.offset = r.y + r.h - (viewport.y + viewport.h) + m;
    }
  }

  // With a viewport of 400 and content of 1000, room is 600 and the thumb 160; an offset of 300
  // puts the thumb 120 below the viewport's top.
  const double room = contentHeight - viewport.h;
  if (room > 0) {
    scroll.offset = std::clamp(scroll.offset, 0.0, room);
    const double thumb = viewport.h * viewport.h / contentHeight;
    const double top = viewport.y + (viewport.h - thumb) * scroll.offset / room;
    gfx::fillRoundedRect(ctx.cr, {viewport.x + viewport.w - 5 * s, top, 4 * s, thumb}, 2 * s,
                         0xFFFFFF, 0.3);
  } else {
    scroll.offset = 0;
  }
  // Widgets drawn after this test the pointer in plain screen coordinates again.
  g_scroll = detail::OpenArea{};
}

int dropdownList(app::Ctx& ctx, Focus& focus, Scroll& scroll, const std::string& title,
                 const std::vector<std::string>& items, int current) {
  const double s = ctx.scale;
  cairo_t* cr = ctx.cr;
  dim(ctx, 0.55);
  const double pw = std::min(820 * s, ctx.width - 60 * s);
  const double ph = std::min(600 * s, ctx.height - 60 * s);
  const gfx::Rect p{(ctx.width - pw) / 2, (ctx.height - ph) / 2, pw, ph};
  panel(cr, p, 18 * s, 1);
  gfx::strokeRoundedRect(cr, p, 18 * s, 1.5 * s, gfx::kUiAccent, 0.5);

  gfx::TextStyle t;
  t.size = std::round(20 * s);
  t.bold = true;
  t.color = 0xFFFFFF;
  gfx::drawTextCentered(cr, p.x + p.w / 2, p.y + 30 * s, title, t);

  const gfx::Rect v{p.x + 16 * s, p.y + 58 * s, p.w - 32 * s, p.h - 74 * s};
  scrollBegin(ctx, scroll, v);
  const int k = v.w > 600 * s ? 3 : 2;
  const double cw = (v.w - 10 * s - (k - 1) * 8 * s) / k;
  const int n = static_cast<int>(items.size());
  int chosen = -1;
  for (int i = 0; i < n; ++i) {
    const gfx::Rect cell{v.x + (i % k) * (cw + 8 * s), v.y + (i / k) * 48 * s, cw, 40 * s};
    if (button(ctx, focus, cell, items[i], i == current ? Style::Primary : Style::Normal)) {
      chosen = i;
    }
  }
  // The row count rounds up: 7 items in 3 columns make 3 rows, 144 * s high.
  scrollEnd(ctx, scroll, v, ((n + k - 1) / k) * 48 * s);

  // A chosen item wins over a Back key in the same frame.
  if (chosen >= 0) return chosen;
  if (hasKey(ctx, app::UiKey::Back)) return -2;
  if (ctx.mouseReleased && !ctx.clickTaken && !inside(p, ctx.mouseX, ctx.mouseY)) {
    ctx.clickTaken = true;
    return -2;
  }
  return -1;
}

}  // namespace ui
