// The game program: options, handlers, lock, saves, language, test switches, window, rasterizer
// threads, services, first screens, then the frame loop.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/ctx.h"
#include "app/frame_rules.h"
#include "app/loop.h"
#include "app/nav.h"
#include "app/options.h"
#include "app/raster_threads.h"
#include "app/start_box.h"
#include "app/start_switches.h"
#include "app/video_driver.h"
#include "app/window_place.h"
#include "game/level_cache.h"
#include "gfx/draw.h"
#include "gfx/gpu.h"
#include "platform/audio.h"
#include "platform/crash.h"
#include "platform/i18n.h"
#include "platform/input.h"
#include "platform/paths.h"
#include "platform/single_instance.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"

namespace {

// Written by the signal handler, read once per frame by the loop.
volatile std::sig_atomic_t g_terminate = 0;

void onTerminationSignal(int signal) {
  if (g_terminate == 0) {
    g_terminate = 1;
    return;
  }
  // A second signal means the user wants out now, saved or not.
  std::_Exit(128 + signal);
}

void onBrokenPipe(int) {}

void installTerminationHandler() {
  struct sigaction sa {};
  sa.sa_handler = &onTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
  // Standard output piped into a reader that has gone (into head, say) must not end the game
  // before it saves: the write fails with EPIPE and the game goes on. A handler that does
  // nothing rather than SIG_IGN, so that programs the game starts get the default back.
  sa.sa_handler = &onBrokenPipe;
  sigaction(SIGPIPE, &sa, nullptr);
}

void openStartScreen() {
  const app::StartScreen start = app::startScreenFor(
      std::getenv("TQDELVEWICK_SCREEN"), store::progress()->current, game::levelCount());
  if (start.unknown) std::fputs(app::kStartScreenList, stderr);
  nav::setFactory(&screens::make);
  // The stack is empty, so nothing draws: this only applies the root.
  app::Ctx ctx;
  nav::root(nav::Id::Menu, 0);
  nav::update(ctx);
  // Applied after the menu's first frame.
  if (start.push) nav::push(start.id, start.arg);
}

void applyTestSwitches() {
  screens::readTestSwitches(screens::testSwitches(), std::getenv("TQDELVEWICK_SPAWN"),
                            std::getenv("TQDELVEWICK_FUEL"), std::getenv("TQDELVEWICK_AUTOWIN"));
  screens::testSwitches().probe = app::envOn("TQDELVEWICK_PROBE");
  game::Progress& progress = *store::progress();
  const char* unlock = std::getenv("TQDELVEWICK_UNLOCK");
  if (!app::applyUnlockSwitch(unlock, progress)) {
    std::fprintf(stderr,
                 "[schalter] TQDELVEWICK_UNLOCK=\"%s\" nicht verstanden (0 bis 3), Spielstand "
                 "unveraendert\n",
                 unlock);
  }
  app::applyGearSwitch(std::getenv("TQDELVEWICK_GEAR"), progress);
}

// A requested size larger than the display is dropped before the window opens.
SDL_Window* createWindow(app::Options& options, int showDelayMs) {
  SDL_Rect d{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(0, &d) != 0) d = SDL_Rect{0, 0, 0, 0};
  if (options.sizeRequested()) {
    const std::string why = app::beyondDisplay(options.width, options.height, {d.x, d.y, d.w, d.h});
    if (!why.empty()) app::dropSize(options, why);
  }
  SDL_Rect u{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &u) != 0 || u.w <= 0) u = d;
  const game::Settings& settings = *store::settings();
  const app::Placement p =
      app::placeWindow({u.x, u.y, u.w, u.h}, settings, options.width, options.height);
  const int x = p.centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)) : p.x;
  const int y = p.centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0)) : p.y;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= showDelayMs > 0 ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* window = SDL_CreateWindow(app::kTitle, x, y, p.w, p.h, flags);
  if (window == nullptr) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    return nullptr;
  }
  const app::Bounds least = app::minimumWindowSize(options.width, options.height);
  SDL_SetWindowMinimumSize(window, least.w, least.h);
  if (settings.maximized && !options.sizeRequested() && !settings.fullscreen) {
    SDL_MaximizeWindow(window);
  }
  if (settings.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  return window;
}

SDL_Renderer* createRenderer(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  gfx::gpuAskPlainFramebuffer();
  // A driver named in SDL_RENDER_DRIVER would turn SDL's batching off; the game draws only
  // through SDL, so it batches whichever driver draws (a player's SDL_RENDER_BATCHING wins).
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  std::string offered;
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0 || info.name == nullptr) continue;
    if (!offered.empty()) offered += ", ";
    offered += info.name;
  }
  std::printf("[video] angeboten: %s\n", offered.c_str());

  SDL_Renderer* renderer = nullptr;
  const Uint32 kinds[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC,
                          SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE};
  for (Uint32 flags : kinds) {
    renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer != nullptr) break;
  }
  if (renderer == nullptr) {
    std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    const char* driver = SDL_GetCurrentVideoDriver();
    std::printf("[video] %s Build %d · Treiber %s, Renderer %s%s%s\n", app::kTitle, app::kBuild,
                driver != nullptr ? driver : "?", info.name != nullptr ? info.name : "?",
                (info.flags & SDL_RENDERER_ACCELERATED) != 0 ? " (beschleunigt)" : " (Software!)",
                (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? ", VSync an" : ", VSync AUS");
  }
  std::fflush(stdout);
  return renderer;
}

// A requested size the renderer cannot draw is dropped, and the window and the renderer open
// again as without it. False when they cannot.
bool keepWithinRenderer(app::Options& options, int showDelayMs, SDL_Window** window,
                        SDL_Renderer** renderer) {
  SDL_RendererInfo info;
  int w = 0, h = 0;
  if (!options.sizeRequested() || SDL_GetRendererInfo(*renderer, &info) != 0 ||
      SDL_GetRendererOutputSize(*renderer, &w, &h) != 0) {
    return true;
  }
  const std::string why =
      app::beyondRenderer(w, h, info.max_texture_width, info.max_texture_height);
  if (why.empty()) return true;
  app::dropSize(options, why);
  SDL_DestroyRenderer(*renderer);
  SDL_DestroyWindow(*window);
  *renderer = nullptr;
  *window = createWindow(options, showDelayMs);
  if (*window != nullptr) *renderer = createRenderer(*window);
  return *renderer != nullptr;
}

void startServices(SDL_Renderer* renderer) {
  gfx::gpuInit(renderer);
  input::init();
  if (!app::envOn("TQDELVEWICK_MUTE")) audio::init();
  const game::Settings& s = *store::settings();
  audio::setMasterVolume(s.soundOn ? s.sfxVolume : 0);
  audio::setMusicVolume(s.soundOn ? s.musicVolume : 0);
  audio::playMusic(paths::asset("assets/music/ashgrove-home.ogg"));
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options = app::parseOptions(argc, argv);
  if (options.action == app::Options::Action::Version) {
    std::fputs(app::versionText().c_str(), stdout);
    return 0;
  }
  if (options.action == app::Options::Action::Help) {
    std::fputs(app::helpText().c_str(), stdout);
    return 0;
  }

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  installTerminationHandler();
  platform::installCrashHandler();
  paths::prepareFontconfig();

  // The options not understood are told in one line once the display and the renderer have had
  // their say on a requested size; a start that ends before that tells them as it ends.
  const auto tellOptions = [&options] {
    if (const std::string line = app::notUnderstoodLine(options); !line.empty()) {
      std::fputs(line.c_str(), stderr);
    }
  };

  // The lock comes before the store opens a file: a copy that is refused must leave the saves
  // to the one that runs, a save it would set aside too.
  platform::SingleInstance lock(paths::dataDir() + "/.lock");
  const char* lang = std::getenv("TQDELVEWICK_LANG");
  const bool langSwitch = lang != nullptr && lang[0] != '\0';
  if (!lock.acquired) {
    i18n::setLanguage(langSwitch ? lang : store::settingsOnDisk().language);
    const char* title = i18n::T("instance.title");
    const char* body = i18n::T("instance.body");
    std::fprintf(stderr, "%s\n%s\n", title, body);
    tellOptions();
    // A termination signal while the box is up ends the program and the box with it.
    const int endedBy = app::showStartBox(title, body, g_terminate);
    return endedBy != 0 ? 128 + endedBy : 1;
  }
  store::init();
  i18n::setLanguage(langSwitch ? lang : store::settings()->language);

  if (options.fullscreen) store::settings()->fullscreen = true;
  applyTestSwitches();

  // Fontconfig's first call reads the system's font set and our fonts are scanned face by
  // face, which takes about as long as the GL start: both run at once, and the fonts are
  // joined before the first screen is built, so no text is laid out before they are known.
  std::jthread fonts([] { gfx::registerBundledFonts(); });

  SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "1");
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    tellOptions();
    return 1;
  }
  if (const std::string line =
          app::windowlessDriverLine(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER));
      !line.empty()) {
    std::fputs(line.c_str(), stderr);
    tellOptions();
    SDL_Quit();
    return 1;
  }
  const int showDelayMs = app::showDelayFor(std::getenv("TQDELVEWICK_SHOW_DELAY_MS"));
  SDL_Window* window = createWindow(options, showDelayMs);
  if (window == nullptr) {
    tellOptions();
    SDL_Quit();
    return 1;
  }
  app::limitRasterThreads(window);
  SDL_Renderer* renderer = createRenderer(window);
  if (renderer == nullptr || !keepWithinRenderer(options, showDelayMs, &window, &renderer)) {
    if (window != nullptr) SDL_DestroyWindow(window);
    tellOptions();
    SDL_Quit();
    return 1;
  }
  tellOptions();
  startServices(renderer);
  fonts.join();
  openStartScreen();

  app::LoopSetup setup;
  setup.window = window;
  setup.renderer = renderer;
  setup.showDelayMs = showDelayMs;
  setup.sizeRequested = options.sizeRequested();
  setup.terminate = &g_terminate;
  app::runFrameLoop(setup);
  return 0;
}
