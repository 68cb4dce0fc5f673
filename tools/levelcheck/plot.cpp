// Draws the measured difficulty of every level with cairo, for a person to judge the curve.
#include "levelcheck/plot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "core/angles.h"

namespace levelcheck {

namespace {

// Lays out a fixed-size image as equal panels stacked top to bottom, all sharing one horizontal
// level axis. writePlot owns the cairo surface and context, describes each panel as a title, a
// function that reads one number from a level's check, and an optional cap, and passes these in
// turn to drawPanel. drawPanel goes over the campaigns twice: first to find the level count and
// the scale, then to draw over the finished grid. Helpers set the colour on the shared context, so
// each drawing step sets its own colour before it strokes or fills.
constexpr int kW = 1200, kH = 1000;
constexpr double kLeft = 70, kRight = 20, kTop = 40, kGap = 34;
constexpr unsigned kColours[] = {0x3A8DFF, 0xFF8A2A, 0x6BD06B, 0xD04AD0};

// Splits 0xRRGGBB into cairo's 0 to 1 channels: 0xFF8A2A gives about 1.0, 0.54 and 0.16.
void rgb(cairo_t* cr, unsigned c, double a = 1.0) {
  cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0,
                        a);
}

void label(cairo_t* cr, double x, double y, const char* text, double size, unsigned c) {
  rgb(cr, c);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text);
}

struct Panel {
  const char* title;
  std::function<double(const levelkit::LevelCheck&)> value;
  double cap = 0;  // > 0: the scale ends here, so one open level does not flatten the rest
};

void drawPanel(cairo_t* cr, const Panel& p, double y0, double h,
               const std::vector<levelkit::Campaign>& campaigns) {
  const double x0 = kLeft, w = kW - kLeft - kRight;
  int levels = 0;
  // Starts just above zero so that log10 below stays finite when there are no levels or every
  // value is 0.
  double hi = 1e-9;
  for (const auto& c : campaigns) {
    if (c.difficulty >= levelkit::kProvenDifficulties) continue;
    levels = std::max(levels, static_cast<int>(c.levels.size()));
    for (const auto& l : c.levels) hi = std::max(hi, p.value(l));
  }
  if (p.cap > 0) hi = std::min(hi, p.cap);
  // A round top for the scale: 1, 2 or 5 times a power of ten.
  const double mag = std::pow(10.0, std::floor(std::log10(hi)));
  // With hi = 37, mag is 10; 10 and 20 are too small, so top becomes 50.
  double top = mag;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * mag >= hi) {
      top = m * mag;
      break;
    }
  }
  rgb(cr, 0x141A26);
  cairo_rectangle(cr, x0, y0, w, h);
  cairo_fill(cr);
  // Centres level n in its own slot. With 100 levels a slot is 11.1 pixels, so the line at d = 10
  // falls between levels 10 and 11.
  const auto xOf = [&](int n) { return x0 + w * (n - 0.5) / std::max(levels, 1); };
  // Cairo's y grows downwards, hence the subtraction; the clamp holds values above a capped scale
  // at the panel's top edge.
  const auto yOf = [&](double v) { return y0 + h - h * std::clamp(v / top, 0.0, 1.0); };
  cairo_set_line_width(cr, 1);
  for (int d = 10; d < levels; d += 10) {
    rgb(cr, 0x2A3346);
    cairo_move_to(cr, x0 + w * d / levels, y0);
    cairo_line_to(cr, x0 + w * d / levels, y0 + h);
    cairo_stroke(cr);
  }
  for (int k = 0; k <= 4; ++k) {
    const double v = top * k / 4;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    label(cr, 8, yOf(v) + 4, buf, 11, 0x9AA6BD);
    rgb(cr, 0x222A3A);
    cairo_move_to(cr, x0, yOf(v));
    cairo_line_to(cr, x0 + w, yOf(v));
    cairo_stroke(cr);
  }
  label(cr, x0, y0 - 8, p.title, 14, 0xE6ECF5);
  for (const auto& c : campaigns) {
    if (c.difficulty >= levelkit::kProvenDifficulties) continue;
    rgb(cr, kColours[c.difficulty % 4]);
    cairo_set_line_width(cr, 2);
    // False means the next passed level starts a new stretch of line, so a failed level leaves a
    // gap instead of being bridged.
    bool pen = false;
    for (size_t i = 0; i < c.levels.size(); ++i) {
      const levelkit::LevelCheck& l = c.levels[i];
      const double x = xOf(static_cast<int>(i) + 1), y = yOf(p.value(l));
      if (!l.ok) {
        pen = false;
        continue;
      }
      if (pen) {
        cairo_line_to(cr, x, y);
      } else {
        cairo_move_to(cr, x, y);
      }
      pen = true;
    }
    // Stroking also clears the path; otherwise the first arc below would be joined to the curve's
    // end.
    cairo_stroke(cr);
    for (size_t i = 0; i < c.levels.size(); ++i) {
      if (c.levels[i].ok) continue;
      rgb(cr, 0xFF3030);
      // Each difficulty has its own row, 6 pixels above the last; with radius 3, marks for the
      // same level touch but don't cover each other.
      cairo_arc(cr, xOf(static_cast<int>(i) + 1), y0 + h - 4 - 6 * c.difficulty, 3, 0,
                core::kTwoPi);
      cairo_fill(cr);
    }
  }
}

}  // namespace

bool writePlot(const std::string& path, const std::vector<levelkit::Campaign>& campaigns) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* cr = cairo_create(surface);
  rgb(cr, 0x0B0F18);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

  const Panel panels[] = {
      {"Weg (m)", [](const levelkit::LevelCheck& l) { return l.flight.routeLength; }},
      {"engste Stelle auf dem Weg (m)",
       [](const levelkit::LevelCheck& l) { return l.flight.narrowest; }, 20},
      {"Tankrest an der knappsten Stelle (%)",
       [](const levelkit::LevelCheck& l) { return 100.0 * l.flight.fuelMargin; }},
      {"Bedrohung: Schild verloren an Gegner (% des Schilds)",
       [](const levelkit::LevelCheck& l) {
         return l.flight.maxShield > 0 ? 100.0 * l.flight.enemyDamage / l.flight.maxShield : 0.0;
       }},
  };
  const int count = static_cast<int>(std::size(panels));
  // Four panels get (1000 - 40 - 30 - 102) / 4 = 207 pixels each; the last ends at 980, leaving
  // the bottom strip for level numbers.
  const double h = (kH - kTop - 30 - kGap * (count - 1)) / count;
  for (int i = 0; i < count; ++i) {
    drawPanel(cr, panels[i], kTop + 10 + i * (h + kGap), h, campaigns);
  }
  const char* names[] = {"normal", "hard"};
  // Indexes both names and kColours, so each proven difficulty needs an entry in both.
  for (int d = 0; d < levelkit::kProvenDifficulties; ++d) {
    rgb(cr, kColours[d]);
    cairo_rectangle(cr, kW - 260 + 120 * d, 12, 14, 14);
    cairo_fill(cr);
    label(cr, kW - 240 + 120 * d, 24, names[d], 13, 0xE6ECF5);
  }
  label(cr, kLeft, 24,
        "Schwierigkeit der Level 1-100 (Jahrzehnte durch Linien getrennt; rot: nicht bestanden)",
        13, 0xE6ECF5);
  const double w = kW - kLeft - kRight;
  for (int n = 10; n <= 100; n += 10) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d", n);
    label(cr, kLeft + w * n / 100.0 - 14, kH - 8, buf, 11, 0x9AA6BD);
  }
  label(cr, 8, kH - 8, "Level", 12, 0x9AA6BD);

  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // A surface that could not be created carries its error to this call, so that failure also
  // returns false.
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace levelcheck
