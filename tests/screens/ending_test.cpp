// The ending: when the fireworks go off, and what its buttons do for each difficulty.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/frame_rules.h"
#include "game/level_cache.h"
#include "game/records.h"
#include "gfx/worldlook.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "screen_test_util.h"
#include "screens/ending.h"

namespace {

using qdtest::ScreenHarness;
namespace fs = std::filesystem;

TEST(EndingTimeline, FireworksAtPointFourThenEveryFourPointTwo) {
  double next = 0.4;
  std::vector<double> fired;
  for (int frame = 1; frame <= 9 * 60; ++frame) {
    const double t = frame / 60.0;
    if (screens::fireworksDue(t, &next)) fired.push_back(t);
  }
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_NEAR(fired[0], 0.4, 1.0 / 60);
  EXPECT_NEAR(fired[1], 4.6, 2.0 / 60);
  EXPECT_NEAR(fired[2], 8.8, 3.0 / 60);

  // A long frame fires once and starts the rhythm again from itself.
  next = 0.4;
  EXPECT_FALSE(screens::fireworksDue(0.3, &next));
  EXPECT_TRUE(screens::fireworksDue(1.9, &next));
  EXPECT_FALSE(screens::fireworksDue(2.0, &next));
  EXPECT_NEAR(next, 6.1, 1e-9);
}

// The stack's requests, with a stand-in for every screen but the ending.
struct Made {
  nav::Id id;
  int arg;
};
std::vector<Made>& made() {
  static std::vector<Made> m;
  return m;
}
class Dummy : public app::Screen {
 public:
  void update(app::Ctx&) override {}
};
std::unique_ptr<app::Screen> recordingFactory(nav::Id id, int arg) {
  made().push_back({id, arg});
  if (id == nav::Id::Ending) return screens::make(id, arg);
  return std::make_unique<Dummy>();
}

class EndingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    *store::progress() = game::Progress{};
    qdtest::removeSaves();
    made().clear();
  }
  void TearDown() override { nav::reset(); }
  void open(int difficulty) {
    nav::reset();
    nav::setFactory(&recordingFactory);
    nav::root(nav::Id::Ending, difficulty);
    h.navFrame();
    for (int i = 0; i < 4.4 * 60; ++i) h.navFrame();  // past the buttons' 4.2 s
  }
  void click(double x, double y) {
    h.moveTo(x, y);
    h.press();
    h.navFrame();
    h.release();
    h.navFrame();
  }
  ScreenHarness h;
};

// At 1280 x 720: with a next difficulty two buttons of 280 from x 351 at y 414; after the last
// one a single button from x 500 at y 390.
TEST_F(EndingScreen, PlayNextSwitchesSavesAndStartsItsCurrentLevel) {
  game::Progress& p = *store::progress();
  p.maxDifficulty = 1;
  p.current = 100;
  p.unlocked = 100;
  open(0);
  EXPECT_TRUE(qdtest::orange(h.pixel(400, 450))) << "the Primary play button";
  EXPECT_FALSE(fs::exists(qdtest::progressFile()));
  click(491, 442);
  EXPECT_EQ(p.difficulty, 1);
  EXPECT_EQ(p.current, 1) << "a difficulty never played starts on level 1";
  EXPECT_TRUE(fs::exists(qdtest::progressFile()));
  ASSERT_FALSE(made().empty());
  EXPECT_EQ(made().back().id, nav::Id::Flight);
  EXPECT_EQ(made().back().arg, 1);
  EXPECT_FALSE(h.ctx().quit);
}

TEST_F(EndingScreen, AfterTheLastDifficultyOnlyTheMenuButton) {
  store::progress()->difficulty = 3;
  store::progress()->maxDifficulty = 3;
  open(3);
  EXPECT_FALSE(qdtest::orange(h.pixel(400, 450))) << "no play button";
  EXPECT_TRUE(qdtest::orange(h.pixel(560, 430))) << "the Primary menu button";
  click(640, 418);
  ASSERT_FALSE(made().empty());
  EXPECT_EQ(made().back().id, nav::Id::Menu);
  EXPECT_EQ(store::progress()->difficulty, 3);
  EXPECT_FALSE(fs::exists(qdtest::progressFile()));
}

TEST_F(EndingScreen, MenuButtonBesidePlay) {
  store::progress()->maxDifficulty = 2;
  open(1);
  click(351 + 280 + 18 + 140, 442);
  ASSERT_FALSE(made().empty());
  EXPECT_EQ(made().back().id, nav::Id::Menu);
  EXPECT_EQ(store::progress()->difficulty, 0);
}

// The title and the line under it stand as high as the moon beside them: in the longest
// translations on a small window no text pixel lies over the moon's disc (the glow behind the
// title is faint; text is drawn opaque). Both texts are in after 2.1 s.
TEST(EndingLayout, TitleKeepsClearOfTheSkyBody) {
  const std::string before = i18n::language();
  const int w = 820, hgt = 460;
  const gfx::WorldLook& moon = *gfx::worldLook(game::level(1).body.name);
  const int left = static_cast<int>(w * moon.skyBodyX - 0.075 * hgt * moon.skyBodySize);
  const int centre = static_cast<int>(w * moon.skyBodyX);
  const int top = static_cast<int>(0.1 * hgt), bottom = static_cast<int>(0.3 * hgt);
  auto opaque = [](uint32_t p) { return (p >> 24) > 0x80; };
  for (const char* lang : {"tl", "ne"}) {
    SCOPED_TRACE(lang);
    i18n::setLanguage(lang);
    *store::progress() = game::Progress{};
    ScreenHarness h(w, hgt, app::uiScale(w, hgt));
    qdtest::startOn(h, nav::Id::Ending, 0);
    for (int i = 0; i < 2.2 * 60; ++i) h.navFrame();
    EXPECT_EQ(qdtest::countPixels(h, left, top, centre, bottom, opaque), 0);
    // The title is drawn: the test above would pass on an empty overlay too.
    EXPECT_GT(qdtest::countPixels(h, w / 2 - 40, top, w / 2 + 40, bottom, opaque), 100);
    nav::reset();
  }
  i18n::setLanguage(before);
}

}  // namespace
