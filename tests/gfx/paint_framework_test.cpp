// The painters' shared ground: generators, the size rule, boxes, prologue and
// the common painting routines, checked on cairo image surfaces.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/gpu.h"
#include "gfx/paint/boxes.h"
#include "gfx/paint/framework.h"
#include "support/gfx_harness.h"
#include "support/sprite_canvas.h"

namespace {

using gfx::WorldBox;
using namespace gfx::paint;

using qdtest::CairoCanvas;
using qdtest::channelDiff;

// With the usual shifts of 13, 17 and 5, a state of 1 becomes 8193, stays 8193, then is xored with
// 262176 to give 270369. The call both returns the new state and leaves it in its argument.
// unitDraw takes one such step and divides by 2 to the 24th. Sprites drawn from these numbers
// change if any of these steps does.
TEST(Generators, XorshiftFirstStepsFromOne) {
  uint32_t s = 1;
  EXPECT_EQ(xorshift32(s), 270369u);
  EXPECT_EQ(s, 270369u);
  EXPECT_EQ(xorshift32(s), 67634689u);
  uint32_t t = 1;
  EXPECT_DOUBLE_EQ(unitDraw(t), 270369.0 / 16777216.0);
}

TEST(Generators, UnitDrawsStayInUnitInterval) {
  // All bits set is a state far above 2 to the 24th, so unitDraw has to cut it down before
  // dividing; 1.0 itself must not come out.
  uint32_t s = 0xFFFFFFFFu;
  for (int i = 0; i < 10000; ++i) {
    const double u = unitDraw(s);
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

// Rows and columns may be negative, since the boxes reach to both sides of the origin. The extreme
// case multiplies INT32_MIN and INT32_MAX into the hash, where signed arithmetic would overflow,
// so the mixing has to run in unsigned 32-bit values.
TEST(Generators, CellHashMatchesIndependentValues) {
  struct Case {
    uint32_t seed;
    int row, col;
    uint32_t want;
  };
  // Computed apart from this code, with explicit 32-bit wrap-around.
  const Case cases[] = {
      {0, 0, 0, 1u},
      {5, 0, -30, 345533189u},
      {11, -1, -1, 3467967u},
      {21, 7, 123456, 1385166501u},
      {31, 0, -17, 1085888647u},
      {0xFFFFFFFFu, INT32_MIN, INT32_MAX, 4263026271u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellHash(c.seed, c.row, c.col), c.want) << c.seed << " " << c.row << " " << c.col;
  }
  for (int r = -40; r < 40; ++r) {
    for (int c = -40; c < 40; ++c) {
      // An odd hash is never zero, and zero is the one state xorshift32 cannot leave, so a cell's
      // hash can start a generator.
      ASSERT_EQ(cellHash(12, r, c) & 1u, 1u);
      ASSERT_EQ(cellHash(12, r, c), cellHash(12, r, c));
    }
  }
}

// Every documented texture size of the painters, through the one size rule.
TEST(PixelSizes, DocumentedTable) {
  struct Case {
    const char* what;
    WorldBox box;
    double ppu, scale;
    PixelSize want;
  };
  // The crystal box is 1.5 by 1.7 units. At 20 pixels per unit that is 30 x 34; at scale 1.25 it
  // is 37.5 x 42.5, rounded up to 38 x 43. Zero, negative and NaN densities all end at 1 x 1, so a
  // texture always has a size that can be created.
  const Case cases[] = {
      {"crystal", gfx::kCrystalBox, 20, 1, {30, 34}},
      {"crystal hi-dpi", gfx::kCrystalBox, 20, 1.25, {38, 43}},
      {"ppu 0", gfx::kCrystalBox, 0, 1, {1, 1}},
      {"negative ppu", gfx::kShipBodyBox, -5, 1, {1, 1}},
      {"NaN ppu", gfx::kShipBodyBox, std::nan(""), 1, {1, 1}},
      {"crate", gfx::kCrateBox, 20, 1, {20, 19}},
      {"loot", gfx::kLootBox, 20, 1, {22, 22}},
      {"pad", gfx::kPadBox, 10, 1, {188, 19}},
      {"hangar", gfx::kHangarBox, 10, 1, {220, 107}},
      {"tower", gfx::kTowerBox, 10, 1, {92, 234}},
      {"tanks", gfx::kTanksBox, 10, 1, {90, 80}},
      {"astronaut body", gfx::kAstroBodyBox, 20, 1, {19, 24}},
      {"astronaut leg", gfx::kAstroLegBox, 20, 1, {6, 21}},
      {"astronaut arm", gfx::kAstroArmBox, 20, 1, {4, 16}},
      {"arm rod", gfx::kArmRodBox, 20, 1, {4, 20}},
      {"arm rod hi-dpi", gfx::kArmRodBox, 20, 1.5, {5, 30}},
  };
  for (const Case& c : cases) EXPECT_EQ(spritePixels(c.box, c.ppu, c.scale), c.want) << c.what;

  // The hangar and the tower are where a plain ceiling goes one pixel wrong.
  EXPECT_EQ(std::ceil(gfx::kHangarBox.height() * 10), 108);
  // These two lines prove that the products land a hair above 107 and 92 in floating point. The
  // table rows for the hangar and the tower therefore fail if the size rule loses its small
  // tolerance.
  EXPECT_EQ(std::ceil(gfx::kTowerBox.width() * 10), 93);

  struct Fixed {
    const char* what;
    double w, h, scale;
    PixelSize want;
  };
  // Fixed sizes scale in both directions, as in 2048 x 1.5 = 3072, but a height of 0 still gives
  // one row at either scale.
  const Fixed fixed[] = {
      {"coin", 32, 32, 2, {64, 64}},
      {"glow", 128, 128, 1.5, {192, 192}},
      {"spark", 16, 64, 1.5, {24, 96}},
      {"ridge of height 0", 2048, 0, 1, {2048, 1}},
      {"ridge at 1.5", 2048, 0, 1.5, {3072, 1}},
      {"beam", 256, 32, 1, {256, 32}},
      {"beam at 1.25", 256, 32, 1.25, {320, 40}},
  };
  for (const Fixed& c : fixed) EXPECT_EQ(fixedPixels(c.w, c.h, c.scale), c.want) << c.what;
}

TEST(PixelSizes, CopiesRoundToNearest) {
  // Where a copy lands: the settled sprites are kept at this size.
  const struct {
    double w, h, scale;
    PixelSize want;
  } cases[] = {
      {610.4, 40.3, 1, {610, 40}}, {406.9, 26.9, 1.5, {610, 40}}, {610.6, 40.5, 1, {611, 41}},
      {0.2, -3, 1, {1, 1}},        {NAN, 5, 1, {1, 5}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shownPixels(c.w, c.h, c.scale), c.want) << c.w << "x" << c.h << " at " << c.scale;
  EXPECT_GT(shownPixels(1e300, 1, 1).w, 16384);
}

// Converting a double beyond the range of int is undefined in C++, so the value must be limited
// before the conversion. Infinity and 1e300 have to meet the same upper limit, and that limit must
// stay above 16384 so that an absurd size still reads as huge instead of wrapping to a small or
// negative one.
TEST(PixelSizes, HugeValuesStayDefined) {
  EXPECT_GT(pixelsFor(1e300), 16384);
  EXPECT_EQ(pixelsFor(-1e300), 1);
  EXPECT_EQ(pixelsFor(INFINITY), pixelsFor(1e300));
}

// What the last recorded paint was given and how many paints ran. The count is how the tests tell
// a cache hit from a repaint, as both hand back a texture.
struct Seen {
  PaintArgs args;
  int calls = 0;
};
Seen g_seen;

// Draws nothing and copies the whole record, so the tests can read it after the getter has
// returned. Use it only with getters that pass PaintArgs; the cast cannot check that.
void recordingPainter(cairo_t*, void* data) {
  g_seen.args = *static_cast<PaintArgs*>(data);
  ++g_seen.calls;
}

// Fixed-size getters hand their painter a record that begins with the width,
// not PaintArgs, so this one reads only that.
double g_seenWidth = 0;
void widthPainter(cairo_t*, void* data) {
  g_seenWidth = *static_cast<double*>(data);
}

// Starts from 0 x 0, so a null texture compares unequal to every expected size instead of reading
// uninitialised numbers.
PixelSize textureSize(SDL_Texture* t) {
  PixelSize p{0, 0};
  SDL_QueryTexture(t, nullptr, nullptr, &p.w, &p.h);
  return p;
}

// Runs the getters against a software renderer. The scale and the texture cache are global, so
// each test starts from scale 1 and an empty record.
class GetterForms : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
    g_seen = {};
  }
  // The GPU side is shut down here, while the canvas and its renderer still exist; the member is
  // destroyed only after TearDown. The scale goes back to 1 because a test may leave it at 1.25 or
  // 1.5, which would change the sizes in whatever runs next.
  void TearDown() override {
    gfx::gpuShutdown();
    gfx::gpuSetScale(1);
  }
  qdtest::SoftCanvas canvas{16, 16};
};

TEST_F(GetterForms, WorldSpriteSizedByBoxPpuAndScale) {
  SDL_Texture* t = motif("crystal", gfx::kCrystalBox, 20, recordingPainter);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(textureSize(t), (PixelSize{30, 34}));
  EXPECT_EQ(g_seen.args.ppu, 20);
  EXPECT_EQ(g_seen.args.mirror, 1);
  // The same key at the same size returns the same texture and the painter is not called again.
  EXPECT_EQ(motif("crystal", gfx::kCrystalBox, 20, recordingPainter), t);
  EXPECT_EQ(g_seen.calls, 1);
  gfx::gpuSetScale(1.25);
  EXPECT_EQ(textureSize(motif("crystal", gfx::kCrystalBox, 20, recordingPainter)),
            (PixelSize{38, 43}));
  EXPECT_EQ(g_seen.calls, 2);  // same key, repainted at the new size
  // A density of 0 still yields a texture of one pixel. Null is kept for the case where no picture
  // can be had.
  EXPECT_EQ(textureSize(motif("crystal", gfx::kCrystalBox, 0, recordingPainter)),
            (PixelSize{1, 1}));
}

// The variant does not affect the size, so the caller has to put it into the key as well, here
// crate3. Two variants under one key would share a single cached picture.
TEST_F(GetterForms, VariantReachesThePainter) {
  PaintArgs args{gfx::kCrateBox, 20, 3};
  ASSERT_NE(sprite("crate3", args, recordingPainter), nullptr);
  EXPECT_EQ(g_seen.args.variant, 3);
  EXPECT_TRUE(gfx::gpuHas("crate3", 20, 19));
}

// Only the sign of the direction counts: -2 takes the second key and becomes -1, while 0 counts as
// unmirrored and becomes 1. The box turns from -35..27 into -27..35, so both forms are 62 wide,
// and its height of 19.4 rounds up to 20. Separate keys keep the two pictures apart in the cache
// at that equal size.
TEST_F(GetterForms, MirroredFormPicksKeyBoxAndSign) {
  const WorldBox box{-35, -1.8, 27, 17.6};
  ASSERT_NE(mirrored("outpost+", "outpost-", box, 1, -2, recordingPainter), nullptr);
  EXPECT_EQ(g_seen.args.mirror, -1);
  EXPECT_DOUBLE_EQ(g_seen.args.box.x0, -27);
  EXPECT_TRUE(gfx::gpuHas("outpost-", 62, 20));
  EXPECT_FALSE(gfx::gpuHas("outpost+", 62, 20));
  ASSERT_NE(mirrored("outpost+", "outpost-", box, 1, 0, recordingPainter), nullptr);
  EXPECT_EQ(g_seen.args.mirror, 1);
  EXPECT_DOUBLE_EQ(g_seen.args.box.x0, -35);
  EXPECT_TRUE(gfx::gpuHas("outpost+", 62, 20));
}

TEST_F(GetterForms, FixedSizeAndNoRenderer) {
  double width = 256;
  gfx::gpuSetScale(1.5);
  SDL_Texture* t = fixedSize("beamish", 256, 32, widthPainter, width);
  EXPECT_EQ(textureSize(t), (PixelSize{384, 48}));
  // The texture grows to 384 pixels, but the painter still gets the unscaled width of 256 from the
  // record.
  EXPECT_DOUBLE_EQ(g_seenWidth, 256);
  // The beamish texture was cached a moment ago, yet the getter must return null now, so nothing
  // cached outlives the renderer. TearDown calls gpuShutdown once more, which means a second call
  // has to be harmless.
  gfx::gpuShutdown();
  EXPECT_EQ(fixedSize("beamish", 256, 32, widthPainter, width), nullptr);
  EXPECT_EQ(motif("crystal", gfx::kCrystalBox, 20, recordingPainter), nullptr);
}

// Mirroring negates both x edges and swaps them, so -35..27 becomes -27..35 and x0 stays the
// smaller one. The y edges and the width do not change, and a sign of 0 leaves the box as it is.
TEST(Boxes, MirrorBox) {
  const WorldBox m = gfx::mirrorBox(gfx::kOutpostBox, -1);
  EXPECT_DOUBLE_EQ(m.x0, -27);
  EXPECT_DOUBLE_EQ(m.y0, -1.8);
  EXPECT_DOUBLE_EQ(m.x1, 35);
  EXPECT_DOUBLE_EQ(m.y1, 17.6);
  const WorldBox same = gfx::mirrorBox(gfx::kOutpostBox, 0);
  EXPECT_DOUBLE_EQ(same.x0, -35);
  EXPECT_DOUBLE_EQ(same.x1, 27);
  EXPECT_DOUBLE_EQ(m.width(), gfx::kOutpostBox.width());
}

TEST(Boxes, EveryBoxHasPositiveExtent) {
  const WorldBox boxes[] = {
      gfx::kShipBodyBox,    gfx::kLegUpperBox,   gfx::kLegLowerBox,     gfx::kRampBox,
      gfx::kHatchSlotBox,   gfx::kShipPartsBox,  gfx::kFootPadBox,      gfx::kArmHousingBox,
      gfx::kArmRodBox,      gfx::kClawBox,       gfx::kGunHousingBox,   gfx::kGunBarrelsBox,
      gfx::kMissilePodBox,  gfx::kMissileBox,    gfx::kLaserBaseBox,    gfx::kLaserBarrelBox,
      gfx::kMinerBox,       gfx::kCannonBaseBox, gfx::kCannonBarrelBox, gfx::kTankBodyBox,
      gfx::kTankBarrelBox,  gfx::kDroneBox,      gfx::kLauncherBox,     gfx::kFlakBox,
      gfx::kTrooperBodyBox, gfx::kAstroBodyBox,  gfx::kAstroLegBox,     gfx::kAstroArmBox,
      gfx::kCrateBox,       gfx::kLootBox,       gfx::kCrystalBox,      gfx::kPadBox,
      gfx::kHangarBox,      gfx::kTowerBox,      gfx::kTanksBox,        gfx::kOutpostBox,
      gfx::kCageFrontBox,   gfx::kCageGateBox,
  };
  // Strict comparison also catches swapped corners. Those would give a negative extent, which the
  // size rule would quietly turn into a one-pixel texture.
  for (const WorldBox& b : boxes) {
    EXPECT_LT(b.x0, b.x1);
    EXPECT_LT(b.y0, b.y1);
  }
  // Light i and light 5 - i lie at opposite x, so the set of anchors stays the same when the pad
  // is mirrored about its centre.
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(gfx::kPadLights[i].y, -0.3);
    EXPECT_DOUBLE_EQ(gfx::kPadLights[i].x, gfx::kOutpostPadLights[i].x);
    EXPECT_DOUBLE_EQ(gfx::kPadLights[i].x, -gfx::kPadLights[5 - i].x);
  }
}

TEST(Prologue, MapsTheBoxOntoTheSurfaceYUp) {
  // The surface is 40 wide although the box needs only 30. The right edge must still land at 30,
  // which shows that the scale comes from the density and not from the surface.
  CairoCanvas s(40, 34);
  PaintArgs args{gfx::kCrystalBox, 20};
  prologue(s.cr, args);
  double x = -0.75, y = 1.55;  // top-left of the box
  cairo_user_to_device(s.cr, &x, &y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);
  x = 0.75, y = -0.15;  // bottom-right
  cairo_user_to_device(s.cr, &x, &y);
  EXPECT_NEAR(x, 30, 1e-9);
  EXPECT_NEAR(y, 34, 1e-9);
}

TEST(Prologue, MirroredFormDrawsTheMirrorImage) {
  // A mark at the unmirrored box's right end lands at the left of the texture.
  const WorldBox box{-1, 0, 3, 1};
  CairoCanvas s(40, 10);
  // The record carries the already mirrored box, -3..1, together with the sign -1. The painter
  // keeps drawing in unmirrored coordinates: its x = 3 becomes -3, the left edge at pixel 0, and
  // its x = -1 becomes 1, the right edge at pixel 40. Both fields have to agree, or the picture
  // lands off the texture.
  PaintArgs args{gfx::mirrorBox(box, -1), 10, 0, false, -1};
  prologue(s.cr, args);
  double x = 3, y = 1;
  cairo_user_to_device(s.cr, &x, &y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);
  x = -1;
  cairo_user_to_device(s.cr, &x, &y);
  EXPECT_NEAR(x, 40, 1e-9);
}

void fillBoxPainter(cairo_t* cr, void* data) {
  const auto& args = *static_cast<PaintArgs*>(data);
  prologue(cr, args);
  cairo_rectangle(cr, -10, -10, 20, 20);  // far beyond the box: the art form clips
  cairo_set_source_rgba(cr, 1, 0, 0, 1);
  cairo_fill(cr);
}

// With the anchor at pixel (30, 40) and 10 pixels per unit, the box covers x 20..50 and y 30..45.
// The samples lie just inside two corners and just beyond each of the four sides.
TEST(ArtForm, AnchorAtOriginClippedToTheBox) {
  CairoCanvas s(60, 60);
  cairo_translate(s.cr, 30, 40);  // the anchor
  artForm(s.cr, WorldBox{-1, -0.5, 2, 1}, 10, fillBoxPainter);
  EXPECT_EQ(s.alpha(21, 31), 255);  // just inside the top-left (-1, 1)
  EXPECT_EQ(s.alpha(49, 44), 255);  // just inside the bottom-right (2, -0.5)
  EXPECT_EQ(s.alpha(19, 35), 0);
  EXPECT_EQ(s.alpha(51, 35), 0);
  EXPECT_EQ(s.alpha(30, 29), 0);
  EXPECT_EQ(s.alpha(30, 46), 0);
  // The context's matrix comes back unchanged.
  cairo_matrix_t m;
  cairo_get_matrix(s.cr, &m);
  EXPECT_DOUBLE_EQ(m.x0, 30);
  EXPECT_DOUBLE_EQ(m.y0, 40);
}

TEST(Hazard, PaintsOnlyInsideItsBandAndRestoresState) {
  for (auto fn : {hazard, hazardRed}) {
    CairoCanvas s(100, 40);
    cairo_set_source_rgba(s.cr, 0, 1, 0, 0.5);
    cairo_set_line_width(s.cr, 7);
    // Comparing the pattern pointer shows that the caller's source itself is back, not merely an
    // equal colour.
    cairo_pattern_t* before = cairo_get_source(s.cr);
    fn(s.cr, 10, 10, 90, 30, 16);
    EXPECT_EQ(cairo_get_source(s.cr), before);
    EXPECT_EQ(cairo_get_line_width(s.cr), 7);
    EXPECT_EQ(cairo_get_operator(s.cr), CAIRO_OPERATOR_OVER);
    // The path is not part of what cairo_save keeps, so the function has to consume or clear its
    // own path; a leftover would join the caller's next fill.
    EXPECT_FALSE(cairo_has_current_point(s.cr));
    cairo_matrix_t m;
    cairo_get_matrix(s.cr, &m);
    EXPECT_EQ(m.x0, 0);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(s.cr, &cx0, &cy0, &cx1, &cy1);
    EXPECT_EQ(cx1, 100);
    int dark = 0, light = 0;
    for (int y = 0; y < s.h(); ++y) {
      for (int x = 0; x < s.w(); ++x) {
        const bool inside = x >= 10 && x < 90 && y >= 10 && y < 30;
        if (!inside) {
          ASSERT_EQ(s.at(x, y), 0u) << x << "," << y;
          continue;
        }
        ASSERT_EQ(s.alpha(x, y), 255);
        if (y != 21) continue;  // where the shading is faintest
        const int red = int((s.at(x, y) >> 16) & 0xFF);
        if (red < 60) ++dark;
        if (red > 120) ++light;
      }
    }
    // Both the base and the stripes show, about half each.
    EXPECT_GT(dark, 30);
    // The row has 80 pixels inside the band, so about 40 of each are expected. Colours between the
    // two limits, such as blended stripe edges, count as neither.
    EXPECT_GT(light, 30);
  }
}

TEST(Hazard, StripesSpanTheWholeBand) {
  // A band 2 high with period 4: stripes start at x0 - 2b and run to the right
  // end, so the dark share at both ends matches the middle.
  CairoCanvas s(200, 20);
  cairo_scale(s.cr, 10, 10);
  hazard(s.cr, 0, 0, 20, 2, 4);
  auto darkIn = [&](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += ((s.at(x, 10) >> 8) & 0xFF) < 40;
    return n;
  };
  // At 10 pixels per unit one period is 40 pixels, so each window holds exactly one period, half
  // of it dark. A stripe missing at either end would pull the count away from 20.
  EXPECT_NEAR(darkIn(0, 40), 20, 3);
  EXPECT_NEAR(darkIn(160, 200), 20, 3);
}

// The top-left corner circle is centred on (15, 15). The middle of pixel (6, 6) is about 12 away
// from it, beyond the radius of 10, so it stays clear, and the same holds at the opposite corner.
TEST(RoundedRect, CornersCutOnlyByTheRadius) {
  CairoCanvas s(50, 50);
  roundedRect(s.cr, 5, 5, 40, 30, 10);
  cairo_set_source_rgb(s.cr, 1, 1, 1);
  cairo_fill(s.cr);
  EXPECT_EQ(s.alpha(6, 6), 0);     // cut corner
  EXPECT_EQ(s.alpha(43, 33), 0);   // cut corner
  EXPECT_EQ(s.alpha(25, 6), 255);  // straight edge
  EXPECT_EQ(s.alpha(6, 20), 255);
  EXPECT_EQ(s.alpha(25, 20), 255);
  EXPECT_EQ(s.alpha(25, 36), 0);
}

TEST(LampGlow, BrightCentreFadingToNothing) {
  CairoCanvas s(64, 64);
  lampGlow(s.cr, 32, 32, 30, 0xFFFFFF, 1);
  EXPECT_GE(s.alpha(32, 32), 240);
  EXPECT_LT(s.alpha(32 + 12, 32), s.alpha(32 + 6, 32));
  EXPECT_LE(s.alpha(32 + 29, 32), 3);
  EXPECT_EQ(s.alpha(1, 1), 0);
}

TEST(Haze, TintsOnlyWhatIsPainted) {
  CairoCanvas s(40, 40);
  cairo_rectangle(s.cr, 0, 0, 20, 40);
  cairo_set_source_rgb(s.cr, 1, 1, 1);
  cairo_fill(s.cr);
  // The white half is filled in pixels before prologue changes the matrix. The 4 x 4 box at 10
  // pixels per unit then covers the whole surface, so the haze is also asked for over the empty
  // right half and has to respect the alpha already there.
  PaintArgs args{WorldBox{0, 0, 4, 4}, 10};
  prologue(s.cr, args);
  haze(s.cr, args.box, 0.5);
  EXPECT_EQ(cairo_get_operator(s.cr), CAIRO_OPERATOR_OVER);
  EXPECT_EQ(s.at(30, 20), 0u);  // untouched air stays clear
  EXPECT_EQ(s.alpha(10, 20), 255);
  // Row 1 is the top of the box and row 38 its foot, as prologue turns y upwards. The haze lowers
  // the red of the white fill, so less red means more haze.
  const int redTop = int((s.at(10, 1) >> 16) & 0xFF), redFoot = int((s.at(10, 38) >> 16) & 0xFF);
  EXPECT_LT(redTop, 255);
  EXPECT_LT(redFoot, redTop);  // denser towards the ground
}

// The routes the noise can take. The layer and the raster route must give identical pixels;
// cairo's own strokes may differ slightly at their edges.
enum class Noise { kCairoStrokes, kLayer, kRaster };

// Paints the brush noise of one box of the world, ppu pixels per unit, on its
// own surface: stroked by cairo, through brushNoise's pixel layer, or straight
// into the pixels.
std::vector<uint32_t> noiseTile(const WorldBox& box, double ppu, Noise how) {
  const bool raster = how == Noise::kRaster;
  const int w = int(std::lround(box.width() * ppu)), h = int(std::lround(box.height() * ppu));
  CairoCanvas s(w, h);
  if (raster) {
    // Cairo has to finish its pending drawing before the pixels are written directly, and has to
    // be told afterwards that they changed, or it may work from stale contents.
    cairo_surface_flush(s.s);
    RasterTarget t;
    t.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s.s));
    t.w = w;
    t.h = h;
    // Cairo gives the stride in bytes, while the target counts 32-bit pixels.
    t.stride = cairo_image_surface_get_stride(s.s) / 4;
    // The same mapping prologue sets up, written as a scale and an offset per axis. For the box
    // -4..0 by -2..2 at 20, ox is 80 and oy is 40, so x = -4 falls on column 0 and y = 2 on row 0.
    // The negative sy turns y upwards.
    t.sx = ppu;
    t.ox = -box.x0 * ppu;
    t.sy = -ppu;
    t.oy = box.y1 * ppu;
    brushNoiseRaster(t, box, 1.4, 11, 0.6, 0xFFFFFF, 0x202020, 2.2, 0.6);
    cairo_surface_mark_dirty(s.s);
  } else {
    PaintArgs args{box, ppu};
    prologue(s.cr, args);
    // A full turn leaves a rounding-sized shear in the matrix, which sends
    // brushNoise down its plain cairo stroke path.
    if (how == Noise::kCairoStrokes) cairo_rotate(s.cr, 2 * M_PI);
    brushNoise(s.cr, box, 1.4, 11, 0.6, 0xFFFFFF, 0x202020, 2.2, 0.6);
  }
  return s.pixels();
}

// Strokes must depend on their place in the world and the seed, not on the box being painted;
// otherwise neighbouring tiles would show a seam. Each tile is 80 pixels wide, so the right one is
// compared with the wide picture from column 80 on.
TEST(BrushNoise, AdjacentBoxesJoinLikeOneWideBox) {
  const double ppu = 20;
  const WorldBox left{-4, -2, 0, 2}, right{0, -2, 4, 2}, both{-4, -2, 4, 2};
  for (Noise raster : {Noise::kCairoStrokes, Noise::kLayer, Noise::kRaster}) {
    const auto a = noiseTile(left, ppu, raster), b = noiseTile(right, ppu, raster);
    const auto wide = noiseTile(both, ppu, raster);
    const int w = 80, h = 80;
    int worst = 0, painted = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        worst = std::max(worst, channelDiff(a[size_t(y) * w + x], wide[size_t(y) * 2 * w + x]));
        worst = std::max(worst, channelDiff(b[size_t(y) * w + x], wide[size_t(y) * 2 * w + w + x]));
        painted += (wide[size_t(y) * 2 * w + w - 1] >> 24) != 0;
      }
    }
    EXPECT_LE(worst, 2) << int(raster);
    EXPECT_GT(painted, 0) << int(raster);  // strokes do cross the border column
    EXPECT_EQ(noiseTile(left, ppu, raster), a) << int(raster);  // a repaint is identical
  }
}

TEST(BrushNoise, RasterMatchesCairoStrokes) {
  const WorldBox box{-3, -3, 3, 3};
  const auto byCairo = noiseTile(box, 30, Noise::kCairoStrokes);
  const auto byRaster = noiseTile(box, 30, Noise::kRaster);
  EXPECT_EQ(noiseTile(box, 30, Noise::kLayer), byRaster);
  // Without this check the test could compare a route with itself, should the tiny shear ever stop
  // forcing the stroke path.
  ASSERT_NE(byCairo, byRaster);  // the two ways are really both taken
  double sumC = 0, sumR = 0;
  int far = 0;
  // Ink is the sum of alpha. It may differ by 8 percent, and fewer than one pixel in a hundred may
  // be clearly off.
  for (size_t i = 0; i < byCairo.size(); ++i) {
    sumC += byCairo[i] >> 24;
    sumR += byRaster[i] >> 24;
    far += channelDiff(byCairo[i], byRaster[i]) > 40;
  }
  // The same strokes in the same places: equal ink, and only stray edge
  // pixels differ noticeably.
  EXPECT_NEAR(sumR / sumC, 1.0, 0.08);
  EXPECT_LT(far, int(byCairo.size() / 100));
}

TEST(BrushNoise, LayerKeepsToTheClipAndTheDeviceScale) {
  CairoCanvas s(80, 80);
  // The clip circle of radius 10 about (20, 20) becomes radius 20 about (40, 40) in real pixels.
  // The limits of 21 and 18 leave room for its soft edge. A layer that ignored the device scale or
  // the clip would paint beyond it or miss most of it.
  cairo_surface_set_device_scale(s.s, 2, 2);  // 40 x 40 logical pixels
  cairo_arc(s.cr, 20, 20, 10, 0, 2 * M_PI);
  cairo_clip(s.cr);
  brushNoise(s.cr, WorldBox{0, 0, 40, 40}, 2, 7, 1, 0xFFFFFF, 0xFFFFFF, 4, 1);
  int inside = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      const double d = std::hypot(x + 0.5 - 40, y + 0.5 - 40);
      if (d > 21) {
        ASSERT_EQ(s.at(x, y), 0u) << x << "," << y;
      }
      if (d < 18) inside += s.alpha(x, y) > 0;
    }
  }
  EXPECT_GT(inside, 300);
}

void noisePainter(cairo_t* cr, void* data) {
  const auto& args = *static_cast<PaintArgs*>(data);
  prologue(cr, args);
  brushNoise(cr, args.box, 0.5, 9, 0.8, 0xFFFFFF, 0x303030, 1, 1);
}

TEST(BrushNoise, ArtFormGroupShowsTheSameStrokes) {
  // Inside the art form's group, with its offset origin, the strokes land
  // where a direct paint of the same box puts them.
  const WorldBox box{-2, -1, 2, 1};
  CairoCanvas direct(140, 80), art(140, 80);
  cairo_translate(direct.cr, 30, 20);
  PaintArgs args{box, 20};
  // prologue expects the origin at the box's top-left corner, so the direct paint has to move
  // there from the anchor by hand: 30 - 40 = -10 and 20 - 20 = 0. artForm makes this shift itself.
  cairo_translate(direct.cr, box.x0 * 20, -box.y1 * 20);
  noisePainter(direct.cr, &args);
  cairo_translate(art.cr, 30, 20);
  artForm(art.cr, box, 20, noisePainter);
  // The box covers pixels x -10..70, y 0..40; outside it the art form clips.
  int worst = 0, painted = 0, outside = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 140; ++x) {
      // Only this region is compared, because the direct paint has no clip and its strokes may run
      // over the box's edge.
      if (x < 70 && y < 40) {
        worst = std::max(worst, channelDiff(direct.at(x, y), art.at(x, y)));
        painted += art.alpha(x, y) > 0;
      } else {
        outside += art.at(x, y) != 0;
      }
    }
  }
  EXPECT_LE(worst, 2);
  EXPECT_GT(painted, 500);
  EXPECT_EQ(outside, 0);
}

TEST(BrushNoise, RasterSkipsBlocksMarkedEmpty) {
  std::vector<uint32_t> px(64 * 64, 0);
  // One byte per block of 8 x 8 pixels, with zero meaning that the block may be skipped.
  const uint8_t blocks[8 * 8] = {};  // nothing may show
  RasterTarget t;
  t.data = px.data();
  t.w = t.h = t.stride = 64;
  t.sx = 16, t.sy = -16, t.oy = 64;
  t.blocks = blocks;
  t.blocksW = t.blocksH = 8;
  brushNoiseRaster(t, WorldBox{0, 0, 4, 4}, 0.5, 3, 1, 0xFFFFFF, 0, 1, 1);
  EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint32_t v) { return v == 0; }));
  // A null block map means no skipping. The same call now has to paint, which proves that the
  // marks and not the arguments kept the first picture empty.
  t.blocks = nullptr;
  brushNoiseRaster(t, WorldBox{0, 0, 4, 4}, 0.5, 3, 1, 0xFFFFFF, 0, 1, 1);
  EXPECT_FALSE(std::all_of(px.begin(), px.end(), [](uint32_t v) { return v == 0; }));
  for (uint32_t v : px) {  // premultiplied: no channel above alpha
    ASSERT_LE((v >> 16) & 0xFF, v >> 24);
  }
}

// Unlike hazard, brushNoise does not put the line cap back: cairo starts with butt caps, and a
// caller that strokes afterwards gets round ones unless it sets its own.
TEST(BrushNoise, LeavesRoundCapsAndNoPath) {
  CairoCanvas s(20, 20);
  brushNoise(s.cr, WorldBox{0, 0, 20, 20}, 5, 3, 1, 0xFFFFFF, 0, 4, 1);
  EXPECT_EQ(cairo_get_line_cap(s.cr), CAIRO_LINE_CAP_ROUND);
  EXPECT_FALSE(cairo_has_current_point(s.cr));
}

TEST(Rivet, DarkDiscWithUpperLeftHighlight) {
  CairoCanvas s(40, 40);
  PaintArgs args{WorldBox{-2, -2, 2, 2}, 10};
  prologue(s.cr, args);
  rivet(s.cr, 0, 0, 1.5);
  // Highlight up-left of the centre is lighter than the dark disc down-right.
  const int hl = int((s.at(17, 17) >> 8) & 0xFF), dk = int((s.at(26, 26) >> 8) & 0xFF);
  EXPECT_GT(hl, dk);
  EXPECT_GT(s.alpha(26, 26), 100);
  EXPECT_EQ(s.alpha(2, 2), 0);
}

}  // namespace
