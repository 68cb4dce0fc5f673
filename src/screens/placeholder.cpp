// The stand-in screen: its title in the middle, Esc or Backspace goes back.
#include "screens/placeholder.h"

#include <algorithm>

#include "app/nav.h"
#include "gfx/draw.h"

namespace screens {

void Placeholder::update(app::Ctx& ctx) {
  if (ctx.cr != nullptr) {
    gfx::TextStyle style;
    style.size = 40 * ctx.scale;
    style.bold = true;
    style.color = 0xE8EEF6;
    style.align = 1;
    style.maxWidth = ctx.width * 0.9;
    style.minScale = 0.5;
    gfx::drawTextCentered(ctx.cr, ctx.width / 2, ctx.height / 2, title_, style);
  }
  if (std::find(ctx.keys.begin(), ctx.keys.end(), app::UiKey::Back) != ctx.keys.end()) {
    nav::pop();
  }
}

}  // namespace screens
