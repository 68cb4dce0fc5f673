// The sound triggers: one call per game event, each starting an effect voice at its gain.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/audio_state.h"

namespace audio {
namespace detail {
namespace {

double sdlSeconds() {
  return static_cast<double>(SDL_GetTicks64()) / 1000.0;
}

double (*g_clock)() = sdlSeconds;

bool canPlay() {
  return g.device != 0 || g.offline;
}

// Fills the first free voice, or cuts voice 0 off when all sixteen are busy.
void start(SoundKind kind, double gain, double param = 1.0) {
  if (!canPlay()) return;
  const DeviceLock lock;
  Voice* voice = &g.voices[0];
  for (Voice& v : g.voices) {
    if (v.kind == SoundKind::None) {
      voice = &v;
      break;
    }
  }
  *voice = Voice{};
  voice->param = param;
  voice->gain = gain;
  voice->kind = kind;
}

// A gain that follows an outside value; a value that is not a number plays softest.
double gainFor(double base, double slope, double x, double lo, double hi) {
  if (!std::isfinite(x)) return lo;
  return std::clamp(base + slope * x, lo, hi);
}

}  // namespace

void setClock(double (*now)()) {
  g_clock = now ? now : sdlSeconds;
}

}  // namespace detail

using detail::start;
using K = detail::SoundKind;

void touchdown(double speed) {
  start(K::Touchdown, detail::gainFor(0.35, 0.4, speed, 0.3, 1.2));
}
void landed() {
  start(K::Chime, 0.7);
}
void delivered() {
  start(K::Chime, 0.9);
}
void explosion() {
  start(K::Explosion, 1.0);
}
void enemyDown() {
  start(K::Explosion, 0.55);
}
void pickup() {
  start(K::Pickup, 1.0);
}
void fanfare() {
  start(K::Fanfare, 1.0);
}
void hatch() {
  start(K::Hatch, 0.8);
}
void hit(double share) {
  start(K::Hit, detail::gainFor(0.4, 1.5, share, 0.4, 1.2));
}
void enemyShot() {
  start(K::EnemyShot, 0.8);
}
void enemyCharge() {
  start(K::EnemyCharge, 0.7);
}
void laser() {
  start(K::Laser, 0.9);
}
void arm() {
  start(K::Arm, 0.8);
}
void coin() {
  start(K::Coin, 1.0);
}
void jammer() {
  start(K::Jammer, 1.0);
}
void gun() {
  start(K::Gun, 0.55);
}
void missileLaunch() {
  start(K::MissileLaunch, 0.85);
}

void xpTick(int n) {
  static constexpr double notes[10] = {523.25, 587.33,  659.25,  783.99,  880,
                                       1046.5, 1174.66, 1318.51, 1567.98, 1760};
  start(K::XpTick, 0.9, notes[std::clamp(n, 0, 9)]);
}

void powerup(Powerup tune) {
  start(tune == Powerup::Short ? K::ShortPowerup : K::LongPowerup, 0.9);
}

// A pair of beeps every 1.2 s, the second 0.2 s after the first.
void setFuelWarning(bool on) {
  static double last = -10;
  static bool second = false;
  if (!on || !detail::canPlay()) return;
  const double now = detail::g_clock();
  if (now - last > 1.2) {
    start(K::FuelBeep, 1.0);
    second = true;
    last = now;
  } else if (second && now - last > 0.2) {
    start(K::FuelBeep, 1.0);
    second = false;
  }
}

void setAlarm(bool on) {
  static double last = -10;
  if (!on || !detail::canPlay()) return;
  const double now = detail::g_clock();
  if (now - last > 0.18) {
    start(K::Alarm, 1.0);
    last = now;
  }
}

}  // namespace audio
