// Window placement: a 16:9 default sized to the display, or the saved size, kept on screen.
#include "app/window_place.h"

#include <algorithm>

namespace app {

// Each side drops to the requested one if that is smaller and is never raised: 640 x 400 gives 640
// x 400, while 1000 x 400 gives 820 x 400.
Bounds minimumWindowSize(int reqW, int reqH) {
  Bounds b{0, 0, kMinWindowW, kMinWindowH};
  if (reqW > 0 && reqH > 0) {
    b.w = std::min(b.w, reqW);
    b.h = std::min(b.h, reqH);
  }
  return b;
}

namespace {

std::string sizeText(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

std::string beyondDisplay(int w, int h, const Bounds& display) {
  if (display.w <= 0 || display.h <= 0 || (w <= display.w && h <= display.h)) return {};
  return "größer als der Bildschirm (" + sizeText(display.w, display.h) + ")";
}

std::string beyondRenderer(int pixelW, int pixelH, int maxW, int maxH) {
  if ((maxW <= 0 || pixelW <= maxW) && (maxH <= 0 || pixelH <= maxH)) return {};
  return "größer als der Renderer zeichnet (" + sizeText(maxW, maxH) + ")";
}

Placement placeWindow(const Bounds& u, const game::Settings& s, int reqW, int reqH) {
  Placement p;
  // A requested size passes through as it is; neither the display, the minimum nor the saved
  // geometry trims it here.
  if (reqW > 0 && reqH > 0) {
    p.centered = true;
    p.w = reqW;
    p.h = reqH;
    return p;
  }
  if (u.w <= 0 || u.h <= 0) {
    p.centered = true;
    p.w = 1280;
    p.h = 720;
    return p;
  }

  int w, h;
  if (s.windowW > 0 && s.windowH > 0) {
    w = s.windowW;
    h = s.windowH;
  } else {
    const double k = 16.0 / 9.0;
    // The smaller of two widths wins, so 1920 x 1040 gives 1190.4 x 669.6, cut to 1190 x 669.
    double w0 = std::min(k * (u.h - 80), 0.62 * u.w);
    double h0 = w0 / k;
    // A low result is raised: 1366 x 728 first gives a height of about 476, then 560 with a width
    // of 995.
    if (h0 < 560) {
      const double hb = u.h > 639 ? 560 : u.h - 80;
      w0 = std::min(static_cast<double>(u.w - 40), k * hb);
      h0 = hb;
    }
    w = static_cast<int>(std::max(w0, 820.0));
    h = static_cast<int>(std::max(h0, 460.0));
  }
  // This comes after the 820 x 460 floor and the saved size, so the display has the last word over
  // both.
  w = std::min(w, u.w - 20);
  h = std::min(h, u.h - 80);

  if (s.hasWindowPos) {
    // A position saved on another display layout is pulled back until the whole window lies inside
    // the usable area.
    p.x = std::clamp(s.windowX, u.x, std::max(u.x, u.x + u.w - w));
    p.y = std::clamp(s.windowY, u.y + 30, std::max(u.y + 30, u.y + u.h - h));
  } else {
    p.x = u.x + (u.w - w) / 2;
    p.y = u.h - h > 61 ? u.y + (u.h - h) / 2 : u.y + 30;
  }
  p.w = w;
  p.h = h;
  return p;
}

}  // namespace app
