// qd-levelmap: draws built-in levels to PNG files: rock, base pad, shelter,
// astronauts, crystals, enemies, crates, loot, outpost and the autopilot's route.
//
//   qd-levelmap N OUT.png      one level
//   qd-levelmap --all DIR      all levels as DIR/level-NNN.png and DIR/contact-sheet.png

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/angles.h"
#include "game/level_cache.h"
#include "levelkit/autopilot.h"
#include "levelkit/traits.h"
#include "toolargs/toolargs.h"

namespace {

// A level 427 m wide becomes an image 855 pixels wide.
constexpr double kScale = 2.0;  // pixels per metre

// Takes a colour as 0xRRGGBB and scales each byte to 0..1, so 0x3FA9F5 is 63, 169 and 245 over
// 255. It stays the source for all drawing until the next call.
void rgb(cairo_t* cr, unsigned c, double a = 1.0) {
  cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0,
                        a);
}

// The radius is in metres under drawLevel's transform. The path must be empty on entry, or cairo
// joins the old current point to the arc with a line; the fill leaves it empty again.
void dot(cairo_t* cr, core::Vec2 p, double r, unsigned c) {
  rgb(cr, c);
  cairo_arc(cr, p.x, p.y, r, 0, core::kTwoPi);
  cairo_fill(cr);
}

// Draws level n; returns the surface (the caller destroys it).
cairo_surface_t* drawLevel(int n, const std::vector<int>& stranded) {
  const game::Site& site = game::level(n);
  const double top = game::siteCeiling(site) + 10.0;
  // Shows at most 20 m above the lowest rock as the lower edge, but never cuts above floorY. With
  // floorY -40 and rock down to -80 the edge is -60, less the 5 m margin -65.
  const double bottom = std::min(site.floorY, site.terrain.lo.y + 20.0) - 5.0;
  // The cast drops the fraction; the extra pixel makes up for it.
  const int w = static_cast<int>((site.boundsRight - site.boundsLeft) * kScale) + 1;
  const int h = static_cast<int>((top - bottom) * kScale) + 1;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  rgb(cr, 0x10131C);
  cairo_paint(cr);
  // World units from here on, y up.
  cairo_translate(cr, 0, h);
  // Cairo applies the last transform to a point first: shift to the lower left corner, scale and
  // flip, then move down by h. The point (boundsLeft, bottom) lands on pixel (0, h), and 10 m
  // higher means 20 pixels further up.
  cairo_scale(cr, kScale, -kScale);
  cairo_translate(cr, -site.boundsLeft, -bottom);
  cairo_set_line_width(cr, 0.5);

  // All outlines go into one path, so an outline inside another is left open as a cave, whichever
  // way round it runs.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (const auto& l : site.outlines) {
    for (size_t i = 0; i < l.size(); ++i) {
      if (i == 0)
        cairo_move_to(cr, l[i].x, l[i].y);
      else
        cairo_line_to(cr, l[i].x, l[i].y);
    }
    cairo_close_path(cr);
  }
  rgb(cr, 0x5A5048);
  // Keeps the path, which the stroke below still needs for the rim.
  cairo_fill_preserve(cr);
  rgb(cr, 0x9A8C7C);
  cairo_stroke(cr);

  // Base: pad, shelter door.
  rgb(cr, 0x3FA9F5);
  cairo_rectangle(cr, site.padX0, site.padY, site.padX1 - site.padX0, 0.8);
  cairo_fill(cr);
  rgb(cr, 0xE0E0E0);
  cairo_rectangle(cr, site.shelterX - 1.5, 0, 3, 4);
  cairo_fill(cr);

  // The autopilot's route.
  const core::ShipSpec spec = levelkit::scheduledShip(n, stranded);
  // Flies the level anew for each picture. The route is drawn even when the flight fails, then in
  // red instead of green.
  const levelkit::FlightResult fl = levelkit::flyLevel(site, spec);
  rgb(cr, fl.ok ? 0x66FF99 : 0xFF5050, 0.8);
  cairo_set_line_width(cr, 0.4);
  for (size_t i = 0; i < fl.route.size(); ++i) {
    if (i == 0)
      cairo_move_to(cr, fl.route[i].x, fl.route[i].y);
    else
      cairo_line_to(cr, fl.route[i].x, fl.route[i].y);
  }
  cairo_stroke(cr);

  for (const auto& d : site.decos) {
    const unsigned c = d.kind == 0 ? 0x7FE8FF : d.kind == 1 ? 0xFFF3A0 : 0x4060FF;
    dot(cr, d.pos, d.kind == 0 ? 0.9 * d.size : 0.5, c);
  }
  for (const auto& p : site.stranded) {
    rgb(cr, 0xFF9A2E);
    cairo_rectangle(cr, p.x - 0.5, p.y, 1.0, 1.8);
    cairo_fill(cr);
  }
  for (const auto& c : site.cannons) dot(cr, c.pos, 1.2, 0xFF3030);
  for (const auto& t : site.tanks) {
    rgb(cr, 0xD04040);
    cairo_rectangle(cr, t.x0, t.y, t.x1 - t.x0, 1.2);
    cairo_fill(cr);
  }
  for (const auto& sd : site.soldiers) {
    double gy = 0.0;
    // A soldier has only an x range, so the height comes from the ground under its middle. The
    // line is drawn level at that height, even where the ground slopes.
    site.terrain.groundBelow({0.5 * (sd.x0 + sd.x1), 200.0}, 400.0, &gy, nullptr);
    rgb(cr, 0xFF6060);
    cairo_move_to(cr, sd.x0, gy + 0.5);
    cairo_line_to(cr, sd.x1, gy + 0.5);
    cairo_stroke(cr);
  }
  for (const auto& l : site.launchers) dot(cr, l.pos, 1.4, 0xFF00A0);
  for (const auto& dr : site.drones) {
    rgb(cr, 0xFF8080, 0.8);
    // The unit circle is stretched to the drone's radii. Restoring before the stroke keeps the
    // path but not the scale, so the line has the same width all round.
    cairo_save(cr);
    cairo_translate(cr, dr.center.x, dr.center.y);
    cairo_scale(cr, dr.radii.x, dr.radii.y);
    cairo_arc(cr, 0, 0, 1, 0, core::kTwoPi);
    cairo_restore(cr);
    cairo_stroke(cr);
  }
  for (const auto& c : site.crates) {
    rgb(cr, 0xC89A50);
    cairo_rectangle(cr, c.pos.x - 0.45, c.pos.y, 0.9, 0.9);
    cairo_fill(cr);
  }
  for (const auto& l : site.loot)
    dot(cr, l.pos, 0.8, l.kind == game::LootKind::SpareShip ? 0x40FF40 : 0xFFD700);
  if (site.hasOutpost) {
    rgb(cr, 0xB0B0C0);
    cairo_rectangle(cr, site.outpost.x - 4, site.outpost.y, 8, 6);
    cairo_fill(cr);
  }
  // Releases only the context; the surface lives on for the caller.
  cairo_destroy(cr);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "Aufruf: qd-levelmap N AUSGABE.png | --all ORDNER\n";
  if (const int rc = toolargs::check(argc, argv, kUsage, {{"--all", true}});
      rc != toolargs::kGoOn) {
    return rc;
  }
  std::vector<int> stranded(game::levelCount());
  // Filled for every level before any drawing, even for a single picture, because the ship of
  // level n depends on the astronauts of the levels before it.
  for (int n = 1; n <= game::levelCount(); ++n)
    stranded[n - 1] = static_cast<int>(game::level(n).stranded.size());
  if (argc == 3 && std::strcmp(argv[1], "--all") == 0) {
    const std::string dir = argv[2];
    // With an error code the call does not throw. A folder that cannot be made shows up as the
    // failed write of the first picture.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    constexpr int kCols = 5, kThumbW = 400, kThumbH = 160;
    // Rounds up, so a last row that is only partly filled still gets its space.
    const int rows = (game::levelCount() + kCols - 1) / kCols;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCols * kThumbW, rows * kThumbH);
    cairo_t* sc = cairo_create(sheet);
    for (int n = 1; n <= game::levelCount(); ++n) {
      cairo_surface_t* s = drawLevel(n, stranded);
      char path[512];
      std::snprintf(path, sizeof path, "%s/level-%03d.png", dir.c_str(), n);
      if (cairo_surface_write_to_png(s, path) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "[levelmap] konnte %s nicht schreiben\n", path);
        cairo_surface_destroy(s);
        return 1;
      }
      const double sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
      // The smaller ratio fits both sides and keeps the proportions: 855 by 400 pixels gives 0.4,
      // a thumbnail of 342 by 160.
      const double f = std::min(kThumbW / sw, kThumbH / sh);
      cairo_save(sc);
      // Moved before scaling, so the offsets are in sheet pixels. Level 7 goes to column 1, row 1,
      // at (400, 160).
      cairo_translate(sc, ((n - 1) % kCols) * kThumbW, ((n - 1) / kCols) * kThumbH);
      cairo_scale(sc, f, f);
      cairo_set_source_surface(sc, s, 0, 0);
      cairo_paint(sc);
      cairo_restore(sc);
      cairo_surface_destroy(s);
    }
    cairo_destroy(sc);
    const std::string path = dir + "/contact-sheet.png";
    const bool ok = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    if (!ok) std::fprintf(stderr, "[levelmap] konnte %s nicht schreiben\n", path.c_str());
    return ok ? 0 : 1;
  }
  if (argc != 3) return toolargs::refuse(kUsage);
  int n = 0;
  // The range matters beyond the message: drawLevel passes n straight on to game::level.
  if (!toolargs::intValue("N", argv[1], 1, game::levelCount(), &n)) return toolargs::refuse(kUsage);
  cairo_surface_t* s = drawLevel(n, stranded);
  const bool ok = cairo_surface_write_to_png(s, argv[2]) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::fprintf(stderr, "[levelmap] konnte %s nicht schreiben\n", argv[2]);
  return ok ? 0 : 1;
}
