// Rescue rewards: XP booked at delivery, thanks paid per astronaut, the floating gain texts and
// the HUD's rolling XP counter, which counts a gain only once its text has reached it.
#include <cmath>

#include "game/bounty.h"
#include "game/flight_booking.h"
#include "game/progress.h"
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
  return game::xpPerAstronaut(level, store::progress()->difficulty);
}

void Flight::addGain(const Gain& gain) {
  gains.push_back(gain);
  if (gains.size() > kGainsKept) gains.erase(gains.begin());
}

void Flight::bookDeliveryXp() {
  const int d = events.rescue.delivered;
  if (d <= 0 || level <= 0) return;
  game::Progress& progress = *store::progress();
  const int total = game::bookDeliveries(progress, level, d);
  rescued += d;
  rescueXp += total;
  store::saveProgress();
  thanksCombo = 0;
}

void Flight::thankAtBase() {
  if (thanked.size() != rescue.people.size()) thanked.assign(rescue.people.size(), 0);
  const int xpr = level > 0 ? xpPerAstronaut() : 0;
  for (std::size_t i = 0; i < rescue.people.size(); ++i) {
    const game::Stranded& s = rescue.people[i];
    if (s.state != game::StrandedState::Leaving) {
      thanked[i] = 0;
      continue;
    }
    if (s.delay > 0 || thanked[i]) continue;  // still in the hatch, or paid already
    thanked[i] = 1;
    if (level <= 0) continue;

    const core::Vec2 p = s.pos;
    const double f = s.facing < 0 ? -1.0 : 1.0;
    addGain({p + core::Vec2{0, 2.2}, xpr, true, clock, false, 0});
    audio::xpTick(thanksCombo);
    scene->emitConfetti(p + core::Vec2{0, 1.2}, thanksCombo);
    ++thanksCombo;

    game::Progress& progress = *store::progress();
    const int c = game::thanksCredits(level, static_cast<int>(i));
    game::bookCredits(progress, c);
    store::saveProgress();
    scene->emitCoins(p + core::Vec2{0, 1.6}, game::thanksCoins(c), f);
    addGain({p + core::Vec2{2.8 * f, 0.8}, c, false, clock + kThanksDelay, false, 0});
    audio::coin();
  }
}

void Flight::rollXpCounter(double dt) {
  double pending = 0;
  if (level > 0) {
    const int xpr = xpPerAstronaut();
    for (const game::Stranded& s : rescue.people) {
      if (s.state == game::StrandedState::Leaving && s.delay > 0) pending += xpr;
    }
  }
  for (Gain& g : gains) {
    if (!g.xp) continue;
    if (clock - g.shownAt < kXpArrival) {
      pending += g.value;
    } else if (!g.arrived) {
      xpArrivedAt = clock;
      g.arrived = true;
    }
  }
  const double target = static_cast<double>(store::progress()->xp) - pending;
  xpShown = game::rollXpCounter(xpShown, target, dt);
  std::erase_if(gains, [this](const Gain& g) { return clock - g.shownAt > kGainLife; });
}

}  // namespace screens
