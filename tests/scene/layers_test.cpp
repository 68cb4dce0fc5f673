// The world's layers: stars, ridges, rock tiles, crystals, and the backdrop drawn only where seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "game/combat.h"
#include "gfx/batch.h"
#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "gfx/paint/masks.h"
#include "gfx/paint/tiles.h"
#include "gfx/workers.h"
#include "gfx/worldlook.h"
#include "scene/view.h"
#include "scene_fixture.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::cameraOf;
using qdtest::crestsOf;
using qdtest::outfitOf;
using qdtest::timeOf;
using testing::flatSite;
using testing::hovering;

// A scene of the flat test site on a 320 x 180 canvas of either renderer.
template <typename Canvas>
struct SceneOn : ::testing::Test {
  Canvas canvas{320, 180};
  game::Site site = flatSite();
  std::unique_ptr<Scene> scene;

  void SetUp() override {
    QD_REQUIRE_GL(canvas);
    gpuInit(canvas.renderer());
    gpuSetScale(1);
    scene = std::make_unique<Scene>(site, game::baseShip());
  }
  void TearDown() override {
    scene.reset();
    gpuShutdown();
  }
  void view(double w, double h, core::Vec2 at) {
    cameraOf(*scene).viewW = w;
    cameraOf(*scene).viewH = h;
    cameraOf(*scene).follow(at, {}, 0, true, -1);
  }
  // The backdrop and the terrain as a frame draws them, placed for the camera as it stands.
  void backdrop() {
    scene->place();
    scene->drawBackdrop(scene->placement());
  }
  void terrain() {
    scene->place();
    scene->drawTerrain(scene->placement());
  }
  // Paints every queued tile and uploads it.
  void paintAll() {
    for (int i = 0; i < 2000 && gpuAsyncQueued() > 0; ++i) {
      gpuPumpAsync(64);
      SDL_Delay(2);
    }
  }
};

struct Layers : SceneOn<qdtest::SoftCanvas> {
  template <typename F>
  int calls(F&& draw) {
    gpuBeginFrame();
    draw();
    return gpuDrawCalls();
  }
};

TEST_F(Layers, StarCountFollowsTheViewArea) {
  const struct {
    double w, h;
    int stars;
  } cases[] = {{1280, 720, 131}, {800, 480, 60}, {2560, 1440, 260}};
  timeOf(*scene) = 5;  // between shooting stars
  for (const auto& c : cases) {
    view(c.w, c.h, {0, 30});
    const int n = calls([&] { scene->drawStars(); });
    EXPECT_GE(n, c.stars) << c.w;
    EXPECT_LE(n, c.stars + 8) << c.w;  // a few may flare with a sparkle
  }
  view(1280, 720, {0, -400});  // deep below: the star band is gone
  EXPECT_EQ(calls([&] { scene->drawStars(); }), 0);
}

TEST_F(Layers, RidgesCoverTheWholeWidthOnEitherSideOfTheBase) {
  // Just above its foot the front ridge shows its bottom colour (not the back ridge's)
  // at both view edges, whichever way the camera has moved from the base.
  const WorldLook& look = *worldLook(site.body.name);
  const qdtest::Rgba foot{int(look.ridgeBottom[1] >> 16), int((look.ridgeBottom[1] >> 8) & 0xff),
                          int(look.ridgeBottom[1] & 0xff), 255};
  for (double x : {-10.0, 10.0, -1234.5, 987.6}) {
    view(320, 180, {x, 0});
    const double baseline =
        0.5 * 180 + 0.45 * cameraOf(*scene).snapped.y * cameraOf(*scene).scale + 0.05 * 0.4 * 180;
    canvas.clear(255, 0, 255);
    backdrop();
    const int y = static_cast<int>(baseline) - 2;
    EXPECT_TRUE(qdtest::near(canvas.pixel(0, y), foot, 4)) << x << " " << canvas.pixel(0, y);
    EXPECT_TRUE(qdtest::near(canvas.pixel(319, y), foot, 4)) << x << " " << canvas.pixel(319, y);
  }
}

TEST_F(Layers, PendingTilesAreTheVisibleOnesWithRockNotYetPainted) {
  view(320, 180, {0, 0});
  terrain();
  const int first = scene->tilesPending();
  EXPECT_GT(first, 0);
  paintAll();
  terrain();
  EXPECT_EQ(scene->tilesPending(), 0);

  view(320, 180, {0, 3000});  // open sky: nothing to wait for
  terrain();
  EXPECT_EQ(scene->tilesPending(), 0);
}

// The update places the frame's tiles and counts the missing ones; drawing only reads them. Tiles
// painted after an update show from the next update on.
TEST_F(Layers, TheUpdatePlacesTheTilesAndDrawingLeavesThemAsTheyWere) {
  const core::ShipState ship = hovering({0, 2});
  const game::Rescue rescue;
  const core::StepEvents quiet;
  scene->reset(ship, 320, 180);
  scene->update(0, ship, ship.pos, quiet, 320, 180);
  const int pending = scene->tilesPending();
  ASSERT_GT(pending, 0);
  ASSERT_FALSE(scene->placement().tiles.empty());
  const std::size_t floors = scene->placement().floors.size();
  paintAll();
  for (int i = 0; i < 2; ++i) {
    scene->draw(ship, ship.pos, rescue);
    EXPECT_EQ(scene->tilesPending(), pending);
    EXPECT_EQ(scene->placement().floors.size(), floors);
    for (const Scene::TilePlace& p : scene->placement().tiles) EXPECT_EQ(p.tex, nullptr);
  }
  scene->update(0, ship, ship.pos, quiet, 320, 180);
  EXPECT_EQ(scene->tilesPending(), 0);
  int painted = 0;
  for (const Scene::TilePlace& p : scene->placement().tiles) painted += p.tex != nullptr;
  EXPECT_GT(painted, 0);
}

TEST_F(Layers, TilesShareEdgesAtFractionalScale) {
  // Deep inside the rock every pixel of the view is covered by some tile.
  qdtest::SoftCanvas big{480, 270};
  gpuInit(big.renderer());
  gpuSetScale(1.5);
  cameraOf(*scene).zoom = 1.5;
  view(320, 180, {3.37, -20.41});
  terrain();
  paintAll();
  big.clear(255, 0, 255);
  terrain();
  ASSERT_EQ(scene->tilesPending(), 0);
  int holes = 0;
  for (int y = 0; y < 270; ++y)
    for (int x = 0; x < 480; ++x) holes += qdtest::near(big.pixel(x, y), {255, 0, 255, 255}, 8);
  EXPECT_EQ(holes, 0);
  gpuShutdown();  // before the canvas goes
}

TEST_F(Layers, ShakenViewStillGetsItsEdgeTiles) {
  // Tiles are 512 px: 73.96 units at this scale. The unshaken right edge lies just inside
  // tile column 0; the shake pushes the drawn view 0.9 units into column 1.
  view(320, 180, {0, -20});
  const double T = kTilePixels / scene->camera().baseScale;
  const double halfW = 160 / scene->camera().scale;
  cameraOf(*scene).center = {T - halfW - 0.05, -20};
  cameraOf(*scene).shake = {0.9, 0};
  cameraOf(*scene).snapped = cameraOf(*scene).center + cameraOf(*scene).shake;
  terrain();
  paintAll();
  canvas.clear(255, 0, 255);
  terrain();
  ASSERT_EQ(scene->tilesPending(), 0);
  for (int y = 0; y < 180; y += 10)
    for (int x = 300; x < 320; ++x)
      EXPECT_FALSE(qdtest::near(canvas.pixel(x, y), {255, 0, 255, 255}, 8)) << x << "," << y;
}

TEST_F(Layers, MinedCrystalIsNotDrawn) {
  site.decos = {{static_cast<int>(core::DecoKind::Crystal), {2, 1}, 90, 1},
                {static_cast<int>(core::DecoKind::Crystal), {-3, 1}, 60, 1.2}};
  scene = std::make_unique<Scene>(site, game::baseShip());
  view(320, 180, {0, 2});
  EXPECT_EQ(calls([&] { scene->drawDecos(); }), 4);  // sprite and glow each
  EXPECT_GE(calls([&] { scene->drawGlints(); }), 2);

  game::Combat combat;
  combat.mined = {1};  // the second crystal lies beyond the flags: not mined
  outfitOf(*scene).combat = &combat;
  EXPECT_EQ(calls([&] { scene->drawDecos(); }), 2);
  combat.mined = {1, 1};
  EXPECT_EQ(calls([&] { scene->drawDecos(); }), 0);
  for (int i = 0; i < 50; ++i) {
    timeOf(*scene) = i * 0.37;
    EXPECT_EQ(calls([&] { scene->drawGlints(); }), 0);
  }
}

TEST_F(Layers, GlimmerClusterIsTheSameEveryFrame) {
  site.decos = {{static_cast<int>(core::DecoKind::Glimmer), {0, 1}, 0, 1},
                {static_cast<int>(core::DecoKind::Drip), {1, 3}, 0, 1}};
  scene = std::make_unique<Scene>(site, game::baseShip());
  view(320, 180, {0, 2});
  const std::uint32_t rng = scene->rng();
  EXPECT_EQ(calls([&] { scene->drawDecos(); }), 14);  // drips draw nothing
  EXPECT_EQ(scene->rng(), rng);
}

// Each scene keeps the ridge crests of its own world: another scene on another world drawn in
// between leaves them as they were, and drawing again keeps what was found.
TEST_F(Layers, EachSceneKeepsItsOwnRidgeCrests) {
  site.body.name = "europa";
  game::Site other = flatSite();
  other.body.name = "io";
  Scene second(other, game::baseShip());
  cameraOf(second).viewW = 320;
  cameraOf(second).viewH = 180;
  cameraOf(second).follow({0, 0}, {}, 0, true, -1);
  view(320, 180, {0, 0});
  backdrop();
  const Scene::RidgeCrests first = scene->crests();
  second.place();
  second.drawBackdrop(second.placement());
  backdrop();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(scene->crests().look[i], worldLook("europa")) << i;
    EXPECT_EQ(second.crests().look[i], worldLook("io")) << i;
    EXPECT_EQ(scene->crests().crest[i], first.crest[i]) << i;
    EXPECT_GT(scene->crests().crest[i], 0) << i;
  }
  EXPECT_NE(scene->crests().crest[1], second.crests().crest[1]) << "rounded hills against cones";
}

TEST(DetailHash, KnownValuesAndRange) {
  // x = (a * 0x9e3779b1) ^ (b + 0x7f4a7c15 + (a << 6) + (a >> 2)), then two mixing rounds.
  auto reference = [](std::uint32_t a, std::uint32_t b) {
    std::uint64_t x = (std::uint64_t(a) * 0x9e3779b1u) & 0xffffffffu;
    x ^= (std::uint64_t(b) + 0x7f4a7c15u + ((std::uint64_t(a) << 6) & 0xffffffffu) + (a >> 2)) &
         0xffffffffu;
    x ^= x >> 15;
    x = (x * 0x2c1b3c6du) & 0xffffffffu;
    x ^= x >> 12;
    return std::uint32_t(x);
  };
  for (std::uint32_t a : {0u, 1u, 7u, 1453u, 0xffffffffu})
    for (std::uint32_t b : {0u, 1u, 9u, 1456u}) EXPECT_EQ(detailHash(a, b), reference(a, b));
  EXPECT_LT(hashUnit(0xffffffffu), 1.0);
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

// The backdrop and the vignette on both renderers: they draw only part of what they could and
// must look as if they drew it all.
template <typename Canvas>
struct Cover : SceneOn<Canvas> {
  using SceneOn<Canvas>::canvas;
  // The canvas after draw ran over a background of that colour.
  template <typename F>
  std::vector<uint32_t> over(uint8_t r, uint8_t g, uint8_t b, F&& draw) {
    canvas.clear(r, g, b);
    {
      const GpuBatch batch;
      draw();
    }
    std::vector<uint32_t> px(320 * 180);
    SDL_RenderReadPixels(canvas.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 320 * 4);
    return px;
  }
  // Pixels of a and b that differ by more than 1 in any channel.
  static int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t k = 0; k < a.size(); ++k)
      n += qdtest::near(qdtest::unpackArgb(a[k]), qdtest::unpackArgb(b[k]), 1) ? 0 : 1;
    return n;
  }
};
TYPED_TEST_SUITE(Cover, qdtest::BothRenderers, qdtest::RendererName);

constexpr const char* kWorlds[] = {"moon",   "callisto", "europa", "titania", "ganymede",
                                   "triton", "titan",    "pluto",  "eris",    "io"};

TYPED_TEST(Cover, NothingBehindTheBackdropShowsThrough) {
  // What the sky and the far ridge leave out below the ridges' crests must be hidden anyway:
  // over two backgrounds the backdrop comes out the same everywhere.
  auto& t = *this;
  for (const char* world : kWorlds) {
    // The painters read the site: none may be at work while its world changes. The rock tiles
    // they leave are forgotten, as cached rock would hide the backdrop this test looks at.
    t.paintAll();
    gpuDropPrefix("terrain:");
    t.site.body.name = world;
    t.view(320, 180, {0, 0});
    const double s = t.scene->camera().scale;
    // Heights where the ridges' crests cross the view, where both stand above it, and where
    // they are below it.
    for (const double lift : {-400.0, -150.0, -90.0, -40.0, 0.0, 40.0, 400.0}) {
      const double y = lift / s;
      // Sideways in steps that slide the near ridge by a view's width, along its whole strip.
      const double step = 320 / (0.16 * t.scene->camera().baseScale);
      for (int j = 0; j < 7; ++j) {
        t.view(320, 180, {j * step, y});
        const auto a = t.over(255, 0, 255, [&] { t.backdrop(); });
        const auto b = t.over(0, 255, 0, [&] { t.backdrop(); });
        EXPECT_EQ(t.differing(a, b), 0) << world << " seen from " << j * step << "," << y;
      }
    }
  }
}

TYPED_TEST(Cover, RidgesWithoutTheirClearTopsAreTheWholeRidges) {
  // Above its highest crest in each strip of its columns a ridge is clear: leaving that part out
  // changes no pixel.
  auto& t = *this;
  timeOf(*t.scene) = 5;  // between shooting stars
  for (const char* world : kWorlds) {
    t.paintAll();  // the painters read the site: none may be at work while its world changes
    t.site.body.name = world;
    for (const double x : {0.0, 700.0, 2300.0}) {
      t.view(320, 180, {x, 12});
      const auto cut = t.over(255, 0, 255, [&] { t.backdrop(); });
      for (int i = 0; i < 2; ++i) {
        // Something is left out at all, and strip by strip more.
        const Scene::RidgeCrests& c = t.scene->crests();
        EXPECT_LT(c.peak[i], 0.95) << world << " ridge " << i;
        double mean = 0;
        for (const double p : c.stripPeak[i]) mean += p / Scene::kRidgeStrips;
        EXPECT_LT(mean, c.peak[i] - 0.02) << world << " ridge " << i;
        crestsOf(*t.scene).peak[i] = 1;
        for (double& p : crestsOf(*t.scene).stripPeak[i]) p = 1;
      }
      const auto whole = t.over(255, 0, 255, [&] { t.backdrop(); });
      crestsOf(*t.scene).look[0] = crestsOf(*t.scene).look[1] = nullptr;  // found again next time
      EXPECT_EQ(t.differing(cut, whole), 0) << world << " seen from " << x;
    }
  }
}

TYPED_TEST(Cover, RidgesAreOpaqueWhereTheyAreCopiedWithoutBlending) {
  // Below its lowest crest in each strip of its columns a ridge is copied without blending: a
  // texel there that is not opaque would hide the sky or the far ridge behind it. Its texture
  // from that row down
  // (a row more for the sampling of a strip at a fractional height), copied over two
  // backgrounds, must come out the same.
  auto& t = *this;
  for (const char* world : kWorlds) {
    t.paintAll();  // the painters read the site: none may be at work while its world changes
    t.site.body.name = world;
    t.view(320, 180, {0, 12});
    t.over(0, 0, 0, [&] { t.backdrop(); });  // paints both strips for this world
    for (int i = 0; i < 2; ++i) {
      SDL_Texture* tex = detail::st().textures.at(i == 0 ? "ridge0" : "ridge1").tex;
      int w = 0, h = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
      const double K = h / gpuScale();
      // Strip by strip from its own lowest crest down.
      const double strip = Scene::kRidgeStripWidth * gpuScale();
      for (int k = 0; k < Scene::kRidgeStrips; ++k) {
        const double crest = t.scene->crests().stripCrest[i][k];
        ASSERT_GE(crest, t.scene->crests().crest[i]) << world << " ridge " << i;
        ASSERT_GT(crest, 0.2) << world << " ridge " << i;
        const int from = static_cast<int>(std::floor(((1 - crest) * K + 2) * gpuScale())) - 1;
        ASSERT_GT(from, 0);
        ASSERT_LT(from, h);
        // A column more to either side, for the copies' rounding.
        const int x0 = std::max(0, static_cast<int>(std::floor(k * strip)) - 1);
        const int x1 = std::min(w, static_cast<int>(std::ceil((k + 1) * strip)) + 1);
        const SDL_Rect part{x0, from, x1 - x0, std::min(180, h - from)};
        const SDL_Rect at{0, 0, part.w, part.h};
        const auto copy = [&] { SDL_RenderCopy(t.canvas.renderer(), tex, &part, &at); };
        const auto a = t.over(255, 0, 255, copy);
        const auto b = t.over(0, 255, 0, copy);
        int differ = 0;
        for (int y = 0; y < at.h; ++y)
          for (int x = 0; x < at.w; ++x) differ += a[y * 320 + x] != b[y * 320 + x];
        EXPECT_EQ(differ, 0) << world << " ridge " << i << " strip " << k;
      }
    }
  }
}

TYPED_TEST(Cover, TheRockHidesWhatTheBackdropLeavesOutBelowIt) {
  // Where the backdrop stops at the rock's floor, the rock must be opaque down to the bottom of
  // the view: drawn over two backgrounds it comes out the same there.
  auto& t = *this;
  for (const core::Vec2 at : {core::Vec2{0, 2}, core::Vec2{40, -3}, core::Vec2{-150, 5}}) {
    t.view(320, 180, at);
    t.terrain();  // queues the paint of the tiles in view
    t.paintAll();
    t.scene->place();
    const std::vector<Scene::RockSpan> spans = t.scene->placement().floors;
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().x0, 0);
    EXPECT_EQ(spans.back().x1, 320);
    bool hides = false;
    for (const Scene::RockSpan& r : spans) hides = hides || r.top < 180;
    EXPECT_TRUE(hides) << "the rock hides nothing seen from " << at.x << "," << at.y;
    const auto a = t.over(255, 0, 255, [&] { t.terrain(); });
    const auto b = t.over(0, 255, 0, [&] { t.terrain(); });
    int showing = 0;
    for (const Scene::RockSpan& r : spans)
      for (int y = static_cast<int>(std::max(r.top, 0.0)); y < 180; ++y)
        for (int x = static_cast<int>(r.x0); x < static_cast<int>(r.x1); ++x)
          showing += a[static_cast<size_t>(y) * 320 + x] != b[static_cast<size_t>(y) * 320 + x];
    EXPECT_EQ(showing, 0) << "seen from " << at.x << "," << at.y;
  }
}

TYPED_TEST(Cover, TilesWithoutTheirAirAreTheWholeTiles) {
  // Away from the base only rock tiles are drawn; leaving out their clear cells changes nothing.
  auto& t = *this;
  for (const core::Vec2 at : {core::Vec2{300, 2}, core::Vec2{300, -38}}) {
    t.view(320, 180, at);
    t.terrain();
    t.paintAll();
    const auto parts = t.over(40, 60, 80, [&] { t.terrain(); });
    bool air = false, solid = false;
    const auto whole = t.over(40, 60, 80, [&] {
      for (const Scene::TilePlace& p : t.scene->placement().tiles) {
        air = air || (p.tex != nullptr && p.cells.clear != 0);
        solid = solid || (p.tex != nullptr && p.cells.opaque != 0);
        gpuBlit(p.tex, p.left, p.top, p.right - p.left, p.bottom - p.top, 1);
      }
    });
    EXPECT_TRUE(air) << "no tile with air seen from " << at.x << "," << at.y;
    // The solid rock, written without blending, too.
    EXPECT_TRUE(solid) << "no solid rock seen from " << at.x << "," << at.y;
    EXPECT_EQ(t.differing(parts, whole), 0) << "seen from " << at.x << "," << at.y;
  }
}

void paintChecks(cairo_t* cr, void*) {
  // Texel-sized checks in two colours over a ramp: any resampling shows.
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const double k = (x + y) % 2 ? 1.0 : 0.3;
      cairo_set_source_rgba(cr, k * x / 40.0, k * y / 30.0, k, 0.6 + 0.4 * k);
      cairo_rectangle(cr, x, y, 1, 1);
      cairo_fill(cr);
    }
  }
}

TYPED_TEST(Cover, BoxedSpriteLandingTexelForPixelIsSampledNearestAndLooksTheSame) {
  auto& t = *this;
  // As the game draws: stretched copies filtered.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  gpuShutdown();
  gpuInit(t.canvas.renderer());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
  t.view(320, 180, {0, 0});
  SDL_Texture* tex = gpuTexture("test:checks", 40, 30, paintChecks, nullptr);
  ASSERT_NE(tex, nullptr);
  const View v{t.scene->camera()};
  const double s = t.scene->camera().scale;
  const WorldBox box{0, 0, 40 / s, 30 / s};
  const core::Vec2 at{3, 2};
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  const auto boxed = t.over(20, 40, 60, [&] { blitBox(v, tex, box, at); });
  SDL_GetTextureScaleMode(tex, &mode);
  EXPECT_EQ(mode, SDL_ScaleModeNearest);
  gpuSetNearest(t.canvas.renderer(), tex, false);
  const auto filtered = t.over(
      20, 40, 60, [&] { gpuBlit(tex, v.sx(at.x + box.x0), v.sy(at.y + box.y1), 40, 30, 1); });
  EXPECT_EQ(t.differing(boxed, filtered), 0);
  // Stretched, it is filtered again.
  const WorldBox wide{0, 0, 50 / s, 30 / s};
  t.over(20, 40, 60, [&] { blitBox(v, tex, wide, at); });
  SDL_GetTextureScaleMode(tex, &mode);
  EXPECT_EQ(mode, SDL_ScaleModeLinear);
}

TYPED_TEST(Cover, TheFarRidgeGoesWhereTheNearOneHidesItWhole) {
  auto& t = *this;
  timeOf(*t.scene) = 5;  // between shooting stars
  t.view(320, 180, {0, 12});
  gpuBeginFrame();
  t.backdrop();
  const int both = gpuDrawCalls();
  // Deep down both ridges stand far above the view: only the near ridge's fill is left.
  t.view(320, 180, {0, -200});
  gpuBeginFrame();
  t.backdrop();
  EXPECT_EQ(gpuDrawCalls(), 1);
  EXPECT_GT(both, 4);
}

TYPED_TEST(Cover, VignetteInStripsIsTheWholeVignette) {
  auto& t = *this;
  const struct {
    double w, h, scale;
  } views[] = {{320, 180, 1}, {213, 120, 1.5}, {211.3, 118.7, 1.5}, {120, 180, 1}};
  for (const auto& v : views) {
    gpuSetScale(v.scale);
    t.view(v.w, v.h, {0, 12});
    const auto whole =
        t.over(180, 200, 220, [&] { gpuBlit(vignetteTexture(v.w, v.h), 0, 0, v.w, v.h, 1); });
    gpuBeginFrame();
    const auto strips = t.over(180, 200, 220, [&] { t.scene->drawVignette(); });
    if (std::is_same_v<TypeParam, qdtest::GlCanvas>) {
      EXPECT_EQ(gpuDrawCalls(), 1);
    }
    const int differ = t.differing(whole, strips);
    EXPECT_EQ(differ, 0) << v.w << " x " << v.h << " at " << v.scale;
  }
}

}  // namespace
}  // namespace gfx
