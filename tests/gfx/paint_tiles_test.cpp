// Terrain tiles: emptiness, the queue-and-pump lifecycle with its keys, tiles
// joining across borders, boulder placement, and painting on several threads
// while the main thread reads the same sites.
#include "gfx/paint/tiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/world.h"
#include "game/level_cache.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "support/gfx_harness.h"
#include "support/sprite_canvas.h"

namespace {

using gfx::WorldBox;
using qdtest::channelDiff;

// A flat slab of rock from x -200 to 200 with its top at y 0, and a 45-degree
// ramp rising from x 60 to 100 on top of it.
game::Site slabSite(const char* world) {
  game::Site site;
  site.body.name = world;
  site.outlines = {
      {{-200, -60}, {200, -60}, {200, 0}, {100, 0}, {100, 40}, {60, 0}, {-200, 0}},
  };
  game::buildTerrain(site);
  return site;
}

// Paints the site over box at ppu on its own surface.
std::vector<uint32_t> paintBox(const game::Site& site, const WorldBox& box, double ppu, int w,
                               int h) {
  qdtest::CairoCanvas img(w, h);
  gfx::paint::paintTerrain(img.cr, site, box, ppu);
  return img.pixels();
}

TEST(TerrainTiles, AdjacentTilesJoinLikeOneDoubleTile) {
  // Real cave rock of a few worlds (marks differ per world), joined across a
  // vertical and a horizontal border near the base.
  for (int levelNo : {1, 21, 61, 91}) {
    const game::Site& site = game::level(levelNo);
    const double ppu = 8, side = 32;  // 256-pixel tiles of 32 units
    const int n = 256;
    const WorldBox a{-48, -24, -16, 8}, b{-16, -24, 16, 8}, wide{-48, -24, 16, 8};
    const auto pa = paintBox(site, a, ppu, n, n), pb = paintBox(site, b, ppu, n, n);
    const auto pw = paintBox(site, wide, ppu, 2 * n, n);
    int worst = 0, covered = 0;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        worst = std::max(worst, channelDiff(pa[size_t(y) * n + x], pw[size_t(y) * 2 * n + x]));
        worst = std::max(worst, channelDiff(pb[size_t(y) * n + x], pw[size_t(y) * 2 * n + n + x]));
        covered += (pw[size_t(y) * 2 * n + x] >> 24) != 0;
      }
    }
    EXPECT_LE(worst, 3) << "level " << levelNo;
    EXPECT_GT(covered, 1000) << "level " << levelNo;  // the boxes do hold rock

    const WorldBox low{-16, -24 - side, 16, -24}, tall{-16, -24 - side, 16, 8};
    const auto pl = paintBox(site, low, ppu, n, n);
    const auto pt = paintBox(site, tall, ppu, n, 2 * n);
    worst = 0;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        worst = std::max(worst, channelDiff(pb[size_t(y) * n + x], pt[size_t(y) * n + x]));
        worst = std::max(worst, channelDiff(pl[size_t(y) * n + x], pt[size_t(y + n) * n + x]));
      }
    }
    EXPECT_LE(worst, 3) << "level " << levelNo << " vertical";
    EXPECT_EQ(paintBox(site, a, ppu, n, n), pa);  // a repaint is identical
  }
}

// Counts painted pixels in the air (above y 0.25) of a box above the slab.
int airCover(const game::Site& site, double x0, double x1) {
  const double ppu = 10;
  const WorldBox box{x0, -2, x1, 4};
  const int w = int(std::lround((x1 - x0) * ppu)), h = 60;
  const auto px = paintBox(site, box, ppu, w, h);
  int n = 0;
  for (int y = 0; y < 37; ++y)  // rows above world y 0.25
    for (int x = 0; x < w; ++x) n += (px[size_t(y) * w + x] >> 24) > 8;
  return n;
}

TEST(TerrainTiles, BouldersRestOnFlatGroundOutsideTheBase) {
  const game::Site site = slabSite("moon");
  EXPECT_EQ(airCover(site, -46, 38), 0);     // the base clearing
  EXPECT_GT(airCover(site, -190, -60), 20);  // flat ground further out
  EXPECT_GT(airCover(site, 110, 190), 20);
}

TEST(TerrainTiles, NoBouldersOnSteepGround) {
  const game::Site site = slabSite("moon");
  // Over the ramp the ground normal has y of about 0.71: the boulders that the
  // columns above it would carry are skipped, and the ramp's rock stays clipped.
  const double ppu = 10;
  const WorldBox box{64, 6, 96, 38};
  const auto px = paintBox(site, box, ppu, 320, 320);
  int air = 0;
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double wx = 64 + (x + 0.5) / ppu, wy = 38 - (y + 0.5) / ppu;
      if (wy > wx - 60 + 0.6) air += (px[size_t(y) * 320 + x] >> 24) > 8;
    }
  }
  EXPECT_EQ(air, 0);
}

TEST(TerrainTiles, EmptinessByPolygonBoxes) {
  const game::Site site = slabSite("europa");
  const double ppu = 512.0 / 32;  // 32-unit tiles at scale 1
  gfx::gpuSetScale(1);
  EXPECT_FALSE(gfx::terrainTileEmpty(site, 0, 0, ppu));  // touches the slab top
  EXPECT_FALSE(gfx::terrainTileEmpty(site, 6, 0, ppu));  // x 192..224 within 3 of the slab
  EXPECT_TRUE(gfx::terrainTileEmpty(site, 7, 0, ppu));   // x 224..: 24 beyond
  EXPECT_FALSE(gfx::terrainTileEmpty(site, 0, 1, ppu));  // y 32..64 holds the ramp top (40)
  EXPECT_TRUE(gfx::terrainTileEmpty(site, 0, 2, ppu));   // y 64..: far above
  EXPECT_TRUE(gfx::terrainTileEmpty(site, 0, -3, ppu));  // y -96..-64: 4 below the slab
  EXPECT_FALSE(gfx::terrainTileEmpty(site, 0, -2, ppu));
  EXPECT_TRUE(gfx::terrainTileEmpty(site, 0, 0, 0));
  EXPECT_TRUE(gfx::terrainTileEmpty(site, 0, 0, -1));
}

class TileQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
  }
  void TearDown() override { gfx::gpuShutdown(); }
  // Pumps until nothing is pending, for at most a few seconds.
  void pumpAll() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (gfx::gpuAsyncQueued() > 0 && std::chrono::steady_clock::now() < until) {
      gfx::gpuPumpAsync(6);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  qdtest::SoftCanvas canvas{16, 16};
  game::Site site = slabSite("io");
};

TEST_F(TileQueue, LifecycleFromQueuedToCached) {
  const double ppu = 16;
  EXPECT_EQ(gfx::terrainTile(site, 7, 0, ppu, true), nullptr);  // empty: nothing queued
  EXPECT_EQ(gfx::gpuAsyncQueued(), 0);

  EXPECT_EQ(gfx::terrainTile(site, -1, -1, ppu, false), nullptr);
  EXPECT_EQ(gfx::gpuAsyncQueued(), 1);
  EXPECT_TRUE(gfx::gpuAsyncBusy("terrain:-1:-1"));
  EXPECT_EQ(gfx::terrainTile(site, -1, -1, ppu, true), nullptr);  // pending: not queued again
  EXPECT_EQ(gfx::gpuAsyncQueued(), 1);

  pumpAll();
  EXPECT_TRUE(gfx::gpuHas("terrain:-1:-1", 512, 512));
  SDL_Texture* t = gfx::terrainTile(site, -1, -1, ppu, true);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(gfx::terrainTile(site, -1, -1, ppu, false), t);
  EXPECT_EQ(gfx::gpuAsyncQueued(), 0);
}

TEST_F(TileQueue, NonPositivePpuGivesNullAndQueuesNothing) {
  for (double ppu : {0.0, -16.0, std::nan("")}) {
    EXPECT_EQ(gfx::terrainTile(site, 0, 0, ppu, true), nullptr);
    EXPECT_EQ(gfx::gpuAsyncQueued(), 0);
  }
}

TEST_F(TileQueue, ScreenfulOfOneLevel) {
  const game::Site& level = game::level(12);
  const double ppu = 720.0 / 26;
  int asked = 0;
  for (int ty = -1; ty <= 1; ++ty) {
    for (int tx = -2; tx <= 1; ++tx) {
      if (gfx::terrainTileEmpty(level, tx, ty, ppu)) continue;
      EXPECT_EQ(gfx::terrainTile(level, tx, ty, ppu, true), nullptr);
      ++asked;
    }
  }
  ASSERT_GT(asked, 0);
  EXPECT_EQ(gfx::gpuAsyncQueued(), asked);
  pumpAll();
  for (int ty = -1; ty <= 1; ++ty) {
    for (int tx = -2; tx <= 1; ++tx) {
      if (gfx::terrainTileEmpty(level, tx, ty, ppu)) continue;
      EXPECT_NE(gfx::terrainTile(level, tx, ty, ppu, false), nullptr) << tx << "," << ty;
    }
  }
}

// Several threads paint tiles of one site per world while the main thread
// keeps querying the same terrain: sites and looks are only read.
TEST(TerrainTiles, PaintingOnThreadsWhileTheMainThreadReads) {
  std::vector<const game::Site*> sites;
  for (int w = 0; w < core::kWorldCount; ++w) sites.push_back(&game::level(1 + 10 * w));
  std::atomic<bool> done{false};
  std::atomic<int> painted{0};
  std::vector<std::thread> painters;
  for (int t = 0; t < 3; ++t) {
    painters.emplace_back([&, t] {
      for (size_t i = size_t(t); i < sites.size(); i += 3) {
        qdtest::CairoCanvas img(128, 128);
        gfx::paint::paintTerrain(img.cr, *sites[i], WorldBox{-60, -20, -28, 12}, 4);
        gfx::paint::paintTerrain(img.cr, *sites[i], WorldBox{40, -20, 72, 12}, 4);
        ++painted;
      }
    });
  }
  int hits = 0;
  while (!done) {
    for (const game::Site* s : sites) {
      double g = 0;
      hits += s->terrain.groundBelow(core::Vec2{50, 40}, 200, &g, nullptr);
      hits += s->terrain.inside(core::Vec2{-40, -10});
    }
    done = painted.load() == int(sites.size());
  }
  for (std::thread& t : painters) t.join();
  EXPECT_EQ(painted.load(), int(sites.size()));
  EXPECT_GT(hits, 0);
}

}  // namespace
