// qd-sceneshot: draws the world view of a level the way a flight shows it, after
// its terrain tiles have been painted, and writes it to a PNG.
//
//   qd-sceneshot [options] OUT.png
//     --level N        built-in level 1..100, or 0 for the test field (default 1)
//     --at WHERE       pad (resting on the base pad, default), astronaut (hovering
//                      over the first stranded astronaut), outpost (hovering before
//                      the outpost's gate) or X,Y (hovering there)
//     --size WxH       view size in logical pixels (default 1280x720)
//     --scale S        device pixels per logical pixel (default 1)
//     --effects L      effects level 0..2 (default 2)
//     --upgrades LIST  eight upgrade levels, comma separated (default all 0)
//     --thrust         main engine and both side jets firing for the last half second
//     --explode        the ship blown up a quarter second before the shot
//     --combat S       S seconds of fighting before the shot, every weapon fitted and
//                      the laser held; the ship is kept in place with a full shield
//     --celebrate      the fireworks of a completed level set off as the flight starts
//     --seconds S      flight time before the shot (default 0.5), so that the
//                      world's own effects (plumes, rain, sand) can get going
//     --gl             draw with the GL renderer (default: software renderer)

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/flight.h"
#include "game/combat.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "game/testfield.h"
#include "game/upgrades.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "scene/scene.h"
#include "toolargs/toolargs.h"

namespace {

struct Options {
  int level = 1;
  std::string at = "pad";
  int w = 1280;
  int h = 720;
  double scale = 1;
  int effects = 2;
  std::array<int, 8> upgrades{};
  bool thrust = false;
  bool explode = false;
  double seconds = 0.5;
  bool celebrate = false;
  bool gl = false;
  double combat = -1;  // seconds of fighting; below 0 no combat at all
  std::string out;
};

constexpr const char* kUsage =
    "Aufruf: qd-sceneshot [--level N] [--at pad|astronaut|outpost|X,Y] [--size WxH] [--scale S] "
    "[--effects 0..2] [--upgrades a,b,c,d,e,f,g,h] [--thrust] [--explode] [--combat S] "
    "[--celebrate] [--seconds S] [--gl] OUT.png\n";

// Far beyond any screen; a larger side would overflow the pixel count of the picture.
constexpr int kMaxSide = 16384;

bool parseSize(const char* v, Options* o) {
  const std::vector<std::string_view> wh = toolargs::split(v, 'x');
  int w = 0, h = 0;
  if (wh.size() != 2 || !toolargs::parseInt(wh[0], &w) || !toolargs::parseInt(wh[1], &h) || w < 1 ||
      h < 1 || w > kMaxSide || h > kMaxSide)
    return toolargs::badValue("--size", v, "WxH, je 1..16384");
  o->w = w;
  o->h = h;
  return true;
}

bool parseUpgrades(const char* v, Options* o) {
  const std::vector<std::string_view> parts = toolargs::split(v, ',');
  if (parts.size() != o->upgrades.size())
    return toolargs::badValue("--upgrades", v, "acht Stufen, durch Kommas getrennt");
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const int top = game::maxLevel(static_cast<game::Upgrade>(k));
    if (!toolargs::intValue("--upgrades", parts[k], 0, top, &o->upgrades[k])) return false;
  }
  return true;
}

// Reads the options into *o; false after the line that names what is wrong, if any.
bool parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--level" && more) {
      if (!toolargs::intValue("--level", argv[++i], 0, game::levelCount(), &o->level)) return false;
    } else if (a == "--at" && more) {
      o->at = argv[++i];
    } else if (a == "--size" && more) {
      if (!parseSize(argv[++i], o)) return false;
    } else if (a == "--scale" && more) {
      const char* v = argv[++i];
      if (!toolargs::numberValue("--scale", v, 0, 4, &o->scale)) return false;
      if (o->scale <= 0) return toolargs::badValue("--scale", v, "eine Zahl über 0 bis 4");
    } else if (a == "--celebrate") {
      o->celebrate = true;
    } else if (a == "--seconds" && more) {
      if (!toolargs::numberValue("--seconds", argv[++i], 0.25, 120, &o->seconds)) return false;
    } else if (a == "--effects" && more) {
      if (!toolargs::intValue("--effects", argv[++i], 0, 2, &o->effects)) return false;
    } else if (a == "--upgrades" && more) {
      if (!parseUpgrades(argv[++i], o)) return false;
    } else if (a == "--thrust") {
      o->thrust = true;
    } else if (a == "--explode") {
      o->explode = true;
    } else if (a == "--combat" && more) {
      if (!toolargs::numberValue("--combat", argv[++i], 0, 60, &o->combat)) return false;
    } else if (a == "--gl") {
      o->gl = true;
    } else if (!a.empty() && a[0] != '-' && o->out.empty()) {
      o->out = a;
    } else {
      return false;
    }
  }
  return !o->out.empty();
}

// The ship where the options put it; false for an unknown place.
bool placeShip(const game::Site& site, const core::ShipSpec& spec, const std::string& at,
               core::ShipState* ship) {
  if (at == "pad") {
    *ship =
        core::restingOnGround(spec, 0.5 * (site.padX0 + site.padX1), site.padY, spec.fuelCapacity);
    return true;
  }
  if (at == "outpost") {
    if (!site.hasOutpost) return false;
    const double side = site.outpost.x >= 0 ? 1 : -1;
    *ship = core::inFlight(spec, {site.outpost.x + 6 * side, site.outpost.y + 9}, {},
                           spec.fuelCapacity);
    return true;
  }
  if (at == "astronaut") {
    if (site.stranded.empty()) return false;
    const core::Vec2 p = site.stranded.front();
    *ship = core::inFlight(spec, {p.x, p.y + 7}, {}, spec.fuelCapacity);
    return true;
  }
  const std::vector<std::string_view> xy = toolargs::split(at, ',');
  double x = 0, y = 0;
  if (xy.size() != 2 || !toolargs::parseNumber(xy[0], &x) || !toolargs::parseNumber(xy[1], &y))
    return false;
  *ship = core::inFlight(spec, {x, y}, {}, spec.fuelCapacity);
  return true;
}

bool writePng(SDL_Renderer* r, int w, int h, const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0) {
    std::fprintf(stderr, "[sceneshot] Pixel nicht lesbar: %s\n", SDL_GetError());
    return false;
  }
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(px.data()), CAIRO_FORMAT_RGB24, w, h, w * 4);
  const cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "[sceneshot] %s nicht geschrieben: %s\n", path.c_str(),
                 cairo_status_to_string(st));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const int rc = toolargs::check(argc, argv, kUsage,
                                     {{"--level", true},
                                      {"--at", true},
                                      {"--size", true},
                                      {"--scale", true},
                                      {"--effects", true},
                                      {"--upgrades", true},
                                      {"--thrust"},
                                      {"--explode"},
                                      {"--combat", true},
                                      {"--celebrate"},
                                      {"--seconds", true},
                                      {"--gl"}});
      rc != toolargs::kGoOn) {
    return rc;
  }
  if (!parse(argc, argv, &o)) return toolargs::refuse(kUsage);
  const int pw = static_cast<int>(o.w * o.scale + 0.5);
  const int ph = static_cast<int>(o.h * o.scale + 0.5);

  const game::Site& site = o.level <= 0 ? game::testField() : game::level(o.level);
  const core::ShipSpec spec = game::applyUpgrades(game::baseShip(), o.upgrades);
  core::ShipState ship;
  if (!placeShip(site, spec, o.at, &ship)) {
    std::fprintf(stderr, "[sceneshot] unbekannter Ort: %s\n", o.at.c_str());
    return toolargs::refuse(kUsage);
  }
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // The filter the game's renderers have: a shot shows the copies the game filters as it does.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (o.gl) {
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "[video] SDL startet nicht: %s\n", SDL_GetError());
      return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    gfx::gpuAskPlainFramebuffer();
    window = SDL_CreateWindow("qd-sceneshot", 0, 0, pw, ph, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  } else {
    surface = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
  }
  if (!renderer) {
    std::fprintf(stderr, "[video] kein Renderer: %s\n", SDL_GetError());
    return 1;
  }

  gfx::gpuInit(renderer);
  gfx::gpuSetScale(o.scale);

  game::Rescue rescue;
  rescue.reset(site);

  int status = 0;
  {
    gfx::Scene scene(site, spec);
    scene.setUpgrades(o.upgrades);
    scene.setHeadlightRange(game::headlightRange(o.upgrades));
    scene.setEffectLevel(o.effects);
    scene.reset(ship, o.w, o.h);

    game::Combat combat;
    game::Gear gear;
    game::CombatEvents events;
    if (o.combat >= 0) {
      combat.init(site, {}, {}, {}, {});
      gear.laser = 3;
      gear.arm = 1;
      gear.gun = 1;
      gear.missile = 1;
      gear.miner = 1;
      scene.setFight(&combat, &gear);
    }
    // One frame of fighting in four sub-steps, seen by the scene once.
    const core::ShipState held = ship;
    auto fight = [&](double dt) {
      if (o.combat < 0) return;
      const gfx::Camera& c = scene.camera();
      const double s = std::max(c.scale, 1e-6);
      gear.view = game::viewAround(c.center, c.viewW / (2 * s), c.viewH / (2 * s));
      events.clear();
      for (int k = 0; k < 4; ++k) combat.step(site, spec, ship, gear, true, true, dt / 4, &events);
      ship = held;
      scene.onCombat(events, ship.pos);
    };

    const core::StepEvents quiet;
    auto frame = [&](double dt, const core::StepEvents& ev) {
      gfx::gpuBeginFrame();
      gfx::gpuPumpAsync(6);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      scene.update(dt, ship, ship.pos, ev, o.w, o.h);
      scene.draw(ship, ship.pos, rescue);
    };

    // Hold the clock while the tiles in view and the ring around it are painted.
    scene.setFrameDt(0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
      frame(0, quiet);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while ((scene.tilesPending() > 0 || gfx::gpuAsyncQueued() > 0) &&
             std::chrono::steady_clock::now() < until);
    if (scene.tilesPending() > 0)
      std::fprintf(stderr, "[sceneshot] %d Kacheln fehlen noch\n", scene.tilesPending());

    // Some flight: the cover fades and the effects get going.
    scene.setFrameDt(1.0 / 60);
    const int frames = static_cast<int>((o.seconds + std::max(o.combat, 0.0)) * 60 + 0.5);
    if (o.celebrate) scene.celebrate();
    for (int i = 0; i < frames; ++i) {
      fight(1.0 / 60);
      core::StepEvents ev;
      if (o.thrust) ship.thrusterOn = {true, true, true, false};
      if (o.explode && i == frames - 15) {
        ship.phase = core::FlightPhase::Destroyed;
        ev.destroyed = true;
      }
      frame(1.0 / 60, ev);
    }
    SDL_RenderFlush(renderer);
    if (!writePng(renderer, pw, ph, o.out)) status = 1;
  }

  gfx::gpuShutdown();
  SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (surface) SDL_FreeSurface(surface);
  if (o.gl) SDL_Quit();
  return status;
}
