// What the flight screen adds to the session's bookings of a frame's fight and pickups: the gain
// texts, coins and pickup bursts, the toasts and the "[beute]", "[abschuss]" and "[ersatzschiff]"
// lines; the memories seen on later flights; and the one save of a frame. What each booking pays
// is the session's, tested in tests/game/flight_session_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/progress_text.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"
#include "support/count_allocations.h"
#include "support/flight_probe.h"
#include "support/screen_harness.h"

namespace {

using qdtest::FlightProbe;
using qdtest::frameOf;
using qdtest::runOf;
using qdtest::sceneOf;
using qdtest::sessionOf;
using qdtest::shownOf;
using qdtest::simOf;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Built anew at each call, so it names the file in the data folder in force when a test looks.
std::string savesFile() {
  return paths::dataDir() + "/saves.dat";
}

// The first level whose site passes the test.
int firstLevel(const std::function<bool(const game::Site&)>& ok) {
  // Starts at 1 because level 0 is the test field, which remembers and saves nothing.
  for (int n = 1; n <= game::levelCount(); ++n) {
    if (ok(game::level(n))) return n;
  }
  // With no match the result is the test field's number, so callers assert that it is above 0
  // before they fly.
  return 0;
}

// Reads the stored stock at the moment of the call, not what the ship of a running flight carries.
int consumable(game::Consumable c) {
  return store::progress()->consumables[static_cast<int>(c)];
}

// Counts what the scene holds right now. A caller that wants the particles of one booking takes
// the count before and after and compares the difference.
std::size_t particles(screens::Flight& f, gfx::Particle::Kind kind) {
  const auto& items = sceneOf(f).particles().items;
  return static_cast<std::size_t>(std::count_if(
      items.begin(), items.end(), [kind](const gfx::Particle& p) { return p.kind == kind; }));
}

// Every test starts with empty progress, default switches and no saves file. Tests then either
// fill a frame record by hand and call book(), which runs the booking alone, or call frames(),
// which runs whole updates including the simulation and the save.
class FlightCombat : public ::testing::Test {
 protected:
  void SetUp() override {
    *store::progress() = game::Progress{};
    // The switches are global to the program, so they are reset before each test and again after
    // it; a leftover spawn or fuel switch would change the next flight.
    screens::testSwitches() = screens::TestSwitches{};
    removeSaves();
  }
  void TearDown() override { screens::testSwitches() = screens::TestSwitches{}; }
  static void removeSaves() {
    std::error_code ec;
    // The error_code form does not throw, so a failed removal cannot end a test here.
    std::filesystem::remove(savesFile(), ec);
  }
  // Books the frame record as the test left it and returns what the screen printed.
  static std::string book(screens::Flight& f) {
    // Only one capture of stdout can be open at a time, so each one is closed again before book()
    // returns.
    CaptureStdout();
    FlightProbe::bookFrame(f);
    return GetCapturedStdout();
  }
  // Runs n complete updates through the harness, so the flight's sub-steps write the events
  // themselves, unlike in book().
  void frames(screens::Flight& f, int n) {
    for (int i = 0; i < n; ++i) h.frame([&](app::Ctx& c) { f.update(c); });
  }
  // Steps until the intro begins to fade, at most 600 frames after the first. The ASSERT leaves
  // only this helper: a flight that never gets there marks the test as failed, but the calling
  // test goes on.
  void untilRunning(screens::Flight& f) {
    frames(f, 1);
    for (int i = 0; i < 600 && !sceneOf(f).introFading(); ++i) frames(f, 1);
    ASSERT_TRUE(sceneOf(f).introFading());
  }
  qdtest::ScreenHarness h;
};

// Each row puts one happening into a fresh flight, books a single frame and compares texts,
// particles, toast and log lines with the row. The texts float at different heights above their
// source: 1.5 over a crate, 1.2 over a pickup, 2 over a kill and 3 over the ship.
TEST_F(FlightCombat, WhatTheScreenShowsOfEachBooking) {
  const int lvl = firstLevel([](const game::Site& s) { return s.decos.size() >= 3; });
  ASSERT_GT(lvl, 0);
  int gold = -1;
  int plain = -1;
  for (int d = 0; d < 400 && (gold < 0 || plain < 0); ++d) {
    // The reference picks which of the two results this index may fill, and the check for a
    // negative value keeps the first hit. The search ends early once both an ore that is gold and
    // one that is not are known.
    int& found = game::isGoldOre(lvl, d) ? gold : plain;
    if (found < 0) found = d;
  }
  ASSERT_GE(gold, 0);
  using game::LootKind;
  const int spare = static_cast<int>(LootKind::SpareShip);  // as the log line writes it
  struct Gain {
    core::Vec2 pos;  // over the ship: 3 m above it
    int value;       // over the ship: anything above 0
    bool xp;
    game::GainKind kind;
    // Set for a gain whose place and value the row does not spell out. The check then takes the
    // place from the ship and asks only for a value above 0.
    bool overShip = false;
  };
  using game::GainKind;
  const struct {
    const char* what;
    // Runs after the events were cleared and just before the booking, so a row can change
    // progress, session and simulation as well as the events.
    std::function<void(screens::Flight&, game::FrameEvents&)> frame;
    std::vector<Gain> gains;
    std::size_t coins;
    std::size_t bursts;  // pickup rings
    const char* toast;
    bool toastAtSteps;  // dated at the clock the sub-steps ran at
    // Pieces of the output, each looked for on its own; their order and other printed text are not
    // checked.
    std::vector<std::string> lines;
  } cases[] = {
      {"credits crate",
       [](screens::Flight&, game::FrameEvents& e) {
         // The four values are place, crate, kind and worth, which come back in the line as "Kiste
         // 0 Art 0 Wert 40". The text belongs at height 5 + 1.5 = 6.5.
         e.combat.crateLoot.push_back({{10, 5}, 0, 0, 40});
       },
       {{{10, 6.5}, 40, false, GainKind::Amount}},
       0,
       0,
       "",
       false,
       {"[beute] Level " + std::to_string(lvl) + " Kiste 0 Art 0 Wert 40 — Credits 40\n"}},
      {"consumable crate",
       [](screens::Flight&, game::FrameEvents& e) {
         // Two jammers go into stock and credits stay at 0, so this crate announces itself with a
         // toast and shows no gain text.
         e.combat.crateLoot.push_back({{0, 0}, 1, 3, 2});
       },
       {},
       0,
       0,
       "co.jammer",
       false,
       {" Kiste 1 Art 3 Wert 2 — Credits 0\n"}},
      {"a consumable crate when nine are there",
       [](screens::Flight&, game::FrameEvents& e) {
         // Nine is the full stock, so the tank cannot be added and the crate shows an amount of 20
         // in place of a toast.
         store::progress()->consumables[static_cast<int>(game::Consumable::Tank)] = 9;
         e.combat.crateLoot.push_back({{-4, 2}, 0, 2, 1});
       },
       {{{-4, 3.5}, 20, false, GainKind::Amount}},
       0,
       0,
       "",
       false,
       {}},
      {"spare ship with two left",
       [](screens::Flight& f, game::FrameEvents& e) {
         // With a ship missing, the pickup counts as one ship and brings the session from 2 to 3.
         sessionOf(f).ships().shipsLeft = 2;
         e.combat.pickups.push_back({{3, 4}, 0, LootKind::SpareShip});
       },
       {{{3, 5.2}, 1, false, GainKind::SpareShip}},
       0,
       1,
       "",
       false,
       {"[ersatzschiff] L" + std::to_string(lvl) + " ", "eingesammelt: Schiffe jetzt 3/3\n",
        " frei 0 Art " + std::to_string(spare) + " — Tank "}},
      {"spare ship with all three",
       [](screens::Flight&, game::FrameEvents& e) {
         // A new flight has all its ships, so the same pickup turns into credits, and the coins
         // fly only in this case.
         e.combat.pickups.push_back({{3, 4}, 0, LootKind::SpareShip});
       },
       {{{3, 5.2}, game::shipLootGold(lvl), false, GainKind::Amount}},
       8,
       1,
       "",
       false,
       {"alle Schiffe da: +" + std::to_string(game::shipLootGold(lvl)) + " Credits statt Schiff"}},
      {"fuel cell for a full tank",
       [](screens::Flight&, game::FrameEvents& e) {
         // The ship still stands on the pad with a full tank. The cell has nothing to fill and
         // gives 25 experience points, which is why xp is true here.
         e.combat.pickups.push_back({{1, 2}, 4, LootKind::Fuel});
       },
       {{{1, 3.2}, 25, true, GainKind::Amount}},
       0,
       1,
       "",
       false,
       {"[beute] Level " + std::to_string(lvl) + " frei 4 Art 0 — Tank "}},
      {"shield cell",
       [](screens::Flight& f, game::FrameEvents& e) {
         // Lowered first so that the cell has something to refill; the text then counts in percent
         // of the shield, not in credits.
         simOf(f).ship.shield = simOf(f).spec.maxShield - 40;
         e.combat.pickups.push_back({{1, 2}, 5, LootKind::Shield});
       },
       {{{1, 3.2}, 15, false, GainKind::ShieldPercent}},
       0,
       1,
       "",
       false,
       {" frei 5 Art 1 — Tank "}},
      {"kills, one worth nothing",
       [](screens::Flight&, game::FrameEvents& e) {
         e.combat.downs.push_back({{20, 7}, game::EnemyType::Cannon, 3, 20});
         // A kill worth nothing still gets its log line, with the credits unchanged at 20, but no
         // text over the wreck.
         e.combat.downs.push_back({{22, 7}, game::EnemyType::Drone, 9999, 0});
       },
       {{{20, 9}, 20, false, GainKind::Amount}},
       0,
       0,
       "",
       false,
       {"[abschuss] Level " + std::to_string(lvl) + " Gegner 3 (+20) — Credits 20\n",
        " Gegner 9999 (+0) — Credits 20\n"}},
      {"the miner's cargo on the pad",
       [gold, plain](screens::Flight& f, game::FrameEvents&) {
         // No event is set for this row: the delivery follows from the cargo in the simulation and
         // the ship standing on the pad.
         simOf(f).gear.miner = 2;
         simOf(f).combat.cargo = {plain, gold};
       },
       {{{0, 0}, 0, false, GainKind::Amount, true}},
       5,
       0,
       "eq.miner_delivered",
       false,
       {}},
      {"a reserve tank tapped",
       [](screens::Flight&, game::FrameEvents& e) {
         store::progress()->consumables[static_cast<int>(game::Consumable::Tank)] = 1;
         // The sub-steps tap the tank, so its toast carries their clock, 6.9, and not the frame's
         // 7.
         e.tanksUsed = 1;
       },
       {},
       0,
       0,
       "co.tank_used",
       true,
       {}},
      {"a jammer used",
       [](screens::Flight& f, game::FrameEvents& e) {
         store::progress()->consumables[static_cast<int>(game::Consumable::Jammer)] = 1;
         // The ship's count is already down to 0 while the stock still holds 1, as after a jammer
         // fired during the sub-steps.
         simOf(f).gear.jammers = 0;
         e.combat.jammersUsed = 1;
       },
       {},
       0,
       0,
       "co.jammer_used",
       false,
       {}},
      {"an emergency shield used after a tank",
       [](screens::Flight& f, game::FrameEvents& e) {
         store::progress()->consumables[static_cast<int>(game::Consumable::Shield)] = 1;
         // No event reports the shield. The row only sets up a stock of 1 against 0 on the ship,
         // and that difference has to be noticed. The tank's toast comes first, so the shield's
         // must replace it and be dated 7.
         simOf(f).ship.emergencyShields = 0;
         e.tanksUsed = 1;
       },
       {},
       0,
       0,
       "co.shield_used",
       false,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    *store::progress() = game::Progress{};
    // Built after the progress was reset, because a flight reads the remembered crates and kills
    // when it is created.
    screens::Flight f(lvl);
    ASSERT_EQ(f.sim().ship.phase, core::FlightPhase::Landed);
    runOf(f).clock = 7;
    // Kept different from the run's clock so that the date of a toast tells which of the two it
    // was taken from.
    frameOf(f).stepClock = 6.9;
    // Whatever creating the flight already put on show is dropped, so the comparisons below see
    // only this booking.
    shownOf(f).gains.clear();
    shownOf(f).toastKey.clear();
    shownOf(f).toastAt = -1;
    // Counted before the booking, since the scene may already hold particles of these kinds.
    const std::size_t coins0 = particles(f, gfx::Particle::Coin);
    const std::size_t rings0 = particles(f, gfx::Particle::Ring);
    frameOf(f).events.clear();
    c.frame(f, frameOf(f).events);
    const std::string out = book(f);

    const auto& gains = shownOf(f).gains;
    ASSERT_EQ(gains.size(), c.gains.size());
    for (std::size_t i = 0; i < gains.size(); ++i) {
      const Gain& want = c.gains[i];
      if (want.overShip) {
        EXPECT_EQ(gains[i].pos, (f.sim().ship.pos + core::Vec2{0, 3}));
        EXPECT_GT(gains[i].value, 0);
      } else {
        EXPECT_EQ(gains[i].pos, want.pos);
        EXPECT_EQ(gains[i].value, want.value);
      }
      EXPECT_EQ(gains[i].xp, want.xp);
      EXPECT_EQ(gains[i].kind, want.kind);
      EXPECT_EQ(gains[i].shownAt, 7) << "shown from this frame on";
      EXPECT_FALSE(gains[i].arrived);
    }
    EXPECT_EQ(particles(f, gfx::Particle::Coin) - coins0, c.coins);
    EXPECT_EQ(particles(f, gfx::Particle::Ring) - rings0, c.bursts);
    EXPECT_EQ(shownOf(f).toastKey, c.toast);
    if (*c.toast != '\0') {
      EXPECT_EQ(shownOf(f).toastAt, c.toastAtSteps ? 6.9 : 7);
    }
    for (const std::string& line : c.lines) {
      EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
    }
  }
}

TEST_F(FlightCombat, AnOpenedCrateStaysOpenOnLaterFlightsOfTheDifficulty) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.crates.empty(); });
  ASSERT_GT(lvl, 0);
  // A reference into the store, not a copy: what the bookings write and what the next flight reads
  // is this same object.
  game::Progress& p = *store::progress();
  {
    // The inner block ends the flight before the next one is created, so only the progress can
    // carry the opened crate over.
    screens::Flight f(lvl);
    ASSERT_FALSE(f.sim().combat.crates[0].opened);
    frameOf(f).events.clear();
    // The second value, 0, is the crate that the checks on crates[0] look at.
    frameOf(f).events.combat.crateLoot.push_back({{10, 5}, 0, 0, 40});
    book(f);
  }
  {
    screens::Flight again(lvl);
    EXPECT_TRUE(again.sim().combat.crates[0].opened) << "the crate is not offered again";
  }
  p.maxDifficulty = 1;
  game::switchDifficulty(p, 1);
  {
    screens::Flight harder(lvl);
    EXPECT_FALSE(harder.sim().combat.crates[0].opened) << "another difficulty has its own memory";
  }
  // Going back must bring up the first difficulty's memory unchanged by the visit to the other.
  game::switchDifficulty(p, 0);
  screens::Flight back(lvl);
  EXPECT_TRUE(back.sim().combat.crates[0].opened);
}

TEST_F(FlightCombat, KillsStayDownOnTheNextFlight) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.cannons.empty(); });
  ASSERT_GT(lvl, 0);
  int id = 0;
  {
    screens::Flight f(lvl);
    ASSERT_FALSE(f.sim().combat.enemies.empty());
    // Copied out because the flight and its enemies are gone after this block.
    id = f.sim().combat.enemies.front().id;
    frameOf(f).events.clear();
    frameOf(f).events.combat.downs.push_back({{20, 7}, game::EnemyType::Cannon, id, 20});
    book(f);
  }
  screens::Flight again(lvl);
  // Searched by id, so the test does not depend on the next flight listing its enemies in the same
  // order.
  for (const game::Enemy& e : again.sim().combat.enemies) {
    if (e.id == id) {
      EXPECT_FALSE(e.alive) << "a destroyed enemy stays destroyed";
    }
  }
}

TEST_F(FlightCombat, LargeCreditBalancesPrintWhole) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.crates.empty(); });
  ASSERT_GT(lvl, 0);
  screens::Flight f(lvl);
  // Above 4,294,967,295, the largest unsigned 32-bit number, so a narrower type anywhere on the
  // way to the printed line would show.
  store::progress()->credits = 5'000'000'000;
  frameOf(f).events.clear();
  frameOf(f).events.combat.crateLoot.push_back({{0, 0}, 0, 0, 1});
  // Crates are booked before kills: 5000000000 + 1 is printed first, then + 2 gives 5000000003.
  frameOf(f).events.combat.downs.push_back({{0, 0}, game::EnemyType::Cannon, 1, 2});
  const std::string out = book(f);
  EXPECT_NE(out.find("Wert 1 — Credits 5000000001\n"), std::string::npos) << out;
  EXPECT_NE(out.find("(+2) — Credits 5000000003\n"), std::string::npos) << out;
}

// A real frame books what its sub-steps did and saves it once, after all its bookings: the file
// holds the progress as the frame left it.
TEST_F(FlightCombat, AFrameSavesWhatItBookedAfterItsBookings) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.loot.empty(); });
  ASSERT_GT(lvl, 0);
  screens::Flight f(lvl);
  untilRunning(f);
  // Removed once the flight is running, so the next check speaks of one quiet frame and not of a
  // save made earlier.
  removeSaves();
  frames(f, 1);
  EXPECT_FALSE(std::filesystem::exists(savesFile())) << "a quiet frame saves nothing";

  const game::LootItem& item = f.sim().combat.loot.front();
  // Puts the ship in flight and at rest exactly on the item. Fuel here, and the shield below, are
  // at half so that either kind of cell finds room.
  simOf(f).ship = core::inFlight(f.sim().spec, item.pos, {0, 0}, 0.5 * f.sim().spec.fuelCapacity);
  simOf(f).ship.shield = 0.5 * f.sim().spec.maxShield;
  frames(f, 1);
  ASSERT_EQ(frameOf(f).booked.pickups.size(), 1u) << "the frame flew through the loot";
  std::string text;
  game::Progress saved;
  ASSERT_EQ(store::readSealedFile(savesFile(), &text), store::FileState::Unsealed);
  ASSERT_TRUE(store::decodeProgress(text, &saved));
  // Compares the whole progress, so a booking made after the save would show as a difference.
  EXPECT_EQ(saved, *store::progress());
  EXPECT_EQ(saved.loot.at(lvl), std::vector<int>{item.id});
}

TEST_F(FlightCombat, TestFieldKeepsTheStoredShieldsAndSavesNothing) {
  game::Progress& p = *store::progress();
  p.consumables[static_cast<int>(game::Consumable::Shield)] = 3;
  screens::Flight f(0);
  ASSERT_EQ(f.sim().ship.emergencyShields, 0) << "the test field flies without them";
  untilRunning(f);
  // The stock of 3 against 0 on the ship looks like used shields, but on the test field it must
  // not be booked as such, however many frames pass.
  frames(f, 30);
  EXPECT_EQ(consumable(game::Consumable::Shield), 3);

  // Crates and kills still pay in memory there, but nothing is remembered or saved.
  frameOf(f).events.clear();
  frameOf(f).events.combat.crateLoot.push_back({{0, 0}, 0, 0, 40});
  frameOf(f).events.combat.downs.push_back({{0, 0}, game::EnemyType::Cannon, 0, 20});
  frameOf(f).events.combat.jammersUsed = 1;
  const std::string out = book(f);
  EXPECT_NE(out.find("[beute] Level 0 Kiste 0 "), std::string::npos) << out;
  // A whole frame follows the booking, so that a save still due would have reached the disk before
  // the file is looked for.
  frames(f, 1);
  // 40 from the crate and 20 from the kill.
  EXPECT_EQ(p.credits, 60);
  EXPECT_EQ(consumable(game::Consumable::Shield), 3);
  EXPECT_TRUE(p.crates.empty());
  EXPECT_TRUE(p.down.empty());
  EXPECT_FALSE(std::filesystem::exists(savesFile()));
}

TEST_F(FlightCombat, AQuietFrameBooksAndShowsWithoutTouchingTheHeap) {
  const int lvl = firstLevel([](const game::Site& s) { return !s.cannons.empty(); });
  ASSERT_GT(lvl, 0);
  screens::Flight f(lvl);
  frameOf(f).events.clear();
  // One booking runs before counting starts, so that anything allocated only the first time is
  // left out of the count.
  FlightProbe::bookFrame(f);
  const long before = g_allocations.load();
  for (int i = 0; i < 100; ++i) FlightProbe::bookFrame(f);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
