// What the fight and the pickups of one frame paid, as the flight's session booked it, shown: the
// gain texts, coins, sounds, toasts and the "[beute]" and "[abschuss]" log lines.
#include <cinttypes>
#include <cstdio>

#include "game/flight_session.h"
#include "platform/audio.h"
#include "screens/flight/flight.h"

namespace screens {

// Walks the lists the session booked for this frame and turns them into texts, coins, sounds and
// log lines. The amounts and totals are already settled in frame_.booked, so nothing is paid here,
// and the session must have booked the frame first.
void Flight::handleCombat() {
  const game::SessionEvents& booked = frame_.booked;
  for (const game::SessionEvents::Gain& g : booked.gains) {
    addGain({g.pos, g.value, g.xp, run_.clock, false, g.kind});
  }
  for (const game::SessionEvents::Coins& c : booked.coins) {
    scene_->emitCoins(c.pos, c.count, c.side);
  }
  if (booked.cargoDelivered) audio::coin();
  for (const game::SessionEvents::Crate& c : booked.crates) {
    std::printf("[beute] Level %d Kiste %d Art %d Wert %d — Credits %" PRId64 "\n", level(), c.id,
                c.kind, c.amount, c.credits);
  }
  for (const game::SessionEvents::Pickup& p : booked.pickups) {
    // A spare ship is either added or, when spareShips is 0, paid out in coins; both ways go on to
    // the sound and log line below.
    if (p.kind == game::LootKind::SpareShip) {
      if (p.spareShips > 0) {
        logf("ersatzschiff", "eingesammelt: Schiffe jetzt %d/%d", p.spareShips,
             game::kShipsPerLevel);
      } else {
        scene_->emitCoins(p.pos, p.coins, p.coinSide);
        logf("ersatzschiff", "alle Schiffe da: +%d Credits statt Schiff", p.gold);
      }
    }
    audio::powerup(p.kind == game::LootKind::Fuel ? audio::Powerup::Short : audio::Powerup::Long);
    scene_->emitPickup(p.pos, p.kind);
    std::printf("[beute] Level %d frei %d Art %d — Tank %.0f kg, Schild %.0f\n", level(), p.id,
                static_cast<int>(p.kind), p.fuel, p.shield);
  }
  for (const game::SessionEvents::Down& d : booked.downs) {
    std::printf("[abschuss] Level %d Gegner %d (+%d) — Credits %" PRId64 "\n", level(), d.id,
                d.credits, d.total);
  }
  // These lines come from plain printf, so one flush covers them all; logf flushes its own.
  if (!booked.crates.empty() || !booked.pickups.empty() || !booked.downs.empty()) {
    std::fflush(stdout);
  }
  // A toast raised inside the sub-steps is stamped with the clock they ran at, before the frame's
  // time was added.
  if (booked.toast) {
    shown_.toastKey = booked.toast;
    shown_.toastAt = booked.toastInSubSteps ? frame_.stepClock : run_.clock;
  }
}

}  // namespace screens
