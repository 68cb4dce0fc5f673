// The flight screen: one level flown from start to completion, with its bookkeeping.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen.h"
#include "app/widgets.h"
#include "core/flight.h"
#include "core/vec2.h"
#include "game/flight_frame.h"
#include "game/flight_session.h"
#include "game/flight_substep.h"
#include "game/records.h"
#include "gfx/draw_lane.h"
#include "hud/hud.h"
#include "scene/scene.h"

namespace screens {

class Flight : public app::Screen {
 public:
  // One floating gain text; the HUD draws it as a gfx::HudInfo::Pop.
  struct Gain {
    core::Vec2 pos;
    int value = 0;
    bool xp = false;  // flies to the XP counter and is counted there when it arrives
    double shownAt = 0;
    bool arrived = false;
    game::GainKind kind = game::GainKind::Amount;
  };

  // Where the flight stands: its clock, pause and completion, the flown path and the frame time
  // not simulated yet.
  struct Run {
    double accumulator = 0;  // frame time below one sub-step
    double clock = 0;
    double completedAt = -1;
    int endingDifficulty = -1;
    std::vector<core::Vec2> trail;
    double lastTrailAt = -10;
    bool paused = false;
    bool sceneReady = false;
    bool inputUsed = false;
  };

  // What the player is shown beyond the world: the gain texts and the rolling XP counter, the
  // timed banners and toasts and what triggers them, the pause menu's focus, and the HUD record
  // with the pictures its pieces keep.
  struct Shown {
    std::vector<Gain> gains;
    double xpShown = -1;
    double xpArrivedAt = -10;
    int thanksCombo = 0;
    bool armGifted = false;
    bool laserGifted = false;
    double padSettledAt = -100;
    int lastGuardsLeft = -1;
    double outpostFreeAt = -1;
    double allLostAt = -100;
    std::string toastKey;
    double toastAt = -1;
    double lastShield = 0;  // shield at the previous frame; each placement of the ship sets it
    double shieldHitAt = -1;
    core::Vec2 crystalHitPos;
    bool crystalHit = false;
    ui::Focus pauseFocus;      // kept for the whole flight, so the menu reopens where it was left
    gfx::HudInfo hud;          // refilled every frame; kept so its list keeps its room
    gfx::HudCaches hudCaches;  // the HUD pieces' pictures, kept for this flight only
  };

  // What the log remembers from frame to frame, so that a lasting state is written once.
  struct LogMemory {
    double lastFlightLogAt = -1;
    bool wasAtBoundary = false;
    bool refuelling = false;  // "[tanken]" written for this stay on the base pad
    bool loggedPaused = false;
    int shipBox[4] = {};  // the ship body's box last written under the probe switch
  };

  // The frame being run.
  struct Frame {
    game::FrameEvents events;    // step, rescue and combat records of all sub-steps
    game::SessionEvents booked;  // what the session booked of them
    unsigned input = 0;          // action bits of this frame
    double stepClock = 0;        // the clock the sub-steps ran at, before the frame's time
    core::Vec2 drawPos;          // interpolated ship position
  };

  // Tests reach the private parts through this, defined in their support code.
  struct Probe;
  friend struct Probe;

  explicit Flight(int level);
  ~Flight() override;
  Flight(const Flight&) = delete;
  Flight& operator=(const Flight&) = delete;

  void update(app::Ctx& ctx) override;
  // The world is drawn first on every frame, paused or not, over the whole window.
  bool coversWindow() const override { return true; }
  // Back from the settings opened in the pause menu: the flight waits paused.
  void resumed() override;

  // The level flown, 0 or less for the test field, and its world.
  int level() const { return sim_.level; }
  const game::Site& site() const { return *sim_.site; }
  // The simulated flight: spec, ship, step options, rescue, combat, gear, fuel used and the
  // last safe landing, as the shared sub-step reads and changes them.
  const game::FlightSim& sim() const { return sim_; }
  // The flight's bookkeeping over the simulation and the stored progress.
  const game::FlightSession& session() const { return session_; }
  const gfx::Scene& scene() const { return *scene_; }
  const Run& run() const { return run_; }
  const Shown& shown() const { return shown_; }

 private:
  // Set-up and placement.
  void initCombat();
  void placeShip(const std::string& name);
  // What every placement of the ship starts afresh on the screen.
  void shipPlaced();
  void restartLevel();
  void respawn();
  void leaveToMenu();

  // Rewards.
  void addGain(const Gain& gain);
  void rollXpCounter(double dt);
  int xpPerAstronaut() const;

  // The frame's bookings: what the session booked of the sub-steps and how it shows, the
  // outpost's guards, a lost ship counted, respawned or the level restarted.
  void bookFrame();
  // What the session booked of the frame's fight and pickups, shown: gain texts, coins, sounds,
  // the toast and the "[beute]" and "[abschuss]" log lines.
  void handleCombat();
  // The thanks the session paid at the base, shown: XP and credits texts, chimes, confetti and
  // coins.
  void showThanks();
  // Completion.
  void finishLevel();

  // Feedback.
  void logFlight();
  void logFlightLine();
  void fillHud(app::Ctx& ctx, gfx::HudInfo& info);
  // "[tag] L<level> t=<clock> (<x>|<y>) " and the formatted text, flushed.
  void logf(const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void playCues(unsigned thrustInput);
  // "[lage] ... Schiff x0 y0 x1 y1": the ship body's box on screen in logical pixels, written
  // under the probe switch whenever it moves, for screenshot checks.
  void logShipBox();
  void refreshCrashContext(const app::Ctx& ctx) const;

  // Banners, hint pill and the pause menu, drawn over the HUD.
  void drawMessages(app::Ctx& ctx);
  void drawPauseMenu(app::Ctx& ctx);
  // The HUD and the messages of a frame in flight, drawn on the overlay lane.
  static void drawOverlay(void* flight);

  game::FlightSim sim_;
  game::FlightSession session_;
  std::unique_ptr<gfx::Scene> scene_;
  Run run_;
  Shown shown_;
  LogMemory log_;
  Frame frame_;
  // The overlay (HUD, messages and the upload's preparation) is drawn here while this thread
  // sends the world to the GPU: on a software GL each takes a few milliseconds.
  gfx::DrawLane overlayLane;
  app::Ctx* laneCtx = nullptr;  // the frame's context while the lane draws
};

}  // namespace screens
