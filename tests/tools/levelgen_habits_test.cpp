// The worlds' habits as the seed search weighs them: measured the same on any number of threads,
// and a level's caves taken for the world whose shape they have.
#include <gtest/gtest.h>

#include "levelgen/habits.h"
#include "levelkit/cave_shape.h"

namespace {

levelkit::ShapeFigures shape(double slope, double width, int halls, int loops) {
  levelkit::ShapeFigures f;
  f.slope = slope;
  f.width = width;
  f.widthSwing = 0.4;
  f.winding = 1.05;
  f.halls = halls;
  f.hallSize = 30.0;
  f.roughness = 1.03;
  f.junctions = 0.5;
  f.loops = loops;
  return f;
}

// Two worlds apart by their slope and width, a third by its halls and loops: a level is taken
// for the world it is shaped like, whatever its level number says.
TEST(LevelgenHabits, CavesAreTakenForTheWorldTheyAreShapedLike) {
  levelgen::FreshShapes s;
  for (int k = 0; k < 4; ++k) {
    s.levels.push_back(11 + k);  // callisto: steep and narrow
    s.figures.push_back(shape(55.0 + k, 11.0 + 0.5 * k, 5, 1));
    s.levels.push_back(21 + k);  // europa: level and wide
    s.figures.push_back(shape(25.0 + k, 20.0 - 0.5 * k, 5, 1));
    s.levels.push_back(51 + k);  // triton: halls and loops by the dozen
    s.figures.push_back(shape(40.0, 15.5, 14 + k, 4));
  }
  const levelgen::HabitProfiles p = levelgen::habitProfiles(s);
  EXPECT_FALSE(p.known[0]);
  EXPECT_TRUE(p.known[1] && p.known[2] && p.known[5]);
  EXPECT_EQ(levelgen::nearestHabit(p, shape(52.0, 12.0, 5, 1)), 1);
  EXPECT_EQ(levelgen::nearestHabit(p, shape(28.0, 19.0, 5, 1)), 2);
  EXPECT_EQ(levelgen::nearestHabit(p, shape(40.0, 16.0, 15, 4)), 5);
  EXPECT_EQ(levelgen::nearestHabit(levelgen::HabitProfiles{}, shape(40.0, 16.0, 15, 4)), -1);
}

// The profiles the seed search wishes for come out the same on one thread as on several, in
// level order, or the set would depend on the machine it was made on.
TEST(LevelgenHabits, FreshShapesDoNotDependOnTheThreads) {
  const levelgen::FreshShapes one = levelgen::freshShapes(21, 23, 2, false, 1);
  const levelgen::FreshShapes three = levelgen::freshShapes(21, 23, 2, false, 3);
  ASSERT_EQ(one.levels.size(), 6u);
  ASSERT_EQ(one.levels, three.levels);
  for (size_t k = 0; k < one.figures.size(); ++k) {
    EXPECT_EQ(one.figures[k].slope, three.figures[k].slope) << k;
    EXPECT_EQ(one.figures[k].loops, three.figures[k].loops) << k;
  }
  for (size_t k = 1; k < one.levels.size(); ++k) EXPECT_LE(one.levels[k - 1], one.levels[k]);
}

}  // namespace
