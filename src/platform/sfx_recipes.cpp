// The twenty effect recipes: sine oscillators, filtered noise and exponential
// envelopes, one sample at a time. Each voice keeps its own phases and filter
// values in its five state slots; noise comes from the engine's shared generator.

#include <algorithm>
#include <cmath>

#include "platform/audio_state.h"

namespace audio::detail {
namespace {

// Radians of phase per sample for each hertz: a tone at f Hz moves on by kStep * f per sample.
constexpr double kStep = kTwoPi / kRate;

// Moves the phase on by one sample at f Hz, kept below one turn.
void advance(double& phase, double f) {
  phase += kStep * f;
  // One subtraction is enough because a step stays under a full turn as long as f is below kRate.
  if (phase >= kTwoPi) phase -= kTwoPi;
}

// Returns the sine of the phase, then advances it.
double sine(double& phase, double f) {
  const double out = std::sin(phase);
  advance(phase, f);
  return out;
}

double square(double& phase, double f, double level) {
  return sine(phase, f) > 0 ? level : -level;
}

// A ramp from 0 to 1 over 1 / k seconds: k = 200 takes 5 ms. Only the top is clamped, so t must
// not be negative; callers pass the time since their note began.
double attack(double t, double k) {
  return std::min(k * t, 1.0);
}

// Linear fade over the last part of a voice of length len.
double release(double t, double len, double k) {
  // With len 0.16 and k 80 the factor holds 1 until 0.1475 s, then falls to 0 at 0.16 s. Past len
  // it turns negative, so len has to agree with the voice's entry in kLengths.
  return std::min((len - t) * k, 1.0);
}

double touchdown(double t, double* s) {
  double out = sine(s[0], 48 + 60 * std::exp(-30 * t)) * 0.9 * std::exp(-14 * t);
  if (t < 0.02) out += noise() * (1 - t / 0.02) * 0.5;
  out += (0.5 * sine(s[1], 410) + 0.25 * sine(s[2], 1130)) * std::exp(-11 * t) * 0.25;
  return out;
}

double chime(double t, double* s) {
  double out = sine(s[0], 880) * 0.3 * std::exp(-4 * t);
  // Called on every sample, also while the note is still silent, so its phase runs from the
  // voice's start. Inside the branch the note would enter at another point of its cycle.
  const double second = sine(s[1], 1318.5);
  if (t > 0.13) out += second * 0.3 * std::exp(-4 * (t - 0.13));
  return out * attack(t, 200);
}

double explosion(double t, double* s) {
  double out = sine(s[0], 28 + 70 * std::exp(-6 * t)) * 0.9 * std::exp(-2.2 * t);
  const double rumble = follow(s[1], noise(), lowpassCoefAt(300 + 1800 * std::exp(-3 * t)));
  out += rumble * 2.2 * std::exp(-1.2 * t);
  double& crackle = s[2];
  // The threshold climbs from 0.9965 towards 0.9985, so pops grow rarer; from 1.8 s on none start
  // and the last one dies away.
  if (t < 1.8 && noise() > 0.9985 - 0.002 * std::exp(-2 * t)) {
    crackle = 0.796;
  } else {
    // The decay is per sample: the level halves in about 138 samples, so its time in seconds
    // depends on kRate.
    crackle *= 0.995;
  }
  out += noise() * crackle * std::exp(-1.5 * t);
  return out;
}

double fuelBeep(double t, double* s) {
  return square(s[0], 1560, 0.12) * release(t, 0.16, 80) * attack(t, 400);
}

double pickup(double t, double* s) {
  const bool first = t < 0.09;
  // tau restarts for the second note, giving it its own attack and decay, while both notes share
  // s[0] so the phase runs on unbroken.
  const double tau = first ? t : t - 0.09;
  return sine(s[0], first ? 660 : 990) * 0.28 * std::exp(-9 * tau) * attack(tau, 300);
}

double fanfare(double t, const double (&notes)[4]) {
  double out = 0;
  for (int k = 0; k < 4; ++k) {
    const double tau = t - 0.14 * k;
    // Later notes start later still, so the first one not yet due ends the loop: at 0.3 s notes 0
    // to 2 sound and note 3 has tau = -0.12.
    if (tau < 0) break;
    const double phi = kTwoPi * notes[k] * tau;
    const double decay = std::exp((k == 3 ? -1.6 : -3.5) * tau);
    out += decay * attack(tau, 200) *
           (0.6 * std::sin(phi) + 0.2 * std::sin(2 * phi) + 0.08 * std::sin(3 * phi)) * 0.22;
  }
  return out;
}

double hatch(double t, double* s) {
  const double high = follow(s[0], noise(), lowpassCoef(900));
  // low filters high once more, so their difference keeps mainly the band between about 250 and
  // 900 Hz.
  const double low = follow(s[1], high, lowpassCoef(250));
  double out = (high - low) * attack(t, 30) * 0.9;
  if (t >= 0.62) out *= std::exp(-40 * (t - 0.62));
  const double hum = sine(s[2], 110 + 30 * t);
  if (t < 0.62) out += hum * 0.06;
  if (t > 0.62) out += sine(s[3], 70) * 0.5 * std::exp(-30 * (t - 0.62));
  return out;
}

double alarm(double t, double* s) {
  return sine(s[0], 2350) * 0.22 * release(t, 0.11, 120) * attack(t, 600);
}

double hit(double t, double* s, const double (&partials)[3]) {
  double out = 0;
  // Higher partials are quieter and die sooner: levels 0.45, 0.35, 0.25 with decay rates 6, 10,
  // 14.
  for (int k = 0; k < 3; ++k) {
    out += sine(s[k], partials[k]) * std::exp(-(6 + 4 * k) * t) * (0.45 - 0.1 * k);
  }
  out += follow(s[3], noise(), lowpassCoef(2500)) * 1.4 * std::exp(-9 * t);
  if (t < 0.015) out += noise() * 0.8;
  return out;
}

double enemyShot(double t, double* s) {
  return sine(s[0], 90 + 220 * std::exp(-25 * t)) * 0.55 * std::exp(-12 * t) +
         follow(s[1], noise(), lowpassCoef(1800)) * 1.1 * std::exp(-18 * t);
}

double enemyCharge(double t, double* s) {
  const double f = 300 + 900 * t;
  return (0.5 * sine(s[0], f) + 0.2 * sine(s[1], 1.5 * f)) * 0.16 * attack(t, 20) *
         release(t, 0.8, 12);
}

double laser(double t, double* s) {
  const double f = 240 + 2600 * std::exp(-9 * t);
  return (0.6 * sine(s[0], f) + square(s[1], 0.503 * f, 0.12)) * std::exp(-14 * t) * 0.32 *
         attack(t, 600);
}

double arm(double t, double* s) {
  // Turns the phase into a ramp from -1 to 1: three quarters of a turn gives 0.5.
  const double saw = 2 * (s[0] / kTwoPi - std::floor(s[0] / kTwoPi)) - 1;
  // The two pitch curves meet at 0.5 s, where 140 + 90 is the 230 Hz held afterwards.
  advance(s[0], t <= 0.5 ? 140 + 90 * std::sin(core::kPi * t) : 230);
  return follow(s[1], saw, lowpassCoef(900)) * 0.22 * attack(t, 40) * release(t, 0.55, 20);
}

double coin(double t, double* s) {
  const bool first = t < 0.07;
  const double tau = first ? t : t - 0.07;
  const double f = first ? 1318.5 : 1975.5;
  double out =
      std::exp(-7 * tau) * (sine(s[0], f) + 0.25 * sine(s[1], 2.76 * f)) * 0.22 * attack(tau, 400);
  double& sparkle = s[2];
  sparkle = noise() > 0.995 ? 0.297 : sparkle * 0.99;
  out += noise() * sparkle * std::exp(-4 * t);
  return out;
}

double jammer(double t, double* s) {
  double out = sine(s[0], 80 + 1800 * std::exp(-3 * t)) * 0.18 * std::exp(-2.5 * t);
  const double hiss = follow(s[1], noise(), lowpassCoef(3000));
  const double gate = noise() > 0.7 ? 0.6 : 0.0;
  out += hiss * gate * std::exp(-3 * t);
  return out;
}

double gun(double t, double* s) {
  // No release is needed: by the voice's end at 0.07 s the envelope is down to about 0.007.
  return (1.4 * follow(s[0], noise(), lowpassCoef(2600)) + 0.5 * sine(s[1], 140)) *
         std::exp(-70 * t) * 0.5;
}

double missileLaunch(double t, double* s) {
  const double fc = 2 * t < 1 ? 600 + 3000 * (2 * t) : 3600;
  double out = follow(s[0], noise(), lowpassCoefAt(fc)) * attack(t, 30) * std::exp(-3.2 * t) * 0.9;
  // From a zero phase, 90 Hz makes 4.5 turns in 0.05 s, so the tone is cut off where its sine
  // crosses zero and leaves no step.
  if (t < 0.05) out += sine(s[1], 90) * 0.6;
  return out;
}

double xpTick(double t, double f, double* s) {
  double out = (0.55 * sine(s[0], f) + 0.18 * std::exp(-9 * t) * sine(s[1], 2.76 * f) +
                0.2 * std::exp(-12 * t) * sine(s[2], 2 * f)) *
               attack(t, 500) * std::exp(-5 * t) * 0.3;
  double& sparkle = s[3];
  sparkle = noise() > 0.993 ? 0.248 : sparkle * 0.992;
  out += noise() * sparkle * std::exp(-6 * t);
  return out;
}

double shortPowerup(double t, double* s, const double (&f0)[4]) {
  // The last step is chosen by time, so rounding in t / 0.09 cannot repeat step 2.
  const bool last = t >= 0.27;
  // At t = 0.2, t / 0.09 is 2.2, so step 2 plays with tau = 0.02. Each step starts 25% sharp and
  // settles onto its pitch.
  const int k = last ? 3 : std::clamp(static_cast<int>(std::floor(t / 0.09)), 0, 2);
  const double tau = t - (last ? 0.27 : 0.09 * k);
  const double phi = s[0];
  advance(s[0], (1 + 0.25 * std::exp(-40 * tau)) * f0[k]);
  return (0.6 * std::sin(phi) + 0.15 * std::sin(2 * phi)) * attack(tau, 300) *
         std::exp((last ? -6 : -22) * tau) * 0.32;
}

double longPowerup(double t, double* s) {
  const double x = t / 0.35;
  const double f = x < 1 ? 220 + 660 * x : 880;
  double out = (0.4 * sine(s[0], f) + 0.2 * sine(s[1], 1.5 * f)) * attack(t, 40) * 0.22;
  if (t >= 0.35) out *= std::exp(-12 * (t - 0.35));
  if (t > 0.3) {
    // Added after the glide's fade has been applied, so the bell overlaps the glide but keeps its
    // own decay.
    out += sine(s[2], 1318.5) * 0.28 * std::exp(-5 * (t - 0.3)) * attack(t - 0.3, 400);
  }
  return out;
}

// Seconds, indexed by the numeric value of SoundKind; row 0 belongs to no kind. A reordered enum
// needs the rows reordered with it.
constexpr double kLengths[kKinds + 1] = {0,   0.5,  1.4,  3.5,  0.16, 0.5,  2.2,
                                         0.8, 0.11, 0.9,  0.45, 0.8,  0.22, 0.55,
                                         0.7, 1.0,  0.07, 0.9,  0.9,  0.75, 1.0};

}  // namespace

double voiceLength(SoundKind kind) {
  const int k = static_cast<int>(kind);  // the row of kLengths
  return k >= 1 && k <= kKinds ? kLengths[k] : 0.0;
}

// Adds to left and right rather than setting them, so voices can be summed. Each call moves the
// recipe's phases and filters on by one sample, so call it once per sample and move v.age on by 1
// / kRate in between; the age is only read here.
void voiceSample(Voice& v, double& left, double& right) {
  // The fanfare's notes, the short power-up's steps and the hit's partials, in Hz.
  static constexpr double notes[4] = {523.25, 659.25, 783.99, 1046.5};
  static constexpr double f0[4] = {330, 440, 554.37, 880};
  static constexpr double partials[3] = {187, 431, 977};
  const double t = v.age;
  double* s = v.state;
  double sample = 0;
  switch (v.kind) {
    case SoundKind::Touchdown:
      sample = touchdown(t, s);
      break;
    case SoundKind::Chime:
      sample = chime(t, s);
      break;
    case SoundKind::Explosion:
      sample = explosion(t, s);
      break;
    case SoundKind::FuelBeep:
      sample = fuelBeep(t, s);
      break;
    case SoundKind::Pickup:
      sample = pickup(t, s);
      break;
    case SoundKind::Fanfare:
      sample = fanfare(t, notes);
      break;
    case SoundKind::Hatch:
      sample = hatch(t, s);
      break;
    case SoundKind::Alarm:
      sample = alarm(t, s);
      break;
    case SoundKind::Hit:
      sample = hit(t, s, partials);
      break;
    case SoundKind::EnemyShot:
      sample = enemyShot(t, s);
      break;
    case SoundKind::EnemyCharge:
      sample = enemyCharge(t, s);
      break;
    case SoundKind::Laser:
      sample = laser(t, s);
      break;
    case SoundKind::Arm:
      sample = arm(t, s);
      break;
    case SoundKind::Coin:
      sample = coin(t, s);
      break;
    case SoundKind::Jammer:
      sample = jammer(t, s);
      break;
    case SoundKind::Gun:
      sample = gun(t, s);
      break;
    case SoundKind::MissileLaunch:
      sample = missileLaunch(t, s);
      break;
    case SoundKind::XpTick:
      sample = xpTick(t, v.param, s);
      break;
    case SoundKind::ShortPowerup:
      sample = shortPowerup(t, s, f0);
      break;
    case SoundKind::LongPowerup:
      sample = longPowerup(t, s);
      break;
    default:
      break;
  }
  left += sample * v.gain;
  right += sample * v.gain;
}

}  // namespace audio::detail
