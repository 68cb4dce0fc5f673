// The real program under X: it opens on the menu, Down then Return opens the level choice,
// Esc comes back, and Ctrl+Q ends it with status 0. The test starts an X server of its own, so
// no other window of a parallel test takes its keys or covers its screen; keys are typed through
// the XTEST extension and what the window shows is read back from the screen. Both libraries
// are loaded at run time so the test builds without their development files and skips where
// they are missing.
#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/own_display.h"
#include "gfx/draw.h"
#include "platform/i18n.h"

// Xlib's macros (None, Status, ...) clash with GoogleTest's names, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using qdtest::GameHome;
using qdtest::GameRun;
using qdtest::OwnServer;

// The few Xlib and XTEST calls the test needs.
struct X {
  void* lib = nullptr;
  void* tst = nullptr;
  Display* (*open)(const char*) = nullptr;
  int (*close)(Display*) = nullptr;
  KeyCode (*keycode)(Display*, KeySym) = nullptr;
  int (*sync)(Display*, Bool) = nullptr;
  XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                      int) = nullptr;
  int (*fakeKey)(Display*, unsigned, Bool, unsigned long) = nullptr;
  int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
  Display* dpy = nullptr;

  bool load(const std::string& display) {
    lib = dlopen("libX11.so.6", RTLD_NOW);
    tst = dlopen("libXtst.so.6", RTLD_NOW);
    if (lib == nullptr || tst == nullptr) return false;
    open = reinterpret_cast<decltype(open)>(dlsym(lib, "XOpenDisplay"));
    close = reinterpret_cast<decltype(close)>(dlsym(lib, "XCloseDisplay"));
    keycode = reinterpret_cast<decltype(keycode)>(dlsym(lib, "XKeysymToKeycode"));
    sync = reinterpret_cast<decltype(sync)>(dlsym(lib, "XSync"));
    getImage = reinterpret_cast<decltype(getImage)>(dlsym(lib, "XGetImage"));
    fakeKey = reinterpret_cast<decltype(fakeKey)>(dlsym(tst, "XTestFakeKeyEvent"));
    fakeMotion = reinterpret_cast<decltype(fakeMotion)>(dlsym(tst, "XTestFakeMotionEvent"));
    if (!open || !close || !keycode || !sync || !getImage || !fakeKey || !fakeMotion) return false;
    dpy = open(display.c_str());
    return dpy != nullptr;
  }
  ~X() {
    if (dpy != nullptr) close(dpy);
    if (tst != nullptr) dlclose(tst);
    if (lib != nullptr) dlclose(lib);
  }

  void key(KeySym sym, bool down) {
    fakeKey(dpy, keycode(dpy, sym), down ? True : False, 0);
    sync(dpy, False);
  }
  void tap(KeySym sym) {
    key(sym, true);
    key(sym, false);
  }
  void pointerTo(int x, int y) {
    fakeMotion(dpy, -1, x, y, 0);
    sync(dpy, False);
  }
};

// The whole screen as 0xRRGGBB rows.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

Shot grab(X& x) {
  Shot s;
  Window root = DefaultRootWindow(x.dpy);
  const int scr = DefaultScreen(x.dpy);
  s.w = DisplayWidth(x.dpy, scr);
  s.h = DisplayHeight(x.dpy, scr);
  XImage* img = x.getImage(x.dpy, root, 0, 0, s.w, s.h, AllPlanes, ZPixmap);
  if (img == nullptr) return {};
  s.px.resize(static_cast<size_t>(s.w) * s.h);
  for (int y = 0; y < s.h; ++y) {
    for (int i = 0; i < s.w; ++i) {
      s.px[static_cast<size_t>(y) * s.w + i] = XGetPixel(img, i, y) & 0xFFFFFF;
    }
  }
  XDestroyImage(img);
  return s;
}

// Pixels of the menu's orange (the Play button and the brand line).
int orangeCount(const Shot& s) {
  int n = 0;
  for (uint32_t p : s.px) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (r > 200 && g > 80 && g < 170 && b < 90) ++n;
  }
  return n;
}

bool savePng(const Shot& s, const std::string& path) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.w, s.h);
  unsigned char* data = cairo_image_surface_get_data(surf);
  const int stride = cairo_image_surface_get_stride(surf);
  for (int y = 0; y < s.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < s.w; ++x) row[x] = s.at(x, y);
  }
  cairo_surface_mark_dirty(surf);
  const bool ok = cairo_surface_write_to_png(surf, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surf);
  return ok;
}

bool menuShows(const Shot& s) {
  return orangeCount(s) > 4000;
}

// The living backdrop has lifted its cover: the right half, beside the menu, is no longer
// black (ground, base and sky of level 1).
bool backdropShows(const Shot& s) {
  double sum = 0;
  for (int y = 0; y < s.h; ++y) {
    for (int x = s.w / 2; x < s.w; ++x) {
      const uint32_t p = s.at(x, y);
      sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    }
  }
  return menuShows(s) && sum / (3.0 * s.h * (s.w - s.w / 2)) > 25;
}
// Share of orange pixels in the rectangle (x, y, w, h) of the shot.
double orangeShare(const Shot& s, double x, double y, double w, double h) {
  int n = 0, all = 0;
  for (int py = static_cast<int>(y); py < static_cast<int>(y + h) && py < s.h; ++py) {
    for (int px = static_cast<int>(x); px < static_cast<int>(x + w) && px < s.w; ++px) {
      const uint32_t p = s.at(px, py);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      n += r > 200 && g > 80 && g < 170 && b < 90;
      ++all;
    }
  }
  return all > 0 ? static_cast<double>(n) / all : 0;
}
// The level choice: level 1, the current level of a fresh start, is the orange button at the
// top left of the list, and the menu's orange Play button is gone (the flight that a Return
// without the Down would open shows neither).
bool levelChoiceShows(const Shot& s) {
  const double k = std::clamp(std::min(s.h / 720.0, s.w / 1280.0), 0.7, 2.0);
  const double column = std::min(900 * k, s.w - 60 * k), x0 = (s.w - column) / 2;
  const double button = (column - 72 * k) / 10;
  const bool levelOne = orangeShare(s, x0, 106 * k, button, 58 * k) > 0.4;
  const bool play = orangeShare(s, 145 * k, 200 * k, 290 * k, 52 * k) > 0.2;
  return levelOne && !play;
}

// Polls the screen until want holds, up to the time-out; the last picture is kept in *last.
bool waitScreen(X& x, GameRun& run, bool (*want)(const Shot&), Shot* last, double seconds = 20) {
  return qdtest::waitFor(
             [&] {
               *last = grab(x);
               return !run.alive() || (!last->px.empty() && want(*last));
             },
             seconds) &&
         run.alive();
}

TEST(MenuProgram, MenuLevelChoiceBackAndCtrlQ) {
  OwnServer server(1280, 720);
  if (server.display().empty()) GTEST_SKIP() << "no Xvfb to start";
  X x;
  if (!x.load(server.display())) GTEST_SKIP() << "no X display or XTEST library";
  const int scr = DefaultScreen(x.dpy);
  const int sw = DisplayWidth(x.dpy, scr), sh = DisplayHeight(x.dpy, scr);

  GameHome home;
  GameRun run(home, {"--size", std::to_string(sw) + "x" + std::to_string(sh)},
              {{"SDL_RENDER_DRIVER", "software"}, {"DISPLAY", server.display()}});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitOut("[video] ")) << run.err();
  // Keys go to the window under the pointer when no window manager gives the focus.
  x.pointerTo(sw - 40, sh / 2);

  Shot shot;
  ASSERT_TRUE(waitScreen(x, run, menuShows, &shot)) << "orange " << orangeCount(shot);
  ASSERT_TRUE(waitScreen(x, run, backdropShows, &shot));
  EXPECT_TRUE(savePng(shot, "menu_e2e.png"));

  x.tap(XK_Down);
  x.tap(XK_Return);
  ASSERT_TRUE(waitScreen(x, run, levelChoiceShows, &shot)) << "orange " << orangeCount(shot);

  x.tap(XK_Escape);
  ASSERT_TRUE(waitScreen(x, run, menuShows, &shot)) << "orange " << orangeCount(shot);

  x.key(XK_Control_L, true);
  x.tap(XK_q);
  x.key(XK_Control_L, false);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0) << run.err();
  EXPECT_TRUE(qdtest::fileExists(home.settingsFile()));
}

}  // namespace

namespace {

TEST(MenuProgram, QuitButtonEndsWithTheUsualShutdown) {
  OwnServer server(1280, 720);
  if (server.display().empty()) GTEST_SKIP() << "no Xvfb to start";
  X x;
  if (!x.load(server.display())) GTEST_SKIP() << "no X display or XTEST library";
  GameHome home;
  GameRun run(home, {"--size", "1280x720"},
              {{"SDL_RENDER_DRIVER", "software"}, {"DISPLAY", server.display()}});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitOut("[video] ")) << run.err();
  x.pointerTo(1240, 360);
  Shot shot;
  ASSERT_TRUE(waitScreen(x, run, menuShows, &shot)) << "orange " << orangeCount(shot);
  // Up from Play wraps to Quit, the last button.
  x.tap(XK_Up);
  x.tap(XK_Return);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0) << run.err();
  game::Settings settings;
  game::Progress progress;
  EXPECT_TRUE(qdtest::readSettingsFile(home.settingsFile(), &settings));
  EXPECT_TRUE(qdtest::readProgressFile(home.progressFile(), &progress));
}

}  // namespace
