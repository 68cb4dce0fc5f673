// The stand-in screen: its title in the middle, Esc or Backspace goes back.
#include "screens/placeholder.h"

#include <algorithm>

#include "app/nav.h"

namespace screens {

void Placeholder::update(app::Ctx& ctx) {
  // PENDING: the title is drawn with the text helpers once they have landed.
  if (std::find(ctx.keys.begin(), ctx.keys.end(), app::UiKey::Back) != ctx.keys.end()) {
    nav::pop();
  }
}

}  // namespace screens
