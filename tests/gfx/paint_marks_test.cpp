// Ground marks and io's vents: the marks paint only for worlds 1..9 and join across box borders,
// and the vent list matches the vent mouths that the tiles paint. The marks' care of the caller's
// cairo state is in painters_test.
#include "gfx/paint/marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/paint/framework.h"
#include "support/gfx_harness.h"
#include "support/sprite_canvas.h"

namespace {

constexpr double kPpu = 8;

// An ARGB image surface with the box mapped onto it in world units, y up.
struct WorldCanvas : qdtest::CairoCanvas {
  WorldCanvas(const gfx::WorldBox& box, uint32_t background = 0, double bgAlpha = 0)
      : CairoCanvas(int(std::lround(box.width() * kPpu)), int(std::lround(box.height() * kPpu))),
        w(CairoCanvas::w()),
        h(CairoCanvas::h()) {
    if (bgAlpha > 0) {
      gfx::paint::setRgb(cr, background, bgAlpha);
      cairo_paint(cr);
    }
    gfx::paint::PaintArgs args{box, kPpu};
    gfx::paint::prologue(cr, args);
  }
  int painted() const {
    int n = 0;
    for (uint32_t p : pixels()) n += p != 0;
    return n;
  }
  int w, h;
};

const char* const kKeys[] = {"moon",   "callisto", "europa", "titania", "ganymede",
                             "triton", "titan",    "pluto",  "eris",    "io"};

// A look of the given world row, with its world replaced by that number, in the table or not.
gfx::WorldLook lookWithIndex(int world) {
  gfx::WorldLook look = *gfx::worldLook(kKeys[world >= 0 && world < 10 ? world : 9]);
  look.world = static_cast<core::World>(world);
  return look;
}

TEST(GroundMarks, OnlyWorldsOneToNinePaint) {
  const gfx::WorldBox box{-20, -30, 20, 0};
  for (int world = -1; world <= 11; ++world) {
    SCOPED_TRACE(world);
    WorldCanvas canvas(box);
    gfx::paint::paintGroundMark(canvas.cr, box, lookWithIndex(world));
    const int painted = canvas.painted();
    if (world >= 1 && world <= 9) {
      EXPECT_GT(painted, canvas.w * canvas.h / 50) << "marks cover a visible part of the ground";
    } else {
      EXPECT_EQ(painted, 0);
    }
  }
  // The moon's own row has no marks.
  WorldCanvas moon(box);
  gfx::paint::paintGroundMark(moon.cr, box, *gfx::worldLook("moon"));
  EXPECT_EQ(moon.painted(), 0);
}

TEST(GroundMarks, AdjacentBoxesJoinWithoutASeam) {
  // Two tiles side by side and one of double width must paint the same pixels.
  const gfx::WorldBox left{-32, -20, 0, 12};
  const gfx::WorldBox right{0, -20, 32, 12};
  const gfx::WorldBox both{-32, -20, 32, 12};
  for (int world = 1; world <= 9; ++world) {
    SCOPED_TRACE(kKeys[world]);
    const gfx::WorldLook& look = *gfx::worldLook(kKeys[world]);
    WorldCanvas whole(both);
    gfx::paint::paintGroundMark(whole.cr, both, look);
    WorldCanvas a(left);
    gfx::paint::paintGroundMark(a.cr, left, look);
    WorldCanvas b(right);
    gfx::paint::paintGroundMark(b.cr, right, look);
    int worst = 0;
    int differing = 0;
    for (int y = 0; y < whole.h; ++y) {
      for (int x = 0; x < whole.w; ++x) {
        const uint32_t want = whole.at(x, y);
        const uint32_t got = x < a.w ? a.at(x, y) : b.at(x - a.w, y);
        const int d = qdtest::channelDiff(want, got);
        worst = std::max(worst, d);
        differing += d > 2;
      }
    }
    EXPECT_LE(worst, 8);
    EXPECT_LE(differing, whole.w * whole.h / 1000);
  }
}

TEST(GroundVents, OtherWorldsGiveEmptyLists) {
  const gfx::WorldBox box{-40, -40, 40, 40};
  for (int world = 0; world < 9; ++world) {
    std::vector<core::Vec2> positions{{1, 2}};
    std::vector<double> strengths{3};
    gfx::groundVents(*gfx::worldLook(kKeys[world]), box, positions, strengths);
    EXPECT_TRUE(positions.empty()) << kKeys[world];
    EXPECT_TRUE(strengths.empty()) << kKeys[world];
  }
}

TEST(GroundVents, IoListsTheVentsThatTheTilesPaint) {
  const gfx::WorldBox box{-37, -52, 41, 3};
  const gfx::WorldLook& io = *gfx::worldLook("io");
  std::vector<core::Vec2> positions{{99, 99}};
  std::vector<double> strengths;
  gfx::groundVents(io, box, positions, strengths);
  ASSERT_EQ(positions.size(), strengths.size());
  ASSERT_GE(positions.size(), 4u);

  // At most one vent per 7.5 cell, rows outer and columns inner, within one cell
  // of the box, strengths in 0.6..1.9.
  for (size_t i = 0; i < positions.size(); ++i) {
    const core::Vec2 p = positions[i];
    EXPECT_GE(strengths[i], 0.6);
    EXPECT_LT(strengths[i], 1.9);
    EXPECT_GE(p.x, (std::floor(box.x0 / 7.5) - 1) * 7.5);
    EXPECT_LT(p.x, (std::floor(box.x1 / 7.5) + 2) * 7.5);
    EXPECT_GE(p.y, (std::floor(box.y0 / 7.5) - 1) * 7.5);
    EXPECT_LT(p.y, (std::floor(box.y1 / 7.5) + 2) * 7.5);
    if (i > 0) {
      const core::Vec2 q = positions[i - 1];
      const double rowP = std::floor(p.y / 7.5), rowQ = std::floor(q.y / 7.5);
      EXPECT_TRUE(rowP > rowQ || (rowP == rowQ && std::floor(p.x / 7.5) > std::floor(q.x / 7.5)));
    }
  }

  // Every listed vent inside the box shows its dark mouth over the rock, unless
  // the halo of a vent painted later lies over it. Without a mouth the red
  // channel stays near 200; a mouth keeps it far below that even under a patch.
  WorldCanvas canvas(box, io.rock[1], 1);
  gfx::paint::paintGroundMark(canvas.cr, box, io);
  int probed = 0;
  for (size_t i = 0; i < positions.size(); ++i) {
    const core::Vec2 p = positions[i];
    const int x = int((p.x - box.x0) * kPpu);
    const int y = int((box.y1 - p.y) * kPpu);
    if (x < 0 || y < 0 || x >= canvas.w || y >= canvas.h) continue;
    bool covered = false;
    for (size_t j = i + 1; j < positions.size(); ++j) {
      covered |= std::hypot(p.x - positions[j].x, p.y - positions[j].y) < 3.4 * strengths[j];
    }
    if (covered) continue;
    ++probed;
    const uint32_t px = canvas.at(x, y);
    EXPECT_LT(int((px >> 16) & 0xFF), 110) << "vent at " << p.x << "," << p.y;
    EXPECT_LT(int((px >> 8) & 0xFF), 80) << "vent at " << p.x << "," << p.y;
  }
  EXPECT_GE(probed, 3);

  // A mouth is painted only where a vent is listed: away from every listed vent
  // (a mouth is at most 1.9 units wide) no pixel is that dark.
  int dark = 0;
  for (int y = 0; y < canvas.h; y += 2) {
    for (int x = 0; x < canvas.w; x += 2) {
      const double wx = box.x0 + (x + 0.5) / kPpu;
      const double wy = box.y1 - (y + 0.5) / kPpu;
      bool nearVent = false;
      for (const core::Vec2& p : positions) nearVent |= std::hypot(wx - p.x, wy - p.y) < 2.1;
      if (nearVent) continue;
      const uint32_t px = canvas.at(x, y);
      dark += ((px >> 16) & 0xFF) < 80;
    }
  }
  EXPECT_EQ(dark, 0);
}

}  // namespace
