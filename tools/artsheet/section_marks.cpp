// Contact-sheet section: the ground marks of each marked world over its rock
// colour, and io's listed vents ringed so that they can be matched to the mouths.
#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/angles.h"
#include "gfx/paint/framework.h"
#include "gfx/paint/marks.h"
#include "gfx/worldlook.h"
#include "sheet.h"

namespace {

// Each key serves twice, as the name handed to gfx::worldLook and as the label on the sheet.
// marks() dereferences the look directly, so a key added here must be one that has a look.
constexpr const char* kMarked[] = {"callisto", "europa", "titania", "ganymede", "triton",
                                   "titan",    "pluto",  "eris",    "io"};
constexpr gfx::WorldBox kBox{-24, -46, 24, -14};  // a stretch of ground 48 x 32 units
// At 8 pixels per unit the box gives 384 x 256 pixels at scale 1 and 768 x 512 at scale 2.
constexpr double kPpu = 8;

// The caller owns the returned surface and must destroy it; the drawing context ends here.
cairo_surface_t* ground(const gfx::WorldLook& look, double scale, bool ringVents) {
  const int w = int(std::ceil(kBox.width() * kPpu * scale));
  const int h = int(std::ceil(kBox.height() * kPpu * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  // The pass's scale goes into the matrix, so PaintArgs keeps the logical kPpu and is not scaled
  // twice.
  cairo_scale(cr, scale, scale);
  gfx::paint::setRgb(cr, look.rock[1]);
  cairo_paint(cr);
  gfx::paint::PaintArgs args{kBox, kPpu};
  gfx::paint::prologue(cr, args);
  gfx::paint::paintGroundMark(cr, kBox, look);
  if (ringVents) {
    std::vector<core::Vec2> positions;
    std::vector<double> strengths;
    gfx::groundVents(look, kBox, positions, strengths);
    // In world units, about one logical pixel: 0.12 * 8 = 0.96.
    cairo_set_line_width(cr, 0.12);
    gfx::paint::setRgb(cr, 0x40E0FF, 0.9);
    for (size_t i = 0; i < positions.size(); ++i) {
      // cairo_arc draws a line from any current point to its start, so each ring begins on an
      // empty path.
      cairo_new_path(cr);
      cairo_arc(cr, positions[i].x, positions[i].y, 1.3 * strengths[i], 0, core::kTwoPi);
      cairo_stroke(cr);
    }
  }
  cairo_destroy(cr);
  return surface;
}

void marks(artsheet::Sheet& s) {
  for (const char* key : kMarked) {
    cairo_surface_t* surface = ground(*gfx::worldLook(key), s.scale(), false);
    s.surface(std::string("marks:") + key, surface, false);
    cairo_surface_destroy(surface);
  }
  cairo_surface_t* vents = ground(*gfx::worldLook("io"), s.scale(), true);
  s.surface("vents:io", vents, false);
  cairo_surface_destroy(vents);
}

}  // namespace

QD_ARTSHEET_SECTION("marks", marks);
