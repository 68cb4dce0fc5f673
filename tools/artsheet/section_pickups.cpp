// Contact sheet: crates 0..4, loot 0..2, debris 0..11, the coin, crystal and
// gold ore, and the art versions of the last three.
#include <cairo.h>

#include <string>

#include "gfx/paint/pickups.h"
#include "sheet.h"

namespace {

constexpr double kPpu = 3 * artsheet::kScenePpu;  // three times the scene's sprite scale

// Hands back two things to release, the surface as the result and its context through cr; show()
// takes both. Fractions of a pixel are cut off, not rounded up.
cairo_surface_t* canvas(double w, double h, cairo_t** cr) {
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
  *cr = cairo_create(img);
  return img;
}

// Ends what canvas() began. The sheet does not take the surface over, so it is destroyed here once
// it has been placed.
void show(artsheet::Sheet& s, const char* label, cairo_surface_t* img, cairo_t* cr) {
  cairo_destroy(cr);
  s.surface(label, img, false);
  cairo_surface_destroy(img);
}

void pickups(artsheet::Sheet& s) {
  for (int k = 0; k < 5; ++k) s.sprite("crate" + std::to_string(k), gfx::crateTexture(k, kPpu));
  s.sprite("lootFuel (0)", gfx::lootTexture(core::LootKind::Fuel, kPpu));
  s.sprite("lootShield (1)", gfx::lootTexture(core::LootKind::Shield, kPpu));
  s.sprite("lootShip (2)", gfx::lootTexture(core::LootKind::SpareShip, kPpu));
  // Debris and the coin take no pixels-per-unit argument, unlike the sprites around them.
  for (int i = 0; i < 12; ++i) s.sprite("debris" + std::to_string(i), gfx::debrisTexture(i));
  s.sprite("coin", gfx::coinTexture());
  s.sprite("crystal", gfx::crystalTexture(kPpu));
  s.sprite("goldOre", gfx::goldOreTexture(kPpu));

  // The art functions draw straight into a context, so the pass's scale must be multiplied in
  // here.
  const double px = kPpu * s.scale();
  cairo_t* cr = nullptr;
  cairo_surface_t* img = canvas(1.5 * px, 1.7 * px, &cr);
  // Puts the origin midway across, with 0.15 units of the 1.7 left below it.
  cairo_translate(cr, 0.75 * px, 1.55 * px);
  gfx::paintCrystalArt(cr, px);
  show(s, "crystal art", img, cr);
  img = canvas(1.5 * px, 1.7 * px, &cr);
  cairo_translate(cr, 0.75 * px, 1.55 * px);
  gfx::paintGoldOreArt(cr, px);
  show(s, "goldOre art", img, cr);
  // Sized in pixels, not units: 64 at scale 1, 128 at scale 2, with the origin left at the corner.
  img = canvas(64 * s.scale(), 64 * s.scale(), &cr);
  gfx::paintCoinArt(cr, 64 * s.scale());
  show(s, "coin art 64", img, cr);
}

}  // namespace

QD_ARTSHEET_SECTION("pickups", pickups);
