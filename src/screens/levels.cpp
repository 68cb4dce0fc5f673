// The level choice screen: one group of ten level buttons per world, the current level
// highlighted, locked levels with a padlock and completed ones with their best time and a check.
#include "screens/levels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "app/nav.h"
#include "core/world.h"
#include "game/difficulty.h"
#include "game/level_cache.h"
#include "gfx/ui_palette.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"

namespace screens {

namespace {

// Draws a tick around (x, y) that scales with k: at k = 16 it runs from 4.8 left to 5.12 right of
// the centre. The save and restore keep its colour, line width and round caps from reaching later
// drawing.
void checkMark(cairo_t* cr, double x, double y, double k) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, x - 0.3 * k, y);
  cairo_line_to(cr, x - 0.08 * k, y + 0.22 * k);
  cairo_line_to(cr, x + 0.32 * k, y - 0.22 * k);
  gfx::setColor(cr, 0x5CF08E, 1);
  cairo_set_line_width(cr, 0.14 * k);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

std::string gravityText(double gravity) {
  // Two decimals rounded as "%.2f" rounds the stored value; std::to_chars leaves the C
  // library's locale out, so the language alone chooses the separator.
  char buf[48];
  const std::to_chars_result res =
      std::to_chars(buf, buf + sizeof buf, gravity, std::chars_format::fixed, 2);
  // to_chars writes no terminating null, so the string is built from the range up to res.ptr. With
  // a comma as separator, 9.81 becomes "9,81 m/s²".
  std::string text(buf, res.ptr);
  std::replace(text.begin(), text.end(), '.', i18n::decimalSeparator());
  return text + " m/s²";
}

void Levels::update(app::Ctx& ctx) {
  const double s = ctx.scale, W = ctx.width, H = ctx.height;
  const game::Progress& p = *store::progress();
  drawBackdrop(ctx);
  if (ctx.cr == nullptr) return;
  ui::dim(ctx, 0.66);
  ui::begin(ctx, focus);
  if (ui::backButton(ctx, focus)) nav::pop();
  ui::screenTitle(ctx, std::string(i18n::T("levels.title")) + "  ·  " +
                           i18n::T(game::difficultyKey(p.difficulty)));

  const int n = game::levelCount();
  const double C = std::min(900 * s, W - 60 * s), x0 = (W - C) / 2;
  const gfx::Rect V{x0 - 10 * s, 70 * s, C + 20 * s, H - 84 * s};
  ui::scrollBegin(ctx, scroll, V);
  // Ten buttons and nine gaps fill the column exactly: at scale 1 and full width, (900 - 9 * 8) /
  // 10 gives buttons 82.8 wide.
  const double g = 8 * s, b = (C - 9 * g) / 10, bh = 58 * s;
  double y = V.y + 6 * s;

  gfx::TextStyle name;
  name.size = std::round(18 * s);
  name.bold = true;
  gfx::TextStyle grav;
  grav.size = std::round(13 * s);
  grav.color = gfx::kUiAmber;
  grav.align = 2;

  // A partly filled last group still gets its heading: 25 levels make three groups, the third with
  // five buttons. The worlds repeat from the first once k reaches kWorldCount.
  for (int k = 0; 10 * k < n; ++k) {
    const core::WorldBody& w = core::kWorlds[k % core::kWorldCount];
    const std::string key = std::string("world.") + w.name;
    gfx::drawText(ctx.cr, x0, y, i18n::T(key.c_str()), name);
    gfx::drawText(ctx.cr, x0 + C, y + 4 * s, gravityText(w.gravity), grav);
    const double yr = y + 30 * s;
    for (int j = 0; j < 10; ++j) {
      const int m = 10 * k + 1 + j;
      if (m > n) break;
      // A lookup with find adds nothing to the progress, and a level without a record counts as
      // not done.
      const auto rec = p.records.find(m);
      const bool done = rec != p.records.end() && rec->second.done;
      const gfx::Rect r{x0 + j * (b + g), yr, b, bh};
      // The best time is passed only for completed levels, an empty string otherwise. The last
      // argument leaves levels above p.unlocked disabled, even if one of them is the current
      // level.
      if (ui::button(ctx, focus, r, std::to_string(m),
                     m == p.current ? ui::Style::Primary : ui::Style::Normal,
                     done ? ui::clock(rec->second.time) : std::string(), m <= p.unlocked)) {
        // The loop runs on after a choice, so the scroll area and the focus pass opened above are
        // still closed in this frame.
        nav::replace(nav::Id::Flight, m);
      }
      const double right = r.x + r.w;
      // Padlock and tick share the button's top right corner, their centres 14 in from both edges
      // at scale 1. The padlock depends on p.unlocked and the tick on the record, two separate
      // tests.
      if (m > p.unlocked) ui::lockIcon(ctx.cr, right - 14 * s, yr + 14 * s, 16 * s);
      if (done) checkMark(ctx.cr, right - 14 * s, yr + 14 * s, 16 * s);
    }
    // Each group takes 30 + 58 + 22 = 110 at scale 1, however few buttons it has, so three groups
    // and the top margin of 6 give scrollEnd a height of 336.
    y = yr + bh + 22 * s;
  }
  ui::scrollEnd(ctx, scroll, V, y - V.y);
  ui::end(focus);
}

std::unique_ptr<app::Screen> makeLevels() {
  return std::make_unique<Levels>();
}

}  // namespace screens
