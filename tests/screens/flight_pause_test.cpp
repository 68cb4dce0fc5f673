// The pause menu of a flight: its four actions by keyboard and pointer, the shield damage carried
// to the menu, settings over the paused flight and back, the focus kept between pauses, what the
// overlay shows and that a paused frame allocates nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/nav.h"
#include "platform/i18n.h"
#include "platform/paths.h"
#include "platform/progress_text.h"
#include "platform/store.h"
#include "screen_log.h"
#include "screen_test_util.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/flight/flight.h"
#include "support/count_allocations.h"
#include "support/flight_probe.h"
#include "support/scene_probe.h"

namespace {

using qdtest::FlightProbe;
using qdtest::introOf;
using qdtest::runOf;
using qdtest::sceneOf;
using qdtest::ScreenHarness;
using qdtest::sessionOf;
using qdtest::shownOf;
using qdtest::simOf;

screens::Flight* g_flight = nullptr;  // the last flight made; owned by the stack

// Flights and the settings are real; every other screen is a logged stand-in.
std::unique_ptr<app::Screen> factory(nav::Id id, int arg) {
  if (id == nav::Id::Flight) {
    auto f = std::make_unique<screens::Flight>(arg);
    g_flight = f.get();
    return f;
  }
  if (id != nav::Id::Settings) return qdtest::loggedFactory(id, arg);
  qdtest::screenLog().push_back("make " + qdtest::screenName(id, arg));
  return screens::makeSettings(arg);
}

// The screens made besides flights, as "Menu(0)".
std::vector<std::string> made() {
  std::vector<std::string> out;
  for (const std::string& line : qdtest::screenLog()) {
    if (line.rfind("make ", 0) == 0) out.push_back(line.substr(5));
  }
  return out;
}

using qdtest::orange;
using Names = std::vector<std::string>;

// Button i of the menu at 1280 x 720: 320 x 50 from (480, 272), 62 apart.
constexpr double kButtonX = 640;
double buttonY(int i) {
  return 272 + 62 * i + 25;
}

class FlightPause : public ::testing::Test {
 protected:
  void SetUp() override {
    nav::reset();
    nav::setFactory(&factory);
    qdtest::screenLog().clear();
    g_flight = nullptr;
    *store::progress() = game::Progress{};
    screens::testSwitches() = screens::TestSwitches{};
    i18n::setLanguage("en");
    std::error_code ec;
    std::filesystem::remove(qdtest::progressFile(), ec);
  }
  void TearDown() override { nav::reset(); }

  // A flight of the level alone on the stack, running after its intro.
  screens::Flight& fly(int level) {
    nav::root(nav::Id::Flight, level);
    h.navFrame();
    EXPECT_NE(g_flight, nullptr);
    h.navFrame();  // the first frame resets the scene
    // No tiles are painted without a renderer: skip the cover's wait for them.
    introOf(sceneOf(*g_flight)).introClock = 3;
    for (int i = 0; i < 600 && !g_flight->scene().introFading(); ++i) h.navFrame();
    h.navFrame();
    return *g_flight;
  }
  void pause() {
    h.ctx().pause = true;
    h.navFrame();
  }
  void keys(std::initializer_list<app::UiKey> ks) {
    for (app::UiKey k : ks) {
      h.key(k);
      h.navFrame();
    }
  }
  ScreenHarness h;
};

TEST_F(FlightPause, MainMenuCarriesTheShieldDamageAndLeavesOnlyTheMenu) {
  using K = app::UiKey;
  const struct {
    int level;
    double missing;  // stored shield damage
    bool saved;
  } cases[] = {{1, 60, true}, {0, 0, false}};
  for (const auto& c : cases) {
    SetUp();
    screens::Flight& f = fly(c.level);
    ASSERT_EQ(f.sim().spec.maxShield, 100);
    simOf(f).ship.shield = 40;
    pause();
    ASSERT_TRUE(runOf(f).paused);
    std::error_code ec;
    std::filesystem::remove(qdtest::progressFile(), ec);
    keys({K::Down, K::Down, K::Down, K::Confirm});  // the stack applies the root after this frame
    EXPECT_EQ(made(), Names{"Menu(0)"}) << c.level;
    EXPECT_EQ(store::progress()->shieldMissing, c.missing) << c.level;
    game::Progress onDisk;
    std::string text;
    const bool read = store::readSealedFile(qdtest::progressFile().string(), &text) ==
                          store::FileState::Unsealed &&
                      store::decodeProgress(text, &onDisk);
    EXPECT_EQ(read, c.saved) << c.level;
    if (read) {
      EXPECT_EQ(onDisk.shieldMissing, c.missing);
    }
    EXPECT_TRUE(store::progress()->records.empty()) << "an unfinished flight books no record";

    // The menu is the only screen left: popping it ends the program.
    nav::pop();
    h.navFrame();
    EXPECT_TRUE(h.ctx().quit) << c.level;
    h.ctx().quit = false;
    nav::reset();
  }
  *store::progress() = game::Progress{};
  store::progress()->shieldMissing = 60;
  screens::Flight next(1);
  EXPECT_EQ(next.sim().ship.shield, 40)
      << "the next flight starts with the shield it was left with";
}

TEST_F(FlightPause, SettingsThenBackReturnsToTheStillPausedFlight) {
  using K = app::UiKey;
  screens::Flight& f = fly(1);
  h.ctx().held = 1;
  h.navFrame();
  h.navFrame();
  h.ctx().held = 0;
  pause();
  const double clock = runOf(f).clock;
  const core::Vec2 pos = f.sim().ship.pos;
  const int difficulty = store::progress()->difficulty;
  keys({K::Down, K::Down, K::Confirm});
  ASSERT_EQ(screens::kSettingsOverFlight, 1);
  EXPECT_EQ(made(), Names{"Settings(1)"}) << "opened with the difficulty locked";
  for (int i = 0; i < 30; ++i) h.navFrame();
  EXPECT_EQ(runOf(f).clock, clock) << "the flight below does not run";
  keys({K::Back});  // the settings pop after this frame and the flight is resumed paused
  ASSERT_TRUE(runOf(f).paused);
  EXPECT_FALSE(runOf(f).sceneReady) << "the cover hides the rock until its tiles are painted again";
  for (int i = 0; i < 30; ++i) h.navFrame();
  EXPECT_TRUE(runOf(f).paused);
  EXPECT_EQ(runOf(f).clock, clock);
  EXPECT_EQ(f.sim().ship.pos, pos);
  EXPECT_EQ(store::progress()->difficulty, difficulty);
  EXPECT_TRUE(orange(h.pixel(kButtonX - 100, static_cast<int>(buttonY(0)))))
      << "the menu is on screen again, Resume in front";
}

TEST_F(FlightPause, FocusStartsOnResumeAndIsKeptBetweenPauses) {
  using K = app::UiKey;
  screens::Flight& f = fly(1);
  pause();
  EXPECT_EQ(shownOf(f).pauseFocus.index, 0);
  keys({K::Confirm});
  EXPECT_FALSE(runOf(f).paused) << "Resume";
  const double clock = runOf(f).clock;
  h.navFrame();
  EXPECT_GT(runOf(f).clock, clock) << "the flight runs again";

  pause();
  keys({K::Down});
  EXPECT_EQ(shownOf(f).pauseFocus.index, 1);
  pause();  // the pause key resumes
  ASSERT_FALSE(runOf(f).paused);
  keys({K::Down, K::Down});  // a running flight does not move the menu's focus
  pause();
  EXPECT_EQ(shownOf(f).pauseFocus.index, 1);

  sessionOf(f).ships().shipsLeft = 1;
  const double before = runOf(f).clock;
  keys({K::Confirm});  // Restart level
  EXPECT_FALSE(runOf(f).paused);
  EXPECT_EQ(f.session().ships().shipsLeft, 3);
  EXPECT_FALSE(runOf(f).sceneReady) << "the next frame starts the intro cover again";
  EXPECT_EQ(runOf(f).clock, before) << "the clock goes on from where it was";
  h.navFrame();
  EXPECT_FALSE(f.scene().introFading());
  EXPECT_EQ(f.sim().ship.phase, core::FlightPhase::Landed);
}

TEST_F(FlightPause, ThePointerWorksTheButtons) {
  screens::Flight& f = fly(1);
  pause();
  h.navClick(kButtonX, buttonY(0));
  EXPECT_FALSE(runOf(f).paused) << "Resume";
  pause();
  h.navClick(kButtonX, buttonY(3) + 30);  // below the last button: nothing
  EXPECT_TRUE(runOf(f).paused);
  EXPECT_TRUE(made().empty());
  h.navClick(kButtonX, buttonY(2));
  EXPECT_EQ(made(), Names{"Settings(1)"});
}

TEST_F(FlightPause, TheOverlayIsDimmedUnderTitleAndButtons) {
  screens::Flight& f = fly(1);
  runOf(f).clock = 5;  // after the intro banner
  h.navFrame();
  const int flying = static_cast<int>(h.pixel(640, 230) >> 24);
  pause();
  EXPECT_EQ(flying, 0) << "nothing is drawn there while flying";
  EXPECT_NEAR(static_cast<int>(h.pixel(4, 4) >> 24), 0.55 * 255, 2) << "dimmed corner";
  EXPECT_TRUE(orange(h.pixel(kButtonX - 100, static_cast<int>(buttonY(0))))) << "Resume";
  EXPECT_FALSE(orange(h.pixel(kButtonX - 100, static_cast<int>(buttonY(1)))));
  int bright = 0;  // the title, its top at y0 - 70
  for (int y = 202; y < 245; ++y) {
    for (int x = 560; x < 720; ++x) bright += (h.pixel(x, y) & 0xff) > 200 ? 1 : 0;
  }
  EXPECT_GT(bright, 100);
}

// The world has its own allocation tests (with a renderer); here the overlay: the HUD, banners
// with a subtitle, a toast and the pill while flying, then the menu.
TEST_F(FlightPause, TheOverlayOfBannersAndMenuAllocatesNothing) {
  screens::Flight f(3);
  ASSERT_TRUE(shownOf(f).armGifted);
  runOf(f).clock = 4;
  shownOf(f).toastKey = "co.shield_used";
  shownOf(f).toastAt = 3;
  shownOf(f).allLostAt = 3;
  h.frame([&](app::Ctx& c) { FlightProbe::fillHud(f, c); });
  auto overlay = [&](app::Ctx& c) {
    runOf(f).paused = false;
    gfx::drawHud(c, shownOf(f).hud, shownOf(f).hudCaches);
    FlightProbe::drawMessages(f, c);
    runOf(f).paused = true;
    FlightProbe::drawPauseMenu(f, c);
  };
  for (int i = 0; i < 5; ++i) h.frame(overlay);
  const long before = g_allocations.load();
  for (int i = 0; i < 20; ++i) h.frame(overlay);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
