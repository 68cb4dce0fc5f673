// Over every shipped level: the light map is dark in the caves under the land's rock and lit
// in the open sky under rock that floats above the land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/level_cache.h"
#include "gfx/gpu.h"
#include "levelkit/cave_figures.h"
#include "scene_fixture.h"
#include "support/gfx_harness.h"
#include "support/scene_probe.h"

namespace gfx {
namespace {

using qdtest::cameraOf;

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr double kScale = 4;  // pixels per metre: a view spans 320 x 180 m
constexpr int kGrey = 200;    // the world under the light map
constexpr int kMargin = 4;    // pixels of a view's edge left to the next view

// The brightness the shade band leaves d metres under the shade line: lit down to 5 m, 14 %
// from 22 m on, a straight ramp between.
double bandAt(double d) {
  return 1.0 - 0.86 * std::clamp((d - 5.0) / 17.0, 0.0, 1.0);
}

bool insideLoop(const std::vector<core::Vec2>& pts, core::Vec2 p) {
  bool in = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const core::Vec2 a = pts[j], b = pts[i];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) in = !in;
  }
  return in;
}

// The rocks that float above the land: outlines inside no other, with air under their lowest
// point and all other rock within 15 m beside them on both sides lower than that point.
std::vector<std::size_t> floatingRocks(const game::Site& s) {
  std::vector<std::size_t> out;
  const auto& loops = s.outlines;
  const auto highest = [&](double from, double step) {
    double top = -1e9;
    for (int k = 1; k <= 15; ++k) {
      double g = 0;
      if (s.terrain.groundBelow({from + k * step, 1000}, 2000, &g, nullptr)) top = std::max(top, g);
    }
    return top;
  };
  for (std::size_t i = 1; i < loops.size(); ++i) {
    if (loops[i].size() < 3) continue;
    bool outermost = true;
    for (std::size_t j = 0; j < loops.size() && outermost; ++j)
      outermost = j == i || loops[j].size() < 3 || !insideLoop(loops[j], loops[i].front());
    if (!outermost) continue;
    double lo = 1e9, hi = -1e9, bottom = 1e9, bottomX = 0;
    for (const core::Vec2 p : loops[i]) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
      if (p.y < bottom) bottom = p.y, bottomX = p.x;
    }
    if (s.terrain.inside({bottomX, bottom - 0.5})) continue;
    if (highest(lo, -1) < bottom && highest(hi, 1) < bottom) out.push_back(i);
  }
  return out;
}

struct CaveDarkness : ::testing::Test {
  qdtest::SoftCanvas canvas{kW, kH};
  void SetUp() override {
    gpuInit(canvas.renderer());
    gpuSetScale(1);
  }
  void TearDown() override { gpuShutdown(); }
};

TEST_F(CaveDarkness, DarkUnderTheLandsRockLitUnderFloatingRockInEveryLevel) {
  core::ShipState wreck = testing::hovering({0, 5000});
  wreck.phase = core::FlightPhase::Destroyed;  // gives no light of its own
  const game::Rescue nobody;
  int floating = 0, probedDark = 0;
  for (int n = 1; n <= game::kLevelTextCount; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    core::LevelData d;
    ASSERT_TRUE(core::parseLevel(game::kLevelTexts[n - 1], &d, nullptr));
    const levelkit::RockGrid g = levelkit::rockGrid(d);
    ASSERT_GT(g.nx, 0);
    game::Site site = game::level(n);
    site.decos.clear();  // no crystal lights, only the shade
    const std::vector<std::size_t> floats = floatingRocks(site);
    floating += static_cast<int>(floats.size());
    const auto underFloating = [&](core::Vec2 p) {
      for (std::size_t k : floats)
        if (insideLoop(site.outlines[k], p)) return true;
      return false;
    };

    // Cells to probe: (centre, brightest it may be, darkest it may be).
    struct Probe {
      core::Vec2 at;
      double most, least;
    };
    std::vector<Probe> probes;
    for (int i = 0; i < g.nx; ++i) {
      for (int j = g.ny - 1; j >= 0; --j) {
        if (!g.isCave(i, j)) continue;
        // The rock above: the roof the air meets going up, and that rock's top.
        int roof = j + 1;
        while (roof < g.ny && !g.rock[static_cast<std::size_t>(roof) * g.nx + i]) ++roof;
        if (roof >= g.ny) continue;
        int top = roof;
        while (top + 1 < g.ny && g.rock[static_cast<std::size_t>(top + 1) * g.nx + i]) ++top;
        const core::Vec2 at{g.x0 + i + 0.5, g.y0 + j + 0.5};
        if (underFloating({at.x, g.y0 + roof + 0.5})) continue;
        const double depth = (g.y0 + top + 1.0) - at.y;
        if (depth < 10) continue;
        // The drawn line follows the shade at a few metres' spacing: a metre and a half of slack.
        probes.push_back({at, bandAt(depth - 1.5), 0});
      }
    }
    const std::size_t dark = probes.size();
    probedDark += static_cast<int>(dark);
    for (std::size_t k : floats) {
      const auto& loop = site.outlines[k];
      double lo = 1e9, hi = -1e9;
      for (const core::Vec2 p : loop) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
      for (double x = std::ceil(lo) + 0.5; x < hi; x += 2) {
        // A metre under the rock's underside at x.
        double y = 1e9;
        for (std::size_t a = 0, b = loop.size() - 1; a < loop.size(); b = a++) {
          const core::Vec2 p = loop[b], q = loop[a];
          if ((p.x > x) != (q.x > x)) y = std::min(y, p.y + (x - p.x) / (q.x - p.x) * (q.y - p.y));
        }
        const core::Vec2 at{x, y - 1};
        if (y > 1e8 || site.terrain.inside(at)) continue;
        probes.push_back({at, 1, 0.95});
      }
    }

    Scene scene(site, game::baseShip());
    Camera& cam = cameraOf(scene);
    cam.viewW = kW;
    cam.viewH = kH;
    cam.scale = cam.baseScale = kScale;
    const double vw = (kW - 2 * kMargin) / kScale, vh = (kH - 2 * kMargin) / kScale;
    std::vector<char> seen(probes.size(), 0);
    bool failed = false;  // one line per level is enough
    for (double cy = g.y0 + g.ny - vh / 2; cy > g.y0 - vh / 2 && !failed; cy -= vh) {
      for (double cx = g.x0 + vw / 2; cx < g.x0 + g.nx + vw / 2 && !failed; cx += vw) {
        cam.center = cam.snapped = {cx, cy};
        canvas.clear(kGrey, kGrey, kGrey);
        scene.drawDarkness(wreck, wreck.pos, nobody);
        for (std::size_t p = 0; p < probes.size(); ++p) {
          const int px = static_cast<int>(std::floor((probes[p].at.x - cx) * kScale + kW / 2.0));
          const int py = static_cast<int>(std::floor(kH / 2.0 - (probes[p].at.y - cy) * kScale));
          if (seen[p] || px < kMargin || py < kMargin || px >= kW - kMargin || py >= kH - kMargin)
            continue;
          seen[p] = 1;
          const double v = canvas.pixel(px, py).g / static_cast<double>(kGrey);
          const Probe& pr = probes[p];
          if (v > pr.most + 0.02 || v < pr.least - 0.02) {
            ADD_FAILURE() << (p < dark ? "lit in the cave" : "dark under floating rock") << " at ("
                          << pr.at.x << ", " << pr.at.y << "): " << v << ", allowed " << pr.least
                          << ".." << pr.most;
            failed = true;
            break;
          }
        }
      }
    }
    if (!failed) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(probes.size()));
    }
  }
  // The levels have both, so neither half of the check is empty.
  EXPECT_GT(floating, 50);
  EXPECT_GT(probedDark, 100000);
}

}  // namespace
}  // namespace gfx
