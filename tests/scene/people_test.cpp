// The outpost gate and the astronauts drawn: who is shown, facing, flares, glow and suit colours.
#include <gtest/gtest.h>

#include "game/combat.h"
#include "gfx/gpu.h"
#include "scene_fixture.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::cameraOf;
using qdtest::gateOf;
using qdtest::outfitOf;
using qdtest::siteOf;
using qdtest::timeOf;
using testing::flatSite;
using testing::hovering;
using St = game::StrandedState;

game::Site outpostSite(double x) {
  game::Site site = flatSite();
  site.hasOutpost = true;
  site.outpost = {x, 0};
  return site;
}

// Only the phase differs from a hovering ship, so a gate case that swaps one for the other tests
// the landing itself.
core::ShipState landedAt(core::Vec2 p) {
  core::ShipState s = hovering(p);
  s.phase = core::FlightPhase::Landed;
  return s;
}

game::Stranded person(core::Vec2 at, St state) {
  game::Stranded p;
  p.pos = p.home = at;
  p.state = state;
  return p;
}

// The gate needs no renderer: it is advanced by the drawing call on the scene clock.
struct Gate : ::testing::Test {
  // Declared before the scene, which goes on reading this site: members are built in order and
  // destroyed in reverse, so the site outlives it.
  game::Site site = outpostSite(100);
  Scene scene{site, game::baseShip()};
  game::Rescue rescue;

  // Steps the clock before each drawing call, because the gate moves by the time passed since the
  // call before. Adding 0.5 rounds the frame count, so that 0.6 s gives 36 frames even if the
  // product falls just short.
  void run(const core::ShipState& ship, double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
      timeOf(scene) += 1.0 / 60;
      scene.drawOutpostFront(ship, rescue);
    }
  }
};

TEST_F(Gate, OpensInOnePointTwoSecondsAndShutsInTwo) {
  const core::ShipState home = landedAt({100, 0});
  run(home, 0.6);
  // 0.6 of the 1.2 s it takes to open is half way. Shutting takes 2 s, so below it needs a full
  // second for the same half.
  EXPECT_NEAR(scene.gate().gateOpen, 0.5, 1e-6);
  run(home, 0.6);
  EXPECT_NEAR(scene.gate().gateOpen, 1, 1e-9);
  const core::ShipState away = hovering({100, 10});
  run(away, 1);
  EXPECT_NEAR(scene.gate().gateOpen, 0.5, 1e-6);
  run(away, 1);
  EXPECT_NEAR(scene.gate().gateOpen, 0, 1e-9);
}

TEST_F(Gate, LongFramesCountAsATenthAndABackwardClockStandsStill) {
  // The first call sets the time from which the gate measures its next step.
  scene.drawOutpostFront(landedAt({100, 0}), rescue);
  timeOf(scene) = 0.5;
  scene.drawOutpostFront(landedAt({100, 0}), rescue);
  // Half a second passed on the clock, but the step is cut to 0.1 s, which opens the gate by 0.1 /
  // 1.2, about 0.083.
  EXPECT_NEAR(scene.gate().gateOpen, 0.1 / 1.2, 1e-9);
  timeOf(scene) = 0.2;
  scene.drawOutpostFront(landedAt({100, 0}), rescue);
  // A step of -0.3 s must neither open nor shut the gate, so the value is the same as before.
  EXPECT_NEAR(scene.gate().gateOpen, 0.1 / 1.2, 1e-9);
}

TEST_F(Gate, OpenWhenNoGuardsAndLandedBesideOrWhenACagedPersonLeaves) {
  game::Combat guarded;
  guarded.enemies.resize(1);
  guarded.enemies[0].guard = true;
  guarded.enemies[0].alive = true;
  // The beaten guard stays in the list with alive off, so the gate has to look at that flag and
  // not at the number of enemies.
  game::Combat beaten = guarded;
  beaten.enemies[0].alive = false;

  const core::Vec2 cage{115, 0};  // inside the cage of an outpost on the right
  const core::Vec2 field{60, 0};  // an astronaut elsewhere
  // Landed beside means less than 24 across and less than 6 up from the outpost at (100, 0): 23.9
  // and 5.9 together pass, while exactly 24 or exactly 6 fails. A caged person who walks or is
  // aboard opens the gate even with guards alive and the ship in the air.
  const struct {
    const char* what;
    const game::Combat* combat;
    core::ShipState ship;
    core::Vec2 home;
    St state;
    bool open;
  } cases[] = {
      {"no fight, landed beside", nullptr, landedAt({123.9, 5.9}), field, St::Waiting, true},
      {"no fight, hovering", nullptr, hovering({100, 2}), field, St::Waiting, false},
      {"landed 24 away", nullptr, landedAt({124, 0}), field, St::Waiting, false},
      {"landed 6 above", nullptr, landedAt({100, 6}), field, St::Waiting, false},
      {"guards left", &guarded, landedAt({100, 0}), field, St::Waiting, false},
      {"guards beaten", &beaten, landedAt({100, 0}), field, St::Waiting, true},
      {"prisoner walking", &guarded, hovering({100, 30}), cage, St::Walking, true},
      {"prisoner aboard", &guarded, hovering({100, 30}), cage, St::Aboard, true},
      {"prisoner waiting", &guarded, landedAt({100, 0}), cage, St::Waiting, false},
      {"other person walking", &guarded, landedAt({100, 0}), field, St::Walking, false},
  };
  for (const auto& c : cases) {
    outfitOf(scene).combat = c.combat;
    rescue.people = {person(c.home, c.state)};
    // Half open leaves room to move either way. The 0.1 s run then ends near 0.583 if the gate is
    // opening and at 0.45 if it is shutting, so comparing with 0.5 tells the two apart.
    gateOf(scene).gateOpen = 0.5;
    run(c.ship, 0.1);
    EXPECT_EQ(scene.gate().gateOpen > 0.5, c.open) << c.what;
  }
}

struct PeopleDraw : ::testing::Test {
  qdtest::SoftCanvas canvas{320, 180};
  game::Site site = outpostSite(100);
  // Held by pointer so that SetUp can build it after gpuInit and TearDown can drop it before
  // gpuShutdown.
  std::unique_ptr<Scene> scene;
  game::Rescue rescue;

  void SetUp() override {
    gpuInit(canvas.renderer());
    gpuSetScale(1);
    scene = std::make_unique<Scene>(site, game::baseShip());
    look({0, 2});
  }
  void TearDown() override {
    scene.reset();
    gpuShutdown();
  }
  // Places the camera directly, without a scene update. Any test that looks elsewhere must call
  // this before it uses sx or sy, as both read the camera's present position.
  void look(core::Vec2 at) {
    cameraOf(*scene).viewW = 320;
    cameraOf(*scene).viewH = 180;
    cameraOf(*scene).follow(at, {}, 0, true, -1);
  }
  // The frame is begun first so that the count read afterwards holds the calls of draw alone.
  template <typename F>
  int calls(F&& draw) {
    gpuBeginFrame();
    draw();
    return gpuDrawCalls();
  }
  // Uses the snapped camera position, not the wanted one. 160 is the middle column of the 320
  // pixel view.
  double sx(double x) const {
    return (x - cameraOf(*scene).snapped.x) * cameraOf(*scene).scale + 160;
  }
  // World y points up and screen y down, hence the subtraction from the middle row, 90.
  double sy(double y) const {
    return 90 - (y - cameraOf(*scene).snapped.y) * cameraOf(*scene).scale;
  }
};

TEST_F(PeopleDraw, WhoIsDrawn) {
  const struct {
    St state;
    double delay;
    double x;
    int calls;  // two arms, two legs, body, two flare glows
  } cases[] = {
      {St::Waiting, 0, 0, 7},    {St::Walking, 0, 0, 7},   {St::Leaving, 0, 0, 7},
      {St::Leaving, 0.3, 0, 0},  {St::Aboard, 0, 0, 0},    {St::Delivered, 0, 0, 0},
      {St::Waiting, 0, -0.1, 7}, {St::Waiting, 0, 0.1, 0},  // beyond half the view + 3
  };
  // Half the view in world units plus the margin of 3 within which a figure is still drawn.
  const double edge = 160 / scene->camera().scale + 3;
  for (const auto& c : cases) {
    // An x of 0 in the table means the middle of the view; other values are offsets from the edge,
    // so -0.1 is just inside and 0.1 just outside.
    game::Stranded p = person({c.x == 0 ? 0 : edge + c.x, 0}, c.state);
    p.delay = c.delay;
    rescue.people = {p};
    EXPECT_EQ(calls([&] {
                scene->drawPeople(rescue, {0, 5});
              }),
              c.calls)
        << int(c.state) << " delay " << c.delay << " x " << c.x;
  }
}

TEST_F(PeopleDraw, WaitingPeopleFaceTheShipAndHoldTheFlareOnThatSide) {
  // The flare hangs from the rear arm, raised towards the ship.
  const struct {
    double shipX;
    int towards;
  } cases[] = {{0, +1}, {5, +1}, {-5, -1}};
  for (const auto& c : cases) {
    canvas.clear(0, 0, 0);
    rescue.people = {person({0, 0}, St::Waiting)};
    scene->drawPeople(rescue, {c.shipX, 5});
    // Compares two points at the same height, one unit to either side of the figure. A ship
    // straight overhead counts as being on the right.
    const int near = canvas.pixel(int(sx(1.0 * c.towards)), int(sy(1.7))).r;
    const int far = canvas.pixel(int(sx(-1.0 * c.towards)), int(sy(1.7))).r;
    EXPECT_GT(near, far + 40) << "ship at " << c.shipX;
  }
}

TEST_F(PeopleDraw, OutpostGlowNearTheViewAndMirroredForTheLeft) {
  for (double ox : {100.0, -100.0}) {
    game::Site s = outpostSite(ox);
    // The scene now points at a site that lives for one pass of the loop only, so the fixture's
    // own site has to be put back after the loop.
    siteOf(*scene) = &s;
    const double side = ox > 0 ? 1 : -1;
    look({ox + side * 23.2, 14});  // the searchlight's foot in the middle of the view
    // Beacon 2, lamps 3, pad lights 6, searchlight cone and its glow.
    canvas.clear(0, 0, 0);
    // 2 + 3 + 6 + 2 = 13, the same for both sides: mirroring moves the lights but drops none.
    EXPECT_EQ(calls([&] { scene->drawOutpostGlow(); }), 13);
    EXPECT_GT(canvas.pixel(160, int(sy(16.75))).g, 150);
    look({ox - side * 23.2, 14});  // the unmirrored place lies on the building's dark side
    canvas.clear(0, 0, 0);
    scene->drawOutpostGlow();
    EXPECT_LT(canvas.pixel(160, int(sy(16.75))).g, 60);
    // 69 units out from the outpost, on the searchlight's side, nothing of the glow is drawn any
    // more.
    look({ox + side * 60 + side * 9, 14});
    EXPECT_EQ(calls([&] { scene->drawOutpostGlow(); }), 0);
  }
  // The last local site is gone by now, and TearDown still has to destroy the scene.
  siteOf(*scene) = &site;
}

TEST_F(PeopleDraw, EachFigureWearsItsSuitColour) {
  // Suit 2 (ffe6b8) keeps the red of the white suit 0 and takes away blue.
  const auto bodyAt = [&](int suit) {
    canvas.clear(0, 0, 0);
    game::Stranded p = person({0, 0}, St::Waiting);
    p.suit = suit;
    rescue.people = {p};
    scene->drawPeople(rescue, {0, 5});
    return canvas.pixel(int(sx(0)), int(sy(1.4)));
  };
  const auto white = bodyAt(0);
  const auto warm = bodyAt(2);
  // The body must be bright enough first: on a nearly black pixel the comparison of blues below
  // would prove nothing.
  ASSERT_GT(white.b, 60);
  EXPECT_NEAR(warm.r, white.r, 3);
  // Blue b8 is 184 of 255, about 0.72 of the white suit's, so the limit of 0.85 leaves room for
  // shading and blending.
  EXPECT_LT(warm.b, white.b * 0.85);
  const auto again = bodyAt(8);  // 8 mod 6 is suit 2 again
  EXPECT_EQ(again.b, warm.b);
}

}  // namespace
}  // namespace gfx
