// The spawn table: named start places, "at:x,y" and the names it does not know.
#include "game/spawn.h"

#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "game/bounty.h"
#include "game/level_cache.h"
#include "game/ship.h"

namespace {

using core::Vec2;

class Spawn : public ::testing::Test {
 protected:
  Spawn() {
    site = combat_test::flatSite(0);
    site.padX0 = -10;
    site.padX1 = 10;
    spec = game::baseShip();
    pad = core::restingOnGround(spec, 0, 0, spec.fuelCapacity);
  }
  // Places the ship by name; the rescue and combat are set up for the site first.
  bool place(const std::string& name) {
    rescue.reset(site);
    combat.init(site, {}, {}, {}, {});
    ship = {};
    return game::spawnShip(name, site, spec, combat, rescue, ship);
  }

  game::Site site;
  core::ShipSpec spec;
  core::ShipState pad;
  game::Rescue rescue;
  game::Combat combat;
  core::ShipState ship;
};

TEST_F(Spawn, FixedPlacesAndAtStartInFlight) {
  struct Case {
    const char* name;
    Vec2 pos, vel;
  } cases[] = {
      {"air", {0, 28}, {0, 0}},        {"high", {0, 160}, {0, 0}},
      {"mesa", {74, 34}, {0, 0}},      {"arch", {205, 18}, {0, 0}},
      {"fall", {0, 24}, {0, -7}},      {"at:12.5,30", {12.5, 30}, {0, 0}},
      {"at:-3,1e1", {-3, 10}, {0, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(place(c.name)) << c.name;
    EXPECT_EQ(ship, core::inFlight(spec, c.pos, c.vel, spec.fuelCapacity)) << c.name;
  }
}

// The nearest place at or above held where the ship fits, on the spawn's half-metre steps.
bool nearestAirAbove(const game::Site& site, Vec2 held, Vec2 pos) {
  if (pos.x != held.x || pos.y < held.y || !game::clearSpot(site.terrain, pos)) return false;
  return pos.y == held.y || !game::clearSpot(site.terrain, {pos.x, pos.y - 0.5});
}

TEST_F(Spawn, AtPointsOutsideTheLevelAreHeldToItsBordersFloorAndCeiling) {
  // The flat site spans -300..300 with the ceiling 45 m over its highest ground, and rock from
  // 40 m down up to its surface at 0.
  const double left = -292, right = 292, floor = site.floorY, ceiling = game::siteCeiling(site);
  ASSERT_LT(floor, 0);
  ASSERT_GT(ceiling, 30);
  const struct Case {
    const char* name;
    Vec2 held;  // the point held inside the level, before it rises out of the rock
  } cases[] = {
      {"at:1e12,-1e12", {right, floor}},
      {"at:-1e308,1e308", {left, ceiling}},
      {"at:1e308,-1e308", {right, floor}},
      {"at:-2e9,2e9", {left, ceiling}},
      {"at:295,-20", {right, floor}},
      {"at:-299,1000", {left, ceiling}},
      {"at:291.5,-13.5", {291.5, -13.5}},
      {"at:-291.5,30", {-291.5, 30}},
      {"at:0,0", {0, 0}},
      {"at:10,4", {10, 4}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(place(c.name)) << c.name;
    EXPECT_EQ(ship.phase, core::FlightPhase::Flying) << c.name;
    EXPECT_EQ(ship.vel, Vec2(0, 0)) << c.name;
    EXPECT_TRUE(nearestAirAbove(site, c.held, ship.pos))
        << c.name << " at " << ship.pos.x << "," << ship.pos.y;
    EXPECT_LT(ship.pos.y, std::max(c.held.y, 0.0) + 3) << c.name << " rose past the surface";
  }
  // Points in the air stay where they were asked for.
  ASSERT_TRUE(place("at:-291.5,30"));
  EXPECT_EQ(ship.pos, Vec2(-291.5, 30));
}

TEST_F(Spawn, AtPointInTheRockRisesIntoTheCaveAboveIt) {
  // Rock from -50 to -20 and from -10 to 0: a cave between them.
  site = game::Site{};
  site.boundsLeft = -300;
  site.boundsRight = 300;
  combat_test::addBox(site, {-300, -50}, {300, -20});
  combat_test::addBox(site, {-300, -10}, {300, 0});
  site.floorY = -45;
  const struct {
    const char* name;
    double heldY;
  } cases[] = {{"at:0,-1e9", -45}, {"at:0,-30", -30}, {"at:0,-5", -5}};
  for (const auto& c : cases) {
    ASSERT_TRUE(place(c.name)) << c.name;
    EXPECT_TRUE(nearestAirAbove(site, {0, c.heldY}, ship.pos)) << c.name << " at " << ship.pos.y;
    EXPECT_LT(ship.pos.y, c.heldY < -10 ? -10 : 3) << c.name << " went past the nearest air";
  }
}

TEST_F(Spawn, AtPointInAMarginWallUpToTheCeilingMovesIn) {
  // The right margin's rock stands from x 270 on, from the ground up over the ceiling.
  combat_test::addBox(site, {270, 0}, {300, game::siteCeiling(site) + 20});
  for (const char* name : {"at:1e12,-1e12", "at:280,30"}) {
    ASSERT_TRUE(place(name)) << name;
    EXPECT_TRUE(game::clearSpot(site.terrain, ship.pos)) << name;
    EXPECT_FALSE(game::clearSpot(site.terrain, {ship.pos.x + 1, ship.pos.y})) << name;
    EXPECT_GT(ship.pos.x, 265) << name;
    EXPECT_LE(ship.pos.y, name[3] == '1' ? 3 : 30) << name;
  }
}

// Over every shipped level, a point asked for deep in the rock, far to either side or under the
// base gives a start in the air.
TEST(SpawnLevels, AtPointsDeepInTheRockStartInTheAir) {
  const core::ShipSpec spec = game::baseShip();
  for (int n = 1; n <= game::levelCount(); ++n) {
    const game::Site& site = game::level(n);
    game::Rescue rescue;
    rescue.reset(site);
    game::Combat combat;
    combat.init(site, {}, {}, {}, {});
    for (const char* name : {"at:-1e12,-1e12", "at:1e12,-1e12", "at:0,-1e12", "at:0,-20"}) {
      core::ShipState ship;
      ASSERT_TRUE(game::spawnShip(name, site, spec, combat, rescue, ship)) << name;
      EXPECT_TRUE(game::clearSpot(site.terrain, ship.pos))
          << "level " << n << ", " << name << " at " << ship.pos.x << "," << ship.pos.y;
      EXPECT_LE(ship.pos.y, game::siteCeiling(site)) << "level " << n << ", " << name;
    }
  }
}

TEST_F(Spawn, UnreadableOrUnknownNamesStayOnThePad) {
  struct Case {
    const char* name;
    bool understood;  // false: the caller prints the list
  } cases[] = {
      {"base", true},
      {"at:12.5", false},
      {"at:nan,3", false},
      {"at:1,inf", false},
      {"at:-inf,nan", false},
      {"at:", false},
      {"at:abc", false},
      {"at:5", false},
      {"at:1,2x", false},
      {"at:1x,2", false},
      {"at:1,2,3", false},
      {"at:1;2", false},
      {"at: 1,2", false},
      {"at:1, 2", false},
      {"at:0x10,5", false},
      {"at:,2", false},
      {"at:1,", false},
      {"AT:1,2", false},
      {"Air", false},
      {"", false},
      {"cave", false},
      {"rescue", false},
      {"outpost", false},
      {"crate", false},
      {"enemy", false},
      {"drone", false},
      {"gold", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place(c.name), c.understood) << c.name;
    EXPECT_EQ(ship, pad) << c.name;
  }
}

TEST_F(Spawn, DeliverBoardsWaitingAstronautsUpToTheSeats) {
  site.stranded = {{60, 0}, {-80, 0}, {120, 0}};
  struct Case {
    int seats, waiting, aboard;
  } cases[] = {{3, 2, 2}, {1, 2, 1}, {3, 0, 0}, {2, 3, 2}};
  for (const Case& c : cases) {
    spec.seats = c.seats;
    rescue.reset(site);
    for (int i = c.waiting; i < 3; ++i) rescue.people[i].state = game::StrandedState::Delivered;
    ASSERT_TRUE(game::spawnShip("deliver", site, spec, combat, rescue, ship));
    EXPECT_EQ(ship.passengers, c.aboard) << c.seats << " seats, " << c.waiting << " waiting";
    int aboard = 0;
    for (const auto& s : rescue.people) aboard += s.state == game::StrandedState::Aboard;
    EXPECT_EQ(aboard, c.aboard);
    EXPECT_EQ(ship.phase, core::FlightPhase::Flying);
    EXPECT_EQ(ship.pos, Vec2(0, 2.6));
    EXPECT_EQ(ship.vel, Vec2(0, -0.5));
  }
}

TEST_F(Spawn, PlacesOfTheLevelsThings) {
  site.stranded = {{60, 0}};
  site.hasOutpost = true;
  site.outpost = {-150, 0};
  site.crates = {{{30, 0}, 1, 2}};

  ASSERT_TRUE(place("rescue"));
  EXPECT_EQ(ship, core::restingOnGround(spec, 52, 0, 0.7 * spec.fuelCapacity));

  ASSERT_TRUE(place("outpost"));
  EXPECT_EQ(ship.pos, Vec2(-148, 7));  // 2 m toward x = 0

  ASSERT_TRUE(place("crate"));
  EXPECT_NEAR(ship.pos.y + spec.feet[0].y, 0.9 + 0.35, 1e-12);  // feet over the crate
  EXPECT_EQ(ship.pos.x, 30);

  // The cave spot starts 7 m toward x = 0 and 4 m above the ground, and is clear there.
  ASSERT_TRUE(place("cave"));
  EXPECT_EQ(ship.pos, Vec2(53, 4));
  EXPECT_EQ(ship.phase, core::FlightPhase::Flying);
}

TEST_F(Spawn, CaveSpotMovesAndRisesOutOfRock) {
  site.stranded = {{60, 0}};
  combat_test::addBox(site, {45, 0}, {55, 6});  // a block where the spot would be
  ASSERT_TRUE(place("cave"));
  EXPECT_TRUE(game::clearSpot(site.terrain, ship.pos));
  EXPECT_GT(ship.pos.x, 53);  // moved toward the astronaut
}

TEST_F(Spawn, EnemyNamesPickTheirKindOrTheFirst) {
  site.tanks.push_back({-60, -40, 0, 2});
  site.drones.push_back({{40, 30}, {4, 2}, 2});
  rescue.reset(site);
  combat.init(site, {}, {}, {}, {});
  ASSERT_EQ(combat.enemies.size(), 2u);
  const game::Enemy& tank = combat.enemies[combat.enemies[0].type == game::EnemyType::Tank ? 0 : 1];
  const game::Enemy& first = combat.enemies[0];

  ASSERT_TRUE(game::spawnShip("drone", site, spec, combat, rescue, ship));
  EXPECT_EQ(ship.pos, Vec2(40, 30));
  ASSERT_TRUE(game::spawnShip("tank", site, spec, combat, rescue, ship));
  EXPECT_EQ(ship.pos, tank.pos + Vec2(-10, 6));
  ASSERT_TRUE(game::spawnShip("launcher", site, spec, combat, rescue, ship));
  const Vec2 firstSpot = first.type == game::EnemyType::Drone ? first.center : first.pos;
  EXPECT_NEAR(ship.pos.x, firstSpot.x + (first.type == game::EnemyType::Drone ? 0 : -10), 1e-12);
  EXPECT_TRUE(game::spawnShip("enemy", site, spec, combat, rescue, ship));
  EXPECT_EQ(ship.phase, core::FlightPhase::Flying);
}

TEST_F(Spawn, GoldStartsBesideTheFirstClearGoldOre) {
  site.level = 7;
  for (int i = 0; i < 40; ++i) site.decos.push_back({0, {-200.0 + 10 * i, 0}, 90, 1});
  int gold = -1;
  for (int i = 0; i < 40 && gold < 0; ++i) {
    if (game::isGoldOre(site.level, i)) gold = i;
  }
  ASSERT_GE(gold, 0) << "no gold ore among 40 crystals";
  ASSERT_TRUE(place("gold"));
  EXPECT_NEAR(ship.pos.x, -200.0 + 10 * gold, 1e-9);
  EXPECT_NEAR(ship.pos.y, 5, 1e-9);  // 5 m along its 90 degree angle
}

TEST(ClearSpot, ProbesRoundTheShip) {
  game::Site site = combat_test::flatSite(0);
  EXPECT_TRUE(game::clearSpot(site.terrain, {0, 2.5}));
  EXPECT_FALSE(game::clearSpot(site.terrain, {0, 1.9}));  // the probe 2 m below is in rock
  combat_test::addBox(site, {1.9, 8}, {2.1, 8.2});        // a thin ledge under the right foot
  EXPECT_FALSE(game::clearSpot(site.terrain, {0, 9.9}));
}

}  // namespace
