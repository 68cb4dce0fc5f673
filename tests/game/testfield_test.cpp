// The test field: level zero built once from its field function, its traced rock and its pad.
#include "game/testfield.h"

#include <gtest/gtest.h>

#include "core/flight.h"
#include "game/flight_substep.h"
#include "game/level_cache.h"
#include "game/ship.h"
#include "game/spawn.h"

namespace game {
namespace {

TEST(TestField, FieldFunction) {
  EXPECT_EQ(testFieldValue(0, 0), 0.0);
  EXPECT_EQ(testFieldValue(0, -1), 1.0);
  // The pad stretch is exactly flat.
  for (double x = -38; x <= 30; x += 0.5) EXPECT_EQ(testFieldValue(x, 0), 0.0) << x;
  EXPECT_LT(testFieldValue(236, 15), 0.0);    // air under the arch
  EXPECT_GT(testFieldValue(262, 10), 0.0);    // inside the pillar
  EXPECT_GT(testFieldValue(245, 22), 0.0);    // the slab's centre
  EXPECT_GT(testFieldValue(-199, 100), 0.0);  // the left wall
  EXPECT_GT(testFieldValue(529, 140), 0.0);   // the right wall
  EXPECT_LT(testFieldValue(100, 50), 0.0);
  EXPECT_LT(testFieldValue(137.5, -5), 0.0);  // inside the pit
  EXPECT_GT(testFieldValue(84, 13), 0.0);     // the mesa
}

TEST(TestField, BuiltOnceAsLevelZero) {
  const Site& s = testField();
  EXPECT_EQ(&s, &testField());
  EXPECT_EQ(s.level, 0);
  EXPECT_STREQ(s.body.name, "moon");
  EXPECT_DOUBLE_EQ(s.body.gravity, 1.62);
  EXPECT_DOUBLE_EQ(s.padX0, -9);
  EXPECT_DOUBLE_EQ(s.padX1, 9);
  EXPECT_DOUBLE_EQ(s.padY, 0);
  EXPECT_DOUBLE_EQ(s.boundsLeft, -200);
  EXPECT_DOUBLE_EQ(s.boundsRight, 530);
  EXPECT_DOUBLE_EQ(s.shelterX, -25.5);
  EXPECT_DOUBLE_EQ(s.floorY, -14);
  EXPECT_DOUBLE_EQ(s.skyTop, 62);
  EXPECT_DOUBLE_EQ(s.terrainTop, 20);
  EXPECT_TRUE(s.decos.empty() && s.cannons.empty() && s.tanks.empty() && s.drones.empty() &&
              s.crates.empty() && s.soldiers.empty() && s.launchers.empty() && s.loot.empty());
  EXPECT_FALSE(s.hasOutpost);
  EXPECT_FALSE(s.outlines.empty());
  ASSERT_EQ(s.terrain.polygons.size(), s.outlines.size());
  for (std::size_t i = 0; i < s.outlines.size(); ++i)
    EXPECT_EQ(s.terrain.polygons[i].points, s.outlines[i]);
}

TEST(TestField, NoProfilesAndTheDefaultCeiling) {
  const Site& s = testField();
  for (double x : {-300.0, -200.0, 0.0, 137.5, 530.0, 900.0}) {
    EXPECT_EQ(s.surfaceAt(x), 0.0);
    EXPECT_EQ(s.shadeAt(x), 0.0);
  }
  core::ShipState ship;
  ship.pos = {0, 100};
  ship.vel = {0, 3};
  EXPECT_TRUE(keepInside(s, ship));
  EXPECT_DOUBLE_EQ(ship.pos.y, 65);
  EXPECT_DOUBLE_EQ(ship.vel.y, 0);
}

TEST(TestField, AstronautsStandOnTheTracedRock) {
  const Site& s = testField();
  ASSERT_EQ(s.stranded.size(), 4u);
  const double want[4][2] = {{84, 14}, {137.5, -6.1}, {236, 25.4}, {-80, 5.9}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(s.stranded[i].x, want[i][0]);
    EXPECT_NEAR(s.stranded[i].y, want[i][1], 0.1) << i;
  }
}

TEST(TestField, TheTracedRockMatchesTheField) {
  const Site& s = testField();
  // The pad's ground, the arch, the pillar and open air.
  double gy = 0;
  ASSERT_TRUE(s.terrain.groundBelow({0, 10}, 20, &gy, nullptr));
  EXPECT_NEAR(gy, 0, 0.02);
  EXPECT_FALSE(s.terrain.inside({236, 15}));
  EXPECT_TRUE(s.terrain.inside({262, 10}));
  EXPECT_TRUE(s.terrain.inside({245, 22}));
  EXPECT_FALSE(s.terrain.inside({100, 50}));
  EXPECT_TRUE(s.terrain.inside({0, -1}));
}

// The pad's rock lies exactly at the pad's height, so a ship set down on the pad starts at rest:
// no touchdown, landed from the first sub-step, as on the levels.
TEST(TestField, AShipSetOnThePadStartsAtRest) {
  const struct {
    const char* name;
    const Site* site;
  } cases[] = {{"test field", &testField()}, {"level 1", &level(1)}, {"level 100", &level(100)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Site& site = *c.site;
    for (double x = site.padX0; x <= site.padX1; x += 0.5) {
      double gy = 1e9;
      ASSERT_TRUE(site.terrain.groundBelow({x, site.padY + 5}, 10, &gy, nullptr)) << x;
      EXPECT_NEAR(gy, site.padY, 1e-9) << "rock under the pad at " << x;
    }
    FlightSim sim;
    sim.site = &site;
    sim.level = site.level;
    sim.spec = baseShip();
    sim.rescue.reset(site);
    sim.combat.init(site, {}, {}, {}, {});
    ASSERT_TRUE(spawnShip("base", site, sim.spec, sim.combat, sim.rescue, sim.ship));
    FrameEvents events;
    for (int i = 0; i < 240; ++i) {  // two seconds without input
      game::flightSubStep(sim, 0, {false, false}, events);
      ASSERT_EQ(sim.ship.phase, core::FlightPhase::Landed) << "sub-step " << i;
    }
    EXPECT_EQ(events.step.touchdowns, 0);
    EXPECT_EQ(events.step.hits, 0);
  }
}

}  // namespace
}  // namespace game
