// The camera: look-ahead, speed zoom, dead zones, shakes and snapping to device pixels.
#include "scene/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gfx {
namespace {

Camera viewOf(double w, double h) {
  Camera c;
  c.viewW = w;
  c.viewH = h;
  return c;
}

// With snap the raw look-ahead is taken as it is, so it can be read off directly.
struct LookCase {
  core::Vec2 vel;
  double altitude;
  core::Vec2 expected;
};

TEST(Camera, RawLookAheadThresholdsAndGroundRule) {
  const LookCase cases[] = {
      {{0, 2}, -1, {0, 0}},  // |vy| exactly 2: nothing vertical yet
      {{0, -2}, -1, {0, 0}},        {{0, 2.5}, -1, {0, 0.8}},  // grows from 0 past 2 m/s
      {{0, -2.5}, -1, {0, -0.8}},   {{0, 30}, -1, {0, 7}},     // clamped
      {{5, 0}, -1, {3, 0}},         {{-20, 0}, -1, {-8, 0}},   // clamped sideways
      {{0, 2.5}, 22, {0, 0.8}},                                // 22 is out of the ground rule
      {{0, 2.5}, 0, {0, 0}},                                   // on the ground: min(ay, 0)
      {{0, 2.5}, 10, {0, -5.5}},                               // pushed down 0.55 per metre
      {{0, 2.5}, 21.9, {0, -7.28}},                            // at most 7.28
      {{0, -20}, 5, {0, -7}},  // a fast descent pushes further than the rule
  };
  for (const LookCase& c : cases) {
    Camera cam = viewOf(1280, 720);
    cam.follow({10, 20}, c.vel, 0.016, true, c.altitude);
    EXPECT_NEAR(cam.lookAhead.x, c.expected.x, 1e-12) << c.vel.x << "," << c.vel.y;
    EXPECT_NEAR(cam.lookAhead.y, c.expected.y, 1e-12)
        << c.vel.x << "," << c.vel.y << " alt " << c.altitude;
    EXPECT_NEAR(cam.center.x, 10 + c.expected.x, 1e-12);
    EXPECT_NEAR(cam.center.y, 20 + c.expected.y, 1e-12);
  }
}

TEST(Camera, SpeedZoomOut) {
  const struct {
    double speed, divisor;
  } cases[] = {{0, 1}, {6, 1}, {15.5, 1.175}, {25, 1.35}, {80, 1.35}};
  for (const auto& c : cases) {
    Camera cam = viewOf(1280, 720);
    cam.follow({0, 0}, {c.speed, 0}, 0, true, -1);
    EXPECT_NEAR(cam.baseScale, 720.0 / 26, 1e-12);
    EXPECT_NEAR(cam.scale, cam.baseScale / c.divisor, 1e-12) << c.speed;
  }
}

TEST(Camera, ScaleEasesTowardsTheGoal) {
  Camera cam = viewOf(1280, 720);
  cam.follow({0, 0}, {}, 0, true, -1);
  const double from = cam.scale;
  cam.follow({0, 0}, {30, 0}, 0.5, false, -1);
  const double goal = from / 1.35;
  EXPECT_NEAR(cam.scale, from + (goal - from) * (1 - std::exp(-0.45)), 1e-9);
}

TEST(Camera, DeadZoneHoldsAndEdgeIsChased) {
  Camera cam = viewOf(1000, 520);  // baseScale 20: hx = 5 units, hy = 3.12 units at rest
  cam.follow({0, 0}, {}, 0, true, -1);
  ASSERT_EQ(cam.scale, 20);

  cam.follow({4.9, -3.0}, {}, 0.1, false, -1);
  EXPECT_EQ(cam.center.x, 0.0);  // exactly unchanged inside the zone
  EXPECT_EQ(cam.center.y, 0.0);

  cam.follow({8, 0}, {}, 0.1, false, -1);  // 3 units beyond the right edge
  EXPECT_NEAR(cam.center.x, 3 * (1 - std::exp(-0.5)), 1e-12);
  EXPECT_EQ(cam.center.y, 0.0);
}

TEST(Camera, VerticalDeadZoneShrinksWithSinkSpeed) {
  // Full zone 3.12 units below 2 m/s of vertical speed, a quarter (0.78) from 5.75 m/s.
  Camera slow = viewOf(1000, 520);
  slow.follow({0, 0}, {}, 0, true, -1);
  slow.follow({0, 2}, {0, 0}, 0.1, false, -1);
  EXPECT_EQ(slow.center.y, 0.0);

  Camera fast = viewOf(1000, 520);
  fast.follow({0, 0}, {}, 0, true, -1);
  const double dt = 0.01;
  fast.follow({0, 2}, {0, -6}, dt, false, -1);
  const double look = -6.4 * (1 - std::exp(-2.2 * dt));
  EXPECT_NEAR(fast.center.y, (2 + look - 0.78) * (1 - std::exp(-5 * dt)), 1e-12);
}

TEST(Camera, ZeroStepFreezesEverything) {
  Camera cam = viewOf(1280, 720);
  cam.follow({0, 0}, {}, 0, true, -1);
  cam.addShake(0.5, 1);
  for (int i = 0; i < 5; ++i) cam.follow({30, 10}, {12, -5}, 1.0 / 60, false, 3);
  const Camera before = cam;
  cam.follow({-50, 90}, {-40, 40}, 0, false, 1);
  EXPECT_EQ(cam.center, before.center);
  EXPECT_EQ(cam.scale, before.scale);
  EXPECT_EQ(cam.lookAhead, before.lookAhead);
  EXPECT_EQ(cam.shakeTime, before.shakeTime);
  EXPECT_EQ(cam.shake, before.shake);  // frozen at its last offset
  EXPECT_EQ(cam.snapped, before.snapped);
  EXPECT_NE(cam.shake, core::Vec2{});

  cam.zoom = 2;  // only a new zoom moves the snapped point
  cam.follow({-50, 90}, {-40, 40}, 0, false, 1);
  EXPECT_EQ(cam.center, before.center);
  EXPECT_NEAR(cam.snapped.x, before.snapped.x, 1 / before.scale);
}

TEST(Camera, EmptyViewDividesByNothing) {
  Camera cam = viewOf(0, 0);
  cam.follow({1, 2}, {3, 4}, 0, true, -1);
  EXPECT_EQ(cam.baseScale, 0);
  cam.follow({5, 6}, {30, 4}, 0.1, false, 4);
  EXPECT_TRUE(std::isfinite(cam.center.x) && std::isfinite(cam.center.y));
  EXPECT_TRUE(std::isfinite(cam.snapped.x) && std::isfinite(cam.snapped.y));
}

TEST(Camera, ShakesMergeByTimeAndStrength) {
  Camera cam = viewOf(1280, 720);
  cam.addShake(0.5, 1.0);
  EXPECT_EQ(cam.shakeStrength, 0.5);
  EXPECT_EQ(cam.shakeTime, 1.0);
  cam.follow({0, 0}, {}, 0.1, false, -1);
  EXPECT_NEAR(cam.shakeTime, 0.9, 1e-12);
  cam.addShake(0.2, 0.8);  // weaker (0.25/s) and shorter: nothing grows
  EXPECT_EQ(cam.shakeStrength, 0.5);
  EXPECT_NEAR(cam.shakeTime, 0.9, 1e-12);
  cam.addShake(0.9, 0.8);  // stronger (1.125/s)
  EXPECT_EQ(cam.shakeStrength, 1.125);

  // Ran out: the next shake takes only its own strength, and the offset ends at 0.
  for (int i = 0; i < 10; ++i) cam.follow({0, 0}, {}, 0.1, false, -1);
  EXPECT_EQ(cam.shakeTime, 0);
  EXPECT_EQ(cam.shake, core::Vec2{});
  cam.addShake(0.2, 0.8);
  EXPECT_EQ(cam.shakeStrength, 0.25);
}

TEST(Camera, ShakeOffsetFallsLinearly) {
  // The phase is shared by every camera; only the size of the offset is known.
  Camera cam = viewOf(1280, 720);
  cam.addShake(0.6, 1.0);
  cam.follow({0, 0}, {}, 0.25, false, -1);
  const double a = 0.75 * 0.6;
  EXPECT_LE(std::fabs(cam.shake.x), a + 1e-12);
  EXPECT_LE(std::fabs(cam.shake.y), a + 1e-12);
  EXPECT_GT(core::length(cam.shake), 0.0);
}

TEST(Camera, SnapsToDevicePixels) {
  Camera cam = viewOf(780, 780);  // baseScale 30
  cam.zoom = 2;
  cam.follow({1.2345, -7.7777}, {}, 0, true, -1);
  ASSERT_EQ(cam.scale, 30);
  for (double v : {cam.snapped.x, cam.snapped.y}) {
    const double steps = v * 60;
    EXPECT_NEAR(steps, std::round(steps), 1e-9) << v;
  }
  EXPECT_NEAR(cam.snapped.x, 1.2345, 1.0 / 120 + 1e-12);
  EXPECT_NEAR(cam.snapped.y, -7.7777, 1.0 / 120 + 1e-12);
  // Halves round away from zero.
  Camera half = viewOf(520, 520);  // scale 20
  half.follow({-0.025, 0.025}, {}, 0, true, -1);
  EXPECT_EQ(half.snapped.x, -0.05);
  EXPECT_EQ(half.snapped.y, 0.05);
}

}  // namespace
}  // namespace gfx
