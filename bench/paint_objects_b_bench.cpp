// Paint time of the enemy, outpost, weapon, crew and pickup sprites at the
// scene's usual sprite scale (view height 720 / 26 ppu): one cache miss of each
// through its getter (surface, painter, upload to a software renderer), each
// family once, and the whole set once, which is what a cold start costs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gfx/gpu.h"
#include "gfx/paint/crew.h"
#include "gfx/paint/enemies.h"
#include "gfx/paint/outpost.h"
#include "gfx/paint/pickups.h"
#include "gfx/paint/weapons.h"

namespace {

// About 27.69 pixels per world unit; the .0 keeps the division from truncating to 27.
constexpr double kPpu = 720.0 / 26.0;

// One cached texture. The key has to be the name its getter caches under, because missOnce() drops
// by that name; with any other name the texture would stay cached and a hit would be timed.
struct Sprite {
  std::string family;
  std::string key;
  // The getters differ in their parameters, so each one is wrapped with its arguments bound.
  std::function<SDL_Texture*()> get;
};

// Built on the first call and constant afterwards. The registered benchmarks keep pointers to the
// elements, so the vector must neither move nor grow once it is returned.
const std::vector<Sprite>& sprites() {
  static const std::vector<Sprite> all = [] {
    std::vector<Sprite> v;
    // Wraps getters that take only the scale. The inner lambda copies the function pointer, since
    // the parameter is gone by the time the sprite is painted.
    auto plain = [&v](const char* family, const char* key, SDL_Texture* (*get)(double)) {
      v.push_back({family, key, [get] { return get(kPpu); }});
    };
    plain("enemies", "cannonBase", gfx::cannonBaseTexture);
    plain("enemies", "cannonBarrel", gfx::cannonBarrelTexture);
    plain("enemies", "tankBody", gfx::tankBodyTexture);
    plain("enemies", "tankBarrel", gfx::tankBarrelTexture);
    plain("enemies", "drone", gfx::droneTexture);
    plain("enemies", "trooperBody", gfx::trooperBodyTexture);
    plain("enemies", "launcher", gfx::launcherTexture);
    plain("enemies", "flak", gfx::flakTexture);
    // Each side has its own texture and key: side 1.0 gives "outpost+", side -1.0 gives
    // "outpost-".
    for (double side : {1.0, -1.0}) {
      const std::string s = side > 0 ? "+" : "-";
      v.push_back({"outpost", "outpost" + s, [side] { return gfx::outpostTexture(kPpu, side); }});
      v.push_back(
          {"outpost", "outpostPad" + s, [side] { return gfx::outpostPadTexture(kPpu, side); }});
      v.push_back(
          {"outpost", "cageFront" + s, [side] { return gfx::cageFrontTexture(kPpu, side); }});
      v.push_back({"outpost", "cageGate" + s, [side] { return gfx::cageGateTexture(kPpu, side); }});
    }
    plain("weapons", "gunHousing", gfx::gunHousingTexture);
    plain("weapons", "gunBarrels", gfx::gunBarrelsTexture);
    plain("weapons", "missilePod", gfx::missilePodTexture);
    plain("weapons", "missile", gfx::missileTexture);
    plain("weapons", "laserBase", gfx::laserBaseTexture);
    plain("weapons", "laserBarrel", gfx::laserBarrelTexture);
    plain("weapons", "miner", gfx::minerTexture);
    plain("crew", "astroBody", gfx::astroBodyTexture);
    plain("crew", "astroLeg", gfx::astroLegTexture);
    plain("crew", "astroArm", gfx::astroArmTexture);
    // Captured by value, so each entry keeps its own index, crate0 to crate4, after the loop ends.
    for (int k = 0; k < 5; ++k) {
      v.push_back(
          {"pickups", "crate" + std::to_string(k), [k] { return gfx::crateTexture(k, kPpu); }});
    }
    v.push_back(
        {"pickups", "lootFuel", [] { return gfx::lootTexture(core::LootKind::Fuel, kPpu); }});
    v.push_back(
        {"pickups", "lootShield", [] { return gfx::lootTexture(core::LootKind::Shield, kPpu); }});
    v.push_back(
        {"pickups", "lootShip", [] { return gfx::lootTexture(core::LootKind::SpareShip, kPpu); }});
    plain("pickups", "crystal", gfx::crystalTexture);
    plain("pickups", "goldOre", gfx::goldOreTexture);
    // The coin and the debris getters take no scale, so kPpu has no effect on their times.
    v.push_back({"pickups", "coin", [] { return gfx::coinTexture(); }});
    for (int i = 0; i < 12; ++i) {
      v.push_back({"pickups", "debris" + std::to_string(i), [i] { return gfx::debrisTexture(i); }});
    }
    return v;
  }();
  return all;
}

// A software renderer for the cache to upload into, started once for the program.
void ensureBackend() {
  // The static's initialiser runs once, however many benchmarks call this. The renderer draws into
  // the surface, so the surface is never freed; 16 x 16 is enough because the benchmarks only
  // create textures.
  static SDL_Surface* surface = [] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    gfx::gpuInit(SDL_CreateSoftwareRenderer(s));
    gfx::gpuSetScale(1);
    return s;
  }();
  benchmark::DoNotOptimize(surface);
}

// Without the drop only the first iteration would paint; the later ones would find the texture
// cached.
void missOnce(const Sprite& s) {
  gfx::gpuDrop(s.key);
  benchmark::DoNotOptimize(s.get());
}

// The backend is started before the loop, which keeps its setup out of the measured time.
void BM_Paint(benchmark::State& state, const Sprite* s) {
  ensureBackend();
  for (auto _ : state) missOnce(*s);
}

// One iteration repaints the whole family, so its time is a sum: for pickups 23 sprites, namely 5
// crates, 3 loot items, crystal, gold ore, coin and 12 debris pieces.
void BM_Family(benchmark::State& state, std::string family) {
  ensureBackend();
  for (auto _ : state)
    for (const Sprite& s : sprites())
      if (s.family == family) missOnce(s);
}

void BM_WholeSetOnce(benchmark::State& state) {
  ensureBackend();
  for (auto _ : state)
    for (const Sprite& s : sprites()) missOnce(s);
}

// Gets one value per repetition, nine here; an empty vector would dereference end().
double worst(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

// Initialising this constant registers the benchmarks before main() runs them. It builds the
// sprite list but no renderer, which waits for the first benchmark body.
const bool kRegistered = [] {
  for (const Sprite& s : sprites()) {
    benchmark::RegisterBenchmark(("BM_Paint/" + s.family + "/" + s.key).c_str(), BM_Paint, &s)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->ComputeStatistics("worst", worst)
        ->ReportAggregatesOnly(true);
  }
  // These must match the family strings in sprites() exactly; a misspelt one would match no sprite
  // and time an empty pass.
  for (const char* family : {"enemies", "outpost", "weapons", "crew", "pickups"}) {
    benchmark::RegisterBenchmark((std::string("BM_Family/") + family).c_str(), BM_Family,
                                 std::string(family))
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9)
        ->ComputeStatistics("worst", worst)
        ->ReportAggregatesOnly(true);
  }
  benchmark::RegisterBenchmark("BM_WholeSetOnce", BM_WholeSetOnce)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9)
      ->ComputeStatistics("worst", worst)
      ->ReportAggregatesOnly(true);
  return true;
}();

}  // namespace
