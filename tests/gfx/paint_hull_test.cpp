// Lander sprites: the nozzle anchors on the painted hull, pieces kept inside their boxes, the
// miniature's mirrored legs under the hull, and the two loot tokens. Sizes, keys, pictures,
// repaints and the miniature's care of the caller's context are in painters_test.
#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

#include "gfx/paint/boxes.h"
#include "gfx/paint/hull.h"
#include "support/gfx_harness.h"
#include "support/sprite_canvas.h"

namespace {

using qdtest::Rgba;
using qdtest::SpriteCanvas;

struct Piece {
  const char* key;
  gfx::WorldBox box;
  gfx::Painter paint;
};

const Piece kPieces[] = {
    {"ship", gfx::kShipBodyBox, gfx::paintShipBody},
    {"legU", gfx::kLegUpperBox, gfx::paintLegUpper},
    {"legL", gfx::kLegLowerBox, gfx::paintLegLower},
    {"ramp", gfx::kRampBox, gfx::paintRamp},
    {"hatchSlot", gfx::kHatchSlotBox, gfx::paintHatchSlot},
};

TEST(HullSprites, PiecesStayInsideTheirBoxes) {
  for (const Piece& g : kPieces) {
    SCOPED_TRACE(g.key);
    SpriteCanvas c(g.paint, {g.box, 100}, 12);
    // The ramp's hinge disc and a corner of the knee block reach 0.02 past their boxes, less than
    // half a pixel at the scene's ppu; anything further out would be cut off on screen.
    EXPECT_EQ(c.leaks(3), 0);
  }
}

bool nearlyBlack(const Rgba& c) {
  return c.a > 240 && c.r < 40 && c.g < 40 && c.b < 45;
}

TEST(HullSprites, NozzleMouthsSitOnTheirAnchors) {
  SpriteCanvas hull(gfx::paintShipBody, {gfx::kShipBodyBox, 100});
  // Main nozzle: the dark lip spans the bell mouth, and nothing is painted just below it.
  const core::Vec2 n = gfx::kMainNozzle;
  for (double dx : {-0.44, 0.0, 0.44}) EXPECT_TRUE(nearlyBlack(hull.at(n.x + dx, n.y))) << dx;
  EXPECT_EQ(hull.at(n.x, n.y - 0.04).a, 0);
  EXPECT_FALSE(nearlyBlack(hull.at(n.x, n.y + 0.05)));
  // Side pods: the mouth strip, with the pod body on its inner side and open air outside.
  for (const core::Vec2& p : {gfx::kSideNozzleL, gfx::kSideNozzleR}) {
    SCOPED_TRACE(p.x);
    const double in = p.x > 0 ? -1 : 1;
    EXPECT_TRUE(nearlyBlack(hull.at(p.x, p.y)));
    EXPECT_FALSE(nearlyBlack(hull.at(p.x + in * 0.12, p.y)));
    EXPECT_EQ(hull.at(p.x - in * 0.06, p.y).a, 0);
  }
  // The top thruster ends at its anchor.
  EXPECT_GT(hull.at(gfx::kTopNozzle.x, gfx::kTopNozzle.y - 0.02).a, 240);
  EXPECT_EQ(hull.at(gfx::kTopNozzle.x, gfx::kTopNozzle.y + 0.04).a, 0);
  // The antenna mast ends just under its tip light.
  EXPECT_GT(hull.at(gfx::kAntennaTip.x, gfx::kAntennaTip.y - 0.06).a, 200);
  EXPECT_EQ(hull.at(gfx::kAntennaTip.x, gfx::kAntennaTip.y + 0.02).a, 0);
}

// The miniature painted on a surface whose centre column boundary is the ship's x = 0.
struct Miniature {
  static constexpr double kS = 40;
  static constexpr int kW = 240, kH = 200, kOx = 120, kOy = 100;
  std::vector<uint32_t> px = std::vector<uint32_t>(kW * kH);
  explicit Miniature(void (*paint)(cairo_t*) = nullptr) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(px.data()), CAIRO_FORMAT_ARGB32, kW, kH, kW * 4);
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, kOx, kOy);
    if (paint != nullptr)
      paint(cr);
    else
      gfx::paintShipArt(cr, kS);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  uint32_t at(int x, int y) const { return px[size_t(y) * kW + size_t(x)]; }
  static int col(double wx) { return int(std::floor(kOx + wx * kS)); }
  static int row(double wy) { return int(std::floor(kOy - wy * kS)); }
};

TEST(ShipArt, LeftLegsAreThePixelMirrorOfTheRightLegs) {
  const Miniature m;
  int compared = 0, differing = 0;
  // Below the hull's lowest point only the legs are painted.
  for (int y = Miniature::row(-1.05); y <= Miniature::row(-1.82); ++y)
    for (int x = Miniature::kOx; x < Miniature::kW; ++x) {
      const Rgba r = qdtest::unpackArgb(m.at(x, y));
      const Rgba l = qdtest::unpackArgb(m.at(2 * Miniature::kOx - 1 - x, y));
      if (r.a == 0 && l.a == 0) continue;
      ++compared;
      // Antialiased edges may differ by a few levels; a wrong mirror differs everywhere.
      if (!qdtest::near(r, l, 24)) ++differing;
    }
  EXPECT_GT(compared, 300);
  EXPECT_EQ(differing, 0);
}

TEST(ShipArt, HullCoversTheLegsWhereTheyMeet) {
  const Miniature ship;
  const Miniature hullOnly([](cairo_t* cr) {
    cairo_translate(cr, Miniature::kS * gfx::kShipBodyBox.x0,
                    -Miniature::kS * gfx::kShipBodyBox.y1);
    gfx::paint::PaintArgs a{gfx::kShipBodyBox, Miniature::kS};
    gfx::paintShipBody(cr, &a);
  });
  const Miniature legsOnly([](cairo_t* cr) {
    for (double side : {-1.0, 1.0})
      for (auto [box, paint] : {std::pair{gfx::kLegUpperBox, &gfx::paintLegUpper},
                                std::pair{gfx::kLegLowerBox, &gfx::paintLegLower}}) {
        cairo_save(cr);
        cairo_scale(cr, side, 1);
        cairo_translate(cr, Miniature::kS * box.x0, -Miniature::kS * box.y1);
        gfx::paint::PaintArgs a{box, Miniature::kS};
        paint(cr, &a);
        cairo_restore(cr);
      }
  });
  int overlap = 0, wrong = 0;
  for (int y = 0; y < Miniature::kH; ++y)
    for (int x = 0; x < Miniature::kW; ++x) {
      if ((hullOnly.at(x, y) >> 24) != 255 || (legsOnly.at(x, y) >> 24) == 0) continue;
      ++overlap;
      if (!qdtest::near(qdtest::unpackArgb(ship.at(x, y)), qdtest::unpackArgb(hullOnly.at(x, y)),
                        2))
        ++wrong;
    }
  EXPECT_GT(overlap, 50) << "the legs reach under the hull";
  EXPECT_EQ(wrong, 0);
}

TEST(ShipArt, StaysInsideThePieceBoxes) {
  std::vector<uint32_t> px(Miniature::kW * Miniature::kH);
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(px.data()), CAIRO_FORMAT_ARGB32, Miniature::kW,
      Miniature::kH, Miniature::kW * 4);
  cairo_t* cr = cairo_create(s);
  cairo_rectangle(cr, 3, 3, Miniature::kW - 6, Miniature::kH - 6);
  cairo_clip(cr);
  cairo_translate(cr, Miniature::kOx, Miniature::kOy);
  cairo_set_source_rgb(cr, 1, 0, 1);
  gfx::paintShipArt(cr, Miniature::kS);
  cairo_destroy(cr);
  cairo_surface_destroy(s);

  auto inBox = [](int x, int y, const gfx::WorldBox& b) {
    const double wx0 = (x - Miniature::kOx) / Miniature::kS,
                 wx1 = (x + 1 - Miniature::kOx) / Miniature::kS;
    const double wy1 = (Miniature::kOy - y) / Miniature::kS,
                 wy0 = (Miniature::kOy - y - 1) / Miniature::kS;
    return wx1 > b.x0 && wx0 < b.x1 && wy1 > b.y0 && wy0 < b.y1;
  };
  int leaks = 0;
  for (int y = 0; y < Miniature::kH; ++y)
    for (int x = 0; x < Miniature::kW; ++x) {
      if ((px[size_t(y) * Miniature::kW + size_t(x)] >> 24) == 0) continue;
      bool inside = inBox(x, y, gfx::kShipBodyBox);
      for (const gfx::WorldBox& b : {gfx::kLegUpperBox, gfx::kLegLowerBox})
        inside |= inBox(x, y, b) || inBox(x, y, gfx::mirrorBox(b, -1));
      if (!inside) ++leaks;
    }
  EXPECT_EQ(leaks, 0);
}

TEST(LootTokens, ShipTokenCarriesTheMiniatureBelowItsCentre) {
  const double ppu = 100;
  SpriteCanvas token(gfx::paintShipToken, {gfx::kLootBox, ppu}, 10);
  EXPECT_EQ(token.leaks(), 0);
  // The miniature is drawn at 0.17 of the token's ppu with its origin 0.08 below the token
  // centre: the hull's orange band (ship y 0.12..0.42) lands there, the canopy above it.
  const Rgba band = token.at(-0.04, -0.08 + 0.17 * 0.27);
  EXPECT_GT(band.r, 160);
  EXPECT_GT(band.r, band.g + 60);
  EXPECT_GT(band.g, band.b);
  const Rgba glass = token.at(-0.1, -0.08 + 0.17 * 1.2);
  EXPECT_GT(glass.b, glass.r + 30);
  // The gold rim lies at 0.95 of the coin radius.
  const Rgba rim = token.at(0.95 * 0.53, 0);
  EXPECT_GT(rim.r, 230);
  EXPECT_GT(rim.g, 200);
  EXPECT_LT(rim.b, 160);
  EXPECT_EQ(token.at(0.545, 0.545).a, 0) << "the coin is round";
}

TEST(LootTokens, ShieldCellIsAHexagonWithAWhiteSign) {
  SpriteCanvas cell(gfx::paintShieldCell, {gfx::kLootBox, 100});
  const Rgba sign = cell.at(0, 0.05);
  EXPECT_GT(sign.r, 220);
  EXPECT_GT(sign.b, 230);
  const Rgba core = cell.at(0.25, -0.2);
  EXPECT_GT(core.b, core.r + 60) << "blue core around the sign";
  // Flat sides left and right (vertices at top and bottom): the hexagon reaches x = 0.48 cos 30°.
  EXPECT_GT(cell.at(0.40, 0).a, 240);
  EXPECT_LT(cell.at(0.44, 0.0).a, 250);
  EXPECT_GT(cell.at(0, 0.46).a, 200);
  EXPECT_LT(cell.at(0.5, 0.5).a, 25) << "only the faint wear noise outside the cell";
}

}  // namespace
