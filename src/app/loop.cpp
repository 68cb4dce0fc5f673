// One pass per frame: events into the context, the overlay, the top screen, present; and the
// shutdown after the last pass.
#include "app/loop.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/ctx.h"
#include "app/events.h"
#include "app/frame_pace.h"
#include "app/frame_rules.h"
#include "app/nav.h"
#include "app/overlay.h"
#include "app/start_switches.h"
#include "gfx/draw.h"
#include "gfx/gpu.h"
#include "gfx/target.h"
#include "gfx/workers.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/store.h"

namespace app {

namespace {

// Drives the game frame by frame. Each pass of runFrameLoop sleeps to the pacer's deadline, clears
// the one-frame inputs, maps the queued events, applies window changes, then lets nav::update draw
// and copies the overlay to the renderer before presenting. ctx, overlay and pacer live across
// passes, while the cairo context is made and destroyed within one. A pass without a usable output
// size or overlay skips drawing but still handles events and the exit conditions. After the last
// pass, shutdown saves and tears everything down.
struct Stats {
  bool on = false;
  double windowStart = 0;
  int frames = 0;
  double cpuSum = 0, gpuSum = 0, cpuLongest = 0;
};

// Sums up until a frame ends at least 1 s after windowStart, then prints and starts over: 60
// frames with a cpuSum of 0.3 show 5.0 ms. The GPU time runs from the end of drawing to the return
// of the present, so it includes any wait for the display.
void countFrame(Stats& s, double cpuStart, double cpuEnd, double gpuEnd, int ow, int oh) {
  ++s.frames;
  s.cpuSum += cpuEnd - cpuStart;
  s.gpuSum += gpuEnd - cpuEnd;
  s.cpuLongest = std::max(s.cpuLongest, cpuEnd - cpuStart);
  if (gpuEnd - s.windowStart < 1.0) return;
  const std::string prof = gfx::profReport();
  std::fprintf(stderr,
               "[stats] %3d fps   CPU %5.1f ms (längstes %5.1f)   GPU %5.1f ms   %d Kopien  %dx%d"
               "   Malfaden %d %s\n",
               s.frames, 1000.0 * s.cpuSum / s.frames, 1000.0 * s.cpuLongest,
               1000.0 * s.gpuSum / s.frames, gfx::gpuDrawCalls(), ow, oh, gfx::gpuAsyncQueued(),
               prof.c_str());
  s.frames = 0;
  s.cpuSum = s.gpuSum = s.cpuLongest = 0;
  s.windowStart = gpuEnd;
}

// The rate of the display the window is on; 0 where it tells none.
int displayHz(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// Holds the pacer to the display the window is on, and says so when that changes.
void followDisplay(SDL_Window* window, bool presentWaits, int& shownHz, FramePacer& pacer) {
  const int hz = displayHz(window);
  // An unchanged period leaves the pacer's run of deadlines intact, so calling this on every
  // window change costs no rhythm.
  pacer.setPeriod(framePeriod(hz, presentWaits));
  if (hz == shownHz) return;
  shownHz = hz;
  if (hz > 0) {
    std::printf("[video] Bildschirm %d Hz\n", hz);
  } else {
    std::printf("[video] Bildschirm ohne Angabe der Bildrate: höchstens %d Bilder/s\n",
                kUnknownDisplayHz);
  }
  std::fflush(stdout);
}

// The order matters. Saving comes first and also catches a geometry change still waiting for its 2
// s; the overlay, set up with the renderer, goes before it, the renderer before its window, and
// SDL_Quit comes last.
void shutdown(const LoopSetup& setup, Overlay& overlay) {
  store::saveSettings();
  store::saveProgress();
  audio::shutdown();
  input::shutdown();
  gfx::gpuShutdown();
  destroyOverlay(overlay);
  SDL_DestroyRenderer(setup.renderer);
  SDL_DestroyWindow(setup.window);
  SDL_Quit();
}

}  // namespace

void runFrameLoop(const LoopSetup& setup) {
  SDL_Window* window = setup.window;
  SDL_Renderer* renderer = setup.renderer;
  game::Settings& settings = *store::settings();

  Ctx ctx;
  Overlay overlay;
  const double t0 = nowSeconds();
  double previous = t0;
  bool shown = setup.showDelayMs <= 0;
  bool fullscreenApplied = settings.fullscreen;
  GeometrySaver geometry;
  Stats stats;
  stats.on = envOn("TQDELVEWICK_STATS");
  stats.windowStart = t0;
  bool firstPresented = false;
  SDL_RendererInfo info;
  const bool presentWaits =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  // Matches no real rate, so the first followDisplay call reports the display.
  int shownHz = -1;
  FramePacer pacer;
  followDisplay(window, presentWaits, shownHz, pacer);

  bool running = true;
  while (running) {
    // The wait comes before polling, so the frame also sees events that arrived during it.
    sleepUntil(pacer.startAt(nowSeconds()));
    clearFrameInputs(ctx);
    FrameEvents events;

    if (!shown && (nowSeconds() - t0) * 1000.0 >= setup.showDelayMs) {
      SDL_ShowWindow(window);
      shown = true;
    }

    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      input::handleEvent(e);
      mapEvent(e, SDL_GetWindowFlags(window), setup.sizeRequested, ctx, settings, events);
    }
    if (events.saveSettings) store::saveSettings();
    if (events.geometryDirty) {
      geometry.changed();
      // Moved or made fullscreen: perhaps onto another display.
      followDisplay(window, presentWaits, shownHz, pacer);
    }
    running = events.running;

    // Compared with the mode last applied, so two F11 presses within one batch of events cancel
    // out and leave the window alone.
    if (settings.fullscreen != fullscreenApplied) {
      SDL_SetWindowFullscreen(window, settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      fullscreenApplied = settings.fullscreen;
      followDisplay(window, presentWaits, shownHz, pacer);
    }

    int mx = 0, my = 0;
    const Uint32 buttons = SDL_GetMouseState(&mx, &my);
    ctx.mouseDown = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    ctx.mouseX = mx;
    ctx.mouseY = my;
    ctx.held = input::heldActions();
    ctx.padLeft = settings.padLeft;

    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) ow = oh = 0;
    bool drawn = false;
    double now = 0;
    if (ow > 0 && oh > 0 && ensureOverlay(overlay, renderer, ow, oh)) {
      int pw = 0, ph = 0, ww = 0, wh = 0;
      SDL_GetWindowSizeInPixels(window, &pw, &ph);
      SDL_GetWindowSize(window, &ww, &wh);
      // Pixels per window unit: 2560 pixels across a 1280 wide window give 2, so ctx.width becomes
      // 2560 / 2 = 1280. SDL reports the mouse in window units, so it needs no conversion.
      const double ratio = pw > 0 && ww > 0 ? static_cast<double>(pw) / ww : 1.0;

      clearOverlay(overlay);
      cairo_t* cr = cairo_create(overlay.surface);
      cairo_scale(cr, ratio, ratio);
      ctx.cr = cr;
      ctx.overlay = &overlay;
      ctx.width = ow / ratio;
      ctx.height = oh / ratio;
      ctx.scale = uiScale(ctx.width, ctx.height);

      now = nowSeconds();
      ctx.time = now;
      ctx.dt = frameStep(now, previous);
      const double cpuStart = nowSeconds();

      gfx::gpuSetScale(ratio);
      gfx::gpuBeginFrame();
      gfx::gpuPumpAsync(gfx::kPumpUploads, gfx::kPumpMs);
      // A screen whose world covers the window leaves nothing of the clear to be seen: on a
      // software GL that fill of every pixel costs a few per cent of the frame.
      if (!nav::topCoversWindow()) {
        SDL_SetRenderDrawColor(renderer, 2, 3, 9, 255);
        SDL_RenderClear(renderer);
      }

      nav::update(ctx);

      // ctx outlives the pass but this context does not, hence the cleared pointers. The flush
      // completes pending cairo drawing before the overlay is copied.
      cairo_destroy(cr);
      ctx.cr = nullptr;
      ctx.overlay = nullptr;
      cairo_surface_flush(overlay.surface);
      const double cpuEnd = nowSeconds();

      copyOverlay(overlay, renderer);
      SDL_RenderPresent(renderer);
      const double gpuEnd = nowSeconds();

      if (stats.on) {
        if (!firstPresented) {
          // For the launch measurement: the first picture is on the screen.
          std::fprintf(stderr, "[stats] erstes Bild\n");
        }
        countFrame(stats, cpuStart, cpuEnd, gpuEnd, ow, oh);
      }
      firstPresented = true;

      // Comes after the present, so writing the file does not hold back this picture.
      if (geometry.due(now)) store::saveSettings();
      drawn = true;
    }

    const bool terminated = setup.terminate != nullptr && *setup.terminate != 0;
    // Can only clear running, so a quit request from the events stands; the pass that receives it
    // still draws its frame.
    if (ctx.quit || terminated || nav::empty()) running = false;
    // A pass that drew nothing leaves previous alone, so the next dt spans the gap, up to the 0.1
    // s cap.
    if (drawn) previous = now;
  }
  gfx::reportUnknownGlyphs(stats.on);
  shutdown(setup, overlay);
}

}  // namespace app
