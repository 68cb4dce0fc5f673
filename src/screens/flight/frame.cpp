// One frame of a flight: input, the fixed sub-steps, losses, completion, the world and the HUD.
#include <cmath>

#include "app/nav.h"
#include "app/overlay.h"
#include "game/flight_frame.h"
#include "game/flight_start.h"
#include "gfx/warm_up.h"
#include "hud/hud.h"
#include "hud/pad.h"
#include "platform/audio.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"

namespace screens {

namespace {

// Clock seconds the completed level stays on screen before the flight leaves.
constexpr double kLeaveAfter = 6.0;
// The AUTOWIN switch completes the level once the clock passes this.
constexpr double kAutoWinAt = 2.0;

}  // namespace

void Flight::drawOverlay(void* flight) {
  Flight& f = *static_cast<Flight*>(flight);
  app::Ctx& ctx = *f.laneCtx;
  gfx::drawHud(ctx, f.shown_.hud, f.shown_.hudCaches);
  f.drawMessages(ctx);
  // Nothing else draws on the overlay after the flight in this frame.
  if (ctx.overlay != nullptr && ctx.overlay->surface != nullptr) {
    cairo_surface_flush(ctx.overlay->surface);
    app::prepareOverlay(*ctx.overlay);
  }
}

void Flight::update(app::Ctx& ctx) {
  game::Progress& progress = *store::progress();

  if (!run_.sceneReady) {
    scene->reset(sim.ship, ctx.width, ctx.height);
    run_.sceneReady = true;
  }

  if (ctx.focusLost) run_.paused = true;
  if (ctx.pause) run_.paused = !run_.paused;
  if (ctx.restart) restartLevel();

  frame_.input = 0;
  if (!run_.paused) {
    const unsigned pointer = gfx::hudPointerActions(ctx, sim.gear.laser > 0, sim.gear.arm > 0);
    frame_.input = run_.completedAt >= 0 ? 0u : (pointer | ctx.held);
    if (frame_.input != 0) run_.inputUsed = true;
  }

  frame_.events.clear();
  frame_.events.prev = sim.ship.pos;
  {
    const gfx::Camera& cam = scene->camera;
    sim.gear.view =
        game::viewAround(cam.center, 0.5 * cam.viewW / cam.scale, 0.5 * cam.viewH / cam.scale);
  }

  if (!run_.paused && scene->introFading) {
    const int n = game::takeSubSteps(run_.accumulator, ctx.dt);
    for (int i = 0; i < n; ++i) {
      game::flightSubStep(sim, frame_.input, game::kPlayerRules, frame_.events, &progress);
    }
    booked.clear();
    session.bookTanks(frame_.events, booked);
    showBooked();
    if (frame_.events.crystalHit) {
      shown_.crystalHit = true;
      shown_.crystalHitPos = frame_.events.crystalHitPos;
    }
    run_.clock += ctx.dt;
  } else {
    run_.accumulator = 0;
  }

  logFlight();

  if (!run_.paused) {
    logFlightLine();
    const double f = run_.accumulator / core::kSubStep;
    frame_.drawPos = frame_.events.prev + (sim.ship.pos - frame_.events.prev) * f;
    game::extendTrail(run_.trail, run_.lastTrailAt, run_.clock, sim.ship);
  } else {
    frame_.drawPos = sim.ship.pos;
  }

  if (testSwitches().autoWin && run_.completedAt < 0 && run_.clock > kAutoWinAt) {
    game::autoWin(sim.rescue, frame_.events.rescue);
  }

  bookDeliveryXp();
  handleCombat(frame_.events.combat);

  const int guards = sim.combat.guardsLeft();
  if (shown_.lastGuardsLeft > 0 && guards == 0) {
    shown_.outpostFreeAt = run_.clock;
    audio::powerup(1);
  }
  shown_.lastGuardsLeft = guards;

  const bool wrecked = sim.ship.phase == core::FlightPhase::Destroyed;
  switch (session.countLoss(wrecked, run_.clock, run_.completedAt >= 0)) {
    case game::LossAction::Restart:
      restartLevel();
      shown_.allLostAt = run_.clock;
      break;
    case game::LossAction::Respawn:
      placeShip("base");
      sim.ship = game::respawnShip(sim, progress);
      shown_.lastShield = sim.ship.shield;
      sim.combat.calmDown();
      sim.combat.dropCargo();
      run_.sceneReady = false;
      break;
    case game::LossAction::None:
      break;
  }

  thankAtBase();
  rollXpCounter(ctx.dt);

  playCues(frame_.input);

  if (frame_.events.rescue.allDelivered && run_.completedAt < 0) {
    run_.completedAt = run_.clock;
    scene->celebrate();
    if (level > 0) finishLevel();
  }

  if (run_.completedAt >= 0 && run_.clock - run_.completedAt > kLeaveAfter && level > 0) {
    if (run_.endingDifficulty >= 0) {
      nav::replace(nav::Id::Ending, run_.endingDifficulty);
    } else {
      nav::replace(nav::Id::Hangar, level);
    }
  }

  scene->onCombat(frame_.events.combat, frame_.drawPos);
  if (shown_.crystalHit) {
    scene->emitCrystalShards(shown_.crystalHitPos);
    shown_.crystalHit = false;
  }
  scene->frameDt = ctx.dt;
  scene->update(run_.paused ? 0.0 : ctx.dt, sim.ship, frame_.drawPos, frame_.events.step, ctx.width,
                ctx.height);
  logShipBox();
  fillHud(ctx, shown_.hud);
  // Under the closed cover: the driver meets the flight's kinds of copy before the player looks.
  if (scene->coverClosed()) gfx::gpuWarmUpStep();
  if (run_.paused) {
    // The menu takes clicks and keys, saves and leaves: it all stays on this thread.
    scene->draw(sim.ship, frame_.drawPos, sim.rescue);
    gfx::drawHud(ctx, shown_.hud, shown_.hudCaches);
    drawMessages(ctx);
    drawPauseMenu(ctx);
  } else {
    // The lane reads the flight and the HUD record and draws only on the overlay; the world's
    // drawing reads them too and draws only through the renderer.
    laneCtx = &ctx;
    overlayLane.start(drawOverlay, this);
    scene->draw(sim.ship, frame_.drawPos, sim.rescue);
    overlayLane.wait();
    laneCtx = nullptr;
  }

  refreshCrashContext(ctx);
}

}  // namespace screens
