// The hangar and its equipment tab in the screen harness: repair, purchases that save at once
// and are seen by later cards of the same frame, the ways out per level argument, the start tab
// and the arm gift.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/frame_rules.h"
#include "game/equipment.h"
#include "game/upgrades.h"
#include "gfx/text_cache.h"
#include "platform/i18n.h"
#include "platform/paths.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/hangar.h"
#include "screens/screen_log.h"
#include "support/screen_harness.h"

namespace {

using game::Consumable;
using game::Equip;
using game::Upgrade;
using qdtest::ScreenHarness;
using screens::Hangar;

// Positions at 1280 x 720, scale 1 (the layout's own arithmetic, written out).
constexpr double kRepairX = 224, kRepairY0 = 292;  // repair button, hangar opened from the menu
constexpr double kTabShipX = 548, kTabGearX = 758, kTabY = 90;
constexpr double kBuyX = 1128;  // buy buttons of both tabs
constexpr double kNextX = 1106, kMenuX = 830, kBottomY = 676;
double buyY(int card) {
  return 163 + 92.0 * card;
}

game::Progress& fresh() {
  game::Progress& p = *store::progress();
  p = game::Progress{};
  screens::lastResult() = screens::LastResult{};
  return p;
}

game::Progress saved() {
  std::string text;
  game::Progress p;
  p.xp = -12345;  // a missing file shows as this
  if (store::readSealedFile(paths::dataDir() + "/saves.dat", &text) == store::FileState::Unsealed)
    store::decodeProgress(text, &p);
  return p;
}

void clearSave() {
  std::remove((paths::dataDir() + "/saves.dat").c_str());
}

std::unique_ptr<Hangar> open(int level) {
  std::unique_ptr<app::Screen> s = screens::makeHangar(level);
  return std::unique_ptr<Hangar>(static_cast<Hangar*>(s.release()));
}

// Press and release at (x, y); returns the focus numbers handed out in the releasing frame.
int click(ScreenHarness& h, Hangar& hangar, double x, double y) {
  auto f = [&](app::Ctx& c) { hangar.update(c); };
  h.moveTo(x, y);
  h.press();
  h.frame(f);
  h.release();
  h.frame(f);
  const int n = hangar.focus.count;
  h.moveTo(0, 0);
  return n;
}

int idleFrame(ScreenHarness& h, Hangar& hangar) {
  h.frame([&](app::Ctx& c) { hangar.update(c); });
  return hangar.focus.count;
}

TEST(HangarRepair, PriceAndSpendFollowTheMissingPoints) {
  ScreenHarness h;
  const struct {
    double missing;
    std::int64_t xp;
    std::string label;
    bool enabled;
    double missingAfter;
    std::int64_t xpAfter;
    int difficulty = 0;
    int shieldUpgrades = 0;
  } cases[] = {
      {0.5, 10, "Shield intact", false, 0.5, 10},
      {0.51, 10, "Repair · 1 XP", true, 0, 9},
      {30, 0, "Repair · 30 XP", false, 30, 0},
      {30, 12, "Repair · 30 XP", true, 18, 0},     // all XP go, the rest of the damage stays
      {30.4, 100, "Repair · 31 XP", true, 0, 69},  // a fraction costs a whole XP
      {7.5, 7, "Repair · 8 XP", true, 0.5, 0},
      // Stored damage beyond the 100-point maximum shows as the maximum and is repaired as it.
      {12000, 150, "Repair · 100 XP", true, 0, 50},
      {12000, 40, "Repair · 100 XP", true, 60, 0},
      // Hardcore halves the shield: one upgrade gives 65 points, one click at the price mends it.
      {12000, 200, "Repair · 65 XP", true, 0, 135, 3, 1},
  };
  for (const auto& c : cases) {
    game::Progress& p = fresh();
    p.shieldMissing = c.missing;
    p.xp = p.xpTotal = c.xp;
    p.difficulty = c.difficulty;
    p.upgrades[static_cast<int>(Upgrade::Shield)] = c.shieldUpgrades;
    clearSave();
    double maxShield = 0;
    const screens::Offer offer = screens::repairOffer(p, screens::shieldMissing(p, &maxShield));
    EXPECT_EQ(offer.label, c.label) << c.missing;
    EXPECT_EQ(offer.enabled, c.enabled) << c.missing;

    auto hangar = open(0);
    click(h, *hangar, kRepairX, kRepairY0);
    EXPECT_NEAR(p.shieldMissing, c.missingAfter, 1e-9) << c.missing;
    EXPECT_EQ(p.xp, c.xpAfter) << c.missing;
    EXPECT_EQ(p.xpTotal, c.xp) << c.missing;
    if (c.enabled) {
      EXPECT_EQ(saved().xp, c.xpAfter) << "saved in the same frame, " << c.missing;
      EXPECT_NEAR(saved().shieldMissing, c.missingAfter, 1e-9) << c.missing;
    } else {
      EXPECT_EQ(saved().xp, -12345) << "nothing written, " << c.missing;
    }
  }
}

TEST(HangarShip, BuyingSpendsXpSavesAndLaterCardsSeeTheNewBalance) {
  ScreenHarness h;
  game::Progress& p = fresh();
  const int cabin = game::nextCost(Upgrade::Cabin, 0);
  const int engine = game::nextCost(Upgrade::Engine, 0);
  // Enough for both, but the engine is out of reach once the cabin is paid.
  p.xp = cabin + engine - 1;
  ASSERT_GE(p.xp, engine);
  p.xpTotal = p.xp + 500;
  const std::int64_t total = p.xpTotal;
  clearSave();
  auto hangar = open(0);
  idleFrame(h, *hangar);

  const int during = click(h, *hangar, kBuyX, buyY(0));
  EXPECT_EQ(p.upgrades[0], 1);
  EXPECT_EQ(p.xp, engine - 1);
  EXPECT_EQ(p.xpTotal, total);
  EXPECT_EQ(saved().xp, engine - 1);
  EXPECT_EQ(saved().upgrades[0], 1);
  EXPECT_EQ(saved().xpTotal, total);
  EXPECT_FALSE(screens::upgradeOffer(p, Upgrade::Engine).enabled);
  // The bought card still counted as enabled in its own frame; every card below it already
  // used the new balance, so the next frame differs by the bought card alone.
  const int after = idleFrame(h, *hangar);
  EXPECT_EQ(during, after + (screens::upgradeOffer(p, Upgrade::Cabin).enabled ? 0 : 1));
}

TEST(HangarShip, OffersAtMaximumAndOutOfReach) {
  game::Progress& p = fresh();
  p.upgrades[static_cast<int>(Upgrade::Light)] = game::maxLevel(Upgrade::Light);
  const screens::Offer max = screens::upgradeOffer(p, Upgrade::Light);
  EXPECT_EQ(max.label, "Maximum");
  EXPECT_EQ(max.style, ui::Style::Ghost);
  EXPECT_FALSE(max.enabled);

  const int cost = game::nextCost(Upgrade::Engine, 0);
  p.xp = cost - 1;
  const screens::Offer dear = screens::upgradeOffer(p, Upgrade::Engine);
  EXPECT_EQ(dear.label, ui::fmt("hangar.buy", cost));
  EXPECT_EQ(dear.style, ui::Style::Normal);
  EXPECT_FALSE(dear.enabled);
  p.xp = cost;
  EXPECT_TRUE(screens::upgradeOffer(p, Upgrade::Engine).enabled);
}

// What each level argument offers: back (Back key), main menu and the next level.
TEST(HangarWaysOut, FollowTheLevelArgument) {
  ScreenHarness h;
  const struct {
    int level;
    int current;
    bool back;
    bool menu;
    int next;
  } cases[] = {
      {0, 7, true, false, 7},     {0, 0, true, false, 1},   {37, 5, false, true, 38},
      {100, 5, false, true, 100}, {-1, 4, false, false, 4},
  };
  for (const auto& c : cases) {
    const std::string hangar = "Hangar(" + std::to_string(c.level) + ")";
    auto run = [&](const std::function<void()>& input) {
      game::Progress& p = fresh();
      p.current = c.current;
      qdtest::startLoggedStack();
      nav::root(nav::Id::Menu, 0);
      h.navFrame();
      nav::push(nav::Id::Hangar, c.level);
      h.navFrame();
      h.navFrame();
      qdtest::screenLog().clear();
      input();
      h.navFrame();
      h.release();
      h.navFrame();
      h.moveTo(0, 0);
      h.navFrame();
      return qdtest::screenLog();
    };
    auto has = [](const std::vector<std::string>& log, const std::string& line) {
      return std::find(log.begin(), log.end(), line) != log.end();
    };

    auto log = run([&] { h.key(app::UiKey::Back); });
    EXPECT_EQ(has(log, "drop " + hangar), c.back) << c.level;

    log = run([&] { h.moveTo(kMenuX, kBottomY), h.press(); });
    EXPECT_EQ(has(log, "drop " + hangar) && has(log, "make Menu(0)"), c.menu) << c.level;

    log = run([&] { h.moveTo(kNextX, kBottomY), h.press(); });
    EXPECT_TRUE(has(log, "make Flight(" + std::to_string(c.next) + ")")) << c.level;
    EXPECT_TRUE(has(log, "drop " + hangar)) << c.level;
  }
  nav::reset();
}

// After level 1 with nothing to spend, Up twice from the first button wraps past the main
// menu onto the next level.
TEST(HangarWaysOut, UpUpConfirmFliesTheNextLevel) {
  ScreenHarness h;
  fresh();
  qdtest::startLoggedStack();
  nav::root(nav::Id::Menu, 0);
  h.navFrame();
  nav::push(nav::Id::Hangar, 1);
  h.navFrame();
  h.navFrame();
  for (app::UiKey k : {app::UiKey::Up, app::UiKey::Up, app::UiKey::Confirm}) {
    h.key(k);
    h.navFrame();
  }
  h.navFrame();
  const auto& log = qdtest::screenLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "make Flight(2)"), log.end());
  nav::reset();
}

TEST(HangarStart, TabSwitchAndArmGift) {
  ScreenHarness h;
  fresh();
  unsetenv("TQDELVEWICK_TAB");
  EXPECT_EQ(open(0)->tab, 0);
  setenv("TQDELVEWICK_TAB", "Gear", 1);
  EXPECT_EQ(open(0)->tab, 0);
  setenv("TQDELVEWICK_TAB", "gear", 1);
  EXPECT_EQ(open(0)->tab, 1);
  unsetenv("TQDELVEWICK_TAB");

  const int arm = static_cast<int>(Equip::Arm);
  const struct {
    int unlocked;
    int stage;
    int want;
    bool writes;
  } cases[] = {{2, 0, 0, false}, {3, 0, 1, true}, {40, 0, 1, true}, {3, 2, 2, false}};
  for (const auto& c : cases) {
    game::Progress& p = fresh();
    p.unlocked = c.unlocked;
    p.equipment[arm] = c.stage;
    clearSave();
    auto hangar = open(37);  // before any frame is drawn
    EXPECT_EQ(p.equipment[arm], c.want) << c.unlocked << " " << c.stage;
    EXPECT_EQ(saved().xp != -12345, c.writes) << c.unlocked << " " << c.stage;
    if (c.writes) {
      EXPECT_EQ(saved().equipment[arm], 1);
    }
  }
}

TEST(HangarGear, EquipmentOffers) {
  fresh();
  const int laser = game::equipCost(Equip::Laser, 0);
  const struct {
    const char* name;
    std::function<void(game::Progress&)> set;
    Equip item;
    std::string label;
    ui::Style style;
    bool enabled;
  } cases[] = {
      {"arm at stage 0", [](game::Progress&) {}, Equip::Arm, "On board from level 3",
       ui::Style::Ghost, false},
      {"arm at stage 1", [](game::Progress& p) { p.equipment[2] = 1, p.credits = 90; }, Equip::Arm,
       "Buy · 90 credits", ui::Style::Normal, true},
      {"autopilot without laser", [](game::Progress& p) { p.credits = 5000; }, Equip::LaserAuto,
       "Buy the laser first", ui::Style::Normal, false},
      {"arm autopilot without arm", [](game::Progress& p) { p.credits = 5000; }, Equip::ArmAuto,
       "Needs the grabber arm", ui::Style::Normal, false},
      {"miner at the top", [](game::Progress& p) { p.equipment[8] = 4, p.credits = 5000; },
       Equip::Miner, "Maximum", ui::Style::Ghost, false},
      {"exact price", [laser](game::Progress& p) { p.credits = laser; }, Equip::Laser,
       ui::fmt("hangar.buy_credits", laser), ui::Style::Normal, true},
      {"one credit short", [laser](game::Progress& p) { p.credits = laser - 1; }, Equip::Laser,
       ui::fmt("hangar.buy_credits", laser), ui::Style::Normal, false},
  };
  for (const auto& c : cases) {
    game::Progress& p = fresh();
    c.set(p);
    const screens::Offer o = screens::equipOffer(p, c.item);
    EXPECT_EQ(o.label, c.label) << c.name;
    EXPECT_EQ(o.style, c.style) << c.name;
    EXPECT_EQ(o.enabled, c.enabled) << c.name;
  }
}

TEST(HangarGear, LaserAutopilotOpensInTheFrameTheLaserIsBought) {
  ScreenHarness h;
  game::Progress& p = fresh();
  const int laser = game::equipCost(Equip::Laser, 0);
  p.credits = p.creditsTotal = laser + 380;
  clearSave();
  auto hangar = open(0);
  click(h, *hangar, kTabGearX, kTabY);
  ASSERT_EQ(hangar->tab, 1);
  EXPECT_FALSE(screens::equipOffer(p, Equip::LaserAuto).enabled);

  const int during = click(h, *hangar, kBuyX, buyY(0));
  EXPECT_EQ(p.equipment[0], 1);
  EXPECT_EQ(p.credits, 380);
  EXPECT_EQ(p.creditsTotal, laser + 380);
  EXPECT_EQ(saved().credits, 380);
  EXPECT_EQ(saved().equipment[0], 1);
  const screens::Offer autopilot = screens::equipOffer(p, Equip::LaserAuto);
  EXPECT_EQ(autopilot.label, "Buy · 380 credits");
  EXPECT_TRUE(autopilot.enabled);
  const int after = idleFrame(h, *hangar);
  EXPECT_EQ(during, after + (screens::equipOffer(p, Equip::Laser).enabled ? 0 : 1));

  click(h, *hangar, kBuyX, buyY(1));
  EXPECT_EQ(p.equipment[1], 1);
  EXPECT_EQ(p.credits, 0);
  click(h, *hangar, kTabShipX, kTabY);
  EXPECT_EQ(hangar->tab, 0);
}

TEST(HangarGear, ConsumableSellsTheNinthThenStops) {
  ScreenHarness h;
  game::Progress& p = fresh();
  const int price = game::consumableCost(Consumable::Jammer);
  p.consumables[2] = 8;
  p.credits = p.creditsTotal = 2 * price;
  clearSave();
  setenv("TQDELVEWICK_TAB", "gear", 1);
  auto hangar = open(0);
  unsetenv("TQDELVEWICK_TAB");
  idleFrame(h, *hangar);
  hangar->gearScroll.offset = 1e6;  // clamped to the bottom of the list
  idleFrame(h, *hangar);
  const double offset = hangar->gearScroll.offset;
  EXPECT_DOUBLE_EQ(offset, 13 * 92 + 32 - 514);
  // The third consumable card's button, scrolled into the viewport.
  const double y = 122 + 9 * 92 + 32 + 2 * 92 + 41 - offset;
  EXPECT_EQ(screens::countText(8), "8 / 9");
  click(h, *hangar, kBuyX, y);
  EXPECT_EQ(p.consumables[2], 9);
  EXPECT_EQ(p.credits, price);
  EXPECT_EQ(p.creditsTotal, 2 * price);
  EXPECT_EQ(saved().consumables[2], 9);
  EXPECT_EQ(screens::countText(p.consumables[2]), "9 / 9");
  const screens::Offer o = screens::consumableOffer(p, Consumable::Jammer);
  EXPECT_EQ(o.label, "Maximum");
  EXPECT_EQ(o.style, ui::Style::Ghost);
  EXPECT_FALSE(o.enabled);
  click(h, *hangar, kBuyX, y);
  EXPECT_EQ(p.consumables[2], 9);
  EXPECT_EQ(p.credits, price);
  // Above the limit (not written by the program) it reads like the limit.
  p.consumables[2] = 12;
  EXPECT_EQ(screens::countText(p.consumables[2]), "9 / 9");
  EXPECT_FALSE(screens::consumableOffer(p, Consumable::Jammer).enabled);
}

}  // namespace

namespace {

// Light pixels (text) in a column strip of the overlay between rows y0 and y1.
int lightPixels(const ScreenHarness& h, double x0, double x1, double y0, double y1) {
  int n = 0;
  for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
    for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
      const uint32_t p = h.pixel(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      n += (p >> 24) > 100 && r > 110 && g > 110 && b > 110;
    }
  }
  return n;
}

// In the languages with the longest texts, at full size and on a small window, no card's
// description reaches the band left free before its button.
TEST(HangarCards, DescriptionsStopShortOfTheButton) {
  std::vector<const char*> keys;
  for (int i = 0; i < game::kUpgradeCount; ++i) {
    keys.push_back(game::upgradeKey(static_cast<Upgrade>(i)));
  }
  for (int i = 0; i < game::kEquipCount; ++i) keys.push_back(game::equipKey(static_cast<Equip>(i)));
  for (const char* lang : {"tl", "el", "de", "fr", "ne"}) {
    i18n::setLanguage(lang);
    for (const auto& [w, h, s] : {std::tuple{1280, 720, 1.0}, std::tuple{820, 460, 0.7}}) {
      for (const char* key : keys) {
        ScreenHarness harness(w, h, s);
        const gfx::Rect card{448 * s, 123 * s, 798 * s, 82 * s};
        gfx::Rect button;
        harness.frame([&](app::Ctx& c) { button = screens::drawCard(c, card, key); });
        // The description may end 14 s before the button; the 4 s nearest the button stay dark.
        EXPECT_EQ(lightPixels(harness, button.x - 4 * s, button.x, card.y + 30 * s,
                              card.y + card.h - 22 * s),
                  0)
            << lang << " " << key << " at " << w << "x" << h;
      }
    }
  }
  i18n::setLanguage("en");
}

// Every card's description in every language is read whole, in as many lines as it needs,
// on the small window, the default one and the full-size layout, and its last line's
// descenders stay clear of the pips (whose outlines reach 20.75 above the card's bottom).
TEST(HangarCards, DescriptionsAreReadWholeAndClearOfThePips) {
  std::vector<const char*> keys;
  for (int i = 0; i < game::kUpgradeCount; ++i) {
    keys.push_back(game::upgradeKey(static_cast<Upgrade>(i)));
  }
  for (int i = 0; i < game::kEquipCount; ++i) keys.push_back(game::equipKey(static_cast<Equip>(i)));
  for (int i = 0; i < game::kConsumableCount; ++i) {
    keys.push_back(game::consumableKey(static_cast<Consumable>(i)));
  }
  for (const auto& [w, h] : {std::pair{820, 460}, std::pair{995, 560}, std::pair{1280, 720}}) {
    const double s = app::uiScale(w, h);
    // Every card of a language in one frame, one under the other.
    ScreenHarness harness(w, 2600, s);
    // The hangar's content column, as its frame lays it out.
    const double x0 = 24 * s + std::min(0.36 * w, 400 * s) + 24 * s;
    const double width = w - x0 - 24 * s - 10 * s;
    int tall = 0;
    for (const i18n::Language& lang : i18n::languages()) {
      i18n::setLanguage(lang.code);
      std::vector<gfx::Rect> cards, buttons;
      const int cut = gfx::detail::textCacheCounts().cutDrawn;
      harness.frame([&](app::Ctx& c) {
        double y = 0;
        for (const char* key : keys) {
          cards.push_back({x0, y, width, screens::cardHeight(c, key, width)});
          buttons.push_back(screens::drawCard(c, cards.back(), key));
          y += cards.back().h + 10 * s;
        }
      });
      EXPECT_EQ(gfx::detail::textCacheCounts().cutDrawn, cut)
          << lang.code << " at " << w << "x" << h << ": \"" << gfx::detail::lastCutText() << "\"";
      for (size_t k = 0; k < keys.size(); ++k) {
        const gfx::Rect& card = cards[k];
        tall += card.h > 82 * s + 0.5;
        // Half a pixel of the rows above the pips' outlines stays dark, down to the card's rim.
        EXPECT_EQ(lightPixels(harness, card.x + 10 * s, buttons[k].x,
                              card.y + card.h - 20.75 * s - 0.5, card.y + card.h - 4 * s),
                  0)
            << lang.code << " " << keys[k] << " at " << w << "x" << h;
      }
    }
    // Some descriptions need more lines than two in some languages.
    EXPECT_GT(tall, 0);
  }
  i18n::setLanguage("en");
}

}  // namespace
