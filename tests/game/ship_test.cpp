// The base lander's figures, which every flight starts from.
#include "game/ship.h"

#include <gtest/gtest.h>

#include "core/flight.h"

namespace game {
namespace {

// The figures are pinned to the number, so retuning the lander means changing baseShip() and this
// test together.
TEST(BaseShip, IsTheLanderOfEveryFlight) {
  const core::ShipSpec& s = baseShip();
  EXPECT_EQ(&s, &baseShip());  // built once
  EXPECT_DOUBLE_EQ(s.dryMass, 900);
  EXPECT_DOUBLE_EQ(s.fuelCapacity, 250);
  EXPECT_DOUBLE_EQ(s.personMass, 80);
  EXPECT_EQ(s.seats, 1);
  // A row is direction x and y, thrust, then isp, in index order: up, left, right, down. Swapping
  // two thrusters fails here even when their figures are equal, because the directions differ.
  const double thrusters[4][4] = {
      {0, 1, 3800, 280}, {-1, 0, 1200, 250}, {1, 0, 1200, 250}, {0, -1, 1000, 250}};
  // The flow is thrust over isp times standard gravity: 3800 / (280 * 9.80665) = 1.3839. Four
  // decimals are kept, hence the tolerance of 1e-4.
  const double flows[4] = {1.3839, 0.4895, 0.4895, 0.4079};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.thrusters[i].dir, core::Vec2(thrusters[i][0], thrusters[i][1])) << i;
    EXPECT_DOUBLE_EQ(s.thrusters[i].thrust, thrusters[i][2]) << i;
    EXPECT_DOUBLE_EQ(s.thrusters[i].isp, thrusters[i][3]) << i;
    EXPECT_NEAR(core::fuelFlow(s.thrusters[i]), flows[i], 1e-4) << i;
  }
  // Vector equality checks the order too: counter-clockwise from the lower left, mirrored about x
  // 0.
  const std::vector<core::Vec2> hull = {{-1.5, -0.6}, {-0.3, -0.6}, {-0.46, -1},   {0.46, -1},
                                        {0.3, -0.6},  {1.5, -0.6},  {1.7, 0.15},   {1.25, 1.05},
                                        {0.55, 1.5},  {-0.55, 1.5}, {-1.25, 1.05}, {-1.7, 0.15}};
  EXPECT_EQ(s.hull, hull);
  EXPECT_EQ(s.hips[0], core::Vec2(-1.3, -0.5));
  EXPECT_EQ(s.hips[1], core::Vec2(1.3, -0.5));
  // The feet lie 0.7 below the lowest hull points at y -1, more than the leg travel of 0.5.
  EXPECT_EQ(s.feet[0], core::Vec2(-2, -1.7));
  EXPECT_EQ(s.feet[1], core::Vec2(2, -1.7));
  EXPECT_DOUBLE_EQ(s.legStiffness, 60000);
  EXPECT_DOUBLE_EQ(s.legDamping, 8200);
  EXPECT_DOUBLE_EQ(s.legTravel, 0.5);
  EXPECT_DOUBLE_EQ(s.groundFriction, 0.8);
  EXPECT_DOUBLE_EQ(s.limits.maxDown, 3.5);
  EXPECT_DOUBLE_EQ(s.limits.maxSide, 2.0);
  EXPECT_DOUBLE_EQ(s.maxShield, 100);
  EXPECT_DOUBLE_EQ(s.landingDamage, 20);
  EXPECT_DOUBLE_EQ(s.crashDamageBase, 8);
  EXPECT_DOUBLE_EQ(s.crashDamagePerSpeed, 11);
  EXPECT_DOUBLE_EQ(s.fatalSpeed, 9);
  EXPECT_DOUBLE_EQ(s.dragCoefficient, 1.1);
  EXPECT_DOUBLE_EQ(s.dragArea, 8.5);
}

}  // namespace
}  // namespace game
