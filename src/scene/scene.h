// The world view of one site with one ship: camera, particles, effect timers and
// the fixed order in which the world's layers are drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/flight.h"
#include "core/level.h"
#include "core/vec2.h"
#include "gfx/gpu.h"
#include "scene/camera.h"
#include "scene/particles.h"

namespace game {
struct Site;
struct Rescue;
struct Gear;
struct CombatEvents;
class Combat;
}  // namespace game

struct SDL_Texture;

namespace gfx {

struct WorldBox;
struct WorldLook;

// A sprite painted in box b around its anchor, drawn with the anchor on world point p and
// turned by the world angle deg (counter-clockwise) about it.
void placeSprite(const Camera& c, SDL_Texture* tex, const WorldBox& b, core::Vec2 p, double deg);
// Strictly inside the eased view (no shake, no snapping) widened by margin m on every side.
bool inView(const Camera& c, core::Vec2 p, double m);

// Stateless per-item randomness (stars, glints, vents, world-effect sources), so
// that only the emitters and the update advance a scene's generator.
std::uint32_t detailHash(std::uint32_t a, std::uint32_t b);
// A hash read as a number in [0, 1).
inline double hashUnit(std::uint32_t x) {
  return (x & 0xffffff) / 16777216.0;
}

// The x of ground source i of an ambient world with that spacing (hashed from
// the index, so nothing is stored per source); false where no source may stand:
// near the home base, the level borders or the outpost.
bool ambientSource(const game::Site& site, int index, double spacing, double* x);

class Scene {
 public:
  // A place where sand can leave the rock: side 0 a ceiling, -1/+1 a ledge pouring that way.
  struct SandSource {
    core::Vec2 pos;
    double side = 0;
  };
  // A running sand trickle.
  struct Trickle {
    core::Vec2 pos;
    double start = 0;
    double end = 0;
    double grainAccum = 0;
    double side = 0;
    double fall = 0;       // free fall below the source, 40 when no ground within 40
    double rate = 0;       // grains per second at full strength
    double dustAccum = 0;  // carry of the dust puffs where the sand lands
  };

  Scene(const game::Site& site, const core::ShipSpec& spec);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // 0 low, 1 medium, 2 high; out-of-range values are clamped.
  void setEffectLevel(int level);
  // First frame of a flight and after every restart or respawn.
  void reset(const core::ShipState& ship, double viewW, double viewH);
  // One frame: dt is simulated time (0 while paused), pos the followed point.
  void update(double dt, const core::ShipState& ship, core::Vec2 pos,
              const core::StepEvents& events, double viewW, double viewH);
  void draw(const core::ShipState& ship, core::Vec2 pos, const game::Rescue& rescue) const;
  // The intro cover hides the whole picture: it has not begun to lift.
  bool coverClosed() const { return !introFading && introAlpha >= 1; }

  // Combat events and rewards, called by the owners.
  void onCombat(const game::CombatEvents& events, core::Vec2 shipPos);
  void emitBlast(core::Vec2 pos, double s);
  void celebrate();
  void emitCoins(core::Vec2 pos, int count, double side);
  void emitCrystalShards(core::Vec2 pos);
  void emitPickup(core::Vec2 pos, core::LootKind kind);
  void emitConfetti(core::Vec2 pos, int n);

  // Flight effects.
  void emitExhaust(const core::ShipState& ship, core::Vec2 shipPos, double dt);
  void emitTouchdownDust(core::Vec2 shipPos, double speed);
  void emitHit(core::Vec2 hitPos, core::Vec2 shipPos, double damage);
  void emitWear(const core::ShipState& ship, core::Vec2 shipPos, double dt);
  void emitDrips(double dt);
  void explode(const core::ShipState& ship, core::Vec2 pos);

  // Ambient world effects.
  void emitWorldFx(double dt);
  void findSandSources();
  void emitRubble(double dt);

  // A rock tile as the frame places it: its texture (null while unpainted or empty), its edges
  // rounded to device pixels, in logical pixels, and its cells (gpuCached).
  struct TilePlace {
    SDL_Texture* tex = nullptr;
    double left = 0, top = 0, right = 0, bottom = 0;
    CellMasks cells;
  };
  // The tile grid over the view: columns tx0..tx1, rows ty0..ty1 (world y up).
  struct TileRange {
    int tx0 = 0, tx1 = -1, ty0 = 0, ty1 = -1;
    int pending = 0;  // tiles with rock still being painted
  };
  // A strip of the view, x0 to x1, hidden by opaque rock from top to the bottom of the view.
  struct RockSpan {
    double x0 = 0, x1 = 0, top = 0;
  };
  // Places the tiles over the view into out, rows from the bottom up, and queues the paint of
  // the missing ones at the front.
  TileRange placeTiles(std::vector<TilePlace>& out) const;
  // The view cut into strips by the rock that hides everything behind it down to the bottom of
  // the view; a strip without such rock has its top at the view's height.
  void rockFloors(std::vector<RockSpan>& out) const;

  // Layers, back to front as draw() calls them.
  void drawBackdrop() const;
  void drawStars() const;
  void drawTerrain() const;
  void drawDecos() const;
  void drawCombatWorld() const;
  void drawPeople(const game::Rescue& rescue, core::Vec2 shipPos) const;
  void drawOutpostFront(const core::ShipState& ship, const game::Rescue& rescue) const;
  void drawArm(core::Vec2 shipPos) const;
  void drawShip(const core::ShipState& ship, core::Vec2 pos, const game::Rescue& rescue) const;
  void drawShipParts(const core::ShipState& ship, core::Vec2 pos, bool front) const;
  void drawArmHousing(core::Vec2 shipPos) const;
  void drawDarkness(const core::ShipState& ship, core::Vec2 shipPos,
                    const game::Rescue& rescue) const;
  // drawDarkness in two steps. The light map is drawn into its target before anything of the
  // frame's world: switching targets in the middle of the window's frame costs a software
  // rasteriser a store and a reload of the whole window. Null when the dark does not reach the
  // view; from is where the map stops being white.
  SDL_Texture* renderLightMap(const core::ShipState& ship, core::Vec2 shipPos,
                              const game::Rescue& rescue, double* from) const;
  void multiplyLightMap(SDL_Texture* map, double from) const;
  void drawLoot() const;
  void drawLights(const core::ShipState& ship, core::Vec2 shipPos) const;
  void drawOutpostGlow() const;
  void drawWorldGlow() const;
  void drawGlints() const;
  void drawShipGlow(const core::ShipState& ship, core::Vec2 pos) const;
  void drawCombatGlow() const;
  void drawVignette() const;

  // A uniform draw in [0, 1) from the scene's generator, and one in [a, b).
  double rand01();
  double rand(double a, double b) { return a + (b - a) * rand01(); }

  mutable double gateOpen = 0;  // outpost cage gate 0..1, advanced while drawing
  mutable double gateTime = 0;  // scene time of the last gate advance
  double fxAccum = 0;           // drifting-rain carry
  std::array<int, 8> upgrades{};
  int searchlight = 0;
  std::vector<Trickle> trickles;
  std::vector<SandSource> sandSources;
  bool sandSearched = false;
  double rubbleTimer = 0;
  int effectLevel = 2;
  core::Vec2 headDir{0, -1};
  core::Vec2 hitPoint;
  const game::Combat* combat = nullptr;
  core::Vec2 combatShipPos;
  const game::Gear* gear = nullptr;
  const game::Site* site = nullptr;
  const core::ShipSpec* spec = nullptr;
  Camera camera;
  Particles particles;
  std::uint32_t rng = 0x9e3779b9u;
  double time = 0;
  double sparkAccum[4] = {};
  double smokeAccum[4] = {};
  double dustAccum = 0;
  double explodeTime = -100;
  double shieldHitTime = -100;
  double wearAccum = 0;
  core::Vec2 explodePos;
  std::vector<double> dripNext;
  bool wasDestroyed = false;
  double lastViewW = 0;
  double lastViewH = 0;
  double lastGpuScale = 0;
  double headlightRange = 22;
  mutable int tilesPending = 1;  // counted by the terrain layer while drawing
  // Scratch of the backdrop and terrain layers, kept between frames.
  // The tiles the backdrop placed for its rock floors, which the terrain layer then draws
  // instead of placing them again; tilesPlaced says they are there for this frame's terrain.
  mutable TileRange tileRange;
  mutable bool tilesPlaced = false;
  mutable std::vector<TilePlace> tilePlaces;
  mutable std::vector<RockSpan> rockSpans;
  // Each ridge's lowest and highest crests for the look they were found for: searching the outline
  // every frame would cost more than what it lets the backdrop skip.
  struct RidgeCrests {
    const WorldLook* look[2] = {nullptr, nullptr};
    double crest[2] = {0, 0};  // lowest crests
    double peak[2] = {0, 0};   // highest crests
  };
  mutable RidgeCrests crests;
  double introAlpha = 1;
  double introClock = 0;
  double frameDt = 1.0 / 60;
  bool introFading = false;
  bool fixedFocus = false;
  core::Vec2 focus;
};

}  // namespace gfx
