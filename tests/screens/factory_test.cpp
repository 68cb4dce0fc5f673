// The screens' switch: each id makes a screen, and Back leaves one.
#include <gtest/gtest.h>

#include "app/nav.h"
#include "screens/factory.h"
#include "support/screen_harness.h"

namespace {

TEST(ScreenFactory, EveryIdMakesAScreen) {
  // Some screens book or save as they are made (a flight, the ending), so they get a data
  // folder of their own and never touch the saves of whoever runs the tests.
  qdtest::ScreenHarness harness;
  for (int id = -1; id <= 9; ++id) {
    EXPECT_NE(screens::make(static_cast<nav::Id>(id), 3), nullptr) << id;
  }
}

TEST(ScreenFactory, BackLeavesAScreen) {
  nav::reset();
  nav::setFactory(&screens::make);
  // Built screens draw, so the context needs an overlay.
  qdtest::ScreenHarness harness;
  app::Ctx& ctx = harness.ctx();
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
