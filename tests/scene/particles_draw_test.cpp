// Drawing particles: each kind in its pass, unborn ones hidden, culling, glints and smoke fades.
#include <gtest/gtest.h>

#include "gfx/gpu.h"
#include "scene/camera.h"
#include "scene/particles.h"
#include "support/gfx_harness.h"

namespace gfx {
namespace {

// Camera at the origin, 10 pixels per unit, 200 x 100 view.
struct ParticleDraw : ::testing::Test {
  qdtest::SoftCanvas canvas{200, 100};
  Camera cam;
  Particles pool;

  void SetUp() override {
    gpuInit(canvas.renderer());
    gpuSetScale(1);
    cam.viewW = 200;
    cam.viewH = 100;
    cam.scale = 10;
  }
  void TearDown() override { gpuShutdown(); }

  Particle at(std::uint8_t kind, double x, double y, double size = 2) {
    Particle p;
    p.pos = {x, y};
    p.life = 1;
    p.size0 = p.size1 = size;
    p.kind = kind;
    p.alpha = 1;
    p.color0 = p.color1 = 0xffffff;
    return p;
  }
  std::pair<int, int> calls(double now = 0.5) {
    gpuBeginFrame();
    pool.drawNormal(cam, now);
    const int normal = gpuDrawCalls();
    gpuBeginFrame();
    pool.drawAdditive(cam, now);
    return {normal, gpuDrawCalls()};
  }
};

TEST_F(ParticleDraw, EachKindInItsPass) {
  for (std::uint8_t k :
       {Particle::Smoke, Particle::Dust, Particle::Debris, Particle::Confetti, Particle::Grain})
    pool.items.push_back(at(k, 0, 0));
  EXPECT_EQ(calls(), std::make_pair(5, 0));
  pool.items.clear();
  for (std::uint8_t k : {Particle::Glow, Particle::Spark, Particle::SoftGlow, Particle::Ring})
    pool.items.push_back(at(k, 0, 0));
  EXPECT_EQ(calls(), std::make_pair(0, 4));
}

TEST_F(ParticleDraw, UnbornParticlesAreNotDrawn) {
  Particle smoke = at(Particle::Smoke, 0, 0);
  Particle spark = at(Particle::Spark, 0, 0);
  Particle coin = at(Particle::Coin, 0, 0);
  for (Particle* p : {&smoke, &spark, &coin}) p->born = 0.7;
  pool.items = {smoke, spark, coin};
  EXPECT_EQ(calls(0.5), std::make_pair(0, 0));
  EXPECT_EQ(calls(0.7), std::make_pair(2, 2));  // coin face-on: its glint too
}

TEST_F(ParticleDraw, CulledOutsideTheViewByOneOrTwoSizes) {
  // Size 2 units = 20 px. Screen x = 100 + 10 x.
  const struct {
    std::uint8_t kind;
    double x;
    int normal, additive;
  } cases[] = {
      {Particle::Smoke, -11.9, 1, 0},  // sx = -19: still within one size
      {Particle::Smoke, -12.1, 0, 0},  // sx = -21
      {Particle::Glow, -13.9, 0, 1},   // within two sizes
      {Particle::Glow, -14.1, 0, 0},  {Particle::Smoke, 11.9, 1, 0}, {Particle::Smoke, 12.1, 0, 0},
  };
  for (const auto& c : cases) {
    pool.items = {at(c.kind, c.x, 0)};
    EXPECT_EQ(calls(), std::make_pair(c.normal, c.additive)) << int(c.kind) << " " << c.x;
  }
}

TEST_F(ParticleDraw, CoinGlintOnlyWhenFacingAndNeverCulled) {
  Particle coin = at(Particle::Coin, 0, 0);
  coin.rot = 90;  // edge-on
  pool.items = {coin};
  EXPECT_EQ(calls(), std::make_pair(1, 0));
  coin.rot = 20;  // |cos| 0.94: glinting
  pool.items = {coin};
  EXPECT_EQ(calls(), std::make_pair(1, 1));
  coin.pos = {-30, 0};  // far off screen: the coin is culled, its glint is not
  pool.items = {coin};
  EXPECT_EQ(calls(), std::make_pair(0, 1));
}

TEST_F(ParticleDraw, SmokeFadesInAndOut) {
  // White smoke on black, probed at its centre: invisible at birth and death.
  auto centre = [&](double t) {
    Particle p = at(Particle::Smoke, 0, 0, 6);
    p.born = 0;
    pool.items = {p};
    canvas.clear(0, 0, 0);
    pool.drawNormal(cam, t);
    return canvas.pixel(100, 50).r;
  };
  EXPECT_LE(centre(0), 1);
  EXPECT_LE(centre(1), 1);
  const int peak = centre(1.0 / 6);  // fully faded in
  EXPECT_GT(peak, 20);
  EXPECT_GT(centre(0.1), 0);
  EXPECT_LT(centre(0.1), peak);
  EXPECT_LT(centre(0.5), peak);
  EXPECT_LT(centre(0.9), centre(0.5));
}

}  // namespace
}  // namespace gfx
