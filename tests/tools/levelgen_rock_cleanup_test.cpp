// Rock cleanup: the traced field of a level keeps no crumbs, pinholes, slivers or blade tips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/contour.h"
#include "core/terrain.h"
#include "levelgen/rock_cleanup.h"
#include "levelgen/shapes.h"
#include "levelkit/traits.h"

namespace {

using Loops = std::vector<std::vector<core::Vec2>>;
using Field = std::function<double(double, double)>;

// The field sampled as the generator samples a level's, every half metre.
core::Grid sampled(const Field& f) {
  // The cases lie well inside this window: their caves stay within about 23 m of x = 0 and under y
  // = 0. Samples fall on whole and half metres, so x = 0 is a sampled column and even a wall 0.3 m
  // thick about it shows in the field.
  return core::makeGrid(-30.0, -30.0, 30.0, 12.0, 0.5, f);
}

// Traced as the generator traces, with a little simplification.
Loops traced(const core::Grid& g) {
  // Both the untouched and the cleaned grid go through here, so differences between two traces
  // come from the cleanup and not from the tracing.
  return core::contours(g, 0.05);
}

// The absolute area is compared because a hole runs clockwise and has a negative one; crumbs of
// rock and pinholes of air are thus counted alike.
int smallLoops(const Loops& loops) {
  return static_cast<int>(std::count_if(loops.begin(), loops.end(), [](const auto& l) {
    return std::abs(levelkit::signedArea(l)) < levelgen::kMinRockArea;
  }));
}

// Asks the game's own terrain rather than the field, so the answer is for the outlines as traced.
// All loops go in before finish(), and finish() comes before the question.
bool rockAt(const Loops& loops, core::Vec2 p) {
  core::Terrain t;
  for (const auto& l : loops) t.polygons.push_back({l, {}, {}});
  t.finish();
  return t.inside(p);
}

// Fields here are positive in rock, negative in air and zero on the outline. With r = 0.9 the
// centre gives 0.9 and a point 2 m away gives -1.1.
double disk(double x, double y, core::Vec2 c, double r) {
  return r - std::hypot(x - c.x, y - c.y);
}

// A cave under the ground: rock below y 0 with a hall of air from -10 to -2.
double hall(double x, double y) {
  const levelgen::Box air{-20.0, 20.0, -10.0, -2.0, 0.0, 0.0};
  // The smaller value wins, so a point is rock only if it is below the surface and outside the
  // box. At (0, -6) the first term is 6 but the negated box is below zero: air.
  return std::min(-y, -air.value(x, y));
}

struct Case {
  std::string name;
  Field field;
  std::vector<core::Vec2> rock, air;  // what the cleaned rock holds
};

std::vector<Case> cases() {
  return {
      {"speck of rock floating in a hall",
       [](double x, double y) {
         // The larger value adds rock to the hall. A disc of radius 0.9 covers about 2.5 m², less
         // than the 3.61 m² square that dropSmallLoops throws away below.
         return std::max(hall(x, y), disk(x, y, {0.0, -6.0}, 0.9));
       },
       {{0.0, -12.0}},
       {{0.0, -6.0}}},
      {"pinhole of air in the rock",
       [](double x, double y) {
         // The same disc negated cuts a hole instead. It has to be filled, so its centre is listed
         // as rock and no air point is left to check.
         return std::min(-y, -disk(x, y, {0.0, -15.0}, 0.9));
       },
       {{0.0, -15.0}},
       {}},
      {"sliver of rock between two caves",
       [](double x, double y) {
         // The caves end at x = -0.15 and 0.15, leaving a wall 0.3 m thick. Cleaning opens it, so
         // (0, -6) becomes air while roof and floor stay.
         const levelgen::Box a{-20.0, -0.15, -10.0, -2.0, 0.0, 0.0};
         const levelgen::Box b{0.15, 20.0, -10.0, -2.0, 0.0, 0.0};
         return std::min({-y, -a.value(x, y), -b.value(x, y)});
       },
       {{0.0, -12.0}, {0.0, -1.0}},
       {{0.0, -6.0}}},
      {"two worm tubes side by side",
       [](double x, double y) {
         // The centre lines run parallel, 4.1 m apart in height, and each tube has a radius of 2
         // m: about 0.1 m of rock is left between them.
         const levelgen::Tube a{{-20.0, -8.0}, {20.0, -6.0}, 2.0};
         const levelgen::Tube b{{-20.0, -12.1}, {20.0, -10.1}, 2.0};
         return std::min({-y, -a.value(x, y), -b.value(x, y)});
       },
       {{0.0, -14.0}, {0.0, -3.0}},
       {{0.0, -7.0}, {0.0, -11.0}}},
      {"gallery just under the surface",
       [](double x, double y) {
         // The surface is at 0.2 here and the tube climbs, so its roof thins from about 0.55 m at
         // x = -20 to 0.15 m at x = 20.
         const levelgen::Tube a{{-20.0, -3.35}, {20.0, -2.95}, 3.0};
         return std::min(0.2 - y, -a.value(x, y));
       },
       {{0.0, -8.0}},
       {{0.0, -3.0}}},
      {"blade hanging from the ceiling",
       [](double x, double y) {
         // Only the tip has to go: the root at -2.5 must still be rock, while -7.6, near the lower
         // end, must be air.
         const levelgen::Spike s{0.0, -2.0, 6.0, 1.2};
         return std::max(hall(x, y), s.value(x, y));
       },
       {{0.0, -2.5}},
       {{0.0, -7.6}}},
  };
}

TEST(LevelgenRockCleanup, LeavesNoCrumbsPinholesOrThinRock) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    core::Grid g = sampled(c.field);
    const Loops before = traced(g);
    // The fixture shows the fault it stands for.
    EXPECT_TRUE(smallLoops(before) > 0 || !levelgen::thinRock(before).empty());
    // Cleaning changes the grid in place, so the outlines of the untouched field have to be traced
    // before it.
    levelgen::cleanRock(&g);
    const Loops after = traced(g);
    EXPECT_EQ(smallLoops(after), 0);
    const auto thin = levelgen::thinRock(after);
    for (const auto& t : thin) ADD_FAILURE() << "thin rock at " << t.at.x << " " << t.at.y;
    for (const core::Vec2 p : c.rock) EXPECT_TRUE(rockAt(after, p)) << p.x << " " << p.y;
    for (const core::Vec2 p : c.air) EXPECT_FALSE(rockAt(after, p)) << p.x << " " << p.y;
  }
}

TEST(LevelgenRockCleanup, KeepsSoundRockAsItWas) {
  // A hall with a pillar, a round boulder and a square block: nothing in it is thin or small,
  // so the outlines stay where they were.
  const Field f = [](double x, double y) {
    const levelgen::Tube pillar{{-8.0, -10.0}, {-8.0, -2.0}, 1.5};
    const levelgen::Box block{4.0, 10.0, -7.0, -4.0, 0.0, 0.0};
    return std::max(
        {hall(x, y), pillar.value(x, y), disk(x, y, {-16.0, -6.0}, 2.5), block.value(x, y)});
  };
  core::Grid g = sampled(f);
  const Loops before = traced(g);
  levelgen::cleanRock(&g);
  const Loops after = traced(g);
  // Outlines are compared by index below, so a differing count has to stop the test here.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    const double a = levelkit::signedArea(before[i]), b = levelkit::signedArea(after[i]);
    // The signed areas are compared, so an outline that turned from rock into hole would fail too.
    // The leeway is 0.3 %, about 0.06 m² for the boulder.
    EXPECT_NEAR(b, a, 0.003 * std::abs(a)) << "outline " << i;
  }
  // Flat ground, the hall's floor and the faces of pillar and boulder are where they were.
  for (const core::Vec2 p : {core::Vec2{15.0, 0.05},
                             {15.0, -0.05},
                             {15.0, -10.05},
                             {15.0, -9.95},
                             {-9.45, -6.0},
                             {-9.55, -6.0},
                             {-13.55, -6.0},
                             {-13.45, -6.0}})
    EXPECT_EQ(rockAt(after, p), rockAt(before, p)) << p.x << " " << p.y;
  // So are the block's right-angled corners.
  for (const core::Vec2 p : {core::Vec2{4.3, -4.3}, {4.2, -4.2}, {9.7, -6.7}, {9.8, -6.8}})
    EXPECT_EQ(rockAt(after, p), rockAt(before, p)) << p.x << " " << p.y;
  // The comparisons above would also hold if a point were air both times; this one pins the corner
  // down as rock.
  EXPECT_TRUE(rockAt(after, {4.3, -4.3}));
}

TEST(LevelgenRockCleanup, DropsSmallOutlinesAndFillsSmallHoles) {
  const auto square = [](core::Vec2 c, double side, bool hole) {
    const double h = 0.5 * side;
    std::vector<core::Vec2> l{
        {c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}};
    if (hole) std::reverse(l.begin(), l.end());
    return l;
  };
  // The areas are 1600, -3.61, -9, 1 and 4.41 m². The second and fourth go, and the rest keep
  // their order, which the indices below rely on.
  Loops loops{square({0, 0}, 40.0, false), square({0, 0}, 1.9, true), square({10, 0}, 3.0, true),
              square({30, 0}, 1.0, false), square({40, 0}, 2.1, false)};
  levelgen::dropSmallLoops(&loops);
  ASSERT_EQ(loops.size(), 3u);
  EXPECT_DOUBLE_EQ(levelkit::signedArea(loops[0]), 1600.0);
  EXPECT_DOUBLE_EQ(levelkit::signedArea(loops[1]), -9.0);
  EXPECT_NEAR(levelkit::signedArea(loops[2]), 4.41, 1e-9);
}

TEST(LevelgenRockCleanup, ThinRockIsSliversAndBladesNotCorners) {
  struct Shape {
    std::string name;
    std::vector<core::Vec2> loop;  // counter-clockwise around rock
    bool thin;
  };
  // The blade opens 1.76 m to either side over 10 m, about 10 degrees each way; the wedge opens 7
  // m over 10 m, about 35 degrees each way.
  const std::vector<Shape> shapes{
      {"slab 0.3 m thick", {{0, 0}, {10, 0}, {10, 0.3}, {0, 0.3}}, true},
      {"slab 0.6 m thick", {{0, 0}, {10, 0}, {10, 0.6}, {0, 0.6}}, false},
      {"blade of 20 degrees", {{0, 0}, {10, -1.76}, {10, 1.76}}, true},
      {"wedge of 70 degrees", {{0, 0}, {10, -7.0}, {20, -7.0}, {20, 7.0}, {10, 7.0}}, false},
      {"square", {{0, 0}, {5, 0}, {5, 5}, {0, 5}}, false},
  };
  for (const Shape& s : shapes) {
    const auto spots = levelgen::thinRock({s.loop});
    EXPECT_EQ(!spots.empty(), s.thin) << s.name;
    for (const auto& t : spots) EXPECT_LT(t.width, levelgen::kMinRockWidth) << s.name;
  }
  // Past the bounds nobody flies: a sliver there counts for nothing.
  const std::vector<core::Vec2> slab{{0, 0}, {10, 0}, {10, 0.3}, {0, 0.3}};
  // The slab was thin in the table above; here it ends at x = 10, left of the bounds 20 to 40.
  EXPECT_TRUE(levelgen::thinRock({slab}, levelgen::kMinRockWidth, 20.0, 40.0).empty());
}

}  // namespace
