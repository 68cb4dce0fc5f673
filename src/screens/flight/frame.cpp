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
#include "screens/fold_vignette.h"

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

void Flight::bookFrame() {
  frame_.booked.clear();
  session_.bookFrame(frame_.events, frame_.booked);
  if (frame_.booked.delivered > 0) shown_.thanksCombo = 0;
  handleCombat();

  const int guards = sim_.combat.guardsLeft();
  if (shown_.lastGuardsLeft > 0 && guards == 0) {
    shown_.outpostFreeAt = run_.clock;
    audio::powerup(audio::Powerup::Long);
  }
  shown_.lastGuardsLeft = guards;

  const bool wrecked = sim_.ship.phase == core::FlightPhase::Destroyed;
  switch (session_.countLoss(wrecked, run_.clock, run_.completedAt >= 0)) {
    case game::LossAction::Restart:
      restartLevel();
      shown_.allLostAt = run_.clock;
      break;
    case game::LossAction::Respawn:
      respawn();
      break;
    case game::LossAction::None:
      break;
  }

  // Paid with the frame's other bookings, the thanks are shown after a lost ship is counted.
  showThanks();
}

void Flight::update(app::Ctx& ctx) {
  if (!run_.sceneReady) {
    scene_->reset(sim_.ship, ctx.width, ctx.height);
    run_.sceneReady = true;
  }

  if (ctx.focusLost) run_.paused = true;
  if (ctx.pause) run_.paused = !run_.paused;
  if (ctx.restart) restartLevel();

  frame_.input = 0;
  if (!run_.paused) {
    const unsigned pointer = gfx::hudPointerActions(ctx, sim_.gear.laser > 0, sim_.gear.arm > 0);
    frame_.input = run_.completedAt >= 0 ? 0u : (pointer | ctx.held);
    if (frame_.input != 0) run_.inputUsed = true;
  }

  frame_.events.clear();
  frame_.events.prev = sim_.ship.pos;
  frame_.stepClock = run_.clock;
  {
    const gfx::Camera& cam = scene_->camera();
    sim_.gear.view =
        game::viewAround(cam.center, 0.5 * cam.viewW / cam.scale, 0.5 * cam.viewH / cam.scale);
  }

  if (!run_.paused && scene_->introFading()) {
    const int n = game::takeSubSteps(run_.accumulator, ctx.dt);
    for (int i = 0; i < n; ++i) {
      game::flightSubStep(sim_, frame_.input, game::kPlayerRules, frame_.events);
    }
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
    frame_.drawPos = frame_.events.prev + (sim_.ship.pos - frame_.events.prev) * f;
    game::extendTrail(run_.trail, run_.lastTrailAt, run_.clock, sim_.ship);
  } else {
    frame_.drawPos = sim_.ship.pos;
  }

  if (testSwitches().autoWin && run_.completedAt < 0 && run_.clock > kAutoWinAt) {
    game::autoWin(sim_.rescue, frame_.events.rescue);
  }

  bookFrame();
  rollXpCounter(ctx.dt);

  playCues(frame_.input);

  if (frame_.events.rescue.allDelivered && run_.completedAt < 0) {
    run_.completedAt = run_.clock;
    scene_->celebrate();
    if (level() > 0) finishLevel();
  }

  if (run_.completedAt >= 0 && run_.clock - run_.completedAt > kLeaveAfter && level() > 0) {
    if (run_.endingDifficulty >= 0) {
      nav::replace(nav::Id::Ending, run_.endingDifficulty);
    } else {
      nav::replace(nav::Id::Hangar, level());
    }
  }

  scene_->onCombat(frame_.events.combat, frame_.drawPos);
  if (shown_.crystalHit) {
    scene_->emitCrystalShards(shown_.crystalHitPos);
    shown_.crystalHit = false;
  }
  scene_->setFrameDt(ctx.dt);
  scene_->update(run_.paused ? 0.0 : ctx.dt, sim_.ship, frame_.drawPos, frame_.events.step,
                 ctx.width, ctx.height);
  foldVignette(ctx, *scene_);
  logShipBox();
  fillHud(ctx, shown_.hud);
  // Under the closed cover: the driver meets the flight's kinds of copy before the player looks.
  if (scene_->coverClosed()) gfx::gpuWarmUpStep();
  if (run_.paused) {
    // The menu takes clicks and keys and leaves: it all stays on this thread.
    scene_->draw(sim_.ship, frame_.drawPos, sim_.rescue);
    gfx::drawHud(ctx, shown_.hud, shown_.hudCaches);
    drawMessages(ctx);
    drawPauseMenu(ctx);
  } else {
    // The lane reads the flight and the HUD record and draws only on the overlay; the world's
    // drawing reads them too and draws only through the renderer.
    laneCtx = &ctx;
    overlayLane.start(drawOverlay, this);
    scene_->draw(sim_.ship, frame_.drawPos, sim_.rescue);
    overlayLane.wait();
    laneCtx = nullptr;
  }

  refreshCrashContext(ctx);

  // One save for the frame, after all it booked: a restart, the fight, the deliveries and
  // thanks, the completion, or the shield damage carried out of the flight.
  if (session_.takeSave()) store::saveProgress();
}

}  // namespace screens
