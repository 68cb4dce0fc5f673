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
#include "gfx/draw.h"
#include "platform/i18n.h"

// Xlib's macros (None, Status, ...) clash with GoogleTest's names, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using qdtest::GameHome;
using qdtest::GameRun;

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

// A private X server on a free display number, ended with the test.
class OwnServer {
 public:
  OwnServer(int w, int h) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> args = {
        "Xvfb",      "-displayfd", std::to_string(fds[1]),
        "-screen",   "0",          std::to_string(w) + "x" + std::to_string(h) + "x24",
        "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~OwnServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;
  // Empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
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

// Width of the bright title written across the middle of the screen, 0 for none.
int brightSpan(const Shot& s) {
  int lo = s.w, hi = -1;
  for (int y = s.h / 2 - 40; y < s.h / 2 + 40; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const uint32_t p = s.at(x, y);
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
  }
  return hi < lo ? 0 : hi - lo + 1;
}

// The laid-out width of a stand-in screen's title (40 px bold at 1280 x 720).
int titleWidth(const char* key) {
  static const bool fonts = [] {
    setenv("TQDELVEWICK_ASSET_DIR", QD_BIN_DIR, 1);
    return gfx::registerBundledFonts();
  }();
  (void)fonts;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surf);
  gfx::TextStyle st;
  st.size = 40;
  st.bold = true;
  double w = 0, h = 0;
  gfx::measureText(cr, i18n::T(key), st, &w, &h);
  cairo_destroy(cr);
  cairo_surface_destroy(surf);
  return static_cast<int>(w);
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
// The level choice's stand-in: no menu, and a title as wide as "Choose level", not as the
// flight's "Level 1" that a Return without the Down would open.
bool levelChoiceShows(const Shot& s) {
  static const int want = titleWidth("levels.title");
  static const int flight = titleWidth("level.title");
  const int span = brightSpan(s);
  return orangeCount(s) < 300 && std::abs(span - want) < std::abs(span - flight);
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
  ASSERT_TRUE(waitScreen(x, run, levelChoiceShows, &shot))
      << "orange " << orangeCount(shot) << " title " << brightSpan(shot) << " want "
      << titleWidth("levels.title");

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
