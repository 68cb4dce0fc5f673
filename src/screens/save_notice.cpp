// The saves' notice panel: one headline and the file it is about per notice, over an amber mark.
#include "screens/save_notice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/widgets.h"
#include "gfx/draw.h"
#include "gfx/ui_palette.h"
#include "platform/i18n.h"
#include "platform/store.h"

namespace screens {

namespace {

constexpr uint32_t kAmber = gfx::kUiAmber;
// More than this many at once stand for a folder in a bad way; the oldest ones show first.
constexpr size_t kShownAtMost = 3;

const char* textKey(store::NoticeKind kind) {
  switch (kind) {
    case store::NoticeKind::SaveFailed:
      return "notice.save_failed";
    case store::NoticeKind::SetAside:
      return "notice.set_aside";
    case store::NoticeKind::LeftAlone:
      return "notice.left_alone";
  }
  return "";
}

// A warning triangle with its "!" centred at (cx, cy).
void warningMark(cairo_t* cr, double cx, double cy, double size) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - 0.55 * size);
  cairo_line_to(cr, cx + 0.6 * size, cy + 0.45 * size);
  cairo_line_to(cr, cx - 0.6 * size, cy + 0.45 * size);
  cairo_close_path(cr);
  gfx::setColor(cr, kAmber, 1);
  cairo_fill(cr);
  gfx::drawLine(cr, cx, cy - 0.25 * size, cx, cy + 0.12 * size, 0.14 * size, 0x10131C, 1);
  gfx::fillCircle(cr, cx, cy + 0.29 * size, 0.08 * size, 0x10131C, 1);
}

}  // namespace

void drawSaveNotices(app::Ctx& ctx, double centreX, double bottom, double width) {
  std::vector<store::Notice>& notices = *store::notices();
  if (notices.empty() || ctx.cr == nullptr) return;
  // Kept for the run, so that a notice on screen lays out its texts without allocating.
  static std::string headline;
  // The file names as shown, made once per notice: a file name need not be UTF-8.
  static struct Shown { std::string path, text; } shown[kShownAtMost];
  cairo_t* cr = ctx.cr;
  const double s = ctx.scale;
  const size_t n = std::min(notices.size(), kShownAtMost);
  const double rowH = 40 * s, pad = 8 * s;
  const double w = std::min(width, 760 * s);
  const gfx::Rect box{centreX - w / 2, bottom - (rowH * n + 2 * pad), w, rowH * n + 2 * pad};
  ui::panel(cr, box, 12 * s, 1);
  // The amber edge follows the panel's rounded corners, and a path too long even when shrunk
  // ends at the panel's edge.
  cairo_save(cr);
  cairo_new_path(cr);
  gfx::roundedRectPath(cr, box, 12 * s);
  cairo_clip(cr);
  gfx::fillRect(cr, {box.x, box.y, 5 * s, box.h}, kAmber, 0.9);
  const double textX = box.x + 56 * s, textW = box.w - 72 * s;
  for (size_t i = 0; i < n; ++i) {
    store::Notice& notice = notices[i];
    const double top = box.y + pad + rowH * static_cast<double>(i);
    warningMark(cr, box.x + 30 * s, top + rowH / 2, 22 * s);
    const char* key = textKey(notice.kind);
    headline = i18n::T(key);
    gfx::drawText(cr, textX, top + 1 * s, headline,
                  ui::textStyle(std::round(15 * s), true, 0xFFFFFF, textW));
    if (shown[i].path != notice.path) {
      shown[i].path = notice.path;
      shown[i].text = gfx::displayName(notice.path);
    }
    const std::string& path = shown[i].text;
    gfx::drawText(cr, textX, top + 21 * s, path,
                  ui::textStyle(std::round(12 * s), false, 0xB9C3D6, textW));
    if (notice.shownFor == 0) {
      std::printf("[hinweis] %s: %s\n", key, notice.path.c_str());
      std::fflush(stdout);
    }
    notice.shownFor += std::max(ctx.dt, 1e-6);
  }
  cairo_restore(cr);
  std::erase_if(notices, [](const store::Notice& x) { return x.shownFor >= kNoticeSeenAfter; });
}

}  // namespace screens
