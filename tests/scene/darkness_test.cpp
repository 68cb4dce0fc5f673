// The light map under the shade line on both renderers, and the base, pad and ship lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>

#include "game/combat.h"
#include "game/level_cache.h"
#include "gfx/gpu.h"
#include "gfx/light_map.h"
#include "scene_fixture.h"
#include "support/gfx_harness.h"
#include "support/light_map_reference.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::cameraOf;
using qdtest::marksOf;
using qdtest::outfitOf;
using qdtest::timeOf;
using testing::flatSite;
using testing::hovering;

constexpr int kW = 320;
constexpr int kH = 180;

// A view 4 pixels per unit wide, centred on (0, -10): height 0 at row 50, the
// dark band from row 70 (5 below the line) to row 138 (22 below), full below.
template <typename Canvas>
struct Darkness : ::testing::Test {
  Canvas canvas{kW, kH};
  game::Site site = flatSite();
  std::unique_ptr<Scene> scene;
  game::Rescue rescue;
  core::ShipState wreck = hovering({0, 500});

  void SetUp() override {
    QD_REQUIRE_GL(canvas);
    gpuInit(canvas.renderer());
    gpuSetScale(1);
    scene = std::make_unique<Scene>(site, game::baseShip());
    wreck.phase = core::FlightPhase::Destroyed;  // gives no light of its own
    look(-10);
  }
  void TearDown() override {
    scene.reset();
    gpuShutdown();
  }
  void look(double y) { qdtest::aimCamera(*scene, {0, y}, kW, kH, 4); }
  int sx(double x) const { return static_cast<int>(x * 4 + kW / 2); }
  int sy(double y) const { return static_cast<int>(kH / 2 - (y - cameraOf(*scene).snapped.y) * 4); }
  void dark(const core::ShipState& ship) {
    canvas.clear(200, 200, 200);
    scene->drawDarkness(ship, ship.pos, rescue);
  }
  // Light map brightness (brightest channel) at a pixel of the view, read from the map the
  // last frame made, at the map's own resolution; -1 before there is one.
  int light(int x, int y) const {
    const LightPixels& m = scene->lightMap().pixels;
    if (m.px.empty()) return -1;
    const std::uint32_t p = m.px[static_cast<std::size_t>(y / m.divisor) * m.w + x / m.divisor];
    return static_cast<int>(std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}));
  }
};
TYPED_TEST_SUITE(Darkness, qdtest::BothRenderers, qdtest::RendererName);

TYPED_TEST(Darkness, WhiteAboveTheShadeLineDarkBelowAndMultipliedOverTheWorld) {
  auto& t = *this;
  const struct {
    const char* what;
    double line;  // the shade line's height
    bool profile;
  } cases[] = {{"no surface profile: a flat line at 0", 0, false},
               {"a shade profile 6 up", 6, true}};
  for (const auto& c : cases) {
    if (c.profile) {
      t.site.boundsLeft = -400;
      t.site.surface.assign(801, -30.0f);
      t.site.shade.assign(801, static_cast<float>(c.line));
    }
    t.dark(t.wreck);
    const int above = t.sy(c.line - 4);
    const int mid = (t.sy(c.line - 5) + t.sy(c.line - 22)) / 2;
    const int below = t.sy(c.line - 24);
    EXPECT_NEAR(t.canvas.pixel(50, above).g, 200, 2) << c.what;
    EXPECT_NEAR(t.canvas.pixel(50, below).g, 28, 3) << c.what;
    EXPECT_EQ(t.light(50, above), 255) << c.what;
    EXPECT_NEAR(t.light(50, below), 36, 3) << c.what;  // 14 % left
    EXPECT_NEAR(t.light(50, mid), 145, 12) << c.what;
  }
}

TYPED_TEST(Darkness, ShadeDeepensDownTheViewWithoutASeam) {
  // Only the rows from the band's top down are multiplied, from a map of fewer pixels on GL:
  // where that starts and where the map's texels join, no step may show.
  auto& t = *this;
  t.dark(t.wreck);
  int last = 200;  // the world's grey
  for (int y = 0; y < kH; ++y) {
    const int g = t.canvas.pixel(50, y).g;
    if (y < t.sy(-5) - 1) {
      EXPECT_EQ(g, 200) << "row " << y;
    }
    EXPECT_LE(g, last + 1) << "row " << y;
    EXPECT_GE(g, last - 8) << "row " << y;
    last = g;
  }
  EXPECT_NEAR(last, 28, 3);
}

TYPED_TEST(Darkness, TheDarkReachesTheLastColumnAndRowAtAnySize) {
  // The light map has half the view's pixels a side on GL; at an odd width or height its last
  // pixel reaches past the view's, and once it stayed white there: a bright column at the right
  // and a bright row at the bottom of every dark place, the default window's included.
  auto& t = *this;
  const struct {
    int w, h;
    double scale;
    bool profile;
  } sizes[] = {{321, 180, 1, false},   {320, 181, 1, true}, {321, 181, 1, true},
               {321, 181, 1.5, false}, {995, 560, 1, true}, {1001, 563, 1, true}};
  for (const auto& z : sizes) {
    char what[64];
    std::snprintf(what, sizeof what, "%dx%d at %g%s", z.w, z.h, z.scale,
                  z.profile ? " with a profile" : "");
    TypeParam canvas{z.w, z.h};
    ASSERT_TRUE(canvas.ok()) << canvas.why();
    gpuInit(canvas.renderer());
    gpuSetScale(z.scale);
    if (z.profile) {
      t.site.boundsLeft = -400;
      t.site.surface.assign(801, -30.0f);
      t.site.shade.assign(801, 0.0f);
    } else {
      t.site.surface.clear();
      t.site.shade.clear();
    }
    Camera& c = cameraOf(*t.scene);
    c.viewW = z.w / z.scale;
    c.viewH = z.h / z.scale;
    c.center = c.snapped = {0, -10};
    canvas.clear(200, 200, 200);
    t.scene->drawDarkness(t.wreck, t.wreck.pos, t.rescue);
    // Deep in the dark the world keeps 14 % of its grey, to the last pixel.
    const int full = static_cast<int>(std::ceil((c.viewH / 2 + 12 * c.scale) * z.scale)) + 1;
    for (int y = full; y < z.h; y += std::max(1, (z.h - full) / 7)) {
      for (const int x : {z.w - 3, z.w - 2, z.w - 1}) {
        EXPECT_NEAR(canvas.pixel(x, y).g, 28, 3) << what << ", pixel " << x << "," << y;
      }
    }
    for (const int y : {z.h - 3, z.h - 2, z.h - 1}) {
      for (int x = 0; x < z.w; x += z.w / 9) {
        EXPECT_NEAR(canvas.pixel(x, y).g, 28, 3) << what << ", pixel " << x << "," << y;
      }
    }
    EXPECT_NEAR(canvas.pixel(z.w - 1, z.h - 1).g, 28, 3) << what << ", the corner";
  }
}

TYPED_TEST(Darkness, EachSourceBrightensTheMap) {
  auto& t = *this;
  const core::Vec2 at{-25, -27};  // deep in the dark
  game::Combat fight;
  const struct {
    const char* what;
    std::function<void()> set;
  } sources[] = {
      {"ship", [&] {}},
      {"person",
       [&] {
         game::Stranded p;
         p.pos = p.home = {at.x, at.y - 1.4};
         t.rescue.people = {p};
       }},
      {"crystal",
       [&] {
         t.site.decos = {{0, at, 90, 1}};
       }},
      {"glimmer",
       [&] {
         t.site.decos = {{1, at, 0, 1}};
       }},
      {"explosion",
       [&] {
         timeOf(*t.scene) = 10;
         marksOf(*t.scene).explodeTime = 9.5;
         marksOf(*t.scene).explodePos = at;
       }},
      {"enemy",
       [&] {
         fight.enemies.resize(1);
         fight.enemies[0].pos = at;
         outfitOf(*t.scene).combat = &fight;
       }},
  };
  for (const auto& s : sources) {
    t.rescue.people.clear();
    t.site.decos.clear();
    marksOf(*t.scene).explodeTime = -100;
    outfitOf(*t.scene).combat = nullptr;
    core::ShipState ship = t.wreck;
    if (std::string(s.what) == "ship") ship = hovering(at);
    s.set();
    t.dark(ship);
    EXPECT_GT(t.light(t.sx(at.x), t.sy(at.y)), 100) << s.what;
    EXPECT_NEAR(t.light(t.sx(30), t.sy(-27)), 36, 3) << s.what;  // far from it still dark
  }
}

// Ground at 0 from -200 to 200, 300 m deep, with a chamber in it at x -60..-20, y -110..-90,
// a rock hanging in the sky over x 10..30, y 20..25, and a block of the land at x 108..140 that
// two shafts and the gallery under it, y -30..-20, cut off.
const game::Site& floatingRockSite() {
  static const game::Site site = [] {
    core::LevelData d;
    d.level = 5;
    d.boundsLeft = -200;
    d.boundsRight = 200;
    d.loops.push_back({{-220, -300},
                       {220, -300},
                       {220, 0},
                       {148, 0},
                       {148, -30},
                       {100, -30},
                       {100, 0},
                       {-220, 0}});
    d.loops.push_back({{-60, -110}, {-60, -90}, {-20, -90}, {-20, -110}});
    d.loops.push_back({{10, 20}, {30, 20}, {30, 25}, {10, 25}});
    d.loops.push_back({{108, -20}, {140, -20}, {140, 0}, {108, 0}});
    return game::siteFromLevel(d);
  }();
  return site;
}

TYPED_TEST(Darkness, RockFloatingInTheSkyCastsNoDarkAndCavesStayDark) {
  // The dark once hung as a curtain from the top of the view down through the sky under
  // and beside every floating rock; deep in the caves it must stay as it is.
  auto& t = *this;
  const struct {
    const char* what;
    core::Vec2 at;
    bool lit;
  } cases[] = {{"under the rock", {20, 8}, true},
               {"beside it", {40, 8}, true},
               {"just under its top", {20, 19}, true},
               {"in the chamber", {-40, -100}, false},
               {"in the gallery under the cut-off block", {124, -27}, false}};
  for (const auto& c : cases) {
    Scene scene(floatingRockSite(), game::baseShip());
    qdtest::aimCamera(scene, c.at, kW, kH, 4);
    t.canvas.clear(200, 200, 200);
    scene.drawDarkness(t.wreck, t.wreck.pos, t.rescue);
    const int g = t.canvas.pixel(kW / 2, kH / 2).g;
    if (c.lit)
      EXPECT_NEAR(g, 200, 2) << c.what;
    else
      EXPECT_LT(g, 60) << c.what;
  }
}

// The headlight lights the dark along its heading, beyond the reach of the ship's own glow,
// and not behind or beside the ship; the searchlight's last stage reaches further.
TYPED_TEST(Darkness, HeadlightConeLightsTheDarkAlongItsHeading) {
  auto& t = *this;
  t.look(-40);  // the view spans x -40..40 and y -62.5..-17.5, all in the full dark
  const core::Vec2 tip{0, -40.6};  // the cone's tip, 0.6 under the ship
  const core::ShipState ship = hovering({tip.x, tip.y + 0.6});
  const double L = t.scene->outfit().headlightRange;
  ASSERT_EQ(L, 22);
  const auto seen = [&](core::Vec2 at) {
    return static_cast<int>(t.canvas.pixel(t.sx(at.x), t.sy(at.y)).g);
  };
  const struct {
    const char* what;
    core::Vec2 dir;
  } headings[] = {
      {"down", {0, -1}}, {"right", {1, 0}}, {"left", {-1, 0}}, {"down and left", {-0.6, -0.8}}};
  for (const auto& h : headings) {
    SCOPED_TRACE(h.what);
    marksOf(*t.scene).headDir = h.dir;
    t.dark(ship);
    // From half the length out the ship's own glow no longer reaches.
    const core::Vec2 along = h.dir * (0.6 * L), across{-along.y, along.x};
    const int near = seen(tip + h.dir * (0.5 * L)), out = seen(tip + h.dir * (0.8 * L));
    EXPECT_GT(near, 80) << "lit along the heading";
    EXPECT_GT(near, out + 30) << "brightest near the ship, fading outward";
    EXPECT_GT(out, 36) << "and still lit further out";
    EXPECT_LT(seen(tip - along), 40) << "dark behind the ship";
    EXPECT_LT(seen(tip + across), 40) << "dark beside the ship";
    EXPECT_LT(seen(tip - across), 40) << "dark on the other side";
  }
  marksOf(*t.scene).headDir = {1, 0};
  const core::Vec2 far = tip + core::Vec2{1.3 * L, 0};
  t.dark(ship);
  EXPECT_LT(seen(far), 40) << "beyond the plain headlight";
  t.scene->setSearchlight(3);
  t.dark(ship);
  EXPECT_GT(seen(far), 50) << "within the searchlight's 1.8 times the range";
}

// The searchlight's third stage adds a wide, fainter cone round the beam: the dark on both
// sides of the beam, outside the narrow cone's edge, is lit at that stage alone.
TYPED_TEST(Darkness, SearchlightsThirdStageWidensTheBeam) {
  auto& t = *this;
  t.look(-40);
  const core::Vec2 tip{0, -40.6};
  const core::ShipState ship = hovering({tip.x, tip.y + 0.6});
  marksOf(*t.scene).headDir = {1, 0};
  // 0.3 of the third stage's length out, past the reach of the ship's own glow; the narrow
  // cones end at 0.43 of that distance to the side, the wide one at 0.77.
  const double along = 0.3 * 1.8 * t.scene->outfit().headlightRange;
  const auto seen = [&](double across) {
    return static_cast<int>(t.canvas.pixel(t.sx(tip.x + along), t.sy(tip.y + across)).g);
  };
  // What the light adds over the full dark (28) from 0.5 to 0.7 of the distance to the side.
  const auto flank = [&](double side) {
    int lit = 0;
    for (int k = 10; k <= 14; ++k) lit += std::max(seen(side * 0.05 * k * along) - 29, 0);
    return lit;
  };
  for (int stage : {1, 2, 3}) {
    SCOPED_TRACE(stage);
    t.scene->setSearchlight(stage);
    t.dark(ship);
    EXPECT_GT(seen(0), 100) << "the beam itself";
    for (const double side : {1.0, -1.0}) {
      if (stage < 3) {
        EXPECT_LT(flank(side), 6) << "dark beside the narrow cone";
      } else {
        EXPECT_GT(flank(side), 20) << "lit by the wide cone";
      }
      EXPECT_LT(seen(side * 0.9 * along), 33) << "dark beyond the wide cone";
    }
  }
}

TYPED_TEST(Darkness, NoMapWhileTheDarkLiesBelowTheView) {
  auto& t = *this;
  t.look(60);  // the band's top (-5) lies 5 units below the view
  gpuBeginFrame();
  t.dark(t.wreck);
  EXPECT_EQ(gpuDrawCalls(), 0);
  EXPECT_EQ(t.canvas.pixel(50, kH - 1).g, 200);

  // With a profile, one sampled column whose band reaches up into the view is enough.
  t.site.boundsLeft = -400;
  t.site.surface.assign(801, -100.0f);
  t.site.shade.assign(801, -100.0f);
  t.look(0);
  gpuBeginFrame();
  t.dark(t.wreck);
  EXPECT_EQ(gpuDrawCalls(), 0);
  for (int k = 400 + 30; k < 801; ++k) t.site.shade[k] = 10;
  gpuBeginFrame();
  t.dark(t.wreck);
  EXPECT_GT(gpuDrawCalls(), 0);
}

TYPED_TEST(Darkness, CrystalsAndGlimmersOffTheViewCostNothing) {
  auto& t = *this;
  t.look(-27);  // the view spans x -40..40 and y -49.5..-4.5
  const auto callsWith = [&](std::vector<core::LevelDeco> decos) {
    t.site.decos = std::move(decos);
    t.dark(t.wreck);
    return static_cast<int>(t.scene->lightMap().list.glows.size());
  };
  const int none = callsWith({});
  // A crystal of size 1 glows 6.5 units wide, a glimmer 6: both still reach in from 3 units
  // beyond the edge, and not from 5.
  EXPECT_EQ(callsWith({{0, {42.9, -27}, 90, 1}, {1, {-42.9, -27}, 0, 1}}), none + 2);
  EXPECT_EQ(callsWith({{0, {45, -27}, 90, 1},
                       {1, {0, -1}, 0, 1},
                       {0, {-300, -27}, 90, 1},
                       {1, {0, -60}, 0, 1}}),
            none);
}

// The map made on the CPU against the one the renderer drew before, from the same scene's
// lights: a cave of level 35 with the ship's lights at every searchlight stage and heading, the
// level's crystals, an enemy, an explosion, at odd window sizes.
TEST(DarknessGl, TheMapIsTheDrawnOneWithinThreeLevelsInACave) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the game has it
  const game::Site& site = game::level(35);
  ASSERT_FALSE(site.stranded.empty());
  const core::Vec2 at{site.stranded.front().x, site.stranded.front().y + 7};
  game::Combat fight;
  fight.enemies.resize(1);
  fight.enemies[0].pos = {at.x + 9, at.y - 2};
  fight.enemies[0].charge = 0.6;
  const game::Rescue rescue;
  const struct {
    int w, h;
    double scale;
  } sizes[] = {{1280, 720, 1}, {995, 561, 1}, {853, 481, 1.5}};
  for (const auto& z : sizes) {
    qdtest::GlCanvas gl(static_cast<int>(std::ceil(z.w * z.scale)),
                        static_cast<int>(std::ceil(z.h * z.scale)));
    if (!gl.ok()) GTEST_SKIP() << gl.why();
    gpuInit(gl.renderer());
    gpuSetScale(z.scale);
    {
      Scene scene(site, game::baseShip());
      qdtest::aimCamera(scene, at, z.w, z.h, z.h / 36.0);
      core::ShipState ship = hovering(at);
      ship.thrusterOn = {true, true, false, true};
      for (int stage = 1; stage <= 3; ++stage) {
        for (const core::Vec2 dir : {core::Vec2{0, -1}, core::Vec2{0.6, -0.8}, core::Vec2{-1, 0}}) {
          for (const bool busy : {false, true}) {
            char what[96];
            std::snprintf(what, sizeof what, "%dx%d at %g, searchlight %d, heading %g,%g%s", z.w,
                          z.h, z.scale, stage, dir.x, dir.y, busy ? ", enemy and explosion" : "");
            SCOPED_TRACE(what);
            scene.setSearchlight(stage);
            marksOf(scene).headDir = dir;
            outfitOf(scene).combat = busy ? &fight : nullptr;
            timeOf(scene) = 10;
            marksOf(scene).explodeTime = busy ? 9.6 : -100;
            marksOf(scene).explodePos = {at.x - 6, at.y - 3};
            scene.drawDarkness(ship, ship.pos, rescue);
            const LightMap& m = scene.lightMap();
            ASSERT_FALSE(m.list.glows.empty());
            ASSERT_GT(std::count_if(m.pixels.px.begin(), m.pixels.px.end(),
                                    [](std::uint32_t p) { return ((p >> 8) & 0xFF) < 40; }),
                      1000)
                << "deep in the dark";
            const qdtest::MapDiff d =
                qdtest::diffOf(m.pixels, qdtest::drawnLightMap(m.list, z.w, z.h), 3);
            EXPECT_LE(d.worst, 3) << d.over << " pixels off, the first at " << d.x << "," << d.y
                                  << ": " << std::hex << d.cpu << " for " << d.drawn;
          }
        }
      }
    }
    gpuShutdown();
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
}

// The frame the stretched map multiplies, in fills of one shade and copies, against the one the
// map of half the view's pixels gave when the renderer filtered it up while multiplying: a cave of
// level 35 at odd window sizes, its last column and row dark.
TEST(DarknessGl, TheStretchedMapMultipliesAsTheFilteredOneDid) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the game has it
  const game::Site& site = game::level(35);
  ASSERT_FALSE(site.stranded.empty());
  const core::Vec2 at{site.stranded.front().x, site.stranded.front().y + 7};
  const game::Rescue rescue;
  const struct {
    int w, h;
    double scale;
  } sizes[] = {{995, 560, 1}, {1001, 563, 1}, {853, 481, 1.5}};
  for (const auto& z : sizes) {
    const int fw = static_cast<int>(std::ceil(z.w * z.scale));
    const int fh = static_cast<int>(std::ceil(z.h * z.scale));
    qdtest::GlCanvas gl(fw, fh);
    if (!gl.ok()) GTEST_SKIP() << gl.why();
    gpuInit(gl.renderer());
    gpuSetScale(z.scale);
    {
      Scene scene(site, game::baseShip());
      qdtest::aimCamera(scene, at, z.w, z.h, z.h / 36.0);
      core::ShipState ship = hovering(at);
      ship.thrusterOn = {true, true, false, true};
      scene.setSearchlight(3);
      timeOf(scene) = 10;
      for (const core::Vec2 dir : {core::Vec2{0, -1}, core::Vec2{-0.6, 0.8}}) {
        char what[96];
        std::snprintf(what, sizeof what, "%dx%d at %g, heading %g,%g", z.w, z.h, z.scale, dir.x,
                      dir.y);
        SCOPED_TRACE(what);
        marksOf(scene).headDir = dir;
        // Over white the frame is the map itself.
        gl.clear(255, 255, 255);
        scene.drawDarkness(ship, ship.pos, rescue);
        const std::vector<std::uint32_t> frame = qdtest::readTarget(fw, fh);
        const LightPixels& m = scene.lightMap().pixels;
        ASSERT_TRUE(m.stretch);
        // Both ways of multiplying are on the picture: fills of one shade and copies.
        EXPECT_TRUE(
            std::any_of(m.runs.begin(), m.runs.end(), [](const LightRun& r) { return r.uniform; }));
        EXPECT_TRUE(std::any_of(m.runs.begin(), m.runs.end(),
                                [](const LightRun& r) { return !r.uniform; }));
        SDL_Texture* half = qdtest::filteredLightMapTexture(m);
        ASSERT_NE(half, nullptr);
        gl.clear(255, 255, 255);
        SDL_SetTextureBlendMode(half, SDL_BLENDMODE_MOD);
        const SDL_Rect whole{0, 0, 2 * m.w, 2 * m.h};
        SDL_RenderCopy(gl.renderer(), half, nullptr, &whole);
        const std::vector<std::uint32_t> before = qdtest::readTarget(fw, fh);
        SDL_DestroyTexture(half);
        const qdtest::MapDiff d = qdtest::diffOf(frame, before, fw, 0, 3);
        EXPECT_LE(d.worst, 3) << d.over << " pixels off, the first at " << d.x << "," << d.y << ": "
                              << std::hex << d.cpu << " for " << d.drawn;
        // Where the map is dark at the window's last column and row, so is the frame there.
        const auto green = [&](int x, int y) {
          return static_cast<int>((frame[static_cast<std::size_t>(y) * fw + x] >> 8) & 0xFF);
        };
        const auto mapGreen = [&](int x, int y) {
          return static_cast<int>((m.px[static_cast<std::size_t>(y / 2) * m.w + x / 2] >> 8) &
                                  0xFF);
        };
        int dark = 0, probes = 0;
        const auto probe = [&](int x, int y) {
          ++probes;
          if (mapGreen(x, y) >= 40) return;
          ++dark;
          EXPECT_LT(green(x, y), 60) << "pixel " << x << "," << y;
        };
        for (int y = 0; y < fh; y += fh / 7) probe(fw - 1, y);
        for (int x = 0; x < fw; x += fw / 9) probe(x, fh - 1);
        probe(fw - 1, fh - 1);
        EXPECT_GT(dark, probes / 2) << "deep rock at the window's edges";
      }
    }
    gpuShutdown();
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
}

struct Lights : ::testing::Test {
  qdtest::SoftCanvas canvas{kW, kH};
  game::Site site = flatSite();
  std::unique_ptr<Scene> scene;

  void SetUp() override {
    gpuInit(canvas.renderer());
    gpuSetScale(1);
    site.padX0 = -9;
    site.padX1 = 9;
    scene = std::make_unique<Scene>(site, game::baseShip());
    qdtest::aimCamera(*scene, {0, 2}, kW, kH, 8);
  }
  void TearDown() override {
    scene.reset();
    gpuShutdown();
  }
  int calls(const core::ShipState& ship) {
    gpuBeginFrame();
    scene->drawLights(ship, ship.pos);
    return gpuDrawCalls();
  }
};

TEST_F(Lights, BaseLightsAlwaysShipLightsWhileItFlies) {
  timeOf(*scene) = 0.5;  // no strobe, no nav flash
  core::ShipState wreck = hovering({0, 5});
  wreck.phase = core::FlightPhase::Destroyed;
  core::ShipState low = hovering({0, 5});
  low.thrusterOn[0] = true;
  core::ShipState high = low;
  high.pos = {0, 40};
  core::ShipState side = hovering({0, 5});
  side.thrusterOn[1] = side.thrusterOn[3] = true;
  // Tower 2, hangar 3, pad 6; ship: nav 2, antenna 1, beam 1; per flame 3 layers and
  // a nozzle glow; the main engine lights the ground within 12 units.
  const struct {
    const char* what;
    core::ShipState ship;
    int calls;
  } cases[] = {{"wreck", wreck, 11},
               {"gliding", hovering({0, 5}), 15},
               {"main engine near the ground", low, 20},
               {"main engine high up", high, 19},
               {"side and top jets", side, 23}};
  for (const auto& c : cases) EXPECT_EQ(calls(c.ship), c.calls) << c.what;
  marksOf(*scene).shieldHitTime = 0.2;
  EXPECT_EQ(calls(hovering({0, 5})), 16);
}

TEST_F(Lights, PadLightsTurnGreenWhenTheShipIsHome) {
  auto padLight = [&](const core::ShipState& ship) {
    canvas.clear(0, 0, 0);
    scene->drawLights(ship, ship.pos);
    // The outermost left pad light, away from the ship's own lights.
    return canvas.pixel(static_cast<int>(kW / 2 - 8.6 * 8), static_cast<int>(kH / 2 + 2.3 * 8));
  };
  timeOf(*scene) = 0.5;
  core::ShipState home = hovering({0, 2});
  home.phase = core::FlightPhase::Landed;
  const qdtest::Rgba green = padLight(home);
  EXPECT_GT(green.g, green.r + 60);
  core::ShipState beside = home;
  beside.pos.x = 9.5;
  const qdtest::Rgba chase = padLight(beside);
  EXPECT_GT(chase.r, chase.g - 30);
  EXPECT_GT(chase.r, 20);
}

}  // namespace
}  // namespace gfx
