// What the screenshot tour looks for in its pictures: pictures that differ, the ship where the
// game says the camera put it, and the HUD's status panel and control pad where its own layout
// puts them. Each probe returns what it found wrong, empty when the picture passes.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/ctx.h"
#include "app/frame_rules.h"
#include "gfx/draw.h"
#include "hud/pad.h"
#include "hud/status_panel.h"

namespace qdtest {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // 0xAARRGGBB
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

inline Picture loadPicture(const std::string& png) {
  Picture pic;
  cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
    pic.w = cairo_image_surface_get_width(img);
    pic.h = cairo_image_surface_get_height(img);
    const int stride = cairo_image_surface_get_stride(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    pic.px.resize(static_cast<size_t>(pic.w) * pic.h);
    for (int y = 0; y < pic.h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      std::copy(row, row + pic.w, pic.px.begin() + static_cast<size_t>(y) * pic.w);
    }
  }
  cairo_surface_destroy(img);
  return pic;
}

inline int channel(uint32_t p, int shift) {
  return static_cast<int>((p >> shift) & 0xFF);
}

// Share of pixels that differ clearly (more than a rounding or dithering step in some channel).
inline double differingShare(const Picture& a, const Picture& b, double leftShare = 1) {
  if (a.w != b.w || a.h != b.h || a.px.empty()) return 1;
  const int columns = static_cast<int>(leftShare * a.w);
  size_t n = 0;
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < columns; ++x) {
      const uint32_t p = a.at(x, y), q = b.at(x, y);
      for (int shift : {0, 8, 16}) {
        if (std::abs(channel(p, shift) - channel(q, shift)) > 24) {
          ++n;
          break;
        }
      }
    }
  }
  return static_cast<double>(n) / (static_cast<double>(columns) * a.h);
}

// A box of whole pixels, x1 and y1 exclusive.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

// Share of pixels clearly brighter in b than in a (their grey more than 8 above) less the share
// clearly darker, outside the boxes left out. What moves on its own lands brighter here and
// darker there about as often, so this stays near 0 between two pictures of a screen at nearby
// moments; one renderer drawing its glows or its dark brighter than the other tips it one way,
// though most of those pixels differ by less than differingShare counts. What pulses as a whole
// (the take-off invitation round the pad's up square) tips it too, and is left out.
inline double brightnessTilt(const Picture& a, const Picture& b, const std::vector<Box>& out = {}) {
  if (a.w != b.w || a.h != b.h || a.px.empty()) return 1;
  const auto grey = [](uint32_t p) {
    return 299 * channel(p, 16) + 587 * channel(p, 8) + 114 * channel(p, 0);
  };
  long brighter = 0, darker = 0;
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < a.w; ++x) {
      bool skip = false;
      for (const Box& o : out) skip = skip || (x >= o.x0 && x < o.x1 && y >= o.y0 && y < o.y1);
      if (skip) continue;
      const size_t i = static_cast<size_t>(y) * a.w + x;
      const int d = grey(b.px[i]) - grey(a.px[i]);
      if (d > 8 * 1000) ++brighter;
      if (d < -8 * 1000) ++darker;
    }
  }
  return static_cast<double>(brighter - darker) / static_cast<double>(a.px.size());
}

inline Box intersect(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

inline Box boxOf(const gfx::Rect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.w),
          static_cast<int>(r.y + r.h)};
}

// Share of pixels whose hue turned over: one channel clearly above another in a and clearly
// below it in b. Things that move on their own keep their colours where they go, so this stays
// near 0 between two pictures of a screen at nearby moments; a colour mixed up in one of them
// does not. Pixels inside any of the boxes left out count neither way.
inline double hueFlipShare(const Picture& a, const Picture& b,
                           const std::vector<Box>& leftOut = {}) {
  if (a.w != b.w || a.h != b.h || a.px.empty()) return 1;
  size_t n = 0;
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < a.w; ++x) {
      if (std::any_of(leftOut.begin(), leftOut.end(), [&](const Box& o) {
            return x >= o.x0 && x < o.x1 && y >= o.y0 && y < o.y1;
          })) {
        continue;
      }
      const uint32_t p = a.at(x, y), q = b.at(x, y);
      for (auto [s, t] : {std::pair{16, 8}, std::pair{16, 0}, std::pair{8, 0}}) {
        const int d = channel(p, s) - channel(p, t);
        const int e = channel(q, s) - channel(q, t);
        if ((d > 40 && e < -40) || (d < -40 && e > 40)) {
          ++n;
          break;
        }
      }
    }
  }
  return static_cast<double>(n) / static_cast<double>(a.px.size());
}

// Pixels of the box (held to the picture) that pass the test.
inline int countIn(const Picture& pic, Box b, const std::function<bool(uint32_t)>& test) {
  b = intersect(b, {0, 0, pic.w, pic.h});
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) n += test(pic.at(x, y)) ? 1 : 0;
  }
  return n;
}

// The ship body's boxes from the "[lage]" lines the flight writes under TQDELVEWICK_PROBE, in
// the order written, from the byte offset from on.
inline std::vector<Box> shipBoxes(const std::string& out, size_t from = 0) {
  std::vector<Box> boxes;
  static const std::string kLine = "[lage] ";
  for (size_t at = out.find(kLine, from); at != std::string::npos; at = out.find(kLine, at + 1)) {
    const size_t end = out.find('\n', at);
    if (end == std::string::npos) break;
    const size_t ship = out.find(" Schiff ", at);
    Box b;
    if (ship < end &&
        std::sscanf(out.c_str() + ship, " Schiff %d %d %d %d", &b.x0, &b.y0, &b.x1, &b.y1) == 4) {
      boxes.push_back(b);
    }
  }
  return boxes;
}

// The hull's white paint and its orange stripe, lit or in the ship's own light.
inline bool hullWhite(uint32_t p) {
  const int r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
  return std::min({r, g, b}) >= 170 && std::max({r, g, b}) - std::min({r, g, b}) <= 45;
}
inline bool hullOrange(uint32_t p) {
  const int r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
  return r >= 170 && g >= 50 && g <= 160 && b <= 100 && r - g >= 60;
}

// The ship's body in one of the boxes: the picture shows one frame, and boxes holds the box of
// the frame before the shot and those written while it was taken.
inline std::string shipProblem(const Picture& pic, const std::vector<Box>& boxes) {
  if (boxes.empty()) return "no \"[lage]\" line with the ship's box";
  std::string seen;
  int shown = 0;
  for (const Box& b : boxes) {
    if (b.area() <= 0) continue;
    const double white = static_cast<double>(countIn(pic, b, hullWhite)) / b.area();
    const double orange = static_cast<double>(countIn(pic, b, hullOrange)) / b.area();
    // A whole hull fills its box about a seventh white and a twentieth orange.
    if (white >= 0.06 && orange >= 0.025) return "";
    if (++shown > 4) continue;
    char text[120];
    std::snprintf(text, sizeof text, " %d,%d-%d,%d: %.3f white, %.3f orange;", b.x0, b.y0, b.x1,
                  b.y1, white, orange);
    seen += text;
  }
  return "no ship in" + seen + (shown > 4 ? " ..." : "");
}

// The layout the HUD is drawn with in a window of that size.
inline app::Ctx hudCtx(int w, int h) {
  app::Ctx ctx;
  ctx.width = w;
  ctx.height = h;
  ctx.scale = app::uiScale(w, h);
  return ctx;
}

// The status panel's fuel and shield bars, full at the start of a flight.
inline bool fuelGold(uint32_t p) {
  const int r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
  return r >= 190 && g >= 110 && b <= 140 && r - b >= 90;
}
inline bool shieldBlue(uint32_t p) {
  const int r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
  return b >= 190 && b - r >= 60 && b - g >= 10;
}

// The three direction squares of the pad that never pulse (left, right, down), painted by the
// pad's own code on a clear surface: wherever that paint covers at least 60 %, the picture must
// lie between the paint over black and the paint over white, on either renderer.
inline std::string padProblem(const Picture& pic, const app::Ctx& layout) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic.w, pic.h);
  cairo_t* cr = cairo_create(surface);
  app::Ctx ctx = layout;
  ctx.cr = cr;
  gfx::detail::drawPadDirect(ctx, gfx::PadState{});
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const gfx::PadLayout pad = gfx::padLayout(layout);
  int covered = 0, fitting = 0;
  for (int i = 1; i < 4; ++i) {
    const Box b = intersect(boxOf(pad.dirs[i]), {0, 0, pic.w, pic.h});
    for (int y = b.y0; y < b.y1; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = b.x0; x < b.x1; ++x) {
        const uint32_t paint = row[x];  // premultiplied
        const int a = channel(paint, 24);
        if (a < 153) continue;
        ++covered;
        bool fits = true;
        for (int shift : {0, 8, 16}) {
          const int over = channel(paint, shift), seen = channel(pic.at(x, y), shift);
          if (seen < over - 16 || seen > over + (255 - a) + 16) fits = false;
        }
        fitting += fits ? 1 : 0;
      }
    }
  }
  cairo_surface_destroy(surface);
  char text[120] = "";
  if (covered < 200 || fitting < 0.9 * covered) {
    std::snprintf(text, sizeof text, "no pad: %d of %d painted pixels fit", fitting, covered);
  }
  return text;
}

// The HUD of a flight: both full bars in the status panel and the pad.
inline std::string hudProblem(const Picture& pic) {
  const app::Ctx layout = hudCtx(pic.w, pic.h);
  const Box status = boxOf(gfx::statusRect(layout));
  const double u = layout.scale;
  // Each bar is 75u x 7u at its half size.
  const int gold = countIn(pic, status, fuelGold), blue = countIn(pic, status, shieldBlue);
  std::string problem;
  if (gold < 200 * u * u || blue < 200 * u * u) {
    char text[120];
    std::snprintf(text, sizeof text, "no status panel: %d gold and %d blue pixels", gold, blue);
    problem = text;
  }
  const std::string pad = padProblem(pic, layout);
  if (!pad.empty()) problem += (problem.empty() ? "" : "; ") + pad;
  return problem;
}

}  // namespace qdtest
