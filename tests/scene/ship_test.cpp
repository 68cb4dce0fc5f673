// The lander drawn: hull and legs, parts by upgrade, the open ramp, lights and flashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/gpu.h"
#include "scene/view.h"
#include "scene_fixture.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::cameraOf;
using qdtest::marksOf;
using qdtest::specOf;
using qdtest::timeOf;
using testing::flatSite;
using testing::hovering;

// Upgrade slots: cabin, engine, jets, tank, shield, gear, light, beacon.
struct ShipDraw : ::testing::Test {
  qdtest::SoftCanvas canvas{640, 360};
  game::Site site = flatSite();
  core::ShipSpec spec = game::baseShip();
  std::unique_ptr<Scene> scene;
  core::ShipState ship = hovering({0, 20});
  game::Rescue rescue;

  void SetUp() override {
    gpuInit(canvas.renderer());
    gpuSetScale(1);
    scene = std::make_unique<Scene>(site, spec);
    scene->reset(ship, 640, 360);
  }
  void TearDown() override {
    scene.reset();
    gpuShutdown();
  }
  template <typename F>
  int calls(F&& draw) {
    gpuBeginFrame();
    draw();
    return gpuDrawCalls();
  }
};

TEST_F(ShipDraw, BareShipIsLegsAndHull) {
  EXPECT_EQ(calls([&] { scene->drawShip(ship, ship.pos, rescue); }), 5);
  timeOf(*scene) = 3;
  EXPECT_EQ(calls([&] { scene->drawShipGlow(ship, ship.pos); }), 0);  // one seat: no windows
}

TEST_F(ShipDraw, PartsBehindAndInFrontByUpgrade) {
  const struct {
    std::array<int, 8> up;
    int back, front;
  } cases[] = {
      {{0, 0, 0, 1, 0, 0, 0, 0}, 2, 0},  // tank: two copies behind
      {{0, 0, 2, 0, 0, 0, 0, 0}, 2, 0},  // jets: two copies behind
      {{0, 3, 0, 0, 0, 0, 0, 0}, 1, 0},  // engine bell behind
      {{0, 0, 0, 0, 2, 0, 0, 0}, 0, 1},  // shield emitters in front
      {{0, 0, 0, 0, 0, 0, 1, 0}, 0, 2},  // lamps: two copies in front
      {{0, 0, 0, 0, 0, 0, 0, 1}, 0, 1},  // beacon
      {{0, 0, 0, 0, 0, 2, 0, 0}, 0, 2},  // a foot pad on each foot
      {{4, 5, 4, 4, 4, 3, 3, 1}, 5, 6},  // everything; the cabin has no part
  };
  for (const auto& c : cases) {
    scene->setUpgrades(c.up);
    EXPECT_EQ(calls([&] { scene->drawShipParts(ship, ship.pos, false); }), c.back);
    EXPECT_EQ(calls([&] { scene->drawShipParts(ship, ship.pos, true); }), c.front);
    EXPECT_EQ(calls([&] { scene->drawShip(ship, ship.pos, rescue); }), 5 + c.back + c.front);
  }
}

TEST_F(ShipDraw, OpenRampAddsHatchRampAndLight) {
  rescue.ramp = 0.5;
  for (int side : {1, -1}) {
    rescue.rampSide = side;
    EXPECT_EQ(calls([&] { scene->drawShip(ship, ship.pos, rescue); }), 8);
  }
}

// The open ramp lies where the ship's own drawing covers the blue background more than with the
// ramp shut: lights only add, so every such pixel is ramp or hatch. It must hang down from its
// hinge on its own side until its end reaches the foot height, and never rise over the hatch.
TEST_F(ShipDraw, OpenRampSwingsDownToTheFootOnItsSide) {
  cameraOf(*scene).scale = 48;  // close up: the ramp is 70 pixels long
  const View v{cameraOf(*scene)};
  const double s = scene->camera().scale;
  const int x0 = static_cast<int>(v.sx(ship.pos.x - 3)),
            x1 = static_cast<int>(v.sx(ship.pos.x + 3));
  const int y0 = static_cast<int>(v.sy(ship.pos.y + 3)),
            y1 = static_cast<int>(v.sy(ship.pos.y - 3));
  ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 < 640 && y1 < 360);
  const auto blue = [&](double ramp) {
    rescue.ramp = ramp;
    canvas.clear(0, 0, 255);
    gpuBeginFrame();
    scene->drawShip(ship, ship.pos, rescue);
    std::vector<int> b;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) b.push_back(canvas.pixel(x, y).b);
    return b;
  };
  const double feetY = ship.pos.y + spec.feet[0].y;
  for (int side : {1, -1}) {
    SCOPED_TRACE(side);
    rescue.rampSide = side;
    const std::vector<int> shut = blue(0), open = blue(1);
    int covered = 0, below = 0, above = 0, wrongSide = 0;
    double lowest = 1e9;
    for (int y = y0, i = 0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x, ++i) {
        if (open[i] >= shut[i] - 24) continue;
        const double wx = (x + 0.5 - v.c.viewW / 2) / s + v.c.snapped.x - ship.pos.x;
        const double wy = v.c.snapped.y - (y + 0.5 - v.c.viewH / 2) / s;
        ++covered;
        if (wy < ship.pos.y - 1.2) ++below;
        if (wy > ship.pos.y - 0.25) ++above;  // over the hatch slot's top
        if (wx * side < 0.3) ++wrongSide;
        lowest = std::min(lowest, wy);
      }
    }
    EXPECT_GT(below, 0.2 * covered) << "the ramp hangs below its hinge";
    EXPECT_EQ(above, 0) << "nothing of the ramp rises over the hatch";
    EXPECT_EQ(wrongSide, 0) << "the ramp opens on its own side";
    EXPECT_NEAR(lowest, feetY, 0.2) << "its end reaches the height of the feet";
  }
}

TEST_F(ShipDraw, ShipLightsCountByUpgradeAndSeats) {
  timeOf(*scene) = 0.5;  // the beacon is between flashes but still lit
  const struct {
    std::array<int, 8> up;
    int seats;
    int glows;
  } cases[] = {
      {{0, 0, 0, 0, 6, 0, 0, 0}, 1, 4},  // emitters stop at four
      {{0, 0, 0, 0, 0, 0, 0, 0}, 6, 5},  // six seats, five windows
      {{0, 0, 0, 0, 0, 0, 0, 0}, 9, 5},  // never more than five
      {{0, 0, 0, 0, 0, 0, 3, 0}, 1, 6},  // three lamp pairs
      {{0, 0, 0, 0, 0, 0, 0, 1}, 1, 1},
  };
  for (const auto& c : cases) {
    core::ShipSpec s = spec;
    s.seats = c.seats;
    specOf(*scene) = &s;
    scene->setUpgrades(c.up);
    EXPECT_EQ(calls([&] { scene->drawShipGlow(ship, ship.pos); }), c.glows);
  }
  specOf(*scene) = &spec;
}

TEST_F(ShipDraw, HitFlashAndHullFlash) {
  timeOf(*scene) = 10;
  const struct {
    double since;
    int glows;
  } cases[] = {{0.05, 4}, {0.17, 4}, {0.19, 3}, {0.69, 3}, {0.71, 0}, {-0.1, 0}};
  for (const auto& c : cases) {
    marksOf(*scene).shieldHitTime = 10 - c.since;
    EXPECT_EQ(calls([&] { scene->drawShipGlow(ship, ship.pos); }), c.glows) << c.since;
  }
}

TEST_F(ShipDraw, WeakShieldFlickersOnlyBelowThirtyPercent) {
  auto flickers = [&](double shield) {
    core::ShipState s = ship;
    s.shield = shield * spec.maxShield;
    int frames = 0;
    for (int i = 0; i < 600; ++i) {
      timeOf(*scene) = i / 60.0;
      frames += calls([&] { scene->drawShipGlow(s, s.pos); }) > 0;
    }
    return frames;
  };
  EXPECT_EQ(flickers(0.3), 0);
  EXPECT_GT(flickers(0.29), 10);
}

}  // namespace
}  // namespace gfx
