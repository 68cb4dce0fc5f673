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

Flight::Flight(int lvl) : session(sim, *store::progress()), level(lvl) {
  game::Progress& progress = *store::progress();
  sim.level = level;
  sim.spec = game::flightShip(progress, level);
  sim.stepConfig.infiniteFuel = testSwitches().fuelInf;
  sim.site = level > 0 ? &game::level(level) : &game::testField();
  site = sim.site;

  scene = std::make_unique<gfx::Scene>(*site, sim.spec);
  scene->headlightRange = game::headlightRange(progress.upgrades);
  for (std::size_t i = 0; i < scene->upgrades.size() && i < progress.upgrades.size(); ++i) {
    scene->upgrades[i] = progress.upgrades[i];
  }
  scene->searchlight = progress.equipment[static_cast<int>(game::Equip::Searchlight)];
  scene->setEffectLevel(std::clamp(store::settings()->effects, 0, 2));

  sim.rescue.reset(*site);

  const game::Gifts gifts = game::giveGifts(progress, level);
  shown_.armGifted = gifts.arm;
  shown_.laserGifted = gifts.laser;
  if (gifts.arm || gifts.laser) store::saveProgress();

  frame_.events.reserve(kEventRoom);
  run_.trail.reserve(game::kTrailPoints + 1);
  shown_.gains.reserve(13);
  booked.reserve(kEventRoom);

  initCombat();
  placeShip(testSwitches().spawn);
  sim.ship.shield = game::startShield(sim.spec, progress);
  shown_.lastShield = sim.ship.shield;

  if (level > 0) {
    progress.current = level;
    store::saveProgress();
    std::printf("[level] %s\n", ui::fmt("level.title", level).c_str());
  } else {
    std::printf("[level] %s\n", "0");
  }
  std::fflush(stdout);
}

// Saves nothing: every change to the progress was saved where it was made.
Flight::~Flight() = default;

void Flight::resumed() {
  run_.paused = true;
  // The screen above drew another scene, whose tiles replaced this one's in the cache: the
  // intro cover hides the rock until it is painted again, instead of showing it with holes.
  run_.sceneReady = false;
}

void Flight::initCombat() {
  game::Progress& progress = *store::progress();
  if (game::startCombat(sim.combat, sim.gear, *site, progress, level)) store::saveProgress();
  scene->gear = &sim.gear;
  scene->combat = &sim.combat;
}

void Flight::restartLevel() {
  session.restart();
  run_.completedAt = -1;
  sim.rescue.reset(*site);
  initCombat();
  placeShip("base");
  run_.sceneReady = false;
  sim.hasSafeLanding = false;
  run_.paused = false;
}

void Flight::placeShip(const std::string& name) {
  run_.accumulator = 0;
  session.ships().crashAt = -1;
  log_.refuelling = false;
  if (!game::spawnShip(name, *site, sim.spec, sim.combat, sim.rescue, sim.ship)) {
    std::fprintf(stderr, "%s\n", game::kSpawnList);
  }
  sim.ship.emergencyShields = game::emergencyShields(*store::progress(), level);
  // Only a loss of shield from here on is a hit.
  shown_.lastShield = sim.ship.shield;
}

}  // namespace screens
