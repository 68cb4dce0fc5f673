// A fight on the flat test site drawn by the software renderer with a fixed camera:
// 20 px per metre, the world origin at the centre of a 640 x 360 view.
#pragma once

#include <gtest/gtest.h>

#include "game/combat.h"
#include "gfx/gpu.h"
#include "scene_fixture.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

namespace gfx::testing {

using qdtest::cameraOf;
using qdtest::outfitOf;

struct CombatDraw : ::testing::Test {
  qdtest::SoftCanvas canvas{640, 360};
  game::Site site = flatSite();
  Scene scene{site, game::baseShip()};
  game::Combat combat;
  game::Gear gear;

  void SetUp() override {
    ASSERT_TRUE(canvas.ok()) << canvas.why();
    gpuInit(canvas.renderer());
    gpuSetScale(1);
    scene.reset(hovering({0, 0}), 640, 360);
    Camera& c = cameraOf(scene);
    c.center = c.snapped = {0, 0};
    c.scale = c.baseScale = 20;
    c.shake = {};
    outfitOf(scene).combat = &combat;
    outfitOf(scene).gear = &gear;
    canvas.clear(0, 0, 0);
  }
  void TearDown() override { gpuShutdown(); }

  template <typename F>
  int calls(F&& draw) {
    gpuBeginFrame();
    draw();
    return gpuDrawCalls();
  }
  // Screen pixel of a world point.
  qdtest::Rgba at(core::Vec2 p) const {
    return canvas.pixel(static_cast<int>(p.x * 20 + 320), static_cast<int>(180 - p.y * 20));
  }
  static game::Enemy enemy(game::EnemyType type, core::Vec2 pos) {
    game::Enemy e;
    e.type = type;
    e.pos = pos;
    e.aim = {1, 0};
    return e;
  }
};

}  // namespace gfx::testing
