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
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/flight/flight.h"
#include "support/count_allocations.h"
#include "support/screen_harness.h"

namespace {

using qdtest::ScreenHarness;

struct Made {
  nav::Id id;
  int arg;
};
std::vector<Made> g_made;
screens::Flight* g_flight = nullptr;  // the last flight made; owned by the stack

class Blank : public app::Screen {
 public:
  void update(app::Ctx&) override {}
};

// Flights and the settings are real; every other screen is recorded and stands in blank.
std::unique_ptr<app::Screen> factory(nav::Id id, int arg) {
  if (id == nav::Id::Flight) {
    auto f = std::make_unique<screens::Flight>(arg);
    g_flight = f.get();
    return f;
  }
  g_made.push_back({id, arg});
  if (id == nav::Id::Settings) return screens::makeSettings(arg);
  return std::make_unique<Blank>();
}

std::string savesFile() {
  return paths::dataDir() + "/saves.dat";
}

bool orange(uint32_t p) {
  const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
  return r > 170 && g > 60 && g < 190 && b < 110;
}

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
    g_made.clear();
    g_flight = nullptr;
    *store::progress() = game::Progress{};
    screens::testSwitches() = screens::TestSwitches{};
    i18n::setLanguage("en");
    std::error_code ec;
    std::filesystem::remove(savesFile(), ec);
  }
  void TearDown() override { nav::reset(); }

  // A flight of the level alone on the stack, running after its intro.
  screens::Flight& fly(int level) {
    nav::root(nav::Id::Flight, level);
    h.navFrame();
    EXPECT_NE(g_flight, nullptr);
    h.navFrame();  // the first frame resets the scene
    // No tiles are painted without a renderer: skip the cover's wait for them.
    g_flight->scene->introClock = 3;
    for (int i = 0; i < 600 && !g_flight->scene->introFading; ++i) h.navFrame();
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
  void click(double x, double y) {
    h.moveTo(x, y);
    h.press();
    h.navFrame();
    h.release();
    h.navFrame();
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
    ASSERT_EQ(f.spec.maxShield, 100);
    f.ship.shield = 40;
    pause();
    ASSERT_TRUE(f.paused);
    std::error_code ec;
    std::filesystem::remove(savesFile(), ec);
    keys({K::Down, K::Down, K::Down, K::Confirm});  // the stack applies the root after this frame
    ASSERT_EQ(g_made.size(), 1u) << c.level;
    EXPECT_EQ(g_made[0].id, nav::Id::Menu);
    EXPECT_EQ(g_made[0].arg, 0);
    EXPECT_EQ(store::progress()->shieldMissing, c.missing) << c.level;
    game::Progress onDisk;
    std::string text;
    const bool read = store::readSealedFile(savesFile(), &text) == store::FileState::Unsealed &&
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
  EXPECT_EQ(next.ship.shield, 40) << "the next flight starts with the shield it was left with";
}

TEST_F(FlightPause, SettingsThenBackReturnsToTheStillPausedFlight) {
  using K = app::UiKey;
  screens::Flight& f = fly(1);
  h.ctx().held = 1;
  h.navFrame();
  h.navFrame();
  h.ctx().held = 0;
  pause();
  const double clock = f.clock;
  const core::Vec2 pos = f.ship.pos;
  const int difficulty = store::progress()->difficulty;
  keys({K::Down, K::Down, K::Confirm});
  ASSERT_EQ(g_made.size(), 1u);
  EXPECT_EQ(g_made[0].id, nav::Id::Settings);
  EXPECT_EQ(g_made[0].arg, screens::kSettingsOverFlight) << "the difficulty stays locked";
  for (int i = 0; i < 30; ++i) h.navFrame();
  EXPECT_EQ(f.clock, clock) << "the flight below does not run";
  keys({K::Back});  // the settings pop after this frame and the flight is resumed paused
  ASSERT_TRUE(f.paused);
  for (int i = 0; i < 30; ++i) h.navFrame();
  EXPECT_TRUE(f.paused);
  EXPECT_EQ(f.clock, clock);
  EXPECT_EQ(f.ship.pos, pos);
  EXPECT_EQ(store::progress()->difficulty, difficulty);
  EXPECT_TRUE(orange(h.pixel(kButtonX - 100, static_cast<int>(buttonY(0)))))
      << "the menu is on screen again, Resume in front";
}

TEST_F(FlightPause, FocusStartsOnResumeAndIsKeptBetweenPauses) {
  using K = app::UiKey;
  screens::Flight& f = fly(1);
  pause();
  EXPECT_EQ(f.pauseFocus.index, 0);
  keys({K::Confirm});
  EXPECT_FALSE(f.paused) << "Resume";
  const double clock = f.clock;
  h.navFrame();
  EXPECT_GT(f.clock, clock) << "the flight runs again";

  pause();
  keys({K::Down});
  EXPECT_EQ(f.pauseFocus.index, 1);
  pause();  // the pause key resumes
  ASSERT_FALSE(f.paused);
  keys({K::Down, K::Down});  // a running flight does not move the menu's focus
  pause();
  EXPECT_EQ(f.pauseFocus.index, 1);

  f.ships.shipsLeft = 1;
  const double before = f.clock;
  keys({K::Confirm});  // Restart level
  EXPECT_FALSE(f.paused);
  EXPECT_EQ(f.ships.shipsLeft, 3);
  EXPECT_FALSE(f.sceneReady) << "the next frame starts the intro cover again";
  EXPECT_EQ(f.clock, before) << "the clock goes on from where it was";
  h.navFrame();
  EXPECT_FALSE(f.scene->introFading);
  EXPECT_EQ(f.ship.phase, core::FlightPhase::Landed);
}

TEST_F(FlightPause, ThePointerWorksTheButtons) {
  screens::Flight& f = fly(1);
  pause();
  click(kButtonX, buttonY(0));
  EXPECT_FALSE(f.paused) << "Resume";
  pause();
  click(kButtonX, buttonY(3) + 30);  // below the last button: nothing
  EXPECT_TRUE(f.paused);
  EXPECT_TRUE(g_made.empty());
  click(kButtonX, buttonY(2));
  ASSERT_EQ(g_made.size(), 1u);
  EXPECT_EQ(g_made[0].id, nav::Id::Settings);
}

TEST_F(FlightPause, TheOverlayIsDimmedUnderTitleAndButtons) {
  screens::Flight& f = fly(1);
  f.clock = 5;  // after the intro banner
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

// The world has its own allocation tests (with a renderer); here the overlay of a paused frame:
// HUD, banners and the menu.
TEST_F(FlightPause, APausedOverlayWithBannersAllocatesNothing) {
  screens::Flight& f = fly(1);
  f.toastKey = "co.shield_used";
  f.toastAt = f.clock;
  f.allLostAt = f.clock;
  pause();
  auto overlay = [&](app::Ctx& c) {
    gfx::drawHud(c, f.hud);
    f.drawMessages(c);
    f.drawPauseMenu(c);
  };
  for (int i = 0; i < 5; ++i) h.frame(overlay);
  const long before = g_allocations.load();
  for (int i = 0; i < 20; ++i) h.frame(overlay);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
