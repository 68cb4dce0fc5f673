// The threat estimate the level proof uses: worst-case damage, exposure, guards and outpost fights.
#include "game/combat_threat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "combat_fixture.h"

namespace {

using combat_test::addBox;
using combat_test::addRock;
using combat_test::openSite;
using core::Vec2;

// One cannon at the origin pointing up (reload 3): its watcher is at (0, 1.4),
// 10 damage every 3.95 s, within 38 m and 75 degrees of straight up.
game::Site oneCannon() {
  game::Site site = openSite();
  site.cannons.push_back({{0, 0}, 90, 3, 0});
  return site;
}

TEST(ThreatWorstCase, ShortOrUnseenPathsAndStillShipsCostNothing) {
  const game::Site site = oneCannon();
  const std::vector<Vec2> seen = {{-5, 20}, {0, 20}, {5, 20}};
  EXPECT_EQ(game::worstCaseDamage(site, {}, 1, false), 0);
  EXPECT_EQ(game::worstCaseDamage(site, {{0, 20}}, 1, false), 0);
  EXPECT_EQ(game::worstCaseDamage(site, {{0, 60}, {0, 70}}, 1, false), 0);  // out of range
  EXPECT_EQ(game::worstCaseDamage(site, {{30, 2}, {35, 2}}, 1, false), 0);  // off the arc
  // A speed of zero or less (or none at all) has no flight time to measure.
  EXPECT_EQ(game::worstCaseDamage(site, seen, 0, false), 0);
  EXPECT_EQ(game::worstCaseDamage(site, seen, -3, false), 0);
  EXPECT_EQ(game::worstCaseDamage(site, seen, std::numeric_limits<double>::quiet_NaN(), false), 0);
}

TEST(ThreatWorstCase, OneShotAtOnceAndOnePerFullPeriod) {
  const game::Site site = oneCannon();
  const std::vector<Vec2> path = {{-5, 20}, {0, 20}, {5, 20}};  // 10 m in view
  struct Case {
    double speed;
    double damage;
  };
  const Case cases[] = {{10, 10}, {2.6, 10}, {2.5, 20}, {1, 30}, {0.1, 260}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.speed);
    EXPECT_DOUBLE_EQ(game::worstCaseDamage(site, path, k.speed, false), k.damage);
  }
  // A segment counts in full when its end point is seen, not at all otherwise.
  const std::vector<Vec2> outAndBack = {{0, 20}, {0, 60}, {0, 30}};  // 30 m count
  EXPECT_DOUBLE_EQ(game::worstCaseDamage(site, outAndBack, 1, false), 80);
}

TEST(ThreatWorstCase, NegativeCannonReloadFiresEveryAimTime) {
  // A damaged level may give a cannon a reload of zero or less; it still has to aim.
  for (double reload : {0.0, -0.95, -5.0}) {
    SCOPED_TRACE(reload);
    game::Site site = openSite();
    site.cannons.push_back({{0, 0}, 90, reload, 0});
    const std::vector<Vec2> path = {{-5, 20}, {0, 20}, {5, 20}};
    EXPECT_DOUBLE_EQ(game::worstCaseDamage(site, path, 1, false), 110);  // 10 m / 0.95 s
  }
}

TEST(ThreatWorstCase, EveryKindHasItsWatcher) {
  struct Case {
    const char* name;
    double damage;  // one shot, world 0
    Vec2 seenPoint;
  };
  game::Site tank = openSite();
  tank.tanks.push_back({0, 10, 0, 3});
  game::Site soldier = openSite();
  soldier.soldiers.push_back({0, 4, 1});
  game::Site launcher = openSite();
  launcher.launchers.push_back({{0, 0}, 3});
  game::Site flak = openSite();
  flak.hasOutpost = true;
  flak.outpost = {-100, 0};  // flak at (-81.4, 7.2)
  const game::Site* sites[] = {&tank, &soldier, &launcher, &flak};
  const Case cases[] = {
      {"tank sees below too", 13, {5, -20}},
      {"soldier", 11, {2, 25}},
      {"launcher", 14, {0, -40}},
      {"flak salvo", 15, {-81.4, -20}},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::vector<Vec2> path = {cases[i].seenPoint, cases[i].seenPoint + Vec2{0, 0.1}};
    // Fast enough for a single shot per watcher; tanks and soldiers have three watchers.
    const double shots = (i < 2) ? 3 : 1;
    EXPECT_NEAR(game::worstCaseDamage(*sites[i], path, 100, false), shots * cases[i].damage, 1e-9);
    EXPECT_TRUE(game::exposed(*sites[i], cases[i].seenPoint, false));
  }
}

TEST(ThreatExposed, CannonArcAndRock) {
  game::Site site = oneCannon();
  EXPECT_TRUE(game::exposed(site, {0, 30}, false));
  EXPECT_TRUE(game::exposed(site, {9, 4}, false));      // about 74 degrees off
  EXPECT_FALSE(game::exposed(site, {10, 1.4}, false));  // 90 degrees off
  EXPECT_FALSE(game::exposed(site, {0, -5}, false));
  addBox(site, {-3, 10}, {3, 11});
  EXPECT_FALSE(game::exposed(site, {0, 30}, false));
}

TEST(ThreatExposed, DroneSeesAroundACornerFromItsOrbit) {
  game::Site wide = openSite();
  wide.drones.push_back({{0, 0}, {6, 3}, 2});
  addBox(wide, {2, -10}, {3, 10});
  EXPECT_TRUE(game::exposed(wide, {10, 0}, false));   // from the spread point (6, 0)
  EXPECT_TRUE(game::exposed(wide, {-31, 0}, false));  // range 26 + 6
  EXPECT_FALSE(game::exposed(wide, {-33, 0}, false));

  game::Site tight = openSite();
  tight.drones.push_back({{0, 0}, {1, 1}, 2});
  addBox(tight, {2, -10}, {3, 10});
  EXPECT_FALSE(game::exposed(tight, {10, 0}, false));

  // Spread points inside rock are skipped.
  game::Site buried = openSite();
  buried.drones.push_back({{0, 0}, {6, 3}, 2});
  addBox(buried, {2, -10}, {7, 10});
  EXPECT_FALSE(game::exposed(buried, {10, 0}, false));
}

TEST(ThreatGuards, IgnoredOnRequest) {
  game::Site site = openSite();
  site.hasOutpost = true;
  site.outpost = {100, 0};
  site.cannons.push_back({{110, 0}, 90, 3, 0});  // in the guard zone
  const Vec2 p{100, 20};
  EXPECT_TRUE(game::exposed(site, p, false));
  EXPECT_FALSE(game::exposed(site, p, true));
  const std::vector<Vec2> path = {{100, 20}, {101, 20}};
  EXPECT_GT(game::worstCaseDamage(site, path, 5, false), 0);
  EXPECT_EQ(game::worstCaseDamage(site, path, 5, true), 0);

  // An enemy outside the zone still counts.
  site.cannons.push_back({{100 - 60, 0}, 90, 3, 0});
  EXPECT_TRUE(game::exposed(site, {40, 20}, true));
}

TEST(ThreatOutpostFight, NoOutpostNoDamage) {
  game::Site site = oneCannon();
  int hidden = 7;
  EXPECT_EQ(game::outpostFightDamage(site, &hidden, nullptr), 0);
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(game::outpostFightDamage(site, nullptr, nullptr), 0);
}

// The flak plus a cannon walled in a hollow block beside the outpost.
game::Site walledGuard() {
  game::Site site = openSite();
  site.hasOutpost = true;
  site.outpost = {100, 0};
  site.cannons.push_back({{110, 0}, 90, 3, 0});
  addRock(site, {{105, -5}, {115, -5}, {115, 5}, {105, 5}});
  addRock(site, {{107, -3}, {113, -3}, {113, 3}, {107, 3}});  // the hole it sits in
  return site;
}

TEST(ThreatOutpostFight, WalledInGuardHiddenButDamaging) {
  const game::Site site = walledGuard();
  int hidden = 0;
  // Flak first (15 per 4.55 s over 6 hp), dead after 3.61 s of laser; the cannon
  // after 13.61 s. Flak: 2 salvos of 15; cannon: 5 shots of 10 (with lead 2.8 s).
  EXPECT_NEAR(game::outpostFightDamage(site, &hidden, nullptr), 80, 1e-9);
  EXPECT_EQ(hidden, 1);
}

TEST(ThreatOutpostFight, BudgetSplitsWaves) {
  const game::Site site = walledGuard();
  struct Case {
    double budget;
    double damage;
  };
  // One wave costs 80; split, the first wave (flak, cannon firing meanwhile) costs 50.
  const Case cases[] = {{1e9, 80}, {80, 80}, {79.9, 50}, {40, 50}, {0, 50}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.budget);
    EXPECT_NEAR(game::outpostFightDamage(site, nullptr, &k.budget), k.damage, 1e-9);
  }
}

}  // namespace
