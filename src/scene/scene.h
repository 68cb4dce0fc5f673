// The world view of one site with one ship: camera, particles, effect timers and
// the fixed order in which the world's layers are drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/flight.h"
#include "core/level.h"
#include "core/vec2.h"
#include "gfx/cover.h"
#include "gfx/gpu.h"
#include "gfx/light_fold.h"
#include "gfx/light_map.h"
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
// Whether copying back a kept picture of the given device pixels costs less than drawing again
// what covered parts when it was last drawn.
bool keptCopyPays(const GpuTally& parts, double pixels);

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
  // The rock tiles over the view as place() found them for the frame, which the backdrop and
  // the terrain layer draw from: the tiles rows from the bottom up, and the view cut into strips
  // by the rock that hides everything behind it down to the bottom of the view (a strip without
  // such rock has its top at the view's height). Kept between frames, so placing allocates
  // nothing once the vectors have their room.
  struct TilePlacement {
    TileRange range;
    std::vector<TilePlace> tiles;
    std::vector<RockSpan> floors;
  };
  // Each ridge's lowest and highest crests for the look they were found for: searching the outline
  // every frame would cost more than what it lets the backdrop skip. Also per strip of
  // kRidgeStripWidth columns of the ridge's strip from its left end (with a margin of two
  // columns to either side, for the copies' rounding), where the crest varies far less.
  static constexpr int kRidgeStrips = 32;
  static constexpr double kRidgeStripWidth = 64;  // kRidgeStrips of them span the ridge's strip
  struct RidgeCrests {
    const WorldLook* look[2] = {nullptr, nullptr};
    double crest[2] = {0, 0};  // lowest crests
    double peak[2] = {0, 0};   // highest crests
    double stripCrest[2][kRidgeStrips] = {};
    double stripPeak[2][kRidgeStrips] = {};
  };

  // The outpost cage's gate, the one thing drawing moves: its openness 0..1 and the scene time
  // of its last advance.
  struct Gate {
    double gateOpen = 0;
    double gateTime = 0;
  };
  // What the owner fits the scene with: the ship's upgrade levels (in game::Upgrade order), the
  // searchlight stage and headlight length, the flight's fight and gear (null outside flights),
  // the effects setting, and whether the vignette is laid in under the interface instead.
  struct Outfit {
    std::array<int, 8> upgrades{};
    int searchlight = 0;
    double headlightRange = 22;
    const game::Combat* combat = nullptr;
    const game::Gear* gear = nullptr;
    int effectLevel = 2;
    bool vignetteElsewhere = false;
    // Where the vignette may go into the light map instead (setVignetteInLightMap).
    const std::vector<std::uint8_t>* interfaceTiles = nullptr;
    std::vector<std::uint8_t>* vignetteInMap = nullptr;
  };
  // The vignette's factor for the light map (gfx::vignetteFactor) at the view and scale it was
  // painted for, and the tiles drawn over after the map.
  struct VignetteInMap {
    std::vector<std::uint32_t> factor;
    int w = 0, h = 0;
    double viewW = 0, viewH = 0, scale = 0;
    std::int64_t painting = 0;
    std::vector<std::uint8_t> dark;
    std::vector<std::uint8_t> keep;
  };
  // The world's own life: the drifting-rain carry, the sand sources (searched once) and the
  // running trickles with the pause before the next.
  struct Ambient {
    double fxAccum = 0;
    std::vector<Trickle> trickles;
    std::vector<SandSource> sandSources;
    bool sandSearched = false;
    double rubbleTimer = 0;
  };
  // The spawn carries of the flight effects and the drip timers, one per site decoration.
  struct Carries {
    double sparkAccum[4] = {};
    double smokeAccum[4] = {};
    double dustAccum = 0;
    double wearAccum = 0;
    std::vector<double> dripNext;
  };
  // What the ship went through: where its headlight points, where and when it was hit, when
  // and where it blew up, whether it was wrecked at the last update, and where it was at the
  // last combat record.
  struct Marks {
    core::Vec2 headDir{0, -1};
    core::Vec2 hitPoint;
    double shieldHitTime = -100;
    double explodeTime = -100;
    core::Vec2 explodePos;
    bool wasDestroyed = false;
    core::Vec2 combatShipPos;
  };
  // The black intro cover: its opacity, how long it has run on the owner's real frame time,
  // whether it has begun to fade, and the visible tiles it waits for.
  struct Intro {
    double introAlpha = 1;
    double introClock = 0;
    double frameDt = 1.0 / 60;
    bool introFading = false;
    int tilesPending = 1;
  };
  // The fixed point the camera follows instead of the ship, when there is one.
  struct Aim {
    bool fixedFocus = false;
    core::Vec2 focus;
  };
  // The still world (the backdrop without its stars, and the terrain) is kept in one target
  // while the camera stands: the key of what the last frame's would have been, the frames it
  // has stood since and how many the key before stood, and how often the target was drawn (for
  // tests).
  struct StillCache {
    std::uint64_t key = 0;
    int stood = 0;
    int stoodBefore = 0;
    int draws = 0;
    GpuTally parts;  // what the last frame that drew the still world afresh covered with it
  };
  // The view size and device scale the cached terrain tiles were painted for.
  struct TileCheck {
    double lastViewW = 0;
    double lastViewH = 0;
    double lastGpuScale = 0;
  };

  // Seconds the flash of an explosion lasts.
  static constexpr double kFlashTime = 0.25;

  // Tests reach the private parts through this, defined in their support code.
  struct Probe;
  friend struct Probe;

  Scene(const game::Site& site, const core::ShipSpec& spec);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // What the owner fits the scene with, once per flight; combat and gear again after every
  // restart, when the fight is rebuilt; the backdrop copies the upgrades every frame. The effect
  // level is 0 low, 1 medium, 2 high; out-of-range values are clamped.
  void setEffectLevel(int level);
  void setUpgrades(const std::array<int, 8>& levels) { outfit_.upgrades = levels; }
  void setSearchlight(int stage) { outfit_.searchlight = stage; }
  void setHeadlightRange(double range) { outfit_.headlightRange = range; }
  // The flight's fight and gear, borrowed: they must outlive the scene or be set again before the
  // next frame.
  void setFight(const game::Combat* combat, const game::Gear* gear) {
    outfit_.combat = combat;
    outfit_.gear = gear;
  }
  // For the frame to come: the owner lays the vignette in under its interface (the overlay can
  // fold it into its own picture), and draw leaves it out. Only while nothing is flashing().
  void setVignetteElsewhere(bool elsewhere) { outfit_.vignetteElsewhere = elsewhere; }
  // With the vignette elsewhere, for the frame to come: it may go into the light map instead,
  // in its tiles (kLightTile device pixels a side) where neither the interface (interfaceTiles,
  // 1 where it drew) nor anything drawn after the map falls; draw marks those tiles in
  // vignetteInMap, which the owner's picture of the vignette then leaves out. Both borrowed until
  // the frame is drawn; null for none.
  void setVignetteInLightMap(const std::vector<std::uint8_t>* interfaceTiles,
                             std::vector<std::uint8_t>* vignetteInMap) {
    outfit_.interfaceTiles = interfaceTiles;
    outfit_.vignetteInMap = vignetteInMap;
  }
  // The flash of the ship's explosion, drawn over the vignette, shows in this frame.
  bool flashing() const {
    const double d = time_ - marks_.explodeTime;
    return d >= 0 && d < kFlashTime;
  }
  // Every frame before update: the real frame time, on which the intro cover runs.
  void setFrameDt(double dt) { intro_.frameDt = dt; }
  // From now on the camera follows focus instead of the ship.
  void setFocus(core::Vec2 focus) { aim_ = Aim{true, focus}; }

  // First frame of a flight and after every restart or respawn.
  void reset(const core::ShipState& ship, double viewW, double viewH);
  // One frame: dt is simulated time (0 while paused), pos the followed point. It ends by
  // placing the frame's tiles.
  void update(double dt, const core::ShipState& ship, core::Vec2 pos,
              const core::StepEvents& events, double viewW, double viewH);
  // Places the rock tiles over the view as the camera stands, queues the paint of the missing
  // ones at the front and counts them for the intro cover; finds the ridge crests of the
  // site's look. Draw needs it after every move of the camera: update does it.
  void place();
  void draw(const core::ShipState& ship, core::Vec2 pos, const game::Rescue& rescue) const;
  // The intro cover hides the whole picture: it has not begun to lift.
  bool coverClosed() const { return !intro_.introFading && intro_.introAlpha >= 1; }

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

  // Layers, back to front as draw() calls them.
  void drawBackdrop(const TilePlacement& placed, bool stars = true) const;
  void drawStars() const;
  void drawTerrain(const TilePlacement& placed) const;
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
  void multiplyLightMap(SDL_Texture* map, double from, const VignetteFold* fold = nullptr) const;
  // What shines through the darkness, drawn after the light map.
  void drawAfterDark(const core::ShipState& ship, core::Vec2 pos) const;
  // The vignette's fold into this frame's light map, with the tiles drawAfterDark draws on
  // measured; false where it is not to go in (see setVignetteInLightMap).
  bool vignetteIntoMap(const core::ShipState& ship, core::Vec2 pos, VignetteFold* fold) const;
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

  // Readers. The flight screen hands the camera to the HUD and holds its simulation until the
  // intro cover has begun to fade; tools wait for the pending tiles.
  const game::Site& site() const { return *site_; }
  const core::ShipSpec& spec() const { return *spec_; }
  const Camera& camera() const { return camera_; }
  const Particles& particles() const { return particles_; }
  std::uint32_t rng() const { return rng_; }
  // The scene clock in seconds, the sum of the update steps.
  double time() const { return time_; }
  bool introFading() const { return intro_.introFading; }
  int tilesPending() const { return intro_.tilesPending; }
  const Gate& gate() const { return gate_; }
  const Outfit& outfit() const { return outfit_; }
  const Ambient& ambient() const { return ambient_; }
  const Carries& carries() const { return carries_; }
  const Marks& marks() const { return marks_; }
  const Intro& intro() const { return intro_; }
  const Aim& aim() const { return aim_; }
  const RidgeCrests& crests() const { return crests_; }
  const TilePlacement& placement() const { return placed_; }
  const StillCache& stillCache() const { return still_; }
  // The light map as the last frame made it.
  const LightMap& lightMap() const { return lightMap_; }

 private:
  // Parts of place().
  void placeTiles(TilePlacement& placed) const;
  void rockFloors(TilePlacement& placed) const;
  void findCrests();
  // Parts of draw(): the still world from its target where the camera stood since the last
  // frame and the copy costs less than drawing it (false when it must be drawn afresh), the
  // still world drawn afresh, what decides that, the lowest the stars reach, and the paint of
  // the tiles around the view.
  bool drawStill() const;
  void drawWorldAfresh() const;
  std::uint64_t stillKey() const;
  double starsReach() const;
  void paintRing(const TileRange& range) const;

  mutable Gate gate_;  // advanced by drawOutpostFront on the scene clock
  Outfit outfit_;
  Ambient ambient_;
  Marks marks_;
  const game::Site* site_ = nullptr;      // borrowed: outlives the scene and its tile paints
  const core::ShipSpec* spec_ = nullptr;  // borrowed
  Camera camera_;
  Particles particles_;
  std::uint32_t rng_ = 0x9e3779b9u;
  double time_ = 0;
  Carries carries_;
  TileCheck tileCheck_;
  Intro intro_;
  Aim aim_;
  RidgeCrests crests_;
  TilePlacement placed_;
  mutable StillCache still_;
  mutable LightMap lightMap_;  // made again by every frame that needs it
  mutable VignetteInMap vignetteMap_;
};

}  // namespace gfx
