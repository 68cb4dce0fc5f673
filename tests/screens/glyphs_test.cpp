// Every screen in every interface language lays out its texts with glyphs the game's fonts
// have: a glyph no font has is drawn as a box with its code, which the text cache counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/nav.h"
#include "game/records.h"
#include "gfx/text_cache.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "screens/screen_test_util.h"

namespace {

using qdtest::ScreenHarness;

struct Visit {
  const char* what;
  nav::Id id;
  int arg = 0;
  const char* tab = nullptr;  // TQDELVEWICK_TAB for the screen's factory
  int frames = 3;
  double dt = 0;  // seconds a frame advances the screen's clock; 0 for the harness's 1/60
};

// A career part of the way, so the level choice, the gallery and the hangar show their records,
// prices and stock.
game::Progress partWay() {
  game::Progress p;
  p.unlocked = p.current = 38;
  p.xp = p.xpTotal = 1234;
  p.credits = p.creditsTotal = 456;
  p.shieldMissing = 74;
  p.upgrades = {2, 1, 0, 3, 1, 0, 2, 0};
  p.equipment = {1, 0, 0, 0, 2, 0, 0, 0, 4};
  p.consumables = {8, 9, 0, 3};
  for (int m = 1; m < 38; ++m) {
    p.records[m].done = true;
    p.records[m].time = 40.0 + 3 * m;
  }
  return p;
}

std::vector<std::string> languageCodes() {
  std::vector<std::string> codes;
  for (const i18n::Language& lang : i18n::languages()) codes.push_back(lang.code);
  return codes;
}

class Glyphs : public ::testing::TestWithParam<std::string> {};

TEST_P(Glyphs, EveryScreenHasAllItsGlyphs) {
  const Visit visits[] = {
      {"menu", nav::Id::Menu},
      {"settings", nav::Id::Settings},
      {"language list", nav::Id::Settings, 0, "language"},
      {"about", nav::Id::About},
      {"licenses", nav::Id::Licenses},
      {"levels", nav::Id::Levels},
      {"gallery", nav::Id::Gallery},
      {"hangar", nav::Id::Hangar, 37},
      {"hangar gear", nav::Id::Hangar, 37, "gear"},
      // Half-second frames: the ending's texts are all in after 4.2 s.
      {"ending", nav::Id::Ending, 0, nullptr, 12, 0.5},
      {"flight", nav::Id::Flight, 1, nullptr, 30},
  };
  ScreenHarness h(820, 460, 0.7);
  i18n::setLanguage(GetParam());
  for (const Visit& v : visits) {
    *store::progress() = partWay();
    if (v.tab != nullptr) setenv("TQDELVEWICK_TAB", v.tab, 1);
    const int unknown = gfx::detail::textCacheCounts().unknownGlyphs;
    qdtest::startOn(h, v.id, v.arg);
    // Texts are laid out also where nothing is painted.
    for (int i = 0; i < v.frames; ++i) {
      h.unseenFrame([&](app::Ctx& c) {
        if (v.dt > 0) c.dt = v.dt;
        nav::update(c);
      });
    }
    unsetenv("TQDELVEWICK_TAB");
    EXPECT_EQ(gfx::detail::textCacheCounts().unknownGlyphs, unknown)
        << v.what << ": \"" << gfx::detail::lastTextWithUnknownGlyphs() << "\"";
  }
  nav::reset();
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, Glyphs, ::testing::ValuesIn(languageCodes()),
                         [](const auto& info) { return info.param; });

}  // namespace
