// Pickups: crate kinds held to 0..4, loot kinds and their keys, debris shards and chips (negative
// indices included), and the art functions that stay in their boxes. Sizes, repaints and the
// art's care of the caller's context are in painters_test.
#include "gfx/paint/pickups.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gfx/paint/boxes.h"
#include "gfx/sprite_probe.h"
#include "support/sprite_canvas.h"

namespace {

using qdtest::atWorld;
using qdtest::Picture;
using qdtest::Rgba;

using Pickups = qdtest::SpriteTest;

TEST_F(Pickups, CrateKindsAreHeldToTheFive) {
  SDL_Texture* four = gfx::crateTexture(4, 20);
  ASSERT_NE(four, nullptr);
  EXPECT_TRUE(gfx::gpuHas("crate4", 20, 19));  // 0.94 x 20 = 18.8, rounded up
  EXPECT_EQ(gfx::crateTexture(7, 20), four);
  SDL_Texture* zero = gfx::crateTexture(-3, 20);
  EXPECT_TRUE(gfx::gpuHas("crate0", 20, 19));
  EXPECT_EQ(gfx::crateTexture(0, 20), zero);
  EXPECT_FALSE(gfx::gpuHas("crate7", 20, 19));
  EXPECT_FALSE(gfx::gpuHas("crate-3", 20, 19));
}

// Each kind shows its label colour on the band and differs in its symbol.
TEST_F(Pickups, CrateLabelsAndSymbols) {
  const double ppu = 100;
  const gfx::WorldBox box = gfx::kCrateBox;
  const uint32_t labels[5] = {0xF0B52E, 0x4A9AFF, 0xFF8A2A, 0xB06AFF, 0xE8443A};
  std::vector<Picture> pics;
  for (int k = 0; k < 5; ++k) {
    pics.push_back(read(gfx::crateTexture(k, ppu)));
    const Rgba band = atWorld(pics.back(), box, ppu, 0.3, 0.4);
    const Rgba want{int(labels[k] >> 16), int((labels[k] >> 8) & 0xFF), int(labels[k] & 0xFF), 255};
    EXPECT_TRUE(qdtest::near(band, want, 40)) << k << " " << band;
  }
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) EXPECT_NE(pics[a], pics[b]) << a << " " << b;
  // The magnet's legs: dark at (±0.07, 0.4), the label between them.
  EXPECT_LT(atWorld(pics[4], box, ppu, 0.07, 0.4).r, 120);
  EXPECT_GT(atWorld(pics[4], box, ppu, 0, 0.4).r, 180);
}

TEST_F(Pickups, LootKindsAndKeys) {
  using core::LootKind;
  SDL_Texture* fuel = gfx::lootTexture(LootKind::Fuel, 20);
  ASSERT_NE(fuel, nullptr);
  EXPECT_TRUE(gfx::gpuHas("lootFuel", 22, 22));
  // A level text may hold any number as the kind: what is none of the three shows as fuel.
  EXPECT_EQ(gfx::lootTexture(static_cast<LootKind>(5), 20), fuel);
  EXPECT_EQ(gfx::lootTexture(static_cast<LootKind>(-1), 20), fuel);
  ASSERT_NE(gfx::lootTexture(LootKind::Shield, 20), nullptr);
  EXPECT_TRUE(gfx::gpuHas("lootShield", 22, 22));
  ASSERT_NE(gfx::lootTexture(LootKind::SpareShip, 20), nullptr);
  EXPECT_TRUE(gfx::gpuHas("lootShip", 22, 22));
  EXPECT_NE(gfx::lootTexture(LootKind::Shield, 20), fuel);
  // The canister is red-orange in its middle.
  const Picture can = read(gfx::lootTexture(LootKind::Fuel, 100));
  const Rgba body = atWorld(can, gfx::kLootBox, 100, 0.0, -0.2);
  EXPECT_GT(body.r, body.g + 60) << body;
  // Its wear strokes stay on the can: the token's box around it is clear.
  EXPECT_EQ(atWorld(can, gfx::kLootBox, 100, 0.45, -0.45).a, 0);
  const Picture crate = read(gfx::crateTexture(1, 100));
  EXPECT_EQ(atWorld(crate, gfx::kCrateBox, 100, 0.48, 0.45).a, 0);
}

// The outline the debris of index i is documented to have, in pixels of a
// texture of side e: (i mod 3) + 5 corners from xorshift32 seeded i x 7919 + 13.
std::vector<std::pair<double, double>> debrisCorners(int i, double e) {
  const int n = ((i % 3) + 3) % 3 + 5;
  uint32_t s = uint32_t(i) * 7919u + 13u;
  auto draw = [&s] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return double(s & 0xFFFFFF) / 16777216.0;
  };
  std::vector<std::pair<double, double>> pts;
  for (int k = 0; k < n; ++k) {
    const double u = draw(), v = draw();
    const double a = (u - 0.5) * 0.6 + k * 2 * 3.14159265358979 / n, r = (v * 0.25 + 0.22) * e;
    pts.emplace_back(e / 2 + r * std::cos(a), e / 2 + 0.7 * r * std::sin(a));
  }
  return pts;
}

// The solidly painted area matches the documented outline (its area plus the
// outer half of its rim stroke), and every corner is painted.
void expectOutline(const Picture& p, int i) {
  const double e = p.w;
  const auto pts = debrisCorners(i, e);
  double area = 0, perimeter = 0;
  for (size_t k = 0; k < pts.size(); ++k) {
    const auto& [x0, y0] = pts[k];
    const auto& [x1, y1] = pts[(k + 1) % pts.size()];
    area += x0 * y1 - x1 * y0;
    perimeter += std::hypot(x1 - x0, y1 - y0);
  }
  const double want = std::fabs(area) / 2 + perimeter * 0.025 * e;
  double got = 0;
  for (const uint32_t v : p.px) got += (v >> 24) >= 128;  // the scorch glow alone stays below
  EXPECT_NEAR(got / want, 1.0, 0.03) << "debris " << i;
  for (const auto& [x, y] : pts) {
    const double dx = e / 2 - x, dy = e / 2 - y, d = std::hypot(dx, dy);
    EXPECT_GE(p.at(int(x + 4 * dx / d), int(y + 4 * dy / d)).a, 200) << "debris " << i;
  }
}

TEST_F(Pickups, DebrisShardsAndChips) {
  gfx::gpuSetScale(4);  // 192 x 192: corners are plain to see
  const Picture chip = read(gfx::debrisTexture(7));
  const Picture shard = read(gfx::debrisTexture(3));
  expectOutline(chip, 7);   // 6 corners
  expectOutline(shard, 3);  // 5 corners
  // Colours near the lit top-left of the outline: the chip's grey, the shard's gold.
  auto brightest = [](const Picture& p) {
    Rgba best{};
    for (const uint32_t v : p.px) {
      const Rgba c = qdtest::unpackArgb(v);
      if (c.a == 255 && c.r + c.g + c.b > best.r + best.g + best.b) best = c;
    }
    return best;
  };
  const Rgba chipTop = brightest(chip), shardTop = brightest(shard);
  EXPECT_NEAR(chipTop.r - chipTop.b, 0xA5 - 0x90, 12) << chipTop;
  EXPECT_GT(shardTop.r - shardTop.b, 120) << shardTop;
  // The same index always gives the same outline.
  gfx::gpuDrop("debris7");
  EXPECT_EQ(read(gfx::debrisTexture(7)), chip);
  // A negative index is a rock chip like any other: painted, no shard colour.
  const Picture neg = read(gfx::debrisTexture(-3));
  ASSERT_EQ(neg.w, 192);
  EXPECT_TRUE(gfx::gpuHas("debris-3", 192, 192));
  const Rgba negTop = brightest(neg);
  EXPECT_LT(std::abs(negTop.r - negTop.b), 40) << negTop;
  expectOutline(neg, -3);
  EXPECT_NE(neg, read(gfx::debrisTexture(3)));
}

using qdtest::CairoCanvas;

struct Art {
  const char* name;
  void (*paint)(cairo_t*, double);
  double s;
  int x0, y0, x1, y1;  // what it may cover, relative to the origin
};

// Crystal and gold ore at s = 40 stay in (-30, -62)..(30, 6); the coin of side
// 40 in (0, 0)..(40, 40).
const Art kArts[] = {
    {"crystal", gfx::paintCrystalArt, 40, -30, -62, 30, 6},
    {"goldOre", gfx::paintGoldOreArt, 40, -30, -62, 30, 6},
    {"coin", gfx::paintCoinArt, 40, 0, 0, 40, 40},
};

TEST(PickupArt, PaintsOnlyInsideItsBox) {
  for (const Art& a : kArts) {
    CairoCanvas c(160, 160);
    cairo_translate(c.cr, 80, 80);
    a.paint(c.cr, a.s);
    int inside = 0;
    for (int y = 0; y < 160; ++y) {
      for (int x = 0; x < 160; ++x) {
        const int wx = x - 80, wy = y - 80;
        const bool in = wx >= a.x0 && wx < a.x1 && wy >= a.y0 && wy < a.y1;
        if (in) {
          inside += c.alpha(x, y) > 0;
        } else {
          ASSERT_EQ(c.alpha(x, y), 0) << a.name << " " << wx << "," << wy;
        }
      }
    }
    EXPECT_GT(inside, 400) << a.name;
  }
}

}  // namespace
