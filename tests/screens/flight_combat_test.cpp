// What the flight books for crates, loose loot, kills, the miner's cargo, jammers and emergency
// shields: the progress, the per-level memories on later flights, the gains, toasts and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/bounty.h"
#include "game/combat_tables.h"
#include "game/equipment.h"
#include "game/level_cache.h"
#include "game/progress.h"
#include "platform/paths.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"
#include "support/count_allocations.h"
#include "support/flight_probe.h"
#include "support/screen_harness.h"

namespace {

using qdtest::shownOf;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::string savesFile() {
  return paths::dataDir() + "/saves.dat";
}

// The first level whose site passes the test.
int firstLevel(const std::function<bool(const game::Site&)>& ok) {
  for (int n = 1; n <= game::levelCount(); ++n) {
    if (ok(game::level(n))) return n;
  }
  return 0;
}

int consumable(game::Consumable c) {
  return store::progress()->consumables[static_cast<int>(c)];
}

std::size_t coins(const screens::Flight& f) {
  return static_cast<std::size_t>(
      std::count_if(f.scene->particles.items.begin(), f.scene->particles.items.end(),
                    [](const gfx::Particle& p) { return p.kind == gfx::Particle::Coin; }));
}

bool contains(const std::vector<int>& list, int v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

class FlightCombat : public ::testing::Test {
 protected:
  void SetUp() override {
    *store::progress() = game::Progress{};
    screens::testSwitches() = screens::TestSwitches{};
    removeSaves();
  }
  void TearDown() override { screens::testSwitches() = screens::TestSwitches{}; }
  static void removeSaves() {
    std::error_code ec;
    std::filesystem::remove(savesFile(), ec);
  }
  // Books one frame's record and returns what it printed.
  static std::string book(screens::Flight& f, const game::CombatEvents& ev) {
    CaptureStdout();
    f.handleCombat(ev);
    return GetCapturedStdout();
  }
  void frames(screens::Flight& f, int n) {
    for (int i = 0; i < n; ++i) h.frame([&](app::Ctx& c) { f.update(c); });
  }
  qdtest::ScreenHarness h;
};

TEST_F(FlightCombat, CreditsCrateBooksItsAmountAndStaysOpenOnLaterFlightsOfTheDifficulty) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.crates.empty(); });
  ASSERT_GT(lvl, 0);
  game::Progress& p = *store::progress();
  {
    screens::Flight f(lvl);
    const std::int64_t before = p.credits;
    shownOf(f).gains.clear();
    removeSaves();
    game::CombatEvents ev;
    ev.crateLoot.push_back({{10, 5}, 0, 0, 40});
    const std::string out = book(f, ev);
    EXPECT_EQ(p.credits, before + 40);
    EXPECT_EQ(p.creditsTotal, before + 40);
    ASSERT_EQ(shownOf(f).gains.size(), 1u);
    EXPECT_EQ(shownOf(f).gains[0].pos, (core::Vec2{10, 6.5}));
    EXPECT_EQ(shownOf(f).gains[0].value, 40);
    EXPECT_FALSE(shownOf(f).gains[0].xp);
    EXPECT_EQ(shownOf(f).gains[0].kind, game::GainKind::Amount);
    EXPECT_NE(out.find("[beute] Level " + std::to_string(lvl) +
                       " Kiste 0 Art 0 Wert 40 — Credits " + std::to_string(before + 40) + "\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(std::filesystem::exists(savesFile()));
  }
  {
    screens::Flight again(lvl);
    EXPECT_TRUE(again.sim.combat.crates[0].opened) << "the crate is not offered again";
  }
  p.maxDifficulty = 1;
  game::switchDifficulty(p, 1);
  {
    screens::Flight harder(lvl);
    EXPECT_FALSE(harder.sim.combat.crates[0].opened) << "another difficulty has its own memory";
  }
  game::switchDifficulty(p, 0);
  screens::Flight back(lvl);
  EXPECT_TRUE(back.sim.combat.crates[0].opened);
}

TEST_F(FlightCombat, ConsumableCratesFillUpToNineAndAFullOnePaysTwentyCredits) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.crates.empty(); });
  ASSERT_GT(lvl, 0);
  const struct {
    int kind;
    int before;
    int amount;
    int after;
    int credits;
    const char* toast;
  } cases[] = {
      {1, 1, 2, 3, 0, "co.shield"}, {2, 0, 1, 1, 0, "co.tank"}, {3, 8, 2, 9, 0, "co.jammer"},
      {4, 2, 3, 5, 0, "co.magnet"}, {1, 9, 1, 9, 20, ""},       {3, 9, 4, 9, 20, ""},
      {7, 0, 5, 0, 0, ""},  // an unknown kind books nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.before));
    *store::progress() = game::Progress{};
    game::Progress& p = *store::progress();
    const int item = std::clamp(c.kind - 1, 0, game::kConsumableCount - 1);
    screens::Flight f(lvl);
    // Set after the start, which may take a magnet; the ship and gear carry the counts.
    p.consumables[item] = c.before;
    f.sim.ship.emergencyShields = consumable(game::Consumable::Shield);
    f.sim.gear.jammers = consumable(game::Consumable::Jammer);
    const std::int64_t credits = p.credits;
    const bool magnet = f.sim.gear.magnet;
    shownOf(f).gains.clear();
    shownOf(f).toastKey.clear();
    game::CombatEvents ev;
    ev.crateLoot.push_back({{-4, 2}, 0, c.kind, c.amount});
    book(f, ev);
    if (c.kind <= 4) {
      EXPECT_EQ(p.consumables[item], c.after);
    }
    EXPECT_EQ(p.credits, credits + c.credits);
    EXPECT_EQ(shownOf(f).toastKey, c.toast);
    EXPECT_EQ(shownOf(f).gains.size(), c.credits > 0 ? 1u : 0u);
    if (c.credits > 0) {
      EXPECT_EQ(shownOf(f).gains[0].pos, (core::Vec2{-4, 3.5}));
    }
    if (c.kind == 1) {
      EXPECT_EQ(f.sim.ship.emergencyShields, c.after) << "usable at once";
    }
    if (c.kind == 3) {
      EXPECT_EQ(f.sim.gear.jammers, c.after) << "usable at once";
    }
    EXPECT_EQ(f.sim.gear.magnet, magnet) << "a magnet counts from the next flight";
    EXPECT_TRUE(contains(p.crates[lvl], 0)) << "opened whatever it held";
  }
}

TEST_F(FlightCombat, SpareShipAddsAShipUntilThreeThenPaysGold) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.loot.empty(); });
  ASSERT_GT(lvl, 0);
  game::Progress& p = *store::progress();
  screens::Flight f(lvl);
  shownOf(f).gains.clear();
  f.session.ships().shipsLeft = 2;
  game::CombatEvents ev;
  ev.pickups.push_back({{3, 4}, 0, game::kSpareShipLoot, 0});
  std::string out = book(f, ev);
  EXPECT_EQ(f.session.ships().shipsLeft, 3);
  ASSERT_EQ(shownOf(f).gains.size(), 1u);
  EXPECT_EQ(shownOf(f).gains[0].value, 1);
  EXPECT_EQ(shownOf(f).gains[0].kind, game::GainKind::SpareShip);
  EXPECT_EQ(shownOf(f).gains[0].pos, (core::Vec2{3, 5.2}));
  EXPECT_NE(out.find("eingesammelt: Schiffe jetzt 3/3"), std::string::npos) << out;
  EXPECT_TRUE(contains(p.loot[lvl], 0));

  const std::int64_t credits = p.credits;
  const std::size_t coins0 = coins(f);
  out = book(f, ev);
  EXPECT_EQ(f.session.ships().shipsLeft, 3);
  EXPECT_EQ(p.credits, credits + game::shipLootGold(lvl));
  EXPECT_EQ(shownOf(f).gains.back().value, game::shipLootGold(lvl));
  EXPECT_EQ(shownOf(f).gains.back().kind, game::GainKind::Amount);
  EXPECT_EQ(coins(f) - coins0, 8u);
  EXPECT_NE(out.find("alle Schiffe da: +" + std::to_string(game::shipLootGold(lvl)) +
                     " Credits statt Schiff"),
            std::string::npos)
      << out;
}

TEST_F(FlightCombat, FuelAndShieldCellsFillOrPayWhenNotNeeded) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.loot.empty(); });
  ASSERT_GT(lvl, 0);
  const struct {
    int level;
    int kind;
    double shortBy;  // kg of fuel or shield points below full
    int gain;        // -1: the percentage actually added
    bool xp;
    int credits;
  } cases[] = {
      {lvl, 0, 0.3, 25, true, 0},   {lvl, 0, 1.0, -1, false, 0}, {lvl, 0, 0.0, 25, true, 0},
      {0, 0, 0.3, 0, false, 0},  // the test field pays nothing for a full tank
      {lvl, 1, 0.3, 25, false, 25}, {lvl, 1, 40, -1, false, 0},  {lvl, 1, 2.0, -1, false, 0},
      {lvl, 6, 0.2, 25, false, 25},  // any other kind is a shield cell
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " kind " + std::to_string(c.kind) +
                 " short " + std::to_string(c.shortBy));
    *store::progress() = game::Progress{};
    game::Progress& p = *store::progress();
    screens::Flight f(c.level);
    shownOf(f).gains.clear();
    const bool fuel = c.kind == 0;
    const double full = fuel ? f.sim.spec.fuelCapacity : f.sim.spec.maxShield;
    double& value = fuel ? f.sim.ship.fuel : f.sim.ship.shield;
    value = full - c.shortBy;
    const std::int64_t xp = p.xp;
    const std::int64_t credits = p.credits;
    game::CombatEvents ev;
    ev.pickups.push_back({{1, 2}, 0, c.kind, 0});
    const std::string out = book(f, ev);
    EXPECT_NE(out.find("[beute] Level " + std::to_string(c.level) + " frei 0 Art " +
                       std::to_string(c.kind) + " — Tank "),
              std::string::npos)
        << out;
    if (c.gain == 0) {
      EXPECT_TRUE(shownOf(f).gains.empty());
      EXPECT_EQ(p.xp, xp);
      continue;
    }
    ASSERT_EQ(shownOf(f).gains.size(), 1u);
    const screens::Flight::Gain& g = shownOf(f).gains[0];
    EXPECT_EQ(g.pos, (core::Vec2{1, 3.2}));
    EXPECT_EQ(g.xp, c.xp);
    EXPECT_EQ(p.xp, xp + (c.xp ? 25 : 0));
    EXPECT_EQ(p.xpTotal, p.xp);
    EXPECT_EQ(p.credits, credits + c.credits);
    if (c.xp || c.credits > 0) {
      EXPECT_EQ(g.value, 25);
      EXPECT_EQ(g.kind, game::GainKind::Amount);
      EXPECT_EQ(value, full - c.shortBy) << "nothing added";
    } else {
      const double added = std::min(c.shortBy, (fuel ? 0.3 : 0.15) * full);
      EXPECT_NEAR(value, full - c.shortBy + added, 1e-9);
      EXPECT_EQ(g.value, c.gain >= 0 ? c.gain : std::lround(added * 100 / full));
      EXPECT_EQ(g.kind, fuel ? game::GainKind::FuelPercent : game::GainKind::ShieldPercent);
    }
  }
}

TEST_F(FlightCombat, KillPaysItsValuePrintsALineAndStaysDownOnTheNextFlight) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.cannons.empty(); });
  ASSERT_GT(lvl, 0);
  game::Progress& p = *store::progress();
  int id = 0;
  {
    screens::Flight f(lvl);
    ASSERT_FALSE(f.sim.combat.enemies.empty());
    id = f.sim.combat.enemies.front().id;
    shownOf(f).gains.clear();
    removeSaves();
    const std::int64_t credits = p.credits;
    game::CombatEvents ev;
    ev.downs.push_back({{20, 7}, game::EnemyType::Cannon, id, 20});
    ev.downs.push_back({{22, 7}, game::EnemyType::Drone, 9999, 0});  // no value, no gain
    const std::string out = book(f, ev);
    EXPECT_EQ(p.credits, credits + 20);
    EXPECT_EQ(p.creditsTotal, credits + 20);
    EXPECT_EQ(p.xp, 0) << "a kill pays credits, not XP";
    ASSERT_EQ(shownOf(f).gains.size(), 1u);
    EXPECT_EQ(shownOf(f).gains[0].pos, (core::Vec2{20, 9}));
    EXPECT_EQ(shownOf(f).gains[0].value, 20);
    const std::string line = "[abschuss] Level " + std::to_string(lvl) + " Gegner " +
                             std::to_string(id) + " (+20) — Credits " +
                             std::to_string(credits + 20) + "\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_TRUE(contains(p.down[lvl], id));
    EXPECT_TRUE(contains(p.down[lvl], 9999));
    EXPECT_TRUE(std::filesystem::exists(savesFile()));
  }
  screens::Flight again(lvl);
  for (const game::Enemy& e : again.sim.combat.enemies) {
    if (e.id == id) {
      EXPECT_FALSE(e.alive) << "a destroyed enemy stays destroyed";
    }
  }
}

TEST_F(FlightCombat, LargeCreditBalancesPrintWhole) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.crates.empty(); });
  ASSERT_GT(lvl, 0);
  screens::Flight f(lvl);
  store::progress()->credits = 5'000'000'000;
  game::CombatEvents ev;
  ev.crateLoot.push_back({{0, 0}, 0, 0, 1});
  ev.downs.push_back({{0, 0}, game::EnemyType::Cannon, 1, 2});
  const std::string out = book(f, ev);
  EXPECT_NE(out.find("Wert 1 — Credits 5000000001\n"), std::string::npos) << out;
  EXPECT_NE(out.find("(+2) — Credits 5000000003\n"), std::string::npos) << out;
}

TEST_F(FlightCombat, MinerCargoPaysOnceOnThePadWithCoinsForGold) {
  const int lvl = firstLevel([](const game::Site& s) { return s.decos.size() >= 3; });
  ASSERT_GT(lvl, 0);
  std::vector<int> plain;
  int gold = -1;
  for (int d = 0; d < 400 && (plain.size() < 2 || gold < 0); ++d) {
    if (game::isGoldOre(lvl, d)) {
      if (gold < 0) gold = d;
    } else if (plain.size() < 2) {
      plain.push_back(d);
    }
  }
  ASSERT_GE(gold, 0);
  game::Progress& p = *store::progress();
  screens::Flight f(lvl);
  ASSERT_EQ(f.sim.ship.phase, core::FlightPhase::Landed);
  f.sim.gear.miner = 2;
  shownOf(f).gains.clear();
  const std::vector<int> cargo = {plain[0], gold, plain[1]};
  const game::CombatEvents none;

  f.sim.combat.cargo = cargo;
  f.sim.ship.phase = core::FlightPhase::Flying;
  book(f, none);
  EXPECT_EQ(f.sim.combat.cargo, cargo) << "only a landed ship on the pad unloads";

  f.sim.ship.phase = core::FlightPhase::Landed;
  const std::int64_t credits = p.credits;
  const std::size_t coins0 = coins(f);
  book(f, none);
  const long sum = 2 * game::crystalCredits(f.site->body, 2) + game::goldCredits(lvl, gold, 2);
  EXPECT_TRUE(f.sim.combat.cargo.empty());
  EXPECT_EQ(p.credits, credits + sum);
  ASSERT_EQ(shownOf(f).gains.size(), 1u) << "one gain for the whole load";
  EXPECT_EQ(shownOf(f).gains[0].value, sum);
  EXPECT_EQ(shownOf(f).gains[0].pos, (f.sim.ship.pos + core::Vec2{0, 3}));
  EXPECT_EQ(coins(f) - coins0, 5u);
  EXPECT_EQ(shownOf(f).toastKey, "eq.miner_delivered");
  for (int d : cargo) EXPECT_TRUE(contains(p.mined[lvl], d)) << d;

  book(f, none);
  EXPECT_EQ(p.credits, credits + sum) << "paid once";
}

TEST_F(FlightCombat, UsedJammersAndEmergencyShieldsLowerTheStoredCounts) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.cannons.empty(); });
  ASSERT_GT(lvl, 0);
  game::Progress& p = *store::progress();
  p.consumables[static_cast<int>(game::Consumable::Jammer)] = 5;
  p.consumables[static_cast<int>(game::Consumable::Shield)] = 3;
  screens::Flight f(lvl);
  ASSERT_EQ(f.sim.ship.emergencyShields, 3);
  removeSaves();

  game::CombatEvents ev;
  ev.jammersUsed = 1;
  f.sim.gear.jammers = 4;
  book(f, ev);
  EXPECT_EQ(consumable(game::Consumable::Jammer), 4);
  EXPECT_EQ(shownOf(f).toastKey, "co.jammer_used");
  EXPECT_TRUE(std::filesystem::exists(savesFile()));

  f.sim.gear.jammers = 3;
  f.sim.ship.emergencyShields = 2;
  book(f, ev);
  EXPECT_EQ(consumable(game::Consumable::Jammer), 3);
  EXPECT_EQ(consumable(game::Consumable::Shield), 2);
  EXPECT_EQ(shownOf(f).toastKey, "co.shield_used") << "the shield's toast wins in the same frame";
}

TEST_F(FlightCombat, TestFieldKeepsTheStoredShieldsAndSavesNothing) {
  game::Progress& p = *store::progress();
  p.consumables[static_cast<int>(game::Consumable::Shield)] = 3;
  screens::Flight f(0);
  ASSERT_EQ(f.sim.ship.emergencyShields, 0) << "the test field flies without them";
  frames(f, 1);
  for (int i = 0; i < 600 && !f.scene->introFading; ++i) frames(f, 1);
  frames(f, 30);
  EXPECT_EQ(consumable(game::Consumable::Shield), 3);

  // Crates and kills still pay in memory there, but nothing is remembered or saved.
  game::CombatEvents ev;
  ev.crateLoot.push_back({{0, 0}, 0, 0, 40});
  ev.crateLoot.push_back({{0, 0}, 1, 3, 2});
  ev.downs.push_back({{0, 0}, game::EnemyType::Cannon, 0, 20});
  ev.jammersUsed = 1;
  book(f, ev);
  EXPECT_EQ(p.credits, 60);
  EXPECT_EQ(consumable(game::Consumable::Shield), 3);
  EXPECT_TRUE(p.crates.empty());
  EXPECT_TRUE(p.down.empty());
  EXPECT_FALSE(std::filesystem::exists(savesFile()));
}

TEST_F(FlightCombat, AQuietFrameBooksWithoutTouchingTheHeap) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.cannons.empty(); });
  ASSERT_GT(lvl, 0);
  screens::Flight f(lvl);
  const game::CombatEvents none;
  f.handleCombat(none);
  const long before = g_allocations.load();
  for (int i = 0; i < 100; ++i) f.handleCombat(none);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
