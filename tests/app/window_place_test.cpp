// Window placement from the usable display area and the saved geometry.
#include "app/window_place.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Table-driven checks of the pure size and position arithmetic for the window; no window is
// opened. Each test lists inputs beside the wanted result, feeds them to one function of the app
// and compares field by field, with the row's label or size printed on a mismatch. The tests share
// no state, so they can run in any order. The numbers are exact integers, so a change to a margin,
// a minimum or a rounding rule shows up here and needs its rows worked out again.
struct Case {
  const char* what;
  app::Bounds usable;
  game::Settings saved;
  int reqW, reqH;
  app::Placement want;
};

game::Settings savedSize(int w, int h) {
  game::Settings s;
  s.windowW = w;
  s.windowH = h;
  return s;
}

// The flag is what makes the position count. With savedSize alone it isn't set here, and the table
// expects 1000x600 on a 1920x1040 area centred by arithmetic: x = (1920 - 1000) / 2 = 460, y =
// (1040 - 600) / 2 = 220.
game::Settings savedAt(int w, int h, int x, int y) {
  game::Settings s = savedSize(w, h);
  s.windowX = x;
  s.windowY = y;
  s.hasWindowPos = true;
  return s;
}

// Sizes are capped 20 below the area's width and 80 below its height: 3000x2000 on 1280x720
// becomes 1260x640. A kept position is pulled back inside: x 5000 becomes 1920 - 1000 = 920, and y
// goes no higher than 30. On a second display the area's origin is added, 1920 + 365 = 2285.
TEST(WindowPlace, Table) {
  const Case cases[] = {
      {"full HD", {0, 0, 1920, 1040}, {}, 0, 0, {false, 365, 185, 1190, 669}},
      {"netbook", {0, 0, 1024, 600}, {}, 0, 0, {false, 50, 40, 924, 520}},
      {"laptop", {0, 0, 1366, 728}, {}, 0, 0, {false, 185, 84, 995, 560}},
      {"second display", {1920, 24, 1920, 1040}, {}, 0, 0, {false, 2285, 209, 1190, 669}},
      {"saved size", {0, 0, 1920, 1040}, savedSize(1000, 600), 0, 0, {false, 460, 220, 1000, 600}},
      {"saved size capped",
       {0, 0, 1280, 720},
       savedSize(3000, 2000),
       0,
       0,
       {false, 10, 40, 1260, 640}},
      {"saved position kept",
       {0, 0, 1920, 1040},
       savedAt(1000, 600, 300, 200),
       0,
       0,
       {false, 300, 200, 1000, 600}},
      {"saved position off the right and bottom",
       {0, 0, 1920, 1040},
       savedAt(1000, 600, 5000, 5000),
       0,
       0,
       {false, 920, 440, 1000, 600}},
      {"saved position above the top",
       {0, 0, 1920, 1040},
       savedAt(1000, 600, -300, -50),
       0,
       0,
       {false, 0, 30, 1000, 600}},
      {"saved position, window taller than the area",
       {0, 0, 1024, 600},
       savedAt(900, 2000, 10, 0),
       0,
       0,
       {false, 10, 30, 900, 520}},
      {"size requested",
       {0, 0, 1920, 1040},
       savedAt(1000, 600, 5, 5),
       800,
       600,
       {true, 0, 0, 800, 600}},
      {"no usable area", {0, 0, 0, 0}, savedSize(1000, 600), 0, 0, {true, 0, 0, 1280, 720}},
  };
  for (const Case& c : cases) {
    const app::Placement p = app::placeWindow(c.usable, c.saved, c.reqW, c.reqH);
    EXPECT_EQ(p.centered, c.want.centered) << c.what;
    EXPECT_EQ(p.w, c.want.w) << c.what;
    EXPECT_EQ(p.h, c.want.h) << c.what;
    // A centred placement leaves the position to others, so the zeros in those rows are fillers
    // and aren't compared.
    if (!c.want.centered) {
      EXPECT_EQ(p.x, c.want.x) << c.what;
      EXPECT_EQ(p.y, c.want.y) << c.what;
    }
  }
}

// Each axis gives way by itself: a request of 900x420 keeps the minimum width of 820 but lowers
// the height from 460 to 420.
TEST(WindowPlace, MinimumGivesWayOnlyToARequestedSize) {
  const struct {
    int reqW, reqH, w, h;
  } cases[] = {
      {0, 0, 820, 460},      {800, 600, 800, 460}, {640, 400, 640, 400},
      {1600, 900, 820, 460}, {900, 420, 820, 420},
  };
  for (const auto& c : cases) {
    const app::Bounds b = app::minimumWindowSize(c.reqW, c.reqH);
    EXPECT_EQ(b.w, c.w) << c.reqW << "x" << c.reqH;
    EXPECT_EQ(b.h, c.h) << c.reqW << "x" << c.reqH;
  }
}

// A requested size must fit the whole display (in window units) and, in pixels, the largest
// texture of the renderer, since each layer of the frame is one.
TEST(WindowPlace, RequestedSizeWithinTheDisplayAndTheRenderer) {
  const struct {
    const char* what;
    int w, h;
    app::Bounds display;
    std::string why;
  } displays[] = {
      {"fits", 1280, 720, {0, 0, 1280, 720}, ""},
      {"smaller", 800, 600, {0, 0, 1280, 720}, ""},
      {"one too wide", 1281, 720, {0, 0, 1280, 720}, "größer als der Bildschirm (1280x720)"},
      {"one too tall", 1280, 721, {0, 0, 1280, 720}, "größer als der Bildschirm (1280x720)"},
      {"largest side", 8192, 8192, {0, 0, 3840, 2160}, "größer als der Bildschirm (3840x2160)"},
      {"second display's origin", 1920, 1080, {1920, 0, 1920, 1080}, ""},
      {"display unknown", 8192, 8192, {0, 0, 0, 0}, ""},
  };
  for (const auto& c : displays) {
    // The whole text is compared, including the size in brackets, which is the display's and not
    // the requested one.
    EXPECT_EQ(app::beyondDisplay(c.w, c.h, c.display), c.why) << c.what;
  }
  const struct {
    const char* what;
    // These are pixels, not window units. One side over the limit is enough: 6000x3400 fails
    // 4096x4096 by its width alone.
    int pixelW, pixelH, maxW, maxH;
    std::string why;
  } renderers[] = {
      {"fits", 4096, 4096, 4096, 4096, ""},
      {"no limit given", 8192, 8192, 0, 0, ""},
      {"too wide", 4097, 2000, 4096, 4096, "größer als der Renderer zeichnet (4096x4096)"},
      {"too tall", 2000, 4097, 4096, 4096, "größer als der Renderer zeichnet (4096x4096)"},
      {"doubled pixels", 6000, 3400, 4096, 4096, "größer als der Renderer zeichnet (4096x4096)"},
      {"llvmpipe", 8192, 8192, 16384, 16384, ""},
  };
  for (const auto& c : renderers) {
    EXPECT_EQ(app::beyondRenderer(c.pixelW, c.pixelH, c.maxW, c.maxH), c.why) << c.what;
  }
}

}  // namespace
