// Sites built from levels: profiles, floor and sky, keeping inside, shade, outposts and loot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/flight.h"
#include "core/level.h"
#include "game/bounty.h"
#include "game/levels.h"

namespace game {
namespace {

// A level whose ground is the given top surface (points left to right), closed
// by a floor well below it.
core::LevelData levelWithGround(double left, double right, std::vector<core::Vec2> top) {
  core::LevelData d;
  d.level = 5;
  d.boundsLeft = left;
  d.boundsRight = right;
  // The floor runs left to right and the top is then appended backwards, which makes the loop
  // counter-clockwise. The top has to start at left - 20 and end at right + 20, or the sides of
  // the ground slant.
  std::vector<core::Vec2> loop = {{left - 20, -60}, {right + 20, -60}};
  for (auto it = top.rbegin(); it != top.rend(); ++it) loop.push_back(*it);
  d.loops.push_back(loop);
  return d;
}

core::LevelData flatLevel(double left, double right, double h) {
  return levelWithGround(left, right, {{left - 20, h}, {right + 20, h}});
}

// Flat ground at 0 with a pit of the given width and depth 5 starting at x 0.5.
core::LevelData pitLevel(double width) {
  // The walls stand at half metres, between the samples at whole x, so no sample falls on a
  // vertical edge. With a width of 10 the pit spans 0.5 to 10.5 and samples 1 to 10 read its
  // bottom.
  return levelWithGround(
      -100, 100, {{-120, 0}, {0.5, 0}, {0.5, -5}, {0.5 + width, -5}, {0.5 + width, 0}, {120, 0}});
}

TEST(Site, WorldComesFromTheTable) {
  struct Case {
    const char* key;
    double gravity, air;
    const char* name;
  };
  // A key in another case and an unknown key both have to end at the moon's figures. The level
  // still gets a usable gravity, and the name shows which entry was really used.
  const Case cases[] = {{"io", 1.797, 0, "io"},
                        {"titan", 1.354, 5.3, "titan"},
                        {"moon", 1.62, 0, "moon"},
                        {"Moon", 1.62, 0, "moon"},
                        {"vulcan", 1.62, 0, "moon"}};
  for (const Case& c : cases) {
    core::LevelData d = flatLevel(-50, 50, 0);
    d.world = c.key;
    const Site s = siteFromLevel(d);
    EXPECT_DOUBLE_EQ(s.body.gravity, c.gravity) << c.key;
    EXPECT_DOUBLE_EQ(s.body.airDensity, c.air) << c.key;
    EXPECT_STREQ(s.body.name, c.name) << c.key;
  }
}

TEST(Site, CopiesTheLevel) {
  core::LevelData d = flatLevel(-150, 290, 0);
  d.level = 12;
  d.padX0 = -9;
  d.padX1 = 9;
  d.padY = 0.5;
  d.shelterX = -25.5;
  d.kind = {3, 4};
  d.hasOutpost = true;
  d.outpost = {120, 2};
  d.stranded = {{10, 1}, {20, 2}};
  d.stranded2 = {{30, 3}};
  d.decos.resize(3);
  d.cannons.resize(1);
  d.tanks.resize(2);
  d.drones.resize(1);
  d.crates.resize(4);
  d.soldiers.resize(1);
  d.launchers.resize(2);
  d.loot = {{{5, 5}, LootKind::Shield}};
  d.loops.push_back({{0, 20}, {5, 20}, {5, 25}});
  const Site s = siteFromLevel(d);
  EXPECT_EQ(s.level, 12);
  EXPECT_DOUBLE_EQ(s.padY, 0.5);
  EXPECT_DOUBLE_EQ(s.shelterX, -25.5);
  EXPECT_EQ(s.kind, (std::array<int, 2>{3, 4}));
  EXPECT_TRUE(s.hasOutpost);
  EXPECT_EQ(s.outpost, core::Vec2(120, 2));
  // The two lists are joined with stranded first, so an index into the site's list below
  // stranded.size() means the same astronaut as in the level.
  EXPECT_EQ(s.stranded, (std::vector<core::Vec2>{{10, 1}, {20, 2}, {30, 3}}));
  EXPECT_EQ(s.decos.size(), 3u);
  EXPECT_EQ(s.tanks.size(), 2u);
  EXPECT_EQ(s.crates.size(), 4u);
  EXPECT_EQ(s.launchers.size(), 2u);
  EXPECT_EQ(s.loot[0].kind, LootKind::Shield);  // level 12 carries no spare ship
  ASSERT_EQ(s.outlines.size(), 2u);
  // Each loop becomes one outline and one polygon at the same index, the ground here at 0 and the
  // triangle at 1.
  ASSERT_EQ(s.terrain.polygons.size(), 2u);
  EXPECT_EQ(s.terrain.polygons[1].points, s.outlines[1]);
  EXPECT_TRUE(s.terrain.inside({0, -1}));
}

TEST(Site, ProfileSampleCounts) {
  // Left bound, right bound, expected samples. The count is the whole part of the width plus one,
  // but at least 2: -150 to 290 gives 440 + 1 = 441, and 1.99 gives 1 + 1 = 2. Empty and reversed
  // bounds fall back to 2, which leaves a pair to interpolate between.
  const double bounds[][3] = {{-150, 290, 441}, {0, 0.5, 2}, {0, 119, 120}, {0, 120, 121},
                              {10, -10, 2},     {0, 0, 2},   {0, 1.99, 2},  {0, 2, 3}};
  for (const auto& b : bounds) {
    const Site s = siteFromLevel(flatLevel(b[0], b[1], 3));
    EXPECT_EQ(s.surface.size(), static_cast<std::size_t>(b[2])) << b[0] << ".." << b[1];
    EXPECT_EQ(s.shade.size(), s.surface.size());
  }
}

TEST(Site, AbsurdBoundsStayWithinMemory) {
  core::LevelData d = flatLevel(-100, 100, 0);
  // Only the bounds are stretched; the ground still ends at -120 and 120. One sample per metre
  // would ask for about 2e17 of them, so the count must be capped. The test accepts anything from
  // 2 to 1048576.
  d.boundsLeft = -1e17;
  d.boundsRight = 1e17;
  const Site s = siteFromLevel(d);
  EXPECT_GE(s.surface.size(), 2u);
  EXPECT_LE(s.surface.size(), std::size_t{1} << 20);
}

TEST(Site, TerrainTopSkipsTheSideMargins) {
  // A spike at x 60 and flat ground at 5 elsewhere.
  const auto spiky = [](double right, double spikeX) {
    // The spike is 0.8 m wide at its base, so only the sample at its tip meets it. Moving the tip
    // by one metre therefore shows exactly which samples count.
    return levelWithGround(
        0, right, {{-20, 5}, {spikeX - 0.4, 5}, {spikeX, 30}, {spikeX + 0.4, 5}, {right + 20, 5}});
  };
  // Samples count from 60 m inside the left bound to 60 m inside the right one. At a width of 119
  // that range, 60 to 59, is empty and the top is 0. At 120 it is the single sample at 60, and at
  // 300 it runs from 60 to 240, both ends included.
  EXPECT_DOUBLE_EQ(siteFromLevel(spiky(119, 60)).terrainTop, 0.0);
  EXPECT_NEAR(siteFromLevel(spiky(120, 60)).terrainTop, 30.0, 1e-5);
  EXPECT_NEAR(siteFromLevel(spiky(120, 59)).terrainTop, 5.0, 1e-5);
  EXPECT_NEAR(siteFromLevel(spiky(300, 240)).terrainTop, 30.0, 1e-5);
  EXPECT_NEAR(siteFromLevel(spiky(300, 241)).terrainTop, 5.0, 1e-5);
  // Ground below 0 still gives a top of 0.
  EXPECT_DOUBLE_EQ(siteFromLevel(flatLevel(0, 300, -10)).terrainTop, 0.0);
}

TEST(Site, FloorAndSky) {
  core::LevelData d = flatLevel(-100, 100, 0);
  Site s = siteFromLevel(d);
  EXPECT_DOUBLE_EQ(s.floorY, -14);
  EXPECT_DOUBLE_EQ(s.skyTop, 40);  // terrainTop 0 + 12 and 14/4 stay below 40
  d.stranded = {{0, -1}};
  // The floor is 12 below the lowest astronaut but never above -14. Here -1 - 12 = -13 is higher
  // than -14, so -14 stays.
  EXPECT_DOUBLE_EQ(siteFromLevel(d).floorY, -14);
  // The second list counts for the floor as well: -100 - 12 = -112. A quarter of that depth is 28,
  // still under the minimum sky of 40.
  d.stranded2 = {{0, -100}};
  s = siteFromLevel(d);
  EXPECT_DOUBLE_EQ(s.floorY, -112);
  EXPECT_DOUBLE_EQ(s.skyTop, 40);
  // The floor drops to -400 - 12 = -412, and a quarter of its depth, 103, now exceeds 40. A deep
  // level thus gets a higher sky too.
  d.stranded2 = {{0, -400}};
  EXPECT_DOUBLE_EQ(siteFromLevel(d).skyTop, 103);
  // Here the terrain decides the sky: 50 + 12 = 62 is more than 40.
  const Site high = siteFromLevel(flatLevel(-100, 100, 50));
  EXPECT_NEAR(high.terrainTop, 50, 1e-5);
  EXPECT_NEAR(high.skyTop, 62, 1e-5);
}

TEST(Site, SpareShipGoesToTheFarthestLoot) {
  const int spare = shipLootLevel(1);  // 17
  struct Case {
    int level;
    std::vector<core::Vec2> loot;
    int expectedSpare;  // index, or -1 for none
  };
  // Distance is measured from the origin. In the second case the lengths are 5, 100 and about 20,
  // so index 1 wins. In the third all three are 50, and a later item must be strictly farther to
  // replace an earlier one.
  const Case cases[] = {
      {spare, {{5, 5}}, 0},
      {spare, {{3, 4}, {100, 0}, {-20, 1}}, 1},
      {spare, {{0, 50}, {-50, 0}, {30, 40}}, 0},  // equal lengths: the first
      {spare + 1, {{3, 4}, {100, 0}}, -1},
      {0, {{3, 4}}, -1},
      {-91, {{3, 4}}, -1},
  };
  for (const Case& c : cases) {
    core::LevelData d = flatLevel(-100, 100, 0);
    d.level = c.level;
    // All items start as Shield, so any SpareShip found afterwards was put there by
    // siteFromLevel().
    for (core::Vec2 p : c.loot) d.loot.push_back({p, LootKind::Shield});
    const Site s = siteFromLevel(d);
    // An expected index of -1 matches no item, so every one must have kept its kind.
    for (int i = 0; i < static_cast<int>(s.loot.size()); ++i)
      EXPECT_EQ(s.loot[i].kind, i == c.expectedSpare ? LootKind::SpareShip : LootKind::Shield)
          << "level " << c.level << " item " << i;
  }
  // On a spare ship level without loot there is nothing to convert, and no item may be added for
  // it.
  core::LevelData empty = flatLevel(-100, 100, 0);
  empty.level = spare;
  EXPECT_TRUE(siteFromLevel(empty).loot.empty());
}

TEST(Site, FlatGroundProfiles) {
  const Site s = siteFromLevel(flatLevel(-100, 100, 7.5));
  // Filling pits must leave level ground alone, up to the first and last sample, where part of the
  // neighbourhood lies outside the profile.
  for (std::size_t i = 0; i < s.surface.size(); ++i) {
    EXPECT_FLOAT_EQ(s.surface[i], 7.5f) << i;
    EXPECT_FLOAT_EQ(s.shade[i], 7.5f) << i;
  }
}

TEST(Site, ShadeFillsNarrowPitsOnly) {
  const Site narrow = siteFromLevel(pitLevel(10));
  const Site wide = siteFromLevel(pitLevel(40));
  // Sample k lies at x = -100 + k.
  EXPECT_NEAR(narrow.surfaceAt(5.5), -5, 1e-5);  // the surface still dips
  // The 10 m pit is filled up to its rims at 0, while the 40 m one below keeps its depth of -5 in
  // the middle.
  EXPECT_NEAR(narrow.shadeAt(5.5), 0, 1e-5);
  EXPECT_NEAR(wide.surfaceAt(20), -5, 1e-5);
  EXPECT_NEAR(wide.shadeAt(20), -5, 1e-5);
  // Shade may only raise the ground, never cut into it. This holds at the pit walls too, where
  // neighbouring samples differ by 5.
  for (const Site* s : {&narrow, &wide})
    for (std::size_t i = 0; i < s->shade.size(); ++i) EXPECT_GE(s->shade[i], s->surface[i]) << i;
}

TEST(Site, RockHangingInTheAirLeavesTheProfilesToTheGround) {
  // Flat ground at 0 from -100 to 100 with rock over x 10..30. Rock that hangs in the air
  // raised both profiles once, and the light map darkened all the sky under it. The flight
  // ceiling still counts it.
  const auto over = [](std::vector<std::vector<core::Vec2>> rocks) {
    core::LevelData d = flatLevel(-100, 100, 0);
    for (auto& r : rocks) d.loops.push_back(std::move(r));
    return d;
  };
  // Solid outlines are listed counter-clockwise, like the ground. The hole of the ring below runs
  // clockwise.
  const std::vector<core::Vec2> box = {{10, 20}, {30, 20}, {30, 25}, {10, 25}};
  // What counts is whether rock is joined to the ground, not whether there is air below it. The
  // resting rock touches the ground at y 0 and gives 5, and the overhang is part of the ground's
  // own loop and gives 25 although it is open underneath at x 20.
  const struct {
    const char* what;
    core::LevelData d;
    double surface;  // at x 20, under the rock
    double terrainTop;
  } cases[] = {
      {"a rock in the sky", over({box}), 0, 25},
      {"a ring of rock: its hole goes with it",
       over({{{10, 20}, {30, 20}, {30, 30}, {10, 30}}, {{15, 23}, {15, 27}, {25, 27}, {25, 23}}}),
       0, 30},
      {"two rocks one above the other", over({box, {{12, 35}, {28, 35}, {28, 38}, {12, 38}}}), 0,
       38},
      {"a rock resting on the ground", over({{{10, 0}, {30, 0}, {30, 5}, {10, 5}}}), 5, 5},
      {"an overhang of the ground",
       levelWithGround(-100, 100, {{-120, 0}, {40, 0}, {40, 20}, {10, 20}, {10, 25}, {120, 25}}),
       25, 25},
  };
  for (const auto& c : cases) {
    const Site s = siteFromLevel(c.d);
    EXPECT_NEAR(s.surfaceAt(20), c.surface, 1e-5) << c.what;
    EXPECT_NEAR(s.shadeAt(20), c.surface, 1e-5) << c.what;
    // The bounds of -100 and 100 leave the samples from -40 to 40 for the terrain top, so the
    // rocks at 10 to 30 are within its range.
    EXPECT_NEAR(s.terrainTop, c.terrainTop, 1e-5) << c.what;
    // Only the hanging rocks are checked here, since the ground with the overhang really is at 25
    // at x 40.
    if (c.surface == 0) {
      // Beside the rock too the profiles lie on the ground.
      EXPECT_NEAR(s.surfaceAt(5), 0, 1e-5) << c.what;
      EXPECT_NEAR(s.shadeAt(40), 0, 1e-5) << c.what;
    }
  }
}

TEST(Site, LandThatCavesCutOffStaysGroundAndOnlyTheSkyReachesUnderIslands) {
  // A block of the land between two shafts over a gallery is an outline of its own with air
  // under it, as a floating rock is; left out of the profiles it lit the cave under it as
  // bright as the sky. Ground at 0 from -100 to 100 (the loop goes 20 m beyond).
  const auto with = [](std::vector<core::Vec2> top, std::vector<std::vector<core::Vec2>> rocks) {
    core::LevelData d = levelWithGround(-100, 100, std::move(top));
    for (auto& r : rocks) d.loops.push_back(std::move(r));
    return d;
  };
  const auto block = [](double x0, double x1, double y0, double y1) {
    return std::vector<core::Vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  };
  // In the first three cases only shafts 8 m wide part the block from the land, and its own top
  // must be the surface. In the last three the sky reaches the ground below: over open land,
  // through gaps of 45 m to the valley walls, or above the rims, where gaps of only 10 m do not
  // make the island land.
  const struct {
    const char* what;
    core::LevelData d;
    double x;
    double surface;  // at x
  } cases[] = {
      {"a block cut off by two shafts and a gallery under it",
       with({{-120, 0}, {0, 0}, {0, -30}, {48, -30}, {48, 0}, {120, 0}}, {block(8, 40, -20, 0)}),
       24, 0},
      {"two blocks side by side between three shafts",
       with({{-120, 0}, {0, 0}, {0, -30}, {88, -30}, {88, 0}, {120, 0}},
            {block(8, 40, -20, 0), block(48, 80, -20, 0)}),
       64, 0},
      {"a block at a cliff, the land beside it higher",
       with({{-120, 20}, {0, 20}, {0, -30}, {48, -30}, {48, 0}, {120, 0}}, {block(8, 40, -20, 0)}),
       24, 0},
      {"an island over open ground", with({{-120, 0}, {120, 0}}, {block(-15, 15, 20, 26)}), 0, 0},
      {"an island low in a wide valley",
       with({{-120, 0}, {-60, 0}, {-60, -40}, {60, -40}, {60, 0}, {120, 0}},
            {block(-15, 15, -12, -5)}),
       0, -40},
      {"an island over a valley, above its rims",
       with({{-120, 0}, {-25, 0}, {-25, -40}, {25, -40}, {25, 0}, {120, 0}},
            {block(-15, 15, 8, 14)}),
       0, -40},
  };
  for (const auto& c : cases) {
    const Site s = siteFromLevel(c.d);
    // The block cases would give -30, the gallery's floor, if the block were dropped. The island
    // cases would give 26, -5 and 14 if the island were kept.
    EXPECT_NEAR(s.surfaceAt(c.x), c.surface, 1e-5) << c.what;
    EXPECT_NEAR(s.shadeAt(c.x), c.surface, 1e-5) << c.what;
  }
}

TEST(Site, SurfaceAtInterpolatesAndClamps) {
  Site s;
  // Samples lie one metre apart from boundsLeft on, so the five values below stand at x 10 to 14.
  // The right bound is not set, as the lookup goes by the length of the profile.
  s.boundsLeft = 10;
  EXPECT_DOUBLE_EQ(s.surfaceAt(12), 0);  // no profile
  EXPECT_DOUBLE_EQ(s.shadeAt(12), 0);
  s.surface = {1, 2, 3, 5, 8};
  EXPECT_DOUBLE_EQ(s.surfaceAt(5), 1);
  // Halfway between the samples at 12 and 13: (3 + 5) / 2 = 4.
  EXPECT_DOUBLE_EQ(s.surfaceAt(12.5), 4);
  EXPECT_DOUBLE_EQ(s.surfaceAt(14), 8);
  EXPECT_DOUBLE_EQ(s.surfaceAt(1e9), 8);
  // NaN compares false with both limits and would pass an ordinary clamp, so it needs its own way
  // to a valid index. It reads the first sample.
  EXPECT_DOUBLE_EQ(s.surfaceAt(NAN), 1);
  EXPECT_DOUBLE_EQ(s.shadeAt(12.5), 4);  // no shade: the surface
  s.shade = {2, 2, 4, 6, 9};
  // Once there is a shade profile it is used instead of the surface: (4 + 6) / 2 = 5.
  EXPECT_DOUBLE_EQ(s.shadeAt(12.5), 5);
  EXPECT_DOUBLE_EQ(s.shadeAt(-100), 2);
}

TEST(Site, KeepInside) {
  struct Case {
    double terrainTop;
    core::Vec2 pos, vel;
    core::Vec2 wantPos, wantVel;
    bool moved;
  };
  // Bounds -100 .. 200.
  const Case cases[] = {
      {10, {-97, 5}, {-2, 1}, {-92, 5}, {0, 1}, true},
      {10, {-97, 5}, {2, 1}, {-92, 5}, {2, 1}, true},
      {10, {195, 5}, {3, -1}, {192, 5}, {0, -1}, true},
      {10, {195, 5}, {-3, -1}, {192, 5}, {-3, -1}, true},
      {10, {0, 61}, {1, 4}, {0, 60}, {1, 0}, true},
      {10, {0, 61}, {1, -4}, {0, 60}, {1, -4}, true},
      {30, {0, 74}, {1, 4}, {0, 74}, {1, 4}, false},
      {30, {0, 76}, {1, 4}, {0, 75}, {1, 0}, true},
      {10, {-92, 60}, {-5, 5}, {-92, 60}, {-5, 5}, false},
      {10, {-200, 90}, {-5, 5}, {-92, 60}, {0, 0}, true},
  };
  Site site;
  site.boundsLeft = -100;
  site.boundsRight = 200;
  for (const Case& c : cases) {
    // No terrain is built here; the bounds and this height are all the site provides.
    site.terrainTop = c.terrainTop;
    core::ShipState ship;
    ship.pos = c.pos;
    ship.vel = c.vel;
    ship.fuel = 42;
    // The expected state is a full copy, fuel included, so the comparison also fails if
    // keepInside() touches anything besides position and velocity.
    core::ShipState want = ship;
    want.pos = c.wantPos;
    want.vel = c.wantVel;
    EXPECT_EQ(keepInside(site, ship), c.moved) << c.pos.x << "," << c.pos.y;
    EXPECT_EQ(ship, want) << c.pos.x << "," << c.pos.y;
  }
}

TEST(Site, OutpostCageAndGuardZones) {
  struct Case {
    core::Vec2 outpost, p;
    bool cage, guard;
  };
  // The cage lies beyond the outpost as seen from x 0, between 11 and 19.6 m from it and less than
  // 1 m above or below its height. For an outpost at 100 that is 111 to 119.6, and for one at -100
  // it is mirrored. The guard zone reaches equally to both sides, less than 48 m, and from 12 m
  // below to 25 m above, with the limits themselves outside.
  const Case cases[] = {
      {{100, 5}, {115, 5.5}, true, true},
      {{100, 5}, {109, 5}, false, true},
      {{100, 5}, {120, 5}, false, true},
      {{100, 5}, {111, 5}, false, true},
      {{100, 5}, {111.01, 5}, true, true},
      {{100, 5}, {119.59, 5}, true, true},
      {{100, 5}, {119.61, 5}, false, true},
      {{100, 5}, {115, 6}, false, true},
      {{100, 5}, {115, 4.01}, true, true},
      {{100, 5}, {85, 5}, false, true},  // the cage is on the far side only
      {{100, 5}, {140, -6}, false, true},
      {{100, 5}, {148, 0}, false, false},
      {{100, 5}, {52.01, 0}, false, true},
      {{100, 5}, {100, 30}, false, false},
      {{100, 5}, {100, 29.99}, false, true},
      {{100, 5}, {100, -7}, false, false},
      {{-100, 5}, {-115, 5}, true, true},
      {{-100, 5}, {-111, 5}, false, true},
      {{-100, 5}, {-111.01, 5}, true, true},
      {{-100, 5}, {-119.59, 5}, true, true},
      {{-100, 5}, {-119.61, 5}, false, true},
      {{-100, 5}, {-85, 5}, false, true},
      {{0, 0}, {15, 0}, true, true},  // an outpost at x 0 counts as the positive side
      {{0, 0}, {-15, 0}, false, true},
  };
  Site site;
  site.hasOutpost = true;
  for (const Case& c : cases) {
    site.outpost = c.outpost;
    EXPECT_EQ(inOutpostCage(site, c.p), c.cage) << c.outpost.x << " " << c.p.x << "," << c.p.y;
    EXPECT_EQ(outpostGuard(site, c.p), c.guard) << c.outpost.x << " " << c.p.x << "," << c.p.y;
  }
  // The same point passed both checks in the first case, so it is the flag alone that turns them
  // off, even with a position still stored.
  site.hasOutpost = false;
  site.outpost = {100, 5};
  EXPECT_FALSE(inOutpostCage(site, {115, 5.5}));
  EXPECT_FALSE(outpostGuard(site, {115, 5.5}));
}

TEST(Site, EmptyLevelStillBuilds) {
  const Site s = siteFromLevel(core::LevelData{});
  // Without any loop the profiles still have their two samples, at height 0, so lookups work as on
  // any other site.
  EXPECT_EQ(s.surface.size(), 2u);
  EXPECT_DOUBLE_EQ(s.surfaceAt(0), 0);
  EXPECT_DOUBLE_EQ(s.terrainTop, 0);
  EXPECT_FALSE(s.terrain.inside({0, 0}));
  EXPECT_STREQ(s.body.name, "moon");
}

}  // namespace
}  // namespace game
