// What a flight frame reports: tagged log lines, sound cues, the HUD record and the crash note.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/combat_tables.h"
#include "game/difficulty.h"
#include "game/equipment.h"
#include "game/rescue.h"
#include "platform/audio.h"
#include "platform/crash.h"
#include "platform/store.h"
#include "scene/view.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"

namespace screens {

namespace {

// Turns a finished frame into log lines, sounds, the HUD record and the crash note. The methods
// read frame_.events, which gathers the records of all sub-steps, beside the ship's state after
// the last of them, so they belong after the simulation. They leave the simulation unchanged and
// write just what the log and the display remember, in log_ and shown_. Those memories are
// compared with the current frame and then overwritten, which is how a lasting state is told from
// a new one.
const char* const kCause[] = {"-",
                              "hart aufgesetzt",
                              "Rumpf am Fels",
                              "Bein am Fels",
                              "Federweg aus",
                              "Beschuss",
                              "Drohne gerammt",
                              "?",
                              "?"};
// Indexed by the number of core::FlightPhase, so the order must follow that enum.
const char* const kPhase[] = {"fliegt", "gelandet", "zerstoert"};

// The bound 8 is the last index of kCause; a new cause needs both a word there and a higher bound,
// or it reads as "?".
const char* causeWord(core::CrashCause c) {
  const int i = static_cast<int>(c);
  return i >= 0 && i <= 8 ? kCause[i] : "?";
}

const char* phaseWord(core::FlightPhase p) {
  const int i = static_cast<int>(p);
  return i >= 0 && i <= 2 ? kPhase[i] : "?";
}

// "U", "D", "L", "R", "X", "A" for the bits held, in that order; "-" for none.
void inputLetters(unsigned bits, char (&out)[8]) {
  // The table's order, not the bit values, sets the order of the letters: 37 = 1 + 4 + 32 gives
  // "URA". Six letters and the terminator fit the 8 bytes.
  static const struct {
    unsigned bit;
    char letter;
  } kLetters[] = {{1, 'U'}, {8, 'D'}, {2, 'L'}, {4, 'R'}, {16, 'X'}, {32, 'A'}};
  int n = 0;
  for (const auto& l : kLetters) {
    if (bits & l.bit) out[n++] = l.letter;
  }
  if (n == 0) out[n++] = '-';
  out[n] = '\0';
}

int consumable(const game::Progress& p, game::Consumable c) {
  return p.consumables[static_cast<int>(c)];
}

int equip(const game::Progress& p, game::Equip e) {
  return p.equipment[static_cast<int>(e)];
}

}  // namespace

// Flushes after every line, so the last event is still in the log if the process dies right after
// it.
void Flight::logf(const char* tag, const char* format, ...) {
  std::printf("[%s] L%d t=%.1f (%.1f|%.1f) ", tag, level(), run_.clock, sim_.ship.pos.x,
              sim_.ship.pos.y);
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Writes a line per kind of event rather than per sub-step; combat hits and downs get one line per
// entry.
void Flight::logFlight() {
  const core::StepEvents& st = frame_.events.step;
  const game::RescueEvents& re = frame_.events.rescue;
  if (run_.paused != log_.loggedPaused) {
    log_.loggedPaused = run_.paused;
    logf("pause", "%s", run_.paused ? "an" : "aus");
  }
  if (st.touchdowns > 0) {
    logf("aufsetzen", "mit %.2f m/s, %s", st.maxTouchdownSpeed,
         st.landed ? "gelandet" : "nicht ruhig");
  }
  if (st.hits > 0) {
    logf("felskontakt", "an (%.1f|%.1f), %s, Schild -%.1f -> %.0f", st.hitPos.x, st.hitPos.y,
         causeWord(st.cause), st.damage, sim_.ship.shield);
  }
  if (st.shieldSaves > 0) logf("notschild", "eingesprungen");
  if (st.destroyed) {
    logf("absturz", "%s, Passagiere %d, Tank %.0f kg", causeWord(sim_.ship.cause),
         sim_.ship.passengers, sim_.ship.fuel);
  }
  // The shield printed is the one after the whole frame, so two hits in one frame show the same
  // remaining value.
  for (const game::CombatEvents::Hit& h : frame_.events.combat.hits) {
    logf("beschuss", "Treffer an (%.1f|%.1f), -%.1f -> Schild %.0f", h.pos.x, h.pos.y, h.damage,
         sim_.ship.shield);
  }
  for (const game::CombatEvents::Down& d : frame_.events.combat.downs) {
    logf("gegner", "Art %d (Id %d) zerstoert an (%.1f|%.1f), Abwehr noch %d",
         static_cast<int>(d.type), d.id, d.pos.x, d.pos.y, sim_.combat.guardsLeft());
  }
  if (re.boarded > 0) {
    logf("einsteigen", "%d, an Bord %d/%d", re.boarded, sim_.ship.passengers, sim_.spec.seats);
  }
  if (re.delivered > 0) logf("abgeliefert", "%d, gerettet %d", re.delivered, session_.rescued());
  // Thrust held on the pad burns and refills the tank in every sub-step: the line marks the
  // start of a stay's refuelling, which lasts until the ship leaves the pad.
  if (re.refuelled && !log_.refuelling)
    logf("tanken", "an der Basis, Tank %.0f kg", sim_.ship.fuel);
  // Must follow the test above. Once set, it holds through frames without refuelling while the
  // ship stays on the pad, so thrusting there again writes no second line; leaving the pad clears
  // it.
  log_.refuelling = (log_.refuelling || re.refuelled) && game::onBasePad(site(), sim_.ship);
  if (re.allDelivered) logf("geschafft", "Zeit %.1f s", run_.clock);
  if (frame_.events.atBorder && !log_.wasAtBoundary) {
    // The ceiling is the higher of terrainTop + 45 and 60: a top of 30 gives 75, a top of 10 gives
    // 60 rather than 55. The 0.01 lets a ship held just at the limit count. Height is tested
    // first, so a corner reports "oben".
    const double c = site().terrainTop + 45;
    const char* side = "rechts";
    if ((c > 60 && sim_.ship.pos.y >= c - 0.01) || (c <= 60 && sim_.ship.pos.y >= 59.99)) {
      side = "oben";
    } else if (sim_.ship.pos.x < 0) {
      side = "links";
    }
    logf("grenze", "%s erreicht (Decke %.0f m, Rand %.0f … %.0f)", side, std::max(c, 60.0),
         site().boundsLeft + 8, site().boundsRight - 8);
  }
  log_.wasAtBoundary = frame_.events.atBorder;
}

void Flight::logFlightLine() {
  // The memory starts at -1, so a flight's first line is due at clock 0. The next second counts
  // from the frame that wrote, not from a fixed grid.
  if (run_.clock - log_.lastFlightLogAt < 1) return;
  log_.lastFlightLogAt = run_.clock;
  char letters[8];
  inputLetters(frame_.input, letters);
  logf("flug",
       "v=(%.1f|%.1f) %s Tank %.0f kg Schild %.0f Passagiere %d/%d Eingabe %s Abwehr %d/%d "
       "Gerettet %d/%d",
       sim_.ship.vel.x, sim_.ship.vel.y, phaseWord(sim_.ship.phase), sim_.ship.fuel,
       sim_.ship.shield, sim_.ship.passengers, sim_.spec.seats, letters, sim_.combat.guardsLeft(),
       sim_.combat.guardsTotal(), session_.rescued(), static_cast<int>(site().stranded.size()));
}

void Flight::logShipBox() {
  if (!testSwitches().probe || sim_.ship.phase == core::FlightPhase::Destroyed) return;
  // The mapping and the body's box that Scene::drawShip places the body with.
  const gfx::View v{scene_->camera()};
  const gfx::WorldBox& b = gfx::kShipBodyBox;
  const int box[4] = {static_cast<int>(std::lround(v.sx(frame_.drawPos.x + b.x0))),
                      static_cast<int>(std::lround(v.sy(frame_.drawPos.y + b.y1))),
                      static_cast<int>(std::lround(v.sx(frame_.drawPos.x + b.x1))),
                      static_cast<int>(std::lround(v.sy(frame_.drawPos.y + b.y0)))};
  // Compared after rounding to whole pixels, so a drift from 100.2 to 100.4 writes nothing.
  if (std::equal(box, box + 4, log_.shipBox)) return;
  std::copy(box, box + 4, log_.shipBox);
  logf("lage", "Schiff %d %d %d %d", box[0], box[1], box[2], box[3]);
}

// One-shot sounds follow the frame's events: several shots or downs in a frame sound once, while
// combat hits and boardings sound one by one. Thruster sound, fuel warning and alarm are states
// instead and are set anew on every call, which is how a pause or a wreck ends them.
void Flight::playCues(unsigned) {
  const game::CombatEvents& cb = frame_.events.combat;
  const core::StepEvents& st = frame_.events.step;
  const game::RescueEvents& re = frame_.events.rescue;
  const bool wreck = sim_.ship.phase == core::FlightPhase::Destroyed;

  if (!cb.shots.empty()) audio::enemyShot();
  if (!cb.charging.empty()) audio::enemyCharge();
  if (!cb.beams.empty()) audio::laser();
  if (cb.armStarted) audio::arm();
  if (cb.gunRounds > 0) audio::gun();
  if (!cb.missileLaunches.empty()) audio::missileLaunch();
  if (!cb.missileBlasts.empty()) audio::enemyDown();
  if (!cb.minedCrystals.empty()) audio::pickup();
  if (!cb.crateLoot.empty()) audio::coin();
  if (!cb.downs.empty()) audio::enemyDown();
  if (cb.jammersUsed > 0) audio::jammer();
  // A fatal frame leaves out the hit sounds in favour of the explosion. Strength is the share of a
  // full shield: 25 damage of 100 gives 0.25.
  if (!cb.shipDestroyed) {
    for (const game::CombatEvents::Hit& h : cb.hits) audio::hit(h.damage / sim_.spec.maxShield);
  }
  // If the step record also reports the destruction, the branch further down plays the explosion,
  // so it sounds once.
  if (cb.shipDestroyed && !st.destroyed) audio::explosion();

  // Thruster i sets bit i: thrusters 0 and 2 give 1 + 4 = 5. Paused or wrecked, the mask stays 0.
  unsigned thrusters = 0;
  if (!run_.paused && !wreck) {
    for (int i = 0; i < 4; ++i) {
      if (sim_.ship.thrusterOn[i]) thrusters |= 1u << i;
    }
  }
  double ground = 0;
  double groundLevel = 0;
  if (site().terrain.groundBelow({sim_.ship.pos.x, sim_.ship.pos.y - 1}, 16, &ground, nullptr)) {
    // Nearness of the ground, 1 at the probe point and 0 at 16 below it or with no ground found.
    // Ship at y 13 over ground at 4: 1 - (12 - 4) / 16 = 0.5.
    groundLevel = 1 - ((sim_.ship.pos.y - 1) - ground) / 16;
  }
  audio::setThrusters(thrusters, groundLevel);

  // Destruction comes first, so a touchdown that wrecks the ship sounds as an explosion alone.
  if (st.destroyed) {
    audio::explosion();
  } else if (st.touchdowns > 0) {
    audio::touchdown(st.maxTouchdownSpeed);
  }
  if (st.landed && !game::onBasePad(site(), sim_.ship)) audio::landed();
  for (int i = 0; i < re.boarded; ++i) audio::pickup();
  if (re.rampOpening || re.rampClosing) audio::hatch();
  if (re.delivered > 0) audio::delivered();
  if (re.allDelivered) audio::fanfare();
  // Only in free flight: a tank of 500 kg warns below 100 kg, and landing or pausing turns it off.
  audio::setFuelWarning(!run_.paused && sim_.ship.phase == core::FlightPhase::Flying &&
                        sim_.ship.fuel < 0.2 * sim_.spec.fuelCapacity);
  if (st.hits > 0 && !st.destroyed) audio::hit(st.damage / sim_.spec.maxShield);

  bool alarm = false;
  const double feet = sim_.spec.feet[0].y;
  // The probe starts 0.6 above the feet, so ground level with them is still found, and reaches 15
  // below them.
  if (!run_.paused && site().terrain.groundBelow({sim_.ship.pos.x, sim_.ship.pos.y + feet + 0.6},
                                                 15.6, &ground, nullptr)) {
    alarm = core::isLandingApproach(sim_.ship, (sim_.ship.pos.y + feet) - ground) &&
            gfx::landingStatus(sim_.ship, sim_.spec) >= 1;
  }
  audio::setAlarm(alarm);
}

// Ship, spec, site, rescue, combat and camera go in as pointers, so the record is valid only while
// this flight and its scene live. Moments are passed as ages in seconds, with -1 for nothing to
// show.
void Flight::fillHud(app::Ctx&, gfx::HudInfo& info) {
  const game::Progress& progress = *store::progress();
  const bool wreck = sim_.ship.phase == core::FlightPhase::Destroyed;
  const double feet = sim_.spec.feet[0].y;

  info.ship = &sim_.ship;
  info.spec = &sim_.spec;
  double ground = 0;
  info.hasGround = site().terrain.groundBelow({sim_.ship.pos.x, sim_.ship.pos.y + feet + 0.6}, 2000,
                                              &ground, nullptr);
  // With no ground within 2000, the altitude falls back to the height of the feet over y = 0.
  if (!info.hasGround) ground = 0;
  info.altitude = (sim_.ship.pos.y + feet) - ground;
  info.shipsLeft = session_.ships().shipsLeft;
  info.shipsTotal = game::kShipsPerLevel;
  info.actions = run_.paused || wreck ? 0 : frame_.input;
  info.landedIdle = !run_.inputUsed && sim_.ship.phase == core::FlightPhase::Landed;
  // Lost at clock 10: 2 at clock 12, and -1 from 13 on.
  info.shipLostAgo =
      run_.clock - session_.ships().shipLostAt < 3 ? run_.clock - session_.ships().shipLostAt : -1;
  const bool onPad = game::onBasePad(site(), sim_.ship);
  // The landing starts a window of 2.5 s. A ship that merely stands on the pad at the start has no
  // landing event, and the initial -100 keeps the flag off.
  if (frame_.events.step.landed && onPad) shown_.padSettledAt = run_.clock;
  info.onBasePad = onPad && run_.clock - shown_.padSettledAt < 2.5;
  info.site = &site();
  info.rescue = &sim_.rescue;
  info.camera = &scene_->camera();
  info.shipPos = frame_.drawPos;
  info.completedAgo = run_.completedAt >= 0 ? run_.clock - run_.completedAt : -1;
  info.level = level();
  info.difficultyKey = progress.difficulty > 0 ? game::difficultyKey(progress.difficulty) : nullptr;
  info.hasLaser = sim_.gear.laser > 0;
  info.hasArm = sim_.gear.arm > 0;
  // Without a laser the level is 0; the maximum is then asked for level 1, so the division has a
  // real level to work with.
  info.laserCharge = sim_.combat.laserEnergy / game::laserEnergyMax(std::max(sim_.gear.laser, 1));
  info.laserReady = sim_.combat.laserEnergy >= 25;
  info.crateInReach = false;
  if (sim_.gear.arm > 0 && !wreck) {
    for (const game::Crate& c : sim_.combat.crates) {
      if (c.opened) continue;
      // Vertical room between a point 0.62 below the ship and one 0.9 above the crate: ship at 10
      // and crate at 5 give 9.38 - 5.9 = 3.48. It must be positive, so a crate beside or above the
      // ship does not count.
      const double gap = (sim_.ship.pos.y - 0.62) - (c.pos.y + 0.9);
      if (std::fabs(c.pos.x - sim_.ship.pos.x) <= game::armCatch(sim_.gear.magnet) && gap > 0 &&
          gap <= game::armReach(sim_.gear.arm, sim_.gear.magnet)) {
        info.crateInReach = true;
        break;
      }
    }
  }
  info.hasGun = sim_.gear.gun > 0;
  info.combat = &sim_.combat;
  info.radar = equip(progress, game::Equip::Radar);
  info.cargo = static_cast<int>(sim_.combat.cargo.size());
  info.hasMiner = sim_.gear.miner > 0;
  info.guardsLeft = sim_.combat.guardsLeft();
  info.guardsTotal = sim_.combat.guardsTotal();
  // Compares with the previous call, so the old value may be overwritten only afterwards. From 80,
  // a fall to 75 counts as a hit and one to 79.995 does not.
  if (sim_.ship.shield < shown_.lastShield - 0.01 && !wreck) shown_.shieldHitAt = run_.clock;
  shown_.lastShield = sim_.ship.shield;
  info.shieldHitAgo = shown_.shieldHitAt >= 0 ? run_.clock - shown_.shieldHitAt : -1;
  // Share of the cooldown already passed: a timer of 2 out of 8 gives 0.75. -1 stands for no
  // missile, apart from 0 for one just fired.
  info.missileCharge =
      sim_.gear.missile > 0
          ? std::max(0.0, 1 - sim_.combat.missileTimer / game::missileCooldown(sim_.gear.missile))
          : -1;
  info.credits = progress.credits;
  info.xpShown = std::lround(shown_.xpShown);
  // Fades from 1 to 0 within 0.45 s of an XP text arriving; 0.09 s after it, 0.8 is left.
  info.xpFlash = std::clamp(1 - (run_.clock - shown_.xpArrivedAt) / 0.45, 0.0, 1.0);
  info.pops.clear();
  for (const Gain& g : shown_.gains) {
    info.pops.push_back({g.pos, g.value, g.xp, run_.clock - g.shownAt, g.kind});
  }
  // Emergency shields come from the ship in flight, the other three from the stored progress.
  info.stock[0] = sim_.ship.emergencyShields;
  info.stock[1] = consumable(progress, game::Consumable::Tank);
  info.stock[2] = consumable(progress, game::Consumable::Jammer);
  info.stock[3] = consumable(progress, game::Consumable::Magnet);
}

void Flight::refreshCrashContext(const app::Ctx& ctx) const {
  // Shared by every flight of the run, so the first frame of the run refreshes at once.
  static double lastCtx = -10;
  // Measured in the app's time because lastCtx outlives a flight: run_.clock starts at 0 again
  // with a new one and would hold the note back until it caught up.
  if (ctx.time - lastCtx <= 1) return;
  char text[160];
  std::snprintf(text, sizeof text, "Level %d: x=%.1f y=%.1f v=(%.2f,%.2f) Phase %d Tank %.0f kg",
                level(), sim_.ship.pos.x, sim_.ship.pos.y, sim_.ship.vel.x, sim_.ship.vel.y,
                static_cast<int>(sim_.ship.phase), sim_.ship.fuel);
  platform::setCrashContext(text);
  lastCtx = ctx.time;
}

}  // namespace screens
