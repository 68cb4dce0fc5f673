// The level choice in the screen harness: which levels open, best time and check mark, the
// gravity text per language, and the stack after a level is chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "app/frame_rules.h"
#include "core/world.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "screens/factory.h"
#include "screens/levels.h"
#include "screens/screen_log.h"
#include "support/screen_harness.h"

namespace {

using qdtest::ScreenHarness;
using screens::Levels;

// Level m's button at 1280 x 720, scale 1: a 900 wide column from x 190, ten buttons of 82.8
// with gaps of 8, rows 110 apart from y 106.
struct Spot {
  double x, y;
};
Spot centre(int m) {
  const int k = (m - 1) / 10, j = (m - 1) % 10;
  return {190 + j * 90.8 + 41.4, 106 + 110.0 * k + 29};
}
// The point the lock and the check mark are drawn around.
Spot corner(int m) {
  const int k = (m - 1) / 10, j = (m - 1) % 10;
  return {190 + j * 90.8 + 82.8 - 14, 106 + 110.0 * k + 14};
}

game::Progress& fresh() {
  game::Progress& p = *store::progress();
  p = game::Progress{};
  return p;
}

bool greenNear(const ScreenHarness& h, Spot s) {
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      const uint32_t px = h.pixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
      const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      if ((px >> 24) > 200 && g > 200 && r < 140 && b < 180) return true;
    }
  }
  return false;
}

std::vector<std::string> chooseWithKeys(ScreenHarness& h, int downs) {
  qdtest::startLoggedStack();
  nav::root(nav::Id::Menu, 0);
  h.navFrame();
  nav::push(nav::Id::Levels, 0);
  h.navFrame();
  h.navFrame();
  for (int i = 0; i < downs; ++i) {
    h.key(app::UiKey::Down);
    h.navFrame();
  }
  qdtest::screenLog().clear();
  h.key(app::UiKey::Confirm);
  h.navFrame();
  h.navFrame();
  return qdtest::screenLog();
}

TEST(LevelChoice, FreshProgressOpensOnlyLevelOne) {
  ScreenHarness h;
  fresh();
  Levels levels;
  h.frame([&](app::Ctx& c) { levels.update(c); });
  EXPECT_EQ(levels.focus.count, 2) << "the back button and level 1";
  for (int m : {1, 2, 57}) EXPECT_FALSE(greenNear(h, corner(m))) << m;

  // A click on a locked level does nothing; on level 1 it starts the flight.
  for (int m : {2, 1}) {
    qdtest::startLoggedStack();
    nav::root(nav::Id::Menu, 0);
    h.navFrame();
    nav::push(nav::Id::Levels, 0);
    h.navFrame();
    qdtest::screenLog().clear();
    h.moveTo(centre(m).x, centre(m).y);
    h.press();
    h.navFrame();
    h.release();
    h.navFrame();
    h.moveTo(0, 0);
    h.navFrame();
    const auto& log = qdtest::screenLog();
    const bool flew = std::find(log.begin(), log.end(), "make Flight(1)") != log.end();
    EXPECT_EQ(flew, m == 1) << m;
  }
  nav::reset();
}

TEST(LevelChoice, CompletedLevelShowsTimeAndCheck) {
  ScreenHarness h;
  game::Progress& p = fresh();
  p.unlocked = 12;
  p.current = 12;
  p.records[1].done = true;
  p.records[1].time = 65.4;
  p.records[11].time = 30;  // a record that is not done shows nothing
  Levels levels;
  h.frame([&](app::Ctx& c) { levels.update(c); });
  EXPECT_EQ(ui::clock(65.4), "1:05");
  EXPECT_TRUE(greenNear(h, corner(1)));
  EXPECT_FALSE(greenNear(h, corner(2)));
  EXPECT_FALSE(greenNear(h, corner(11)));
  EXPECT_EQ(levels.focus.count, 13);
}

TEST(LevelChoice, GravityUsesTheLanguageSeparator) {
  const struct {
    const char* lang;
    double g;
    std::string want;
  } cases[] = {
      {"en", 1.62, "1.62 m/s²"},
      {"de", 1.62, "1,62 m/s²"},
      {"en", 1.236, "1.24 m/s²"},
      {"de", 0.367, "0,37 m/s²"},
      {"en", 0.78, "0.78 m/s²"},
      // Europa: the stored 1.315 lies just below the half, so two decimals read 1.31.
      {"en", 1.315, "1.31 m/s²"},
      {"de", 1.315, "1,31 m/s²"},
  };
  for (const auto& c : cases) {
    i18n::setLanguage(c.lang);
    EXPECT_EQ(screens::gravityText(c.g), c.want) << c.lang << " " << c.g;
  }
  i18n::setLanguage("en");
}

TEST(LevelChoice, ConfirmReplacesTheListWithTheFlight) {
  ScreenHarness h;
  game::Progress& p = fresh();
  p.unlocked = 5;
  const auto log = chooseWithKeys(h, 3);  // back, 1, 2, 3
  const auto drop = std::find(log.begin(), log.end(), "drop Levels(0)");
  const auto make = std::find(log.begin(), log.end(), "make Flight(3)");
  ASSERT_NE(drop, log.end());
  ASSERT_NE(make, log.end());
  EXPECT_LT(drop, make) << "the list goes before the flight is made";
  EXPECT_EQ(std::count(log.begin(), log.end(), "drop Menu(0)"), 0);

  // The menu is below the flight.
  qdtest::screenLog().clear();
  nav::pop();
  h.navFrame();
  h.navFrame();
  EXPECT_EQ(qdtest::screenLog().back(), "draw Menu(0)");
  nav::reset();
}

TEST(LevelChoice, BackAlwaysLeaves) {
  ScreenHarness h;
  fresh();
  qdtest::startLoggedStack();
  nav::root(nav::Id::Menu, 0);
  h.navFrame();
  nav::push(nav::Id::Levels, 0);
  h.navFrame();
  h.key(app::UiKey::Back);
  h.navFrame();
  h.navFrame();
  EXPECT_EQ(qdtest::screenLog().back(), "draw Menu(0)");
  nav::reset();
}

}  // namespace
