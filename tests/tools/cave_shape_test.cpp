// The shape figures of a level's caves mean what they say on small caves drawn for the purpose,
// and the worlds are told apart by the nearest world mean with the level itself left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/angles.h"
#include "levelkit/cave_shape.h"
#include "levelkit/traits.h"

namespace {

using core::Vec2;

// Ground from -150 to 150 with its top at 0 and its bottom at -250, with the given cave
// outlines cut out of it (turned clockwise, as holes are) and rock islands stood in them.
core::LevelData ground(std::vector<std::vector<Vec2>> holes,
                       std::vector<std::vector<Vec2>> islands = {}) {
  core::LevelData d;
  d.boundsLeft = -150;
  d.boundsRight = 150;
  d.loops.push_back({{-150, -250}, {150, -250}, {150, 0}, {-150, 0}});
  for (auto& h : holes) {
    if (levelkit::signedArea(h) > 0) std::reverse(h.begin(), h.end());
    d.loops.push_back(h);
  }
  for (auto& r : islands) {
    if (levelkit::signedArea(r) < 0) std::reverse(r.begin(), r.end());
    d.loops.push_back(r);
  }
  return d;
}

// A tube of the given width round a centre line: its left side out, its right side back.
std::vector<Vec2> tube(const std::vector<Vec2>& line, double width) {
  std::vector<Vec2> left, right;
  for (size_t k = 0; k < line.size(); ++k) {
    const Vec2 a = line[k == 0 ? 0 : k - 1], b = line[std::min(k + 1, line.size() - 1)];
    const Vec2 t = core::normalized(b - a);
    const Vec2 n{-t.y, t.x};
    left.push_back(line[k] + n * (0.5 * width));
    right.push_back(line[k] - n * (0.5 * width));
  }
  left.insert(left.end(), right.rbegin(), right.rend());
  return left;
}

std::vector<Vec2> path(double t0, double t1, const std::function<Vec2(double)>& at) {
  std::vector<Vec2> out;
  for (double t = t0; t <= t1 + 1e-9; t += 1.0) out.push_back(at(t));
  return out;
}

// A cave between a floor and a roof drawn as y = -h(x) and y = h(x) about y0.
std::vector<Vec2> between(double x0, double x1, double y0, const std::function<double(double)>& h,
                          double step = 0.5) {
  std::vector<Vec2> out;
  for (double x = x0; x <= x1 + 1e-9; x += step) out.push_back({x, y0 + h(x)});
  for (double x = x1; x >= x0 - 1e-9; x -= step) out.push_back({x, y0 - h(x)});
  return out;
}

TEST(CaveShape, ShaftsGalleriesAndMeandersBySlopeWidthAndWinding) {
  struct Case {
    const char* name;
    std::vector<Vec2> line;
    double width;
    double slopeLo, slopeHi, windLo, windHi;
  } cases[] = {
      {"vertical shaft",
       path(-200, -20,
            [](double t) {
              return Vec2{0, t};
            }),
       12, 80, 90, 1.0, 1.05},
      {"level gallery",
       path(-120, 120,
            [](double t) {
              return Vec2{t, -100};
            }),
       12, 0, 5, 1.0, 1.05},
      {"slanting shaft",
       path(-100, 100,
            [](double t) {
              return Vec2{t, -120 + 0.8 * t};
            }),
       12, 33, 45, 1.0, 1.05},
      // 60 m of this curve span 51 m on average (1.18); its whole length is 1.29 times its run.
      {"meander",
       path(-120, 120,
            [](double t) {
              return Vec2{t, -100 + 15 * std::sin(2 * core::kPi * t / 80)};
            }),
       10, 25, 55, 1.15, 1.22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const levelkit::ShapeFigures f = levelkit::shapeFigures(ground({tube(c.line, c.width)}));
    EXPECT_GE(f.slope, c.slopeLo);
    EXPECT_LE(f.slope, c.slopeHi);
    EXPECT_GE(f.winding, c.windLo);
    EXPECT_LE(f.winding, c.windHi);
    EXPECT_NEAR(f.width, c.width, 2.0);
    EXPECT_LT(f.widthSwing, 0.2);  // a tube keeps its width
    EXPECT_EQ(f.halls, 0);
    EXPECT_EQ(f.loops, 0);
    EXPECT_EQ(f.junctions, 0.0);
  }
}

TEST(CaveShape, RoughWallsAreLongerThanTheirSmoothedLine) {
  // A gallery 16 m high with smooth walls, and the same with a saw of 1 m teeth every 2 m.
  const auto smooth = between(-100, 100, -100, [](double) { return 8.0; });
  const auto saw = between(
      -100, 100, -100, [](double x) { return 8.0 + std::abs(std::fmod(x + 1000.0, 2.0) - 1.0); },
      0.5);
  const levelkit::ShapeFigures s = levelkit::shapeFigures(ground({smooth}));
  const levelkit::ShapeFigures r = levelkit::shapeFigures(ground({saw}));
  EXPECT_LT(s.roughness, 1.03);
  EXPECT_GT(r.roughness, 1.25);
  EXPECT_LT(r.roughness, 1.6);
  // The saw barely changes the passage itself.
  EXPECT_NEAR(r.width, s.width, 3.0);
}

TEST(CaveShape, OneGreatHallAgainstAStringOfPockets) {
  std::vector<Vec2> hall;
  for (int k = 0; k < 180; ++k) {
    const double a = 2 * core::kPi * k / 180;
    hall.push_back({30 * std::cos(a), -100 + 30 * std::sin(a)});
  }
  // Six pockets 24 m across on a tube 6 m wide.
  const auto pockets = between(-132, 132, -100, [](double x) {
    double h = 3.0;
    for (int k = 0; k < 6; ++k) {
      const double dx = x - (-110 + 44 * k);
      if (std::abs(dx) < 12) h = std::max(h, std::sqrt(144 - dx * dx));
    }
    return h;
  });
  const levelkit::ShapeFigures one = levelkit::shapeFigures(ground({hall}));
  const levelkit::ShapeFigures many = levelkit::shapeFigures(ground({pockets}));
  EXPECT_EQ(one.halls, 1);
  EXPECT_NEAR(one.hallSize, 60.0, 6.0);
  EXPECT_EQ(many.halls, 6);
  EXPECT_NEAR(many.hallSize, 24.0, 5.0);
  // Necks and bulges in turn: the width swings far along the string.
  EXPECT_GT(many.widthSwing, 0.4);
}

TEST(CaveShape, ABranchingSystemHasJunctionsAndLoops) {
  // Two galleries 10 m high joined by three rungs 10 m wide round two rock islands.
  const std::vector<Vec2> box{{-70, -90}, {70, -90}, {70, -40}, {-70, -40}};
  const std::vector<std::vector<Vec2>> islands{
      {{-60, -80}, {-5, -80}, {-5, -50}, {-60, -50}},
      {{5, -80}, {60, -80}, {60, -50}, {5, -50}},
  };
  const levelkit::ShapeFigures ladder = levelkit::shapeFigures(ground({box}, islands));
  EXPECT_EQ(ladder.loops, 2);
  // The middle rung meets each gallery in a T; the corners are bends.
  EXPECT_NEAR(ladder.junctions * ladder.passage / 100.0, 2.0, 1e-6);
  EXPECT_NEAR(ladder.passage, 2 * 130 + 3 * 40, 40);
  const levelkit::ShapeFigures gallery =
      levelkit::shapeFigures(ground({tube(path(-120, 120,
                                               [](double t) {
                                                 return Vec2{t, -100};
                                               }),
                                          10)}));
  EXPECT_EQ(gallery.loops, 0);
  EXPECT_EQ(gallery.junctions, 0.0);
}

TEST(CaveShape, NoCaveNoShape) {
  const levelkit::ShapeFigures f = levelkit::shapeFigures(ground({}));
  EXPECT_EQ(f.passage, 0.0);
  EXPECT_EQ(f.halls, 0);
  EXPECT_EQ(f.winding, 1.0);
  EXPECT_EQ(f.roughness, 1.0);
}

// Worlds whose levels share a shape are told right; a level shaped like another world is
// named as that world, and its own world's mean leaves it out.
TEST(CaveShape, WorldsToldByTheNearestMeanLeavingTheLevelOut) {
  std::vector<int> levels;
  std::vector<levelkit::ShapeFigures> figures;
  const auto add = [&](int n, double slope, int halls, double winding) {
    levelkit::ShapeFigures f;
    f.slope = slope + 0.1 * (n % 3);
    f.halls = halls;
    f.winding = winding;
    f.width = 10 + 0.2 * (n % 4);
    levels.push_back(n);
    figures.push_back(f);
  };
  for (int n = 11; n <= 20; ++n) add(n, 80, 0, 1.0);  // steep pits
  for (int n = 21; n <= 30; ++n) add(n, 5, 0, 1.0);   // level tubes
  for (int n = 61; n <= 70; ++n) add(n, 20, 2, 1.5);  // meanders
  levelkit::Classification c = levelkit::classifyWorlds(levels, figures);
  EXPECT_DOUBLE_EQ(c.share, 1.0);
  EXPECT_EQ(c.right[1], 10);
  EXPECT_EQ(c.count[6], 10);
  // Level 25 drawn as a meander.
  figures[14].slope = 20;
  figures[14].halls = 2;
  figures[14].winding = 1.5;
  c = levelkit::classifyWorlds(levels, figures);
  EXPECT_EQ(c.guess[14], 6);
  EXPECT_EQ(c.right[2], 9);
  EXPECT_NEAR(c.share, 29.0 / 30.0, 1e-12);
  // A world of one level has no mean without it: its level is told by the others alone.
  levels.push_back(95);
  figures.push_back(figures[0]);
  c = levelkit::classifyWorlds(levels, figures);
  EXPECT_EQ(c.guess.back(), 1);
  EXPECT_EQ(c.right[9], 0);
}

}  // namespace
