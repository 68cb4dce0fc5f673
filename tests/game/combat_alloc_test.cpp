// The combat runs up to 15 times per frame: once a flight has started, a sub-step
// must not touch the heap. This program counts every allocation to prove it.

#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "game/combat.h"
#include "support/count_allocations.h"

namespace {

using core::Vec2;

TEST(CombatAllocation, SubStepsDoNotAllocate) {
  game::Site site = combat_test::flatSite(0);
  for (int i = 0; i < 4; ++i) {
    site.cannons.push_back({{-20.0 + 12 * i, 0}, 90, 1, 0});
    site.tanks.push_back({-18.0 + 10 * i, -14.0 + 10 * i, 0, 2});
    site.drones.push_back({{-12.0 + 8 * i, 12}, {4, 2}, 2});
    site.soldiers.push_back({-16.0 + 9 * i, -12.0 + 9 * i, 2});
    site.launchers.push_back({{-25.0 + 16 * i, 0}, 2});
  }
  site.hasOutpost = true;
  site.outpost = {40, 0};
  for (int i = 0; i < 8; ++i) site.decos.push_back({0, {-10.0 + 3 * i, 0}, 90, 1});
  site.crates.push_back({{0, 0}, 1, 10});
  site.loot.push_back({{3, 8}, core::LootKind::Fuel});

  const core::ShipSpec spec = combat_test::toughSpec(100);
  core::ShipState ship = combat_test::shipAt({0, 8}, 100);
  ship.invulnerableTime = 1e9;
  game::Gear gear;
  gear.view = {-30, -8, 30, 26};
  gear.laser = 3;
  gear.laserAuto = true;
  gear.gun = 3;
  gear.missile = 3;
  gear.miner = 4;
  gear.arm = 3;
  gear.armAuto = true;
  gear.jammers = 3;

  game::Combat combat;
  combat.difficulty = 2;
  combat.init(site, {}, {}, {}, {});
  game::CombatEvents events;
  events.reserve(256);

  const long before = g_allocations.load();
  for (int i = 0; i < 120 * 20; ++i) {
    combat.step(site, spec, ship, gear, i % 100 < 30, i % 300 < 50, combat_test::kDt, &events);
    if (i % 8 == 7) events.clear();
    if (i == 120 * 10) ship.invulnerableTime = 0;  // let the jammer and hits happen too
  }
  const long during = g_allocations.load() - before;
  EXPECT_EQ(during, 0);
  // And the fight was a real one.
  EXPECT_GT(combat.gunRounds, 100);
  int dead = 0;
  for (const game::Enemy& e : combat.enemies) dead += !e.alive;
  EXPECT_GT(dead, 0);
}

}  // namespace
