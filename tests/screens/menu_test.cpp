// The main menu through the screen harness: Play's level, the keyboard order down to Quit,
// the button geometry at 1280 x 720, Back, and the backdrop clock that runs only while drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/nav.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "support/screen_harness.h"

namespace {

using app::UiKey;
using qdtest::ScreenHarness;

struct Push {
  nav::Id id;
  int arg;
};
std::vector<Push> g_made;

// Draws nothing and never leaves by itself.
class Blank : public app::Screen {
 public:
  void update(app::Ctx&) override {}
};

// The real menu; every other screen is recorded and stands in as a blank one.
std::unique_ptr<app::Screen> recordingFactory(nav::Id id, int arg) {
  if (id == nav::Id::Menu) return screens::makeMenu();
  g_made.push_back({id, arg});
  return std::make_unique<Blank>();
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nav::reset();
    nav::setFactory(&recordingFactory);
    g_made.clear();
    store::progress()->current = 1;
    nav::root(nav::Id::Menu, 0);
    h.navFrame();  // the root request is applied after the (empty) frame
    h.navFrame();
  }
  void TearDown() override { nav::reset(); }
  // Moves the focus n steps down, one step per frame, then confirms.
  void downThenConfirm(int n) {
    for (int i = 0; i < n; ++i) {
      h.key(UiKey::Down);
      h.navFrame();
    }
    h.key(UiKey::Confirm);
    h.navFrame();
    h.navFrame();
  }
  void clickAt(double x, double y) {
    h.moveTo(x, y);
    h.press();
    h.navFrame();
    h.release();
    h.navFrame();
    h.navFrame();
  }
  ScreenHarness h;
};

TEST_F(MenuTest, PlayStartsTheCurrentLevelClampedToTheLevels) {
  struct Case {
    int current, level;
  };
  for (const Case c : {Case{0, 1}, Case{-7, 1}, Case{150, 100}, Case{37, 37}}) {
    SetUp();
    store::progress()->current = c.current;
    h.key(UiKey::Confirm);
    h.navFrame();
    h.navFrame();
    ASSERT_EQ(g_made.size(), 1u) << c.current;
    EXPECT_EQ(g_made[0].id, nav::Id::Flight);
    EXPECT_EQ(g_made[0].arg, c.level) << c.current;
  }
}

TEST_F(MenuTest, KeyboardOrderEndsOnQuit) {
  const nav::Id order[] = {nav::Id::Levels, nav::Id::Hangar, nav::Id::Gallery, nav::Id::Settings,
                           nav::Id::About};
  for (int n = 1; n <= 5; ++n) {
    SetUp();
    downThenConfirm(n);
    ASSERT_EQ(g_made.size(), 1u) << n;
    EXPECT_EQ(g_made[0].id, order[n - 1]) << n;
    EXPECT_EQ(g_made[0].arg, 0);
  }
  SetUp();
  downThenConfirm(6);
  EXPECT_TRUE(g_made.empty());
  EXPECT_TRUE(h.ctx().quit);
  h.ctx().quit = false;
  // One more step wraps to Play.
  SetUp();
  downThenConfirm(7);
  ASSERT_EQ(g_made.size(), 1u);
  EXPECT_EQ(g_made[0].id, nav::Id::Flight);
}

TEST_F(MenuTest, QuitButtonEndsAt541Point2) {
  clickAt(290, 541.1);
  EXPECT_TRUE(h.ctx().quit);
  h.ctx().quit = false;
  // Below the last button and in the gap above it nothing acts.
  clickAt(290, 541.3);
  clickAt(290, 503.1);
  EXPECT_FALSE(h.ctx().quit);
  EXPECT_TRUE(g_made.empty());
  clickAt(290, 503.3);
  EXPECT_TRUE(h.ctx().quit);
  h.ctx().quit = false;
  // The About button, the slot above.
  clickAt(146, 494.1);
  ASSERT_EQ(g_made.size(), 1u);
  EXPECT_EQ(g_made[0].id, nav::Id::About);
}

TEST_F(MenuTest, BackDoesNothing) {
  h.key(UiKey::Back);
  h.navFrame();
  h.navFrame();
  EXPECT_FALSE(nav::empty());
  EXPECT_TRUE(g_made.empty());
  EXPECT_FALSE(h.ctx().quit);
  // Still the menu: Confirm starts a flight.
  h.key(UiKey::Confirm);
  h.navFrame();
  h.navFrame();
  ASSERT_EQ(g_made.size(), 1u);
  EXPECT_EQ(g_made[0].id, nav::Id::Flight);
}

TEST_F(MenuTest, BackdropClockRunsOnlyWhileTheMenuDraws) {
  const double before = screens::backdropClock();
  for (int i = 0; i < 30; ++i) h.navFrame();
  const double drawn = screens::backdropClock();
  EXPECT_NEAR(drawn - before, 30.0 / 60, 1e-9);
  downThenConfirm(1);  // a screen that draws no backdrop goes on top
  const double covered = screens::backdropClock();
  for (int i = 0; i < 30; ++i) h.navFrame();
  EXPECT_DOUBLE_EQ(screens::backdropClock(), covered);
  nav::pop();
  h.navFrame();
  h.navFrame();
  EXPECT_GT(screens::backdropClock(), covered);
}

TEST_F(MenuTest, DrawsTitleAndPlayButtonOnTheOverlay) {
  h.navFrame();
  ASSERT_TRUE(h.savePng("menu_overlay.png"));
  // The orange Play button under the column centre, the shade band fading out to the right.
  const uint32_t play = h.pixel(200, 240);
  EXPECT_GT((play >> 16) & 0xFF, 200u) << std::hex << play;
  EXPECT_GT(h.pixel(20, 650) >> 24, 150u);
  EXPECT_EQ(h.pixel(1000, 400) >> 24, 0u);
  // The footer's text sits on the bottom line: its top at 690.
  bool footer = false;
  for (int x = 560; x < 720 && !footer; ++x) {
    for (int y = 690; y < 704; ++y) footer = footer || (h.pixel(x, y) >> 24) > 100;
  }
  EXPECT_TRUE(footer);
}

}  // namespace
