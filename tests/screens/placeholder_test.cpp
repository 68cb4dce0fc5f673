// The screens' switch and the stand-in screens: each id makes a screen, and Back leaves it.
#include <gtest/gtest.h>

#include "app/nav.h"
#include "screens/factory.h"

namespace {

TEST(ScreenFactory, EveryIdMakesAScreen) {
  for (int id = -1; id <= 9; ++id) {
    EXPECT_NE(screens::make(static_cast<nav::Id>(id), 3), nullptr) << id;
  }
}

TEST(ScreenFactory, BackLeavesAStandIn) {
  nav::reset();
  nav::setFactory(&screens::make);
  app::Ctx ctx;
  nav::root(nav::Id::Menu, 0);
  nav::update(ctx);
  nav::push(nav::Id::About, 0);
  nav::update(ctx);

  nav::update(ctx);  // no key: the about screen stays
  ctx.keys = {app::UiKey::Back};
  nav::update(ctx);  // back to the menu
  EXPECT_FALSE(ctx.quit);
  nav::update(ctx);  // the menu has no way back: Back leaves it on the stack
  EXPECT_FALSE(ctx.quit);
  EXPECT_FALSE(nav::empty());
  nav::reset();
}

}  // namespace
