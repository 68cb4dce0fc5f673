// The world's ambient life: source skip rules, europa's spray, titan's rain and trickling sand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/world.h"
#include "scene_fixture.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::ambientOf;
using qdtest::cameraOf;
using qdtest::particlesOf;
using qdtest::timeOf;
using testing::flatSite;

// Adds an axis-aligned rectangle, corners running from (x0, y0) round to (x0, y1), to the terrain
// and to the outlines with the same points. Call finish() after the last block and before a Scene
// is built.
void addBlock(game::Site& site, double x0, double y0, double x1, double y1) {
  site.terrain.polygons.push_back({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {}, {}});
  site.outlines.push_back(site.terrain.polygons.back().points);
}

void finish(game::Site& site) {
  site.terrain.finish();
}

// Sets the camera's fields directly, with the plain and the snapped centre equal. At scale 20 the
// default view spans 32 by 18 world units, so a centre at y = 30 puts the view's top at 30 + 360 /
// 20 / 2 = 39.
void look(Scene& scene, core::Vec2 at, double w = 640, double h = 360) {
  Camera& c = cameraOf(scene);
  c.viewW = w;
  c.viewH = h;
  c.scale = c.baseScale = 20;
  c.center = c.snapped = at;
}

// Each index owns a stretch S wide and its source lies in the middle 60 % of it, so index 1 at
// spacing 141 falls between 169.2 and 253.8.
TEST(AmbientSources, SkipRulesOverManyIndices) {
  game::Site site = flatSite();
  site.boundsLeft = -3000;
  site.boundsRight = 2500;
  site.hasOutpost = true;
  site.outpost = {900, 0};
  for (double S : {141.0, 83.0, 117.0}) {
    int kept = 0;
    for (int i = -40; i <= 40; ++i) {
      double x = 0;
      const bool ok = ambientSource(site, i, S, &x);
      // Checked before the verdict is looked at: x has to be filled in for refused sources too,
      // because the expected verdict is worked out from it.
      EXPECT_GE(x, (i + 0.2) * S);
      EXPECT_LT(x, (i + 0.8) * S);
      const bool allowed = std::abs(x) >= 50 && x >= site.boundsLeft + 20 &&
                           x <= site.boundsRight - 20 && std::abs(x - site.outpost.x) >= 40;
      EXPECT_EQ(ok, allowed) << "spacing " << S << " index " << i << " x " << x;
      kept += ok;
    }
    // Keeps the comparison from passing on refusals alone.
    EXPECT_GT(kept, 20);
  }
  game::Site plain = flatSite();
  plain.boundsLeft = -3000;
  plain.boundsRight = 3000;
  double x = 0;
  int nearOutpost = 0;
  // Only index 7 can come within 40 of 900: it lies between 842.4 and 912.6, while index 6 ends at
  // 795.6 and index 8 begins at 959.4.
  for (int i = -40; i <= 40; ++i)
    if (ambientSource(plain, i, 117, &x) && std::abs(x - 900) < 40) ++nearOutpost;
  EXPECT_GT(nearOutpost, 0);  // without an outpost nothing keeps them away from 900
}

TEST(AmbientEuropa, SilentBelowTheThresholdAndSprayingAbove) {
  game::Site site = flatSite();
  site.body = core::kWorlds[2];
  site.boundsLeft = -3000;
  site.boundsRight = 3000;
  double x = 0;
  ASSERT_TRUE(ambientSource(site, 1, 141, &x));
  // Borders close around this one source keep its neighbours out.
  site.boundsLeft = x - 25;
  // A source must stay 20 inside the borders, so 25 on either side leaves this one 5 to spare. Its
  // neighbours are at least 0.4 * 141 = 56.4 away and fall outside.
  site.boundsRight = x + 25;
  Scene scene(site, game::baseShip());
  look(scene, {x, 10});

  // Rebuilds the source's own slow wave from the same hashes as the scene, so that each frame can
  // be sorted into quiet or active independently. Index and salts must match those in the scene.
  const std::uint32_t hs = detailHash(1, 2533);
  int quietFrames = 0, quietWithParticles = 0, activeFrames = 0, activeWithParticles = 0;
  for (int f = 0; f < 60 * 120; ++f) {
    timeOf(scene) = f / 60.0;
    const double a = std::sin((0.12 + 0.1 * hashUnit(detailHash(hs, 1))) * scene.time() +
                              6.28 * hashUnit(detailHash(hs, 2)));
    // Emptied each frame, so that whatever is found afterwards was made by this one call.
    particlesOf(scene).items.clear();
    scene.emitWorldFx(1.0 / 60);
    const bool made = !scene.particles().items.empty();
    if (a < 0.55) {
      ++quietFrames;
      quietWithParticles += made;
    } else {
      ++activeFrames;
      activeWithParticles += made;
    }
    for (const Particle& p : scene.particles().items) {
      EXPECT_NEAR(p.pos.x, x, 1e-9);  // sprays leave the source point
      EXPECT_GT(p.vel.y, 0);
    }
  }
  // Both states need plenty of frames, or the checks below would prove nothing. The run covers
  // 7200 frames.
  ASSERT_GT(quietFrames, 1000);
  ASSERT_GT(activeFrames, 1000);
  EXPECT_EQ(quietWithParticles, 0);
  // Full strength when active: 26 per second, so about 43 % of the frames at 60 Hz.
  EXPECT_NEAR(double(activeWithParticles) / activeFrames, 26.0 / 60, 0.05);
}

TEST(AmbientTitan, RainRateByEffectsAndNoneUnderHighGround) {
  game::Site site = flatSite();
  site.body = core::kWorlds[6];
  Scene scene(site, game::baseShip());
  look(scene, {0, 30});
  const struct {
    int level;
    // Per frame this is 0.35, 0.7 and about 1.17 drops. A total within 1 of these numbers needs
    // the fractions to carry over from frame to frame.
    int drops;
  } cases[] = {{0, 210}, {1, 420}, {2, 700}};  // in ten seconds
  for (const auto& c : cases) {
    scene.setEffectLevel(c.level);
    particlesOf(scene).items.clear();
    for (int f = 0; f < 600; ++f) {
      timeOf(scene) += 1.0 / 60;
      scene.emitWorldFx(1.0 / 60);
    }
    // Nothing in the loop ages or removes particles, so the size of the list is the total emitted.
    EXPECT_NEAR(static_cast<int>(scene.particles().items.size()), c.drops, 1) << c.level;
  }
  for (const Particle& p : scene.particles().items) EXPECT_EQ(p.kind, Particle::Grain);

  // The scene already exists, so this part counts on it seeing later changes to the site. The
  // effects level is still 2, the heaviest rain.
  site.boundsLeft = -400;
  site.surface.assign(801, 60.0f);  // the ground reaches above the view's top (39)
  particlesOf(scene).items.clear();
  for (int f = 0; f < 600; ++f) scene.emitWorldFx(1.0 / 60);
  EXPECT_TRUE(scene.particles().items.empty());
}

// A slab 2 thick with its top 10 above the floor and its underside 8 above it.
struct Sand : ::testing::Test {
  game::Site site = flatSite();
  void SetUp() override {
    addBlock(site, -10, 8, 0, 10);
    finish(site);
  }
  // Seconds to fall that far from rest, from fall = gravity * t * t / 2.
  double tf(double fall) const { return std::sqrt(2 * fall / site.body.gravity); }
};

TEST_F(Sand, LedgesAndCeilingsOfTheSlab) {
  Scene scene(site, game::baseShip());
  // Called directly here; the tests below leave the search to emitRubble.
  scene.findSandSources();
  EXPECT_TRUE(scene.ambient().sandSearched);
  int ledges = 0, ceilings = 0;
  for (const Scene::SandSource& s : scene.ambient().sandSources) {
    if (s.pos.y < 0 || std::abs(s.pos.x) > 50) continue;  // the floor block's own
    if (s.side == 0) {
      ++ceilings;
      // Ceiling sources hang 0.12 below the underside at 8; ledge sources sit 0.05 above the top
      // at 10.
      EXPECT_NEAR(s.pos.y, 7.88, 1e-9);
      EXPECT_GE(s.pos.x, -10);
      EXPECT_LE(s.pos.x, 0);
    } else {
      ++ledges;
      EXPECT_NEAR(s.pos.y, 10.05, 1e-9);
      // Only at the slab's ends, pouring outwards.
      const double edge = s.side > 0 ? 0 : -10;
      EXPECT_LT(std::abs(s.pos.x - edge), 0.86) << s.pos.x;
    }
  }
  EXPECT_GE(ceilings, 6);
  EXPECT_GE(ledges, 2);
}

TEST_F(Sand, TrickleFallAndDustTiming) {
  Scene scene(site, game::baseShip());
  look(scene, {-5, 8});
  int dust = 0;
  for (int f = 0; f < 60 * 30; ++f) {
    timeOf(scene) += 1.0 / 60;
    const std::size_t before = scene.particles().items.size();
    scene.emitRubble(1.0 / 60);
    for (const Scene::Trickle& t : scene.ambient().trickles) {
      // Falls are counted in quarters: 7.88 above the floor gives 7.75 and 10.05 gives 10.
      // Quarters are exact in a double, so plain equality works.
      const double want = t.side == 0 ? 7.75 : 10;  // the last free quarter above the rock
      EXPECT_EQ(t.fall, want);
    }
    for (std::size_t i = before; i < particlesOf(scene).items.size(); ++i) {
      const Particle& p = particlesOf(scene).items[i];
      if (p.kind != Particle::Dust) continue;
      ++dust;
      // Dust is queued ahead with a birth time in the future, so the delay tells which kind of
      // source it belongs to.
      const double delay = p.born - scene.time();  // born when the first grains land
      EXPECT_TRUE(std::abs(delay - tf(10)) < 1e-9 || std::abs(delay - tf(7.75)) < 1e-9) << delay;
      // Dust appears 0.15 above the point where the counted fall ends: at 0.20 under a ledge and
      // 0.28 under the ceiling.
      EXPECT_NEAR(p.pos.y, std::abs(delay - tf(10)) < 1e-9 ? 10.05 + 0.15 - 10 : 7.88 + 0.15 - 7.75,
                  1e-9);
    }
    particlesOf(scene).items.clear();
  }
  EXPECT_GT(dust, 10);
}

TEST(SandDeep, AFallOfMoreThanFortyMakesNoDust) {
  game::Site site;
  addBlock(site, -400, -60, 400, -20);
  addBlock(site, -10, 26, 0, 28);  // top 48 above the floor
  finish(site);
  Scene scene(site, game::baseShip());
  look(scene, {-5, 20});
  int grains = 0, started = 0;
  for (int f = 0; f < 60 * 20; ++f) {
    timeOf(scene) += 1.0 / 60;
    scene.emitRubble(1.0 / 60);
    for (const Scene::Trickle& t : scene.ambient().trickles)
      if (t.side != 0) {
        // The drop is 48, but the measured fall stops at 40. The ceiling, 46 above the floor, is
        // left out here, though the ban on dust below covers it too.
        EXPECT_EQ(t.fall, 40);
        // Counts a running trickle once per frame, not once per start.
        ++started;
      }
    for (const Particle& p : scene.particles().items) {
      EXPECT_NE(p.kind, Particle::Dust);
      grains += p.kind == Particle::Grain;
    }
    particlesOf(scene).items.clear();
  }
  EXPECT_GT(started, 0);
  EXPECT_GT(grains, 0);
}

TEST_F(Sand, RunningTricklesAndPausesByEffectsLevel) {
  const struct {
    int level;
    std::size_t most;
    double pause;  // the timer is drawn from 0.5 to 1.4 times this
  } cases[] = {{0, 2, 3}, {1, 4, 1.6}, {2, 7, 1}};
  for (const auto& c : cases) {
    // A new scene for each level, so no timer or trickle carries over.
    Scene scene(site, game::baseShip());
    scene.setEffectLevel(c.level);
    look(scene, {-5, 8});
    std::size_t most = 0;
    for (int f = 0; f < 60 * 90; ++f) {
      timeOf(scene) += 1.0 / 60;
      // Worked out before the call, because a timer that runs out is redrawn inside it and the
      // expiry could not be seen afterwards.
      const double timer = scene.ambient().rubbleTimer - 1.0 / 60;
      scene.emitRubble(1.0 / 60);
      if (timer <= 0) {  // a start was considered: a fresh pause follows
        // At level 0 the pause is 1.5 to 4.2 seconds, at level 2 it is 0.5 to 1.4.
        EXPECT_GE(scene.ambient().rubbleTimer, 0.5 * c.pause - 1e-9);
        EXPECT_LT(scene.ambient().rubbleTimer, 1.4 * c.pause);
      }
      most = std::max(most, ambientOf(scene).trickles.size());
      particlesOf(scene).items.clear();
    }
    // Equality, so the limit has to be reached within the 90 seconds as well as kept.
    EXPECT_EQ(most, c.most) << "effects " << c.level;
  }
}

TEST(SandNone, WithoutSourcesNoTrickleEverStarts) {
  game::Site site;
  addBlock(site, -400, 40, 400, 80);  // all rock above 30: no sand falls from there
  finish(site);
  Scene scene(site, game::baseShip());
  look(scene, {0, 45});
  // The generator's state is compared at the end: with no sources, not even a random number may be
  // drawn.
  const std::uint32_t rng = scene.rng();
  for (int f = 0; f < 60 * 30; ++f) {
    timeOf(scene) += 1.0 / 60;
    scene.emitRubble(1.0 / 60);
  }
  // The search counts as done even though it found nothing.
  EXPECT_TRUE(scene.ambient().sandSearched);
  EXPECT_TRUE(scene.ambient().sandSources.empty());
  EXPECT_TRUE(scene.ambient().trickles.empty());
  EXPECT_TRUE(scene.particles().items.empty());
  EXPECT_EQ(scene.rng(), rng);
}

}  // namespace
}  // namespace gfx
