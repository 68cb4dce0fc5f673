// Building a flight, starting a level again and putting the ship at its start.
#include <algorithm>
#include <cstdio>

#include "app/widgets.h"
#include "game/equipment.h"
#include "game/flight_booking.h"
#include "game/flight_start.h"
#include "game/level_cache.h"
#include "game/spawn.h"
#include "game/testfield.h"
#include "game/upgrades.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/flight/flight.h"

namespace screens {

namespace {

// Room for every event of a frame, so the sub-steps never allocate.
constexpr std::size_t kEventRoom = 64;

}  // namespace

std::unique_ptr<app::Screen> makeFlight(int level) {
  return std::make_unique<Flight>(level);
}

Flight::Flight(int level) : session_(sim_, *store::progress()) {
  game::Progress& progress = *store::progress();
  sim_.level = level;
  sim_.spec = game::flightShip(progress, level);
  sim_.stepConfig.infiniteFuel = testSwitches().fuelInf;
  sim_.site = level > 0 ? &game::level(level) : &game::testField();

  scene_ = std::make_unique<gfx::Scene>(site(), sim_.spec);
  scene_->setHeadlightRange(game::headlightRange(progress.upgrades));
  scene_->setUpgrades(progress.upgrades);
  scene_->setSearchlight(progress.equipment[static_cast<int>(game::Equip::Searchlight)]);
  scene_->setEffectLevel(std::clamp(store::settings()->effects, 0, 2));

  sim_.rescue.reset(site());

  const game::Gifts gifts = game::giveGifts(progress, level);
  shown_.armGifted = gifts.arm;
  shown_.laserGifted = gifts.laser;

  frame_.events.reserve(kEventRoom);
  frame_.booked.reserve(kEventRoom);
  run_.trail.reserve(game::kTrailPoints + 1);
  shown_.gains.reserve(13);

  initCombat();
  placeShip(testSwitches().spawn);
  sim_.ship.shield = game::startShield(sim_.spec, progress);
  shown_.lastShield = sim_.ship.shield;

  // One save for the start: the gifts, a magnet spent and the level now flown.
  if (level > 0) progress.current = level;
  if (session_.takeSave() || level > 0) store::saveProgress();
  if (level > 0) {
    std::printf("[level] %s\n", ui::fmt("level.title", level).c_str());
  } else {
    std::printf("[level] %s\n", "0");
  }
  std::fflush(stdout);
}

// Saves nothing: every change to the progress was saved in the frame that made it.
Flight::~Flight() = default;

void Flight::resumed() {
  run_.paused = true;
  // The screen above drew another scene, whose tiles replaced this one's in the cache: the
  // intro cover hides the rock until it is painted again, instead of showing it with holes.
  run_.sceneReady = false;
}

void Flight::initCombat() {
  session_.startFight();
  scene_->setFight(&sim_.combat, &sim_.gear);
}

void Flight::restartLevel() {
  session_.restart();
  run_.completedAt = -1;
  shipPlaced();
  run_.sceneReady = false;
  run_.paused = false;
}

void Flight::respawn() {
  session_.respawn();
  shipPlaced();
  run_.sceneReady = false;
}

void Flight::placeShip(const std::string& name) {
  if (!session_.place(name)) std::fprintf(stderr, "%s\n", game::kSpawnList);
  shipPlaced();
}

void Flight::shipPlaced() {
  run_.accumulator = 0;
  log_.refuelling = false;
  // Only a loss of shield from here on is a hit.
  shown_.lastShield = sim_.ship.shield;
}

}  // namespace screens
