// The main menu, the root screen: the game's name over the living backdrop, Play with the
// current level, the other screens, and Quit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/nav.h"
#include "app/widgets.h"
#include "game/level_cache.h"
#include "gfx/draw.h"
#include "gfx/ui_palette.h"
#include "platform/i18n.h"
#include "platform/product.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/save_notice.h"

namespace screens {

namespace {

using i18n::T;

// The darkened band behind the menu column, fading out towards the middle of the screen.
void shadeBand(app::Ctx& ctx) {
  cairo_t* cr = ctx.cr;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 670 * ctx.scale, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.02, 0.03, 0.06, 0.78);
  cairo_pattern_add_color_stop_rgba(g, 0.7, 0.02, 0.03, 0.06, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.02, 0.03, 0.06, 0);
  cairo_set_source(cr, g);
  // Beyond 670 s the band is fully transparent, so only its own width is filled.
  cairo_rectangle(cr, 0, 0, std::min(670 * ctx.scale, ctx.width), ctx.height);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void header(app::Ctx& ctx, double cx) {
  const double s = ctx.scale;
  cairo_t* cr = ctx.cr;
  gfx::drawText(cr, cx, 54 * s, "QUORVALE",
                ui::textStyle(std::round(22 * s), true, gfx::kUiAccent, 0, 1));
  gfx::TextStyle title = ui::textStyle(std::round(58 * s), true, gfx::kUiAccent, 0, 1);
  title.alpha = 0.1;
  for (int i = 3; i >= 1; --i) {
    gfx::drawText(cr, cx + 1.5 * i * s, 82 * s + 1.5 * i * s, "DELVEWICK", title);
  }
  title.color = 0x10131c;
  title.alpha = 0.8;
  gfx::drawText(cr, cx + 3 * s, 86 * s, "DELVEWICK", title);
  title.color = 0xffffff;
  title.alpha = 1;
  gfx::drawText(cr, cx, 82 * s, "DELVEWICK", title);
  const gfx::TextStyle slogan = ui::textStyle(std::round(15 * s), false, gfx::kUiText, 440 * s, 1);
  gfx::drawText(cr, cx, 150 * s, T("app.slogan"), slogan);
}

struct Entry {
  const char* label;
  nav::Id id;
};
constexpr Entry kEntries[] = {
    {"menu.levels", nav::Id::Levels},   {"menu.hangar", nav::Id::Hangar},
    {"menu.gallery", nav::Id::Gallery}, {"menu.settings", nav::Id::Settings},
    {"menu.about", nav::Id::About},
};

class Menu : public app::Screen {
 public:
  ~Menu() override {}

  // The backdrop is drawn first on every frame, over the whole window.
  bool coversWindow() const override { return true; }

  void update(app::Ctx& ctx) override {
    drawBackdrop(ctx);
    if (ctx.cr == nullptr) return;
    const double s = ctx.scale;
    const double cx = 290 * s;
    shadeBand(ctx);
    header(ctx, cx);

    ui::begin(ctx, focus_);
    const int level = std::clamp(store::progress()->current, 1, game::levelCount());
    if (ui::button(ctx, focus_, {cx - 145 * s, 200 * s, 290 * s, 52 * s}, T("menu.play"),
                   ui::Style::Primary, ui::fmt("level.title", level))) {
      nav::push(nav::Id::Flight, level);
    }
    double y = 200 * s + 52 * s + 1.8 * 9 * s;
    for (const Entry& e : kEntries) {
      if (ui::button(ctx, focus_, {cx - 145 * s, y, 290 * s, 38 * s}, T(e.label),
                     ui::Style::Normal)) {
        nav::push(e.id, 0);
      }
      y += 38 * s + 9 * s;
    }
    if (ui::button(ctx, focus_, {cx - 145 * s, y, 290 * s, 38 * s}, T("menu.quit"),
                   ui::Style::Ghost)) {
      ctx.quit = true;
    }
    ui::end(focus_);

    char footer[64];
    std::snprintf(footer, sizeof footer, "v%s Build %d", platform::kProductVersion,
                  platform::kProductBuild);
    gfx::drawText(ctx.cr, ctx.width / 2, ctx.height - 30 * s, footer,
                  ui::textStyle(std::round(12 * s), false, gfx::kUiMuted, 0, 1));
    // Right of the button column, so that a few notices at once never cover a button.
    const double noticeW = ctx.width - 484 * s;
    drawSaveNotices(ctx, 460 * s + noticeW / 2, ctx.height - 42 * s, noticeW);
  }

 private:
  ui::Focus focus_;
};

}  // namespace

std::unique_ptr<app::Screen> makeMenu() {
  return std::make_unique<Menu>();
}

}  // namespace screens
