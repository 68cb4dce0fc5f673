// The cave widths the generator grows through, held against what the
// autopilot can fly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "levelgen/caves.h"
#include "levelkit/autopilot.h"

namespace {

// A spread system of the level's width and depth for the crowd.
levelgen::CavePlan spreadPlan(int level, int people, double span) {
  levelgen::CavePlan plan;
  plan.people = people;
  plan.width = levelgen::passageWidth(level);
  plan.depth = levelgen::caveDepth(level);
  plan.span = span;
  plan.spread = true;
  return plan;
}

TEST(LevelgenCaves, PassagesNarrowFromWideToFlyable) {
  EXPECT_NEAR(levelgen::passageWidth(1), 20.0, 0.5);
  EXPECT_GE(levelgen::passageWidth(100), 8.0);
  EXPECT_LE(levelgen::passageWidth(100), 8.6);
  for (int n = 2; n <= 100; ++n)
    EXPECT_LE(levelgen::passageWidth(n), levelgen::passageWidth(n - 1)) << "level " << n;
  // The free map is a metre grid: a centre line read at the nearest cell may
  // sit up to half a diagonal off, and still has to find squeeze clearance.
  EXPECT_GE(0.5 * levelgen::kMinPassage - std::sqrt(0.5), levelkit::kSqueezeClearance);
  EXPECT_GE(levelgen::kMinTunnel, levelgen::kMinPassage);
}

TEST(LevelgenCaves, NoPassageIsLaidNarrowerThanASqueeze) {
  // Every world's habits at the tightest width, several seeds each: breathing
  // walls and squeezes must both stop at the floor.
  for (int decade = 0; decade < 10; ++decade) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      levelgen::Rng rng(seed * 131 + decade);
      levelgen::CavePlan plan;
      plan.people = 3;
      plan.width = levelgen::passageWidth(100);
      plan.depth = levelgen::caveDepth(91 + decade);
      plan.span = 160.0;
      const levelgen::CaveNet net = levelgen::layCave(plan, levelgen::caveStyle(decade), rng);
      ASSERT_FALSE(net.tubes.empty());
      for (const auto& t : net.tubes)
        EXPECT_GE(2.0 * t.r, levelgen::kMinPassage - 1e-9) << "decade " << decade;
    }
  }
}

// A crowd waits inside its rooms even where one long gallery leaves them short, well clear of
// both ends: an astronaut past a room's end stands on no floor, and one at its end on the slope
// of the way out, where no ship lands beside it.
TEST(LevelgenCaves, ACrowdStandsInsideItsRooms) {
  int rooms = 0;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    levelgen::Rng rng(seed * 977);
    levelgen::CavePlan plan;
    plan.people = 11;
    plan.width = levelgen::passageWidth(100);
    plan.depth = levelgen::caveDepth(100);
    plan.span = 240.0;
    plan.spread = true;
    plan.maxTiers = 1;
    plan.sink = 0.0;
    const levelgen::CaveNet net = levelgen::layCave(plan, levelgen::caveStyle(9), rng);
    rooms += static_cast<int>(net.rooms.size());
    for (const auto& p : net.people) {
      bool inside = false;
      for (const auto& r : net.rooms)
        inside = inside || (p.x >= r.x0 + 6.5 && p.x <= r.x1 - 6.5 && std::abs(p.y - r.y0) < 1.0);
      EXPECT_TRUE(inside) << "seed " << seed << " astronaut at " << p.x << " " << p.y;
    }
  }
  EXPECT_GT(rooms, 24);
}

// The ways along a gallery are carved after the floors under its rooms: none may reach the rock
// a crowd stands on, however wide the world's galleries (io's tubes are wider than a room is
// high).
TEST(LevelgenCaves, NoWayCutsTheFloorACrowdStandsOn) {
  int people = 0;
  for (const int decade : {4, 8, 9}) {
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
      levelgen::Rng rng(seed * 613 + decade);
      levelgen::CavePlan plan = spreadPlan(10 * decade + 6, 10, 300.0);
      plan.maxTiers = 2;
      plan.reaches = true;
      const levelgen::CaveNet net = levelgen::layCave(plan, levelgen::caveStyle(decade), rng);
      for (const auto& p : net.people) {
        ++people;
        for (const auto& t : net.tubes) {
          ASSERT_LT(t.value(p.x, p.y - 1.5), 0.0)
              << "decade " << decade << " seed " << seed << ": the floor under " << p.x << " "
              << p.y << " lies in a way from " << t.a.x << " " << t.a.y << " to " << t.b.x << " "
              << t.b.y << " (r " << t.r << ")";
        }
      }
    }
  }
  EXPECT_GT(people, 3 * 24 * 5);
}

}  // namespace

namespace habits {

// What a spread system of one world is made of, over a few seeds.
struct Shape {
  int pits = 0;              // vertical passages over 20 m
  int ledges = 0;            // rock masses standing out from a pit's wall
  double besideLedge = 1e9;  // the narrowest way left beside a ledge, to the pit's far wall
  int spikes = 0;            // hanging rock
  int jagged = 0;            // chambers with teeth on their rims
  double jag = 0.0;          // the sharpest teeth
  int crossLinks = 0;        // short vertical ways between two galleries
  int pockets = 0;           // small round chambers
  int steep = 0;             // passages nearer the vertical than 60 degrees
  double turn = 0.0;         // mean turn between one piece of a passage and the next, degrees
  double largest = 0.0;      // half length of the largest chamber
  double crowd = 0.0;        // mean depth of the deepest astronaut under the entrance
  double steepRun = 0.0;     // the longest drop down passages nearer the vertical, piece on piece
};

Shape layWorld(int decade) {
  constexpr int kSeeds = 6;
  Shape s;
  double turns = 0.0;
  int pairs = 0;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    levelgen::Rng rng(seed * 7919 + decade);
    levelgen::CavePlan plan = spreadPlan(10 * decade + 5, 6, 320.0);
    plan.reaches = decade >= 2;
    const levelgen::CaveNet net = levelgen::layCave(plan, levelgen::caveStyle(decade), rng);
    const double r = 0.5 * plan.width;
    double run = 0.0;
    bool joined = false;
    for (size_t i = 0; i < net.tubes.size(); ++i) {
      const auto& t = net.tubes[i];
      const core::Vec2 d = t.b - t.a;
      const double len = core::length(d);
      if (len < 1e-6) continue;
      if (std::abs(d.x) < 0.01 && len > 20.0) ++s.pits;
      if (std::abs(d.x) < 0.01 && len > 4.0 && len < 40.0) ++s.crossLinks;
      if (std::abs(d.y) > 1.73 * std::abs(d.x) && len > 5.0) ++s.steep;
      const bool steepPiece = std::abs(d.y) > 1.73 * std::abs(d.x);
      run = steepPiece ? (joined ? run : 0.0) + std::abs(d.y) : 0.0;
      s.steepRun = std::max(s.steepRun, run);
      joined = i + 1 < net.tubes.size() && core::distance(t.b, net.tubes[i + 1].a) < 1e-6;
      if (i + 1 < net.tubes.size() && core::distance(t.b, net.tubes[i + 1].a) < 1e-6) {
        const core::Vec2 e = net.tubes[i + 1].b - net.tubes[i + 1].a;
        if (core::length(e) > 1e-6) {
          const double c = std::clamp(core::dot(d, e) / (len * core::length(e)), -1.0, 1.0);
          turns += std::acos(c) * 180.0 / 3.14159265358979;
          ++pairs;
        }
      }
    }
    for (const auto& p : net.pillars) {
      for (const auto& t : net.tubes) {
        const bool vertical = std::abs(t.b.x - t.a.x) < 0.01 && std::abs(t.b.y - t.a.y) > 20.0;
        if (vertical && std::abs(p.a.x - t.a.x) > t.r && std::abs(p.b.x - t.a.x) < t.r &&
            p.a.y <= std::max(t.a.y, t.b.y) && p.a.y >= std::min(t.a.y, t.b.y)) {
          ++s.ledges;
          const double farWall = p.a.x > t.a.x ? t.a.x - t.r : t.a.x + t.r;
          s.besideLedge = std::min(s.besideLedge, std::abs(p.b.x - farWall) - p.r);
        }
      }
    }
    s.spikes += static_cast<int>(net.spikes.size());
    for (const auto& b : net.blobs) {
      if (b.jag > 0.0) ++s.jagged;
      s.jag = std::max(s.jag, b.jag);
      if (b.rx < 2.2 * r && b.rx > 0.5 * r) ++s.pockets;
      s.largest = std::max(s.largest, b.rx);
    }
    double low = plan.h0;
    for (const auto& p : net.people) low = std::min(low, p.y);
    s.crowd += (plan.h0 - low) / kSeeds;
  }
  s.turn = pairs > 0 ? turns / pairs : 0.0;
  return s;
}

}  // namespace habits

// Each world's systems are built of its own shape: what sets one world apart from the rest is
// there, and the worlds it is weighed against lack it.
TEST(LevelgenCaves, EachWorldLaysItsOwnShape) {
  std::vector<habits::Shape> w(10);
  for (int decade = 1; decade < 10; ++decade) w[decade] = habits::layWorld(decade);
  // Callisto: pits straight down between its galleries, ledges on their walls that leave the
  // way down roomier than the later worlds' tightest passages.
  EXPECT_GE(w[1].pits, 6);
  EXPECT_GE(w[1].ledges, 6);
  EXPECT_GE(w[1].besideLedge, 17.0);
  for (int other : {2, 3, 5, 6, 7, 9}) EXPECT_EQ(w[other].ledges, 0) << "world " << other;
  // Europa: icicles by the dozen along its tubes, and no great halls.
  for (int other : {1, 4, 6, 9}) EXPECT_GT(w[2].spikes, 3 * w[other].spikes) << "world " << other;
  EXPECT_LT(w[2].largest, w[7].largest * 0.5);
  // Titania: crags on its halls' rims; eris's clefts have a few, the smooth worlds none.
  EXPECT_GT(w[3].jag, 2.0 * w[8].jag);
  EXPECT_GT(w[8].jagged, 0);
  for (int other : {1, 2, 4, 5, 6, 7, 9}) EXPECT_EQ(w[other].jagged, 0) << "world " << other;
  // Ganymede: grooves joined by short ways straight across.
  EXPECT_GE(w[4].crossLinks, 12);
  EXPECT_GT(w[4].crossLinks, 2 * w[6].crossLinks);
  // Triton: strings of small pockets.
  for (int other : {2, 4, 6, 9}) EXPECT_GT(w[5].pockets, 2 * w[other].pockets) << "world " << other;
  // Titan: its passages turn at every piece.
  for (int other : {2, 4, 9}) EXPECT_GT(w[6].turn, 2.0 * w[other].turn) << "world " << other;
  // Pluto: the largest chambers of all.
  for (int other = 1; other < 10; ++other) {
    if (other != 7) {
      EXPECT_GT(w[7].largest, w[other].largest) << "world " << other;
    }
  }
  // Eris: its galleries a string of steep clefts, down from each chamber and up to the next;
  // only callisto's pits and io's vents come near (titan's meanders turn steep in their bends
  // too).
  for (int other : {2, 3, 4, 5, 7}) EXPECT_GT(w[8].steep, 2 * w[other].steep) << "world " << other;
  // Io: the way down to its tubes is a vent, one long drop where the others' ways down turn;
  // only callisto's pits drop as far.
  for (int other = 2; other < 9; ++other)
    EXPECT_GT(w[9].steepRun, 1.2 * w[other].steepRun) << "world " << other;
  // Io: its crowds wait deepest under their entrance, at the bottom of its tubes (eris's clefts
  // may cut as deep, past the rooms).
  for (int other = 1; other < 9; ++other)
    EXPECT_GT(w[9].crowd, w[other].crowd) << "world " << other;
}

// The air a system adds, sampled shape by shape near each shape, is the air every shape asked at
// every lattice point gives: no shape reaches past where it is asked.
TEST(LevelgenCaves, SampledAirIsWhatEveryShapeSays) {
  for (int decade = 0; decade < 10; ++decade) {
    levelgen::Rng rng(977u + static_cast<std::uint64_t>(decade));
    levelgen::CavePlan plan;
    plan.people = 6;
    plan.spread = true;
    plan.width = levelgen::passageWidth(10 * decade + 5);
    plan.depth = levelgen::caveDepth(10 * decade + 5);
    plan.span = 260.0;
    const levelgen::CaveNet net = levelgen::layCave(plan, levelgen::caveStyle(decade), rng);
    ASSERT_FALSE(net.tubes.empty()) << "decade " << decade;
    const double step = 2.0;
    const std::vector<core::Vec2> fast = levelgen::sampleAir(net, plan.h0, step);
    // Every lattice point of the sampled rows, asked of every shape.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9;
    for (const core::Vec2 p : fast) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
    }
    ASSERT_FALSE(fast.empty());
    std::vector<core::Vec2> slow;
    for (double y = y0 - 40.0; y < plan.h0; y += step) {
      for (double x = x0 - 40.0; x <= x1 + 40.0; x += step) {
        bool air = false, rock = false;
        for (const auto& t : net.tubes) air = air || t.value(x, y) > 0.0;
        for (const auto& b : net.blobs) air = air || b.value(x, y) > 0.0;
        for (const auto& b : net.rooms) air = air || b.value(x, y) > 0.0;
        for (const auto& b : net.slabs) rock = rock || b.value(x, y) > 0.0;
        for (const auto& t : net.pillars) rock = rock || t.value(x, y) > 0.0;
        for (const auto& k : net.spikes) rock = rock || k.value(x, y) > 0.0;
        if (air && !rock) slow.push_back({x, y});
      }
    }
    ASSERT_EQ(fast.size(), slow.size()) << "decade " << decade;
    for (size_t i = 0; i < fast.size(); ++i) {
      EXPECT_EQ(fast[i].x, slow[i].x) << "decade " << decade;
      EXPECT_EQ(fast[i].y, slow[i].y) << "decade " << decade;
    }
  }
}
