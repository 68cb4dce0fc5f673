// Contact sheet: the lander's pieces and its miniature, the two loot token pictures it paints,
// and every upgrade part at each level that changes its look.
#include <cairo.h>

#include <cmath>
#include <string>

#include "gfx/paint/boxes.h"
#include "gfx/paint/framework.h"
#include "gfx/paint/hull.h"
#include "gfx/paint/parts.h"
#include "sheet.h"

namespace {

constexpr double kPpu = artsheet::kScenePpu;

// A world-sprite painter run on a surface of its box, as the cache would at this scale.
void showPainter(artsheet::Sheet& s, const std::string& label, gfx::Painter paint,
                 const gfx::WorldBox& box, double ppu) {
  const gfx::paint::PixelSize px = gfx::paint::spritePixels(box, ppu, s.scale());
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px.w, px.h);
  cairo_t* cr = cairo_create(surf);
  cairo_scale(cr, s.scale(),
              s.scale());  // a device scale on the surface would shrink it on the sheet
  gfx::paint::PaintArgs args{box, ppu};
  paint(cr, &args);
  cairo_destroy(cr);
  s.surface(label, surf, false);
  cairo_surface_destroy(surf);
}

void hull(artsheet::Sheet& s) {
  s.sprite("ship", gfx::shipBodyTexture(kPpu));
  s.sprite("legU", gfx::legUpperTexture(kPpu));
  s.sprite("legL", gfx::legLowerTexture(kPpu));
  s.sprite("ramp", gfx::rampTexture(kPpu));
  s.sprite("hatchSlot", gfx::hatchSlotTexture(kPpu));
  showPainter(s, "lootShip painter", gfx::paintShipToken, gfx::kLootBox, kPpu);
  showPainter(s, "lootShield painter", gfx::paintShieldCell, gfx::kLootBox, kPpu);

  // The miniature at 1.5 times the scene scale, legs mirrored left under the hull.
  const double k = 1.5 * kPpu * s.scale();
  const int w = int(std::ceil(2 * gfx::kLegLowerBox.x1 * k));
  const int h = int(std::ceil((gfx::kShipBodyBox.y1 - gfx::kLegLowerBox.y0) * k));
  cairo_surface_t* art = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(art);
  cairo_translate(cr, w / 2.0, gfx::kShipBodyBox.y1 * k);
  gfx::paintShipArt(cr, k);
  cairo_destroy(cr);
  s.surface("paintShipArt", art, false);
  cairo_surface_destroy(art);
}

// A world-sprite painter drawn into a foreign context, its box anchored at the origin (y down),
// mirrored in x when side < 0, as the scene lays parts over the hull.
void lay(cairo_t* cr, gfx::Painter paint, const gfx::WorldBox& box, double k, int level,
         double side = 1) {
  cairo_save(cr);
  cairo_scale(cr, side, 1);
  cairo_translate(cr, box.x0 * k, -box.y1 * k);
  gfx::paint::PaintArgs args{box, k, level};
  paint(cr, &args);
  cairo_restore(cr);
}

// The lander with every part at its top level, to check the parts sit where they belong.
void fullyUpgraded(artsheet::Sheet& s) {
  const double k = 1.5 * kPpu * s.scale();
  const gfx::WorldBox& p = gfx::kShipPartsBox;
  const int w = int(std::ceil(2 * gfx::kLegLowerBox.x1 * k));
  const int h = int(std::ceil((p.y1 - gfx::kLegLowerBox.y0) * k));
  cairo_surface_t* art = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(art);
  cairo_translate(cr, w / 2.0, p.y1 * k);
  for (double side : {-1.0, 1.0}) {
    lay(cr, gfx::paintLegUpper, gfx::kLegUpperBox, k, 0, side);
    lay(cr, gfx::paintLegLower, gfx::kLegLowerBox, k, 0, side);
  }
  lay(cr, gfx::paintShipBody, gfx::kShipBodyBox, k, 0);
  for (double side : {-1.0, 1.0}) {
    lay(cr, gfx::paintSaddleTank, p, k, 4, side);
    lay(cr, gfx::paintJetPod, p, k, 4, side);
    lay(cr, gfx::paintFloodlights, p, k, 3, side);
  }
  lay(cr, gfx::paintNozzleBell, p, k, 5);
  lay(cr, gfx::paintEmitters, p, k, 4);
  lay(cr, gfx::paintBeacon, p, k, 0);
  for (double side : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_translate(cr, side * 2.0 * k, 1.7 * k);  // the feet rest at (+-2, -1.7)
    lay(cr, gfx::paintFootPad, gfx::kFootPadBox, k, 3, side);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  s.surface("all parts at top level", art, false);
  cairo_surface_destroy(art);
}

void parts(artsheet::Sheet& s) {
  using gfx::ShipPart;
  struct Row {
    ShipPart part;
    const char* stem;
    int from, to;
  };
  // Levels 1 up to each upgrade's highest, where the look changes; the beacon has one picture.
  const Row rows[] = {{ShipPart::Tank, "partTank", 1, 4},   {ShipPart::Jets, "partJets", 1, 4},
                      {ShipPart::Bell, "partBell", 1, 5},   {ShipPart::Emitters, "partEmit", 1, 4},
                      {ShipPart::Lamps, "partLamps", 1, 3}, {ShipPart::Beacon, "partBeacon", 1, 1},
                      {ShipPart::Foot, "partFoot", 1, 3}};
  for (const Row& r : rows)
    for (int level = r.from; level <= r.to; ++level) {
      const std::string key =
          r.part == ShipPart::Beacon ? std::string(r.stem) : r.stem + std::to_string(level);
      s.sprite(key, gfx::shipPartTexture(r.part, level, 12));  // mostly empty boxes: small
    }
  fullyUpgraded(s);
}

}  // namespace

QD_ARTSHEET_SECTION("hull", hull);
QD_ARTSHEET_SECTION("parts", parts);
