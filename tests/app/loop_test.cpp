// The frame loop in one process: a hidden window on SDL's offscreen driver with the software
// renderer, and a scripted screen that checks what each frame hands it. Each case runs in a
// forked child, since the loop ends with SDL_Quit and writes the save files.
#include "app/loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/nav.h"
#include "gfx/gpu.h"
#include "support/child_process.h"
#include "platform/paths.h"
#include "platform/store.h"

namespace {

// The scripted top screen: fn runs on every frame with the frame's number from 1.
std::function<void(int frame, app::Ctx&)> g_script;
std::string g_report;
bool g_covers = false;  // what the scripted screen says of its frames
SDL_Renderer* g_renderer = nullptr;

class Scripted : public app::Screen {
 public:
  void update(app::Ctx& ctx) override { g_script(++frame_, ctx); }
  bool coversWindow() const override { return g_covers; }

 private:
  int frame_ = 0;
};

std::unique_ptr<app::Screen> makeScripted(nav::Id, int) {
  return std::make_unique<Scripted>();
}

void check(bool ok, const std::string& what) {
  if (!ok) g_report += what + "\n";
}

void pushKey(SDL_Keycode key, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&e);
}

volatile std::sig_atomic_t g_terminate = 0;

// Runs the loop to its end in a fresh data folder and reports what went wrong.
std::string runLoop(const std::string& folder) {
  setenv("XDG_DATA_HOME", folder.c_str(), 1);
  setenv("HOME", folder.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::string("SDL_Init: ") + SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("loop", 0, 0, 1280, 720, 0);
  if (window == nullptr) return std::string("window: ") + SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) return std::string("renderer: ") + SDL_GetError();
  g_renderer = renderer;
  gfx::gpuInit(renderer);
  nav::setFactory(&makeScripted);
  app::Ctx start;
  nav::root(nav::Id::Menu, 0);
  nav::update(start);

  app::LoopSetup setup;
  setup.window = window;
  setup.renderer = renderer;
  setup.terminate = &g_terminate;
  app::runFrameLoop(setup);
  return g_report;
}

bool exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

TEST(FrameLoop, FramesCarryTheContextAndQuitEndsWithBothFilesSaved) {
  qdtest::TempDir dir;
  const std::string report = qdtest::inChild([&] {
    double lastTime = -1;
    int frames = 0;
    g_script = [&lastTime, &frames](int frame, app::Ctx& ctx) {
      frames = frame;
      const std::string f = "frame " + std::to_string(frame) + ": ";
      check(ctx.cr != nullptr, f + "no overlay context");
      check(ctx.width == 1280 && ctx.height == 720, f + "logical size");
      check(ctx.scale == 1.0, f + "scale");
      check(ctx.dt >= 0 && ctx.dt <= 0.1, f + "dt " + std::to_string(ctx.dt));
      check(ctx.time > lastTime, f + "time does not advance");
      lastTime = ctx.time;
      switch (frame) {
        case 1:
          check(ctx.keys.empty() && !ctx.pause, f + "input out of nowhere");
          pushKey(SDLK_ESCAPE, false);
          break;
        case 2:
          check(ctx.keys == std::vector<app::UiKey>{app::UiKey::Back}, f + "Esc gives Back");
          check(ctx.pause, f + "Esc pauses");
          pushKey(SDLK_ESCAPE, true);
          pushKey(SDLK_DOWN, true);
          break;
        case 3:
          check(ctx.keys == std::vector<app::UiKey>{app::UiKey::Back, app::UiKey::Down},
                f + "repeats give keys");
          check(!ctx.pause, f + "a repeat does not pause");
          ctx.quit = true;
          break;
        default:
          check(false, f + "the loop went on after quit");
          ctx.quit = true;
      }
    };
    std::string r = runLoop(dir.path());
    if (frames != 3) r += "frames: " + std::to_string(frames) + "\n";
    const std::string data = paths::dataDir();
    if (!exists(data + "/settings.dat")) r += "no settings file\n";
    if (!exists(data + "/saves.dat")) r += "no progress file\n";
    return r;
  });
  EXPECT_EQ(report, "");
}

TEST(FrameLoop, F11SwitchesFullscreenAndSavesAtOnce) {
  qdtest::TempDir dir;
  const std::string report = qdtest::inChild([&] {
    int frames = 0;
    g_script = [&frames](int frame, app::Ctx& ctx) {
      frames = frame;
      const std::string settingsFile = paths::dataDir() + "/settings.dat";
      if (frame == 1) {
        check(!exists(settingsFile), "settings written before F11");
        pushKey(SDLK_F11, false);
      } else if (frame == 2) {
        check(store::settings()->fullscreen, "F11 did not switch the setting");
        check(exists(settingsFile), "F11 did not save the settings at once");
        check(ctx.keys.empty() && !ctx.pause, "F11 did more than switch");
        ctx.quit = true;
      }
    };
    std::string r = runLoop(dir.path());
    if (frames != 2) r += "frames: " + std::to_string(frames) + "\n";
    return r;
  });
  EXPECT_EQ(report, "");
}

TEST(FrameLoop, EndsAfterTheFrameOfATerminationOrALastPop) {
  for (int how : {0, 1}) {
    qdtest::TempDir dir;
    const std::string report = qdtest::inChild([&] {
      int frames = 0;
      g_script = [how, &frames](int frame, app::Ctx&) {
        frames = frame;
        if (frame == 2) {
          if (how == 0) g_terminate = 1;
          if (how == 1) nav::pop();  // the only screen: the program ends
        }
      };
      std::string r = runLoop(dir.path());
      if (frames != 2) r += "frames: " + std::to_string(frames) + "\n";
      if (!exists(paths::dataDir() + "/saves.dat")) r += "no progress file\n";
      return r;
    });
    EXPECT_EQ(report, "") << (how == 0 ? "termination" : "last pop");
  }
}

TEST(FrameLoop, TheWindowIsClearedOnlyUnderAScreenThatDoesNotCoverIt) {
  // The first frame leaves red all over the window; the second looks at it before drawing.
  for (const bool covers : {false, true}) {
    qdtest::TempDir dir;
    const std::string report = qdtest::inChild([&] {
      g_covers = covers;
      g_script = [](int frame, app::Ctx& ctx) {
        if (frame == 1) {
          SDL_SetRenderDrawColor(g_renderer, 255, 0, 0, 255);
          SDL_RenderFillRect(g_renderer, nullptr);
          return;
        }
        Uint32 p = 0;
        const SDL_Rect at{640, 360, 1, 1};
        SDL_RenderReadPixels(g_renderer, &at, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        const Uint32 want = g_covers ? 0xffff0000u : 0xff020309u;
        char got[64];
        std::snprintf(got, sizeof got, "%08x", static_cast<unsigned>(p));
        check(p == want, std::string(g_covers ? "covered" : "uncovered") + " window holds " + got);
        ctx.quit = true;
      };
      return runLoop(dir.path());
    });
    EXPECT_EQ(report, "") << (covers ? "covering screen" : "other screen");
  }
}

TEST(FrameLoop, FramesStartAtMostSixtyASecondWhereTheDisplayTellsNoRate) {
  qdtest::TempDir dir;
  const std::string report = qdtest::inChild([&] {
    std::vector<double> times;
    int hz = 0;
    g_script = [&times, &hz](int frame, app::Ctx& ctx) {
      times.push_back(ctx.time);
      SDL_DisplayMode mode{};
      if (frame == 1 && SDL_GetCurrentDisplayMode(0, &mode) == 0) hz = mode.refresh_rate;
      if (frame == 31) ctx.quit = true;
    };
    std::string r = runLoop(dir.path());
    // The offscreen driver tells no rate (or one of at most 60, which is held the same).
    if (hz > 60) return "the offscreen display tells " + std::to_string(hz) + " Hz\n";
    // Thirty frames after the first take half a second at least: the first frame's own start
    // (the overlay made) is the one sixtieth allowed.
    if (times.size() != 31 || times.back() - times.front() < 29.0 / 60) {
      r += "31 frames in " + std::to_string(times.back() - times.front()) + " s\n";
    }
    return r;
  });
  EXPECT_EQ(report, "");
}

}  // namespace
