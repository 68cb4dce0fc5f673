// The still world kept while the camera stands: drawn again whenever what it shows may have
// changed, and a frame from it the same as one drawn afresh, on both renderers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/flight.h"
#include "game/level_cache.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "scene_fixture.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::cameraOf;
using qdtest::introOf;
using qdtest::siteOf;
using qdtest::timeOf;

constexpr int kW = 320, kH = 180;

template <typename Canvas>
struct StillOn : ::testing::Test {
  Canvas canvas{kW, kH};
  const game::Site& site = game::level(1);
  std::unique_ptr<Scene> scene;
  core::ShipState ship;
  game::Rescue rescue;
  core::StepEvents none;
  double viewW = kW, viewH = kH;

  void SetUp() override {
    QD_REQUIRE_GL(canvas);
    // As the game draws: stretched copies filtered.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    gpuInit(canvas.renderer());
    gpuSetScale(1);
    rescue.reset(site);
    scene = std::make_unique<Scene>(site, game::baseShip());
    at(core::restingOnGround(game::baseShip(), 0, site.padY, 250));
  }
  // The ship resting on the pad of world w.
  void onPadOf(const game::Site& w) {
    siteOf(*scene) = &w;
    rescue.reset(w);
    at(core::restingOnGround(game::baseShip(), 0, w.padY, 250));
  }
  void TearDown() override {
    scene.reset();
    gpuShutdown();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
  }

  // The ship (and camera) at s, with every tile of the view painted and the cover lifted;
  // the clock stands at 4 s, where no shooting star is out.
  void at(const core::ShipState& s) {
    ship = s;
    scene->reset(ship, viewW, viewH);
    step();
    paintAll();
    step();
    introOf(*scene).introFading = true;
    introOf(*scene).introAlpha = 0;
    timeOf(*scene) = 4;
    // The first frames paint what the world around the still layers needs; then one stands.
    for (int i = 0; i < 4; ++i) {
      const int64_t made = gpuTexturesMade();
      frame();
      if (gpuTexturesMade() == made) break;
    }
    qdtest::stillOf(*scene).key = 0;
    frame();
  }
  // A frame's update without time passing: the camera stays where it is put.
  void step() { scene->update(0, ship, ship.pos, none, viewW, viewH); }
  void paintAll() {
    for (int i = 0; i < 2000 && gpuAsyncQueued() > 0; ++i) {
      gpuPumpAsync(64);
      SDL_Delay(2);
    }
  }
  int draws() const { return scene->stillCache().draws; }
  // One frame's world on a magenta window, read back.
  std::vector<uint32_t> frame() {
    gpuBeginFrame();
    canvas.clear(255, 0, 255);
    scene->draw(ship, ship.pos, rescue);
    SDL_RenderFlush(canvas.renderer());
    return qdtest::readPixels(canvas.renderer(), kW, kH);
  }
  // The frame drawn as if the camera had just arrived: nothing from the target.
  std::vector<uint32_t> freshFrame() {
    qdtest::stillOf(*scene).key = 0;
    const int before = draws();
    std::vector<uint32_t> px = frame();
    EXPECT_EQ(draws(), before);
    return px;
  }
  // How many pixels of the view differ, and by how much at most in a channel (outside the view
  // the window holds what no one looks at).
  std::pair<int, int> difference(const std::vector<uint32_t>& a,
                                 const std::vector<uint32_t>& b) const {
    int n = 0, most = 0;
    const int w = std::min(kW, static_cast<int>(viewW * gpuScale()));
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < w; ++x) {
        const int d = qdtest::channelDiff(a[y * kW + x], b[y * kW + x]);
        if (d > 0) ++n;
        most = std::max(most, d);
      }
    }
    return {n, most};
  }
  // Once the camera stood a frame the target is drawn, and later frames copy it: each the same
  // as a frame drawn afresh, but for the GL target's own rounding of what it samples between
  // texels (it is drawn upside down), within a level.
  void expectCachedEqualsFresh(const char* where, bool starsOut) {
    SCOPED_TRACE(where);
    // The software renderer would sample a stretched copy afresh at the edge of the stars' band:
    // there only a frame without stars comes from the target.
    const bool kept = !(starsOut && std::is_same_v<Canvas, qdtest::SoftCanvas>);
    const int before = draws();
    std::vector<uint32_t> drawn;
    for (int i = 0; i < 4 && draws() == before; ++i) drawn = frame();
    EXPECT_EQ(draws(), before + (kept ? 1 : 0));
    const std::vector<uint32_t> cached = frame();
    EXPECT_EQ(draws(), before + (kept ? 1 : 0));
    const std::vector<uint32_t> fresh = freshFrame();
    const int tolerance = std::is_same_v<Canvas, qdtest::SoftCanvas> ? 0 : 1;
    EXPECT_LE(difference(drawn, fresh).second, tolerance);
    EXPECT_LE(difference(cached, fresh).second, tolerance);
  }
};

// The target is kept with the stars out on GL only: the cases that need it run there.
using StillRenderers = StillOn<qdtest::GlCanvas>;
template <typename Canvas>
using StillBoth = StillOn<Canvas>;
TYPED_TEST_SUITE(StillBoth, qdtest::BothRenderers, qdtest::RendererName);

TYPED_TEST(StillBoth, FrameFromTheTargetEqualsOneDrawnAfresh) {
  // On the pad with the stars above, and under titan's starless sky, where the whole still world
  // comes from the target.
  this->expectCachedEqualsFresh("pad", true);
  // A shooting star crossing the sky.
  this->at(this->ship);
  timeOf(*this->scene) = 9.35;
  this->expectCachedEqualsFresh("shooting star", true);
  this->onPadOf(game::level(61));
  this->expectCachedEqualsFresh("starless sky", false);
}

TYPED_TEST(StillBoth, FrameFromTheTargetEqualsOneDrawnAfreshAtAnotherDeviceScale) {
  gpuSetScale(1.5);
  this->at(this->ship);
  this->expectCachedEqualsFresh("scale 1.5", true);
  this->onPadOf(game::level(61));
  this->expectCachedEqualsFresh("scale 1.5 starless sky", false);
}

TEST_F(StillRenderers, RockAndCaveAirAreDrawnAfreshWhereThatCostsLessThanTheCopy) {
  // In the rock the parts are a screen of opaque tiles, and in a cave a plain fill under them:
  // drawing them costs llvmpipe less than copying the whole picture back, so however long the
  // camera stands no target is drawn. Up on the pad sky, ridges and base make the copy pay.
  for (const double below : {25.0, 60.0}) {
    SCOPED_TRACE(below);
    at(testing::hovering({30, site.padY - below}));
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(draws(), 0);
    EXPECT_FALSE(keptCopyPays(qdtest::stillOf(*scene).parts, kW * kH));
  }
  onPadOf(site);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(draws(), 1);
}

TEST_F(StillRenderers, MovingCameraNeverDrawsTheTarget) {
  // Moving every frame, or panning a pixel every other frame or third frame: a target drawn would
  // be copied back too seldom to pay for itself.
  for (const int every : {1, 2, 3}) {
    SCOPED_TRACE(every);
    for (int i = 0; i < 12; ++i) {
      if (i % every == 0) cameraOf(*scene).center.x += 1 / cameraOf(*scene).scale;
      step();
      frame();
    }
    EXPECT_EQ(draws(), 0);
  }
  // Once it stood a while, it is kept: from the first frame it stands again after a move.
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(draws(), 1);
  cameraOf(*scene).center.x += 1 / cameraOf(*scene).scale;
  step();
  frame();
  EXPECT_EQ(draws(), 1);
  frame();
  EXPECT_EQ(draws(), 2);
}

TEST_F(StillRenderers, CentreMovingWithinOnePixelKeepsTheRidgesTrue) {
  // The ridges follow the unrounded centre: put the near one on the edge between two device
  // pixels and sway the camera about it without leaving the pixel it is snapped to.
  Camera& c = cameraOf(*scene);
  const double px = 1 / c.scale;
  const double edge = 100.5 / (c.baseScale * 0.16);
  const double snapped = std::round(edge / px) * px;
  int cached = 0;
  for (double d = -0.4; d <= 0.4; d += 0.05) {
    SCOPED_TRACE(d);
    c.center.x = snapped + d * px;
    step();
    ASSERT_DOUBLE_EQ(c.snapped.x, snapped);
    const int before = draws();
    frame();
    const std::vector<uint32_t> now = frame();
    if (draws() == before) ++cached;  // copied from a target drawn for an earlier sway
    EXPECT_LE(difference(now, freshFrame()).second, 1);
  }
  EXPECT_GT(cached, 0);
}

TEST_F(StillRenderers, AnyChangeOfWhatItShowsDrawsItAgain) {
  const game::Site& other = game::level(61);
  using Step = std::function<void(StillRenderers&)>;
  const Step nothing = [](StillRenderers&) {};
  const struct {
    const char* what;
    Step prepare;  // before the picture the change is seen against
    Step change;
  } cases[] = {{"a device pixel sideways", nothing,
                [](StillRenderers& t) {
                  cameraOf(*t.scene).center.x += 1 / cameraOf(*t.scene).scale;
                  t.step();
                }},
               {"a device pixel up", nothing,
                [](StillRenderers& t) {
                  cameraOf(*t.scene).center.y += 1 / cameraOf(*t.scene).scale;
                  t.step();
                }},
               {"the zoom, by a little", nothing,
                [](StillRenderers& t) {
                  cameraOf(*t.scene).scale *= 1.01;
                  t.scene->place();
                }},
               {"a narrower view", nothing,
                [](StillRenderers& t) {
                  t.viewW = kW - 40;
                  t.step();
                  t.paintAll();
                  t.step();
                }},
               {"the device scale", nothing,
                [](StillRenderers& t) {
                  gpuSetScale(1.25);
                  t.step();
                  t.paintAll();
                  t.step();
                }},
               {"a tile arriving from the painters",
                [](StillRenderers& t) {
                  gpuDropPrefix("terrain:");
                  t.step();
                },
                [](StillRenderers& t) {
                  t.paintAll();
                  t.step();
                }},
               {"another world", nothing, [&other](StillRenderers& t) {
                  siteOf(*t.scene) = &other;
                  t.rescue.reset(other);
                  t.step();
                  t.paintAll();
                  t.step();
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gpuSetScale(1);
    viewW = kW;
    siteOf(*scene) = &site;
    rescue.reset(site);
    at(core::restingOnGround(game::baseShip(), 0, site.padY, 250));
    c.prepare(*this);
    frame();
    frame();
    const std::vector<uint32_t> before = frame();
    const int held = draws();
    c.change(*this);
    frame();
    EXPECT_EQ(draws(), held) << "the first frame after a change is drawn afresh";
    // Then, once the frame's new textures are made and the camera stood a frame, it is drawn
    // again.
    std::vector<uint32_t> now;
    for (int i = 0; i < 6 && draws() == held; ++i) now = frame();
    EXPECT_EQ(draws(), held + 1);
    EXPECT_GT(difference(before, now).first, 0) << "the change shows";
    EXPECT_LE(difference(now, freshFrame()).second, 1);
  }
}

}  // namespace
}  // namespace gfx
