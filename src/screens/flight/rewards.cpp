// Rescue rewards as the player sees them: the thanks the flight's session paid per astronaut, the
// floating gain texts and the HUD's rolling XP counter, which counts a gain only once its text has
// reached it.
#include <cmath>

#include "game/bounty.h"
#include "game/flight_booking.h"
#include "game/flight_session.h"
#include "platform/audio.h"
#include "platform/store.h"
#include "screens/flight/flight.h"

namespace screens {

namespace {

constexpr std::size_t kGainsKept = 12;
constexpr double kGainLife = 2.0;    // s of clock a text stays
constexpr double kXpArrival = 1.35;  // s an XP text flies to the counter
constexpr double kThanksDelay = 0.75;

}  // namespace

int Flight::xpPerAstronaut() const {
  return game::xpPerAstronaut(level(), store::progress()->difficulty);
}

void Flight::addGain(const Gain& gain) {
  shown_.gains.push_back(gain);
  if (shown_.gains.size() > kGainsKept) shown_.gains.erase(shown_.gains.begin());
}

void Flight::showThanks() {
  if (frame_.booked.thanks.empty()) return;
  const int xpr = xpPerAstronaut();
  for (const game::SessionEvents::Thanks& t : frame_.booked.thanks) {
    const core::Vec2 p = t.pos;
    addGain({p + core::Vec2{0, 2.2}, xpr, true, run_.clock, false, game::GainKind::Amount});
    audio::xpTick(shown_.thanksCombo);
    scene_->emitConfetti(p + core::Vec2{0, 1.2}, shown_.thanksCombo);
    ++shown_.thanksCombo;
    scene_->emitCoins(p + core::Vec2{0, 1.6}, game::thanksCoins(t.credits), t.facing);
    addGain({p + core::Vec2{2.8 * t.facing, 0.8}, t.credits, false, run_.clock + kThanksDelay,
             false, game::GainKind::Amount});
    audio::coin();
  }
}

void Flight::rollXpCounter(double dt) {
  double pending = 0;
  if (level() > 0) {
    const int xpr = xpPerAstronaut();
    for (const game::Stranded& s : sim_.rescue.people) {
      if (s.state == game::StrandedState::Leaving && s.delay > 0) pending += xpr;
    }
  }
  for (Gain& g : shown_.gains) {
    if (!g.xp) continue;
    if (run_.clock - g.shownAt < kXpArrival) {
      pending += g.value;
    } else if (!g.arrived) {
      shown_.xpArrivedAt = run_.clock;
      g.arrived = true;
    }
  }
  const double target = static_cast<double>(store::progress()->xp) - pending;
  shown_.xpShown = game::rollXpCounter(shown_.xpShown, target, dt);
  std::erase_if(shown_.gains, [this](const Gain& g) { return run_.clock - g.shownAt > kGainLife; });
}

}  // namespace screens
