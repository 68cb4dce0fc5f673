// The scene's update: effects cap, generator, intro cover, pause, explosions and the camera focus.
#include <gtest/gtest.h>

#include <cmath>

#include "scene_fixture.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::cameraOf;
using qdtest::introOf;
using testing::flatSite;
using testing::hovering;

// Steps a whole Scene over flat ground and checks the state each update leaves behind: particles,
// event marks, camera, intro cover, clock and generator. Most tests call reset with a ship and a
// view size, then run frames through the helper, which passes the ship's own position and a fixed
// 1280 by 720 view. GoogleTest builds a new fixture for each test, so state carries over only
// between frames of one test. The site is declared before the scene because the scene is
// constructed from it.
struct SceneUpdate : ::testing::Test {
  game::Site site = flatSite();
  Scene scene{site, game::baseShip()};
  core::StepEvents none;

  void frame(double dt, const core::ShipState& ship, const core::StepEvents& ev = {}) {
    scene.update(dt, ship, ship.pos, ev, 1280, 720);
  }
};

TEST_F(SceneUpdate, EffectLevelSetsTheCapAndIsClamped) {
  const struct {
    int level, clamped;
    std::size_t cap;
  } cases[] = {{0, 0, 700}, {1, 1, 1800}, {2, 2, 4000}, {-5, 0, 700}, {9, 2, 4000}};
  for (const auto& c : cases) {
    scene.setEffectLevel(c.level);
    EXPECT_EQ(scene.outfit().effectLevel, c.clamped);
    EXPECT_EQ(scene.particles().cap, c.cap);
  }
  // Room for the largest cap is already reserved, so filling the list up to it never reallocates.
  EXPECT_GE(scene.particles().items.capacity(), 4000u);
}

TEST_F(SceneUpdate, GeneratorIsTheSeededXorshift) {
  // The expected start state. A number drawn while the scene is constructed would shift the whole
  // sequence and fail here.
  std::uint32_t x = 0x9e3779b9u;
  for (int i = 0; i < 5; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The low 24 bits over 2^24 give a value in [0, 1) that a double holds exactly, hence the
    // exact comparison.
    EXPECT_EQ(scene.rand01(), (x & 0xffffff) / 16777216.0);
  }
}

TEST_F(SceneUpdate, IntroCoverHoldsForTilesThenFades) {
  const core::ShipState ship = hovering({0, 20});
  scene.reset(ship, 1280, 720);
  // The fade runs on this frame time, not on the dt given to update; the dt 0 frames below rely on
  // that.
  scene.setFrameDt(0.5);
  for (int i = 0; i < 5; ++i) frame(0.5, ship);  // 2.5 s, tiles still pending
  EXPECT_EQ(scene.intro().introAlpha, 1);
  EXPECT_FALSE(scene.introFading());
  frame(0.5, ship);  // 3 s: gives up waiting and starts to fade in the same frame
  EXPECT_TRUE(scene.introFading());
  EXPECT_NEAR(scene.intro().introAlpha, 0, 1e-12);  // 0.5 s > 0.35 s

  scene.reset(ship, 1280, 720);
  EXPECT_EQ(scene.intro().introAlpha, 1);
  introOf(scene).tilesPending = 0;  // tiles arrived
  scene.setFrameDt(0.1);
  frame(0, ship);  // fades even while paused
  EXPECT_TRUE(scene.introFading());
  EXPECT_NEAR(scene.intro().introAlpha, 1 - 0.1 / 0.35, 1e-12);
  introOf(scene).tilesPending = 5;  // once fading it never holds again
  // With the first fading frame this makes 0.4 s, past the 0.35 s fade, so alpha must stop at
  // exactly 0.
  for (int i = 0; i < 3; ++i) frame(0, ship);
  EXPECT_EQ(scene.intro().introAlpha, 0);
}

TEST_F(SceneUpdate, PausedFrameStandsStill) {
  core::ShipState ship = hovering({0, 20}, {6, 3});
  ship.thrusterOn[0] = true;
  scene.reset(ship, 1280, 720);
  for (int i = 0; i < 10; ++i) frame(1.0 / 60, ship);
  const double time = scene.time();
  const std::uint32_t rng = scene.rng();
  const std::vector<Particle> before = scene.particles().items;
  const Camera cam = scene.camera();
  // Without live particles the position comparison below would pass without checking anything.
  ASSERT_FALSE(before.empty());
  // Events handed to a paused frame must spawn nothing and draw no random numbers.
  core::StepEvents ev;
  ev.touchdowns = 1;
  ev.hits = 1;
  frame(0, ship, ev);
  EXPECT_EQ(scene.time(), time);
  EXPECT_EQ(scene.rng(), rng);
  ASSERT_EQ(scene.particles().items.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(scene.particles().items[i].pos, before[i].pos);
  EXPECT_EQ(scene.camera().center, cam.center);
  EXPECT_EQ(scene.camera().scale, cam.scale);
}

TEST_F(SceneUpdate, DestructionExplodesOnce) {
  core::ShipState ship = hovering({0, 20}, {4, -9});
  ship.thrusterOn = {true, true, true, true};
  ship.shield = 0;
  scene.reset(ship, 1280, 720);
  // Set after the reset, so the scene sees the ship change from flying to destroyed; that change
  // sets off the explosion.
  ship.phase = core::FlightPhase::Destroyed;
  core::StepEvents ev;
  ev.destroyed = true;
  ev.touchdowns = 2;
  ev.maxTouchdownSpeed = 9;
  ev.hits = 1;
  ev.damage = 50;
  frame(1.0 / 60, ship, ev);
  // No exhaust, wear, touchdown dust or hit sparks: only the explosion.
  EXPECT_EQ(scene.particles().items.size(), 240u);
  EXPECT_TRUE(scene.marks().wasDestroyed);
  EXPECT_EQ(scene.marks().explodePos, ship.pos);
  // Still the value for no hit, although the same step reported one.
  EXPECT_EQ(scene.marks().shieldHitTime, -100);
  frame(1.0 / 60, ship);
  EXPECT_LE(scene.particles().items.size(), 240u);  // none added, some may have expired

  Scene other{site, game::baseShip()};  // a reset onto a wreck never explodes
  other.reset(ship, 1280, 720);
  other.update(1.0 / 60, ship, ship.pos, none, 1280, 720);
  EXPECT_TRUE(other.particles().items.empty());
  EXPECT_EQ(other.marks().explodeTime, -100);
}

TEST_F(SceneUpdate, TouchdownAndHitEventsMakeTheirEffects) {
  // At 1.7 the feet just touch the ground at 0.
  core::ShipState ship = hovering({0, 1.7});
  scene.reset(ship, 1280, 720);
  core::StepEvents ev;
  ev.touchdowns = 1;
  ev.maxTouchdownSpeed = 0;
  frame(1.0 / 60, ship, ev);
  EXPECT_EQ(scene.particles().items.size(), 50u);
  ev = {};
  ev.hits = 1;
  ev.damage = 10;
  ev.hitPos = {0, 3};
  frame(1.0 / 60, ship, ev);
  // At most 50 of these are the earlier dust, so at least 30 are new.
  EXPECT_GE(scene.particles().items.size(), 80u);
  EXPECT_EQ(scene.marks().hitPoint, (core::Vec2{0, 3}));
}

TEST_F(SceneUpdate, AltitudeDrivesTheGroundRule) {
  // Feet rest 1.7 below the ship, ground at 0; the search reaches 29.4 below the feet.
  const struct {
    // Heights 25 and 29.5 lie on either side of the 29.4 search reach, yet both expect no
    // look-down.
    double feetHeight, lookGoal;
  } cases[] = {{10, -5.5}, {21, -7.28}, {25, 0}, {29.5, 0}};
  for (const auto& c : cases) {
    // A scene for each case keeps the eased look-ahead of one from leaking into the next.
    Scene s{site, game::baseShip()};
    const core::ShipState ship = hovering({0, 1.7 + c.feetHeight});
    s.reset(ship, 1280, 720);
    s.update(0.5, ship, ship.pos, none, 1280, 720);
    // One 0.5 s step covers 1 - exp(-1.1), about 0.667 of the way, so a goal of -5.5 gives about
    // -3.67.
    EXPECT_NEAR(s.camera().lookAhead.y, c.lookGoal * (1 - std::exp(-1.1)), 1e-9) << c.feetHeight;
  }
}

TEST_F(SceneUpdate, HeadlightFollowsFlightOnlyWithSearchlight) {
  const core::ShipState fast = hovering({0, 20}, {10, 0});
  scene.reset(fast, 1280, 720);
  // Ten seconds in all, long enough for an eased direction to settle.
  for (int i = 0; i < 200; ++i) frame(0.05, fast);
  EXPECT_NEAR(scene.marks().headDir.x, 0, 1e-9);  // no searchlight: straight down
  EXPECT_NEAR(scene.marks().headDir.y, -1, 1e-9);

  scene.setSearchlight(1);
  for (int i = 0; i < 200; ++i) frame(0.05, fast);
  const core::Vec2 goal = core::normalized(core::Vec2{1, -0.35});
  EXPECT_NEAR(scene.marks().headDir.x, goal.x, 1e-6);
  EXPECT_NEAR(scene.marks().headDir.y, goal.y, 1e-6);
  EXPECT_NEAR(core::length(scene.marks().headDir), 1, 1e-12);

  // The velocity stays at 10, so only the phase can turn the light back down.
  core::ShipState landed = fast;
  landed.phase = core::FlightPhase::Landed;
  for (int i = 0; i < 200; ++i) frame(0.05, landed);
  EXPECT_NEAR(scene.marks().headDir.y, -1, 1e-6);
}

TEST_F(SceneUpdate, FixedFocusIsFollowedWithoutLookAhead) {
  const core::ShipState ship = hovering({0, 20}, {20, 0});
  scene.reset(ship, 1280, 720);
  scene.setFocus({100, 40});
  for (int i = 0; i < 600; ++i) frame(0.05, ship);
  EXPECT_NEAR(scene.camera().lookAhead.x, 0, 1e-6);
  // The centre may rest up to a tenth of the view width from the focus: 128 pixels, about 4.6
  // world units at this scale.
  EXPECT_NEAR(scene.camera().center.x, 100, 1280 * 0.1 / scene.camera().scale + 1e-6);
  EXPECT_NEAR(scene.camera().scale, 720.0 / 26, 1e-6);  // no speed zoom
}

TEST_F(SceneUpdate, ResetKeepsClockGeneratorAndCarries) {
  core::ShipState ship = hovering({0, 20});
  ship.thrusterOn[0] = true;
  scene.reset(ship, 1280, 720);
  for (int i = 0; i < 5; ++i) frame(0.02, ship);
  // Gives the reset a running shake to clear; otherwise the zero check below would prove nothing.
  cameraOf(scene).addShake(1, 1);
  const double time = scene.time();
  const std::uint32_t rng = scene.rng();
  const double carry = scene.carries().sparkAccum[0];
  scene.reset(hovering({50, 30}), 800, 480);
  EXPECT_TRUE(scene.particles().items.empty());
  EXPECT_EQ(scene.time(), time);
  EXPECT_EQ(scene.rng(), rng);
  EXPECT_EQ(scene.carries().sparkAccum[0], carry);
  EXPECT_EQ(scene.camera().shakeTime, 0);
  EXPECT_EQ(scene.camera().center, (core::Vec2{50, 30}));
  EXPECT_EQ(scene.camera().viewW, 800);
  // Not zero, since a count of zero is what lets the cover start fading.
  EXPECT_EQ(scene.tilesPending(), 1);
}

}  // namespace
}  // namespace gfx
