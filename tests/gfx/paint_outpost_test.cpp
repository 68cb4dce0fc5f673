// The outpost family: one entry per side, the "-" side as the exact mirror of the "+" side, lamps
// at the points the scene lights, and the largest sprite held under the texture limit. Sizes per
// side and repaints are in painters_test.
#include "gfx/paint/outpost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "gfx/paint/boxes.h"
#include "gfx/sprite_probe.h"

namespace {

using qdtest::atWorld;
using qdtest::Picture;
using SideFn = SDL_Texture* (*)(double, double);

struct Sprite {
  const char* stem;
  SideFn get;
  gfx::WorldBox box;
  int w20, h20;  // pixels at ppu 20, scale 1
};

const Sprite kSprites[] = {
    {"outpost", gfx::outpostTexture, gfx::kOutpostBox, 1240, 388},
    {"outpostPad", gfx::outpostPadTexture, gfx::kPadBox, 376, 38},
    {"cageFront", gfx::cageFrontTexture, gfx::kCageFrontBox, 152, 94},
    {"cageGate", gfx::cageGateTexture, gfx::kCageGateBox, 34, 86},
};

using OutpostSprites = qdtest::SpriteTest;

// Any side not below zero is the "+" entry; the two sides live side by side.
TEST_F(OutpostSprites, OneEntryPerSide) {
  for (const Sprite& s : kSprites) {
    const std::string plus = std::string(s.stem) + "+", minus = std::string(s.stem) + "-";
    SCOPED_TRACE(s.stem);
    SDL_Texture* p = s.get(20, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s.get(20, 0), p);
    EXPECT_EQ(s.get(20, 3.5), p);
    SDL_Texture* m = s.get(20, -1);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, p);
    EXPECT_TRUE(gfx::gpuHas(minus, s.w20, s.h20));
    EXPECT_TRUE(gfx::gpuHas(plus, s.w20, s.h20));
  }
}

// Every layer lands at -x on the "-" side: column i of "+" is column w-1-i of
// "-". Cairo's coverage sampling is not quite symmetric in x, so antialiased
// edges may differ a little; a layer left unmirrored differs by far more.
TEST_F(OutpostSprites, MinusSideIsThePixelMirror) {
  const double ppu = 10;  // every box is a whole number of pixels wide here
  for (const Sprite& s : kSprites) {
    const Picture p = read(s.get(ppu, 1));
    const Picture m = read(s.get(ppu, -1));
    ASSERT_EQ(p.w, m.w);
    ASSERT_EQ(p.h, m.h);
    int off = 0;
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        if (!qdtest::near(p.at(x, y), m.at(p.w - 1 - x, y), 40)) ++off;
      }
    }
    EXPECT_EQ(off, 0) << s.stem;
  }
}

TEST_F(OutpostSprites, LampsAtTheScenePoints) {
  const double ppu = 20;
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    const gfx::WorldBox padBox = gfx::mirrorBox(gfx::kPadBox, side);
    const Picture pad = read(gfx::outpostPadTexture(ppu, side));
    for (const core::Vec2& l : gfx::kOutpostPadLights) {
      EXPECT_TRUE(qdtest::isRedLamp(atWorld(pad, padBox, ppu, side * l.x, l.y))) << l.x;
    }
    const gfx::WorldBox box = gfx::mirrorBox(gfx::kOutpostBox, side);
    const Picture b = read(gfx::outpostTexture(ppu, side));
    const core::Vec2 beacon = gfx::kOutpostBeacon, search = gfx::kOutpostSearch;
    EXPECT_TRUE(qdtest::isRedLamp(atWorld(b, box, ppu, side * beacon.x, beacon.y)));
    const qdtest::Rgba lens = atWorld(b, box, ppu, side * search.x, search.y);
    EXPECT_GE(lens.r, 200);
    EXPECT_GE(lens.g, 190);
    EXPECT_GE(lens.b, 180);
    // The cage lies beyond the pad on the painted side, the bunker on the other.
    EXPECT_GE(atWorld(b, box, ppu, side * 11.5, 5.7).a, 250);  // the cage lamp head
    EXPECT_EQ(atWorld(b, box, ppu, -side * 11.5, 5.7).a, 0);
    EXPECT_GE(atWorld(b, box, ppu, -side * 22.2, 1).a, 250);  // the bunker
    EXPECT_EQ(atWorld(b, box, ppu, side * 22.2, 1).a, 0);
  }
}

// A view so large that the building would pass the texture limit is painted
// at the largest ppu that fits, keeping the box's shape.
TEST_F(OutpostSprites, HeldUnderTheTextureLimit) {
  const int limit = gfx::kOutpostMaxPixels;
  ASSERT_NE(gfx::outpostPadTexture(500, 1), nullptr);  // 9400 x 930 asked
  const int h = int(std::ceil(limit * gfx::kPadBox.height() / gfx::kPadBox.width() - 1e-9));
  EXPECT_TRUE(gfx::gpuHas("outpostPad+", limit, h));
  // Sizes within the limit are not touched.
  ASSERT_NE(gfx::outpostPadTexture(100, -1), nullptr);
  EXPECT_TRUE(gfx::gpuHas("outpostPad-", 1880, 186));
}

}  // namespace
