// Contact sheet: the home base buildings, and the base as the art function paints it into a
// foreign context.
#include <cairo.h>

#include <cmath>

#include "gfx/paint/base.h"
#include "gfx/paint/boxes.h"
#include "sheet.h"

namespace {

// The documented sizes (188x19, 220x107, 92x234, 90x80 at scale 1) keep the sheet small.
constexpr double kPpu = 10;

void base(artsheet::Sheet& s) {
  s.sprite("pad", gfx::padTexture(kPpu));
  s.sprite("hangar", gfx::hangarTexture(kPpu));
  s.sprite("tower", gfx::towerTexture(kPpu));
  s.sprite("tanks", gfx::tanksTexture(kPpu));

  // The whole base at 6 pixels per unit: hangar, tower and tanks around the pad centre.
  const double k = 6 * s.scale();
  const int w = int(std::ceil((gfx::kTanksBox.x1 - gfx::kHangarBox.x0) * k));
  const int h = int(std::ceil((gfx::kTowerBox.y1 - gfx::kPadBox.y0) * k));
  cairo_surface_t* art = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(art);
  cairo_translate(cr, -gfx::kHangarBox.x0 * k, gfx::kTowerBox.y1 * k);
  gfx::paintBaseArt(cr, k);
  cairo_destroy(cr);
  s.surface("paintBaseArt", art, false);
  cairo_surface_destroy(art);
}

}  // namespace

QD_ARTSHEET_SECTION("base", base);
