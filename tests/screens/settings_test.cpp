// The settings screen driven by pointer and keys: when it writes the files, the modal language
// list, the difficulty buttons and the column layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/button_sprites.h"
#include "app/frame_rules.h"
#include "game/difficulty.h"
#include "game/records.h"
#include "gfx/text_cache.h"
#include "platform/audio_state.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "screen_test_util.h"
#include "screens/factory.h"

namespace {

using app::UiKey;
using qdtest::ScreenHarness;
namespace fs = std::filesystem;

// At 1280 x 720 (two columns of 560 from x 71): the effect volume track, the first cell of the
// open language list and the difficulty buttons.
constexpr double kSfxTrackX = 395, kSfxTrackY = 215;
constexpr double kFirstLanguageX = 370, kFirstLanguageY = 138;
double difficultyX(int i) {
  return 671 + i * 131 + 60;
}
constexpr double kDifficultyY = 297;

class SettingsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    *store::settings() = game::Settings{};
    *store::progress() = game::Progress{};
    qdtest::removeSaves();
  }
  void TearDown() override {
    nav::reset();
    unsetenv("TQDELVEWICK_TAB");
  }
  void click(double x, double y) {
    h.moveTo(x, y);
    h.press();
    h.navFrame();
    h.release();
    h.navFrame();
  }
  void keyFrame(UiKey k) {
    h.key(k);
    h.navFrame();
  }
  ScreenHarness h;
};

TEST_F(SettingsScreen, SliderDragSetsTheVolumeEachFrameAndWritesOnceAfterRelease) {
  qdtest::startOn(h, nav::Id::Settings);
  h.moveTo(kSfxTrackX + 20, kSfxTrackY);
  h.press();
  h.navFrame();
  EXPECT_NEAR(store::settings()->sfxVolume, 0.1, 1e-9);
  for (int i = 1; i <= 5; ++i) {
    h.moveTo(kSfxTrackX + 20 + 30 * i, kSfxTrackY);
    h.ctx().mouseDown = true;
    h.navFrame();
    EXPECT_NEAR(store::settings()->sfxVolume, 0.1 + 0.15 * i, 1e-9) << i;
    EXPECT_FALSE(fs::exists(qdtest::settingsFile())) << "written while the button is held";
  }
  h.release();
  h.navFrame();
  EXPECT_TRUE(fs::exists(qdtest::settingsFile()));
  fs::remove(qdtest::settingsFile());
  h.navFrame();
  h.navFrame();
  EXPECT_FALSE(fs::exists(qdtest::settingsFile())) << "written again without a change";
}

TEST_F(SettingsScreen, SoundOffSilencesBothVolumesAndKeepsTheStoredOnes) {
  auto& audioState = audio::detail::g;
  qdtest::startOn(h, nav::Id::Settings);
  h.navFrame();
  click(300, 165);  // the sound row
  EXPECT_FALSE(store::settings()->soundOn);
  EXPECT_EQ(audioState.masterVolume.load(), 0.0f);
  EXPECT_EQ(audioState.musicVolume.load(), 0.0f);
  EXPECT_DOUBLE_EQ(store::settings()->sfxVolume, 0.8);
  EXPECT_DOUBLE_EQ(store::settings()->musicVolume, 0.25);

  click(kSfxTrackX + 100, kSfxTrackY);
  EXPECT_NEAR(store::settings()->sfxVolume, 0.5, 1e-9);
  EXPECT_EQ(audioState.masterVolume.load(), 0.0f) << "a slider woke the sound";

  click(300, 165);
  EXPECT_NEAR(audioState.masterVolume.load(), 0.5f, 1e-6);
  EXPECT_NEAR(audioState.musicVolume.load(), 0.25f, 1e-6);
}

TEST_F(SettingsScreen, BackAlwaysSavesAndLeaves) {
  qdtest::startOn(h, nav::Id::Settings);
  h.navFrame();
  EXPECT_FALSE(fs::exists(qdtest::settingsFile()));
  keyFrame(UiKey::Back);
  EXPECT_TRUE(fs::exists(qdtest::settingsFile()));
  EXPECT_TRUE(h.ctx().quit) << "the screen stayed";
}

TEST_F(SettingsScreen, BackWithTheListOpenClosesOnlyTheList) {
  setenv("TQDELVEWICK_TAB", "language", 1);
  store::settings()->language = "de";
  qdtest::startOn(h, nav::Id::Settings);
  h.navFrame();
  keyFrame(UiKey::Back);
  EXPECT_FALSE(h.ctx().quit) << "the screen left with the list";
  EXPECT_EQ(store::settings()->language, "de");
  h.navFrame();
  EXPECT_FALSE(fs::exists(qdtest::settingsFile()));
  // The list is closed: the next Back leaves the screen (and saves).
  keyFrame(UiKey::Back);
  EXPECT_TRUE(h.ctx().quit) << "the screen stayed";
}

TEST_F(SettingsScreen, TheFirstListEntryStoresAuto) {
  setenv("TQDELVEWICK_TAB", "language", 1);
  store::settings()->language = "de";
  i18n::setLanguage("de");
  qdtest::startOn(h, nav::Id::Settings);
  h.navFrame();
  click(kFirstLanguageX, kFirstLanguageY);
  EXPECT_EQ(store::settings()->language, "auto");
  EXPECT_EQ(i18n::language(), "auto");
  EXPECT_TRUE(fs::exists(qdtest::settingsFile()));
  EXPECT_FALSE(h.ctx().quit);
  i18n::setLanguage("en");
}

TEST_F(SettingsScreen, ConfirmOpensTheListWithoutChoosing) {
  store::settings()->language = "fr";
  qdtest::startOn(h, nav::Id::Settings);
  h.navFrame();
  keyFrame(UiKey::Up);  // from the back button round to the language dropdown, the last widget
  keyFrame(UiKey::Confirm);
  EXPECT_EQ(store::settings()->language, "fr");
  h.navFrame();
  EXPECT_EQ(store::settings()->language, "fr");
  EXPECT_FALSE(fs::exists(qdtest::settingsFile()));
  keyFrame(UiKey::Confirm);  // the list's focus starts on its first entry
  EXPECT_EQ(store::settings()->language, "auto");
  i18n::setLanguage("en");
}

TEST_F(SettingsScreen, LockedDifficultiesAreDisabledWithPadlocks) {
  auto lockPixels = [&](int i) {
    const int x = static_cast<int>(671 + i * 131 + 123 - 10);
    return qdtest::countPixels(h, x - 5, 279, x + 5, 290, [](uint32_t p) {
      return qdtest::red(p) > 90 && qdtest::blue(p) > 110 && qdtest::red(p) < 200;
    });
  };
  for (int max : {0, 3}) {
    store::progress()->maxDifficulty = max;
    qdtest::startOn(h, nav::Id::Settings);
    h.navFrame();
    for (int i = 1; i <= 3; ++i) {
      if (max == 0) {
        EXPECT_GT(lockPixels(i), 6) << "padlock on " << i;
      } else {
        EXPECT_EQ(lockPixels(i), 0) << "padlock on " << i;
      }
    }
    EXPECT_EQ(lockPixels(0), 0);
    if (max == 0) {
      click(difficultyX(2), kDifficultyY);
      EXPECT_EQ(store::progress()->difficulty, 0) << "a locked button switched";
      EXPECT_FALSE(fs::exists(qdtest::progressFile()));
    }
  }
}

// A long name reaches near the button's right edge: the padlock sits above its capitals. The
// lowest padlock row, with the names locked, against the highest row of the names, open.
TEST_F(SettingsScreen, PadlocksStayAboveLongDifficultyNames) {
  const std::string before = i18n::language();
  for (const char* lang : {"de", "el", "ru"}) {
    SCOPED_TRACE(lang);
    i18n::setLanguage(lang);
    int lockBottom = 0, labelTop = 1000;
    for (int max : {0, 3}) {
      store::progress()->maxDifficulty = max;
      qdtest::startOn(h, nav::Id::Settings);
      h.navFrame();
      for (int i = 1; i <= 3; ++i) {
        const int x0 = static_cast<int>(671 + i * 131), x1 = x0 + 123;
        for (int y = 278; y < 318; ++y) {
          for (int x = x0 + 6; x < x1 - 6; ++x) {
            const uint32_t p = h.pixel(x, y);
            if (max == 0 && x >= x1 - 16 && qdtest::blue(p) > 150 && (p >> 24) > 0x80) {
              lockBottom = std::max(lockBottom, y);
            }
            if (max == 3 && qdtest::red(p) > 200 && qdtest::blue(p) > 200 && (p >> 24) > 0xC0) {
              labelTop = std::min(labelTop, y);
            }
          }
        }
      }
    }
    EXPECT_GT(lockBottom, 0);
    EXPECT_LT(lockBottom, labelTop);
  }
  i18n::setLanguage(before);
}

TEST_F(SettingsScreen, TheNoteFollowsTheHighestOpenDifficulty) {
  auto noteShot = [&](int max, bool overFlight) {
    store::progress()->maxDifficulty = max;
    qdtest::startOn(h, nav::Id::Settings, overFlight ? screens::kSettingsOverFlight : 0);
    h.navFrame();
    std::vector<uint32_t> px;
    for (int y = 330; y < 350; ++y) {
      for (int x = 671; x < 1187; x += 2) px.push_back(h.pixel(x, y));
    }
    return px;
  };
  EXPECT_EQ(noteShot(0, false), noteShot(2, false));
  EXPECT_NE(noteShot(2, false), noteShot(3, false));
  // Over a paused flight no button acts, whatever is open, and the note says so instead.
  EXPECT_EQ(noteShot(0, true), noteShot(3, true));
  EXPECT_NE(noteShot(0, true), noteShot(0, false));
  EXPECT_NE(noteShot(3, true), noteShot(3, false));
}

TEST_F(SettingsScreen, DifficultyButtons) {
  store::progress()->maxDifficulty = 2;
  qdtest::startOn(h, nav::Id::Settings);
  h.navFrame();
  click(difficultyX(0), kDifficultyY);
  EXPECT_FALSE(fs::exists(qdtest::progressFile())) << "the active difficulty was saved";
  click(difficultyX(2), kDifficultyY);
  EXPECT_EQ(store::progress()->difficulty, 2);
  EXPECT_TRUE(fs::exists(qdtest::progressFile()));
}

TEST_F(SettingsScreen, OverAPausedFlightTheDifficultyStays) {
  store::progress()->maxDifficulty = 3;
  qdtest::startOn(h, nav::Id::Settings, screens::kSettingsOverFlight);
  h.navFrame();
  click(difficultyX(1), kDifficultyY);
  EXPECT_EQ(store::progress()->difficulty, 0);
  EXPECT_FALSE(fs::exists(qdtest::progressFile()));
}

// Every difficulty's name, whichever is chosen (its bold label the largest), and every other
// text of the page is read whole in every language, from the smallest window on: two columns
// from 1100 wide (the narrowest cards for the scale) and the default window.
TEST(SettingsLayout, NoTextIsCutInAnyLanguageOrWindow) {
  ui::detail::setButtonSprites(false);  // every label is drawn each frame, and counted
  const struct { int w, h; } sizes[] = {{820, 460}, {995, 560}, {1100, 720}, {1280, 720}};
  for (const auto& size : sizes) {
    ScreenHarness h(size.w, size.h, app::uiScale(size.w, size.h));
    for (const i18n::Language& lang : i18n::languages()) {
      i18n::setLanguage(lang.code);
      for (int chosen = 0; chosen < game::kDifficultyCount; ++chosen) {
        SCOPED_TRACE(lang.code + " at " + std::to_string(size.w) + "x" + std::to_string(size.h) +
                     ", difficulty " + std::to_string(chosen));
        game::Progress p;
        p.maxDifficulty = 3;
        p.difficulty = chosen;
        *store::progress() = p;
        const int cut = gfx::detail::textCacheCounts().cutDrawn;
        qdtest::startOn(h, nav::Id::Settings);
        h.unseenNavFrame();
        EXPECT_EQ(gfx::detail::textCacheCounts().cutDrawn, cut)
            << "\"" << gfx::detail::lastCutText() << "\"";
      }
    }
  }
  ui::detail::setButtonSprites(true);
  i18n::setLanguage("en");
  nav::reset();
}

TEST(SettingsLayout, TwoColumnsFrom1100) {
  // The accent bar at the left edge of the controls card: beside the sound card in two
  // columns, under the display card in one.
  auto barAt = [](ScreenHarness& h, int x, int y) {
    return qdtest::countPixels(h, x, y, x + 2, y + 20, qdtest::orange) > 20;
  };
  {
    ScreenHarness h(1100, 720);
    qdtest::startOn(h, nav::Id::Settings);
    h.navFrame();
    EXPECT_TRUE(barAt(h, 560, 130));
  }
  {
    ScreenHarness h(1099, 720);
    qdtest::startOn(h, nav::Id::Settings);
    h.navFrame();
    EXPECT_FALSE(barAt(h, 560, 130));
    EXPECT_TRUE(barAt(h, 190, 544));
  }
  nav::reset();
}

}  // namespace
