// Contact sheet: the astronaut's body, leg and arm, and the assembled figure.
#include <cairo.h>

#include "gfx/paint/crew.h"
#include "sheet.h"

namespace {

constexpr double kPpu = 4 * artsheet::kScenePpu;  // four times the scene's sprite scale

// The whole figure at s pixels per unit, arms at the given angles.
void figure(artsheet::Sheet& s, const char* label, double front, double back) {
  const double px = kPpu * s.scale();
  const int w = int(1.6 * px), h = int(2.3 * px);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(img);
  cairo_translate(cr, w / 2.0, h - 0.15 * px);
  gfx::paintAstronautArt(cr, px, front, back);
  cairo_destroy(cr);
  s.surface(label, img, false);
  cairo_surface_destroy(img);
}

void crew(artsheet::Sheet& s) {
  s.sprite("astroBody", gfx::astroBodyTexture(kPpu));
  s.sprite("astroLeg", gfx::astroLegTexture(kPpu));
  s.sprite("astroArm", gfx::astroArmTexture(kPpu));
  figure(s, "astronaut art 0/0", 0, 0);
  figure(s, "astronaut art -35/20", -35, 20);
  figure(s, "astronaut art 90/90", 90, 90);
}

}  // namespace

QD_ARTSHEET_SECTION("crew", crew);
