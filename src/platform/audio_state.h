// The audio engine's shared state.
#pragma once

// The audio engine's shared state, for the engine's own files and its tests.
// Everything but the atomics belongs to the audio thread while a device is open;
// the main thread touches voices and the music decoder only under the device lock.

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdint>

#include "core/angles.h"

struct stb_vorbis;

namespace audio::detail {

inline constexpr int kRate = 48000;
inline constexpr int kVoices = 16;
inline constexpr int kKinds = 20;

// The effect recipes by voice kind; the triggers and the recipes both name them here, so a
// number cannot mean one sound to a trigger and another to the callback.
enum class SoundKind : int {
  None = 0,  // a free voice
  Touchdown = 1,
  Chime = 2,
  Explosion = 3,
  FuelBeep = 4,
  Pickup = 5,
  Fanfare = 6,
  Hatch = 7,
  Alarm = 8,
  Hit = 9,
  EnemyShot = 10,
  EnemyCharge = 11,
  Laser = 12,
  Arm = 13,
  Coin = 14,
  Jammer = 15,
  Gun = 16,
  MissileLaunch = 17,
  XpTick = 18,
  ShortPowerup = 19,
  LongPowerup = 20,
};
static_assert(static_cast<int>(SoundKind::LongPowerup) == kKinds);
// Frames decoded per music refill; the buffer keeps one more, carried from the last fill.
inline constexpr int kMusicChunk = 4096;
using core::kTwoPi;

struct Voice {
  SoundKind kind = SoundKind::None;
  double param = 1.0;
  double age = 0;
  double gain = 0;
  double state[5] = {};
};

struct State {
  SDL_AudioDeviceID device = 0;
  bool offline = false;
  std::uint32_t noise = 0x12345678u;
  // Written by the main thread without the lock; any current value will do.
  std::atomic<std::uint32_t> thrustBits{0};
  std::atomic<float> groundLevel{0.0f};
  std::atomic<float> masterVolume{1.0f};
  std::atomic<float> musicVolume{0.25f};

  stb_vorbis* music = nullptr;
  double musicRatio = 1.0;
  double musicPos = 0;
  std::int32_t musicFrames = 0;
  float musicBuf[(kMusicChunk + 1) * 2] = {};
  double musicFade = 0;

  double envUp = 0, envRight = 0, envLeft = 0, envDown = 0;
  double groundSmooth = 0, rumble = 0, rumbleLp = 0, bandLo = 0, bandHi = 0;
  double hissLo = 0, hissHi = 0, flicker = 0;

  Voice voices[kVoices];
};

extern State g;

// Holds the device lock while it lives, when a device is open: the main thread's
// way to change the voices or the music decoder while the callback may run.
class DeviceLock {
 public:
  DeviceLock() : device_(g.device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

// One draw of the shared xorshift32 noise generator, in [-1, 1).
inline double noise() {
  std::uint32_t x = g.noise;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  g.noise = x;
  return static_cast<double>(x & 0xFFFFFFu) * (1.0 / 8388608.0) - 1.0;
}

namespace coef_detail {
// exp for constant evaluation: halve the argument until small, sum the series, square back.
constexpr double cexp(double x) {
  int halvings = 0;
  while (x > 0.25 || x < -0.25) {
    x *= 0.5;
    ++halvings;
  }
  double term = 1.0, sum = 1.0;
  for (int n = 1; n < 24; ++n) {
    term *= x / n;
    sum += term;
  }
  while (halvings-- > 0) sum *= sum;
  return sum;
}
}  // namespace coef_detail

// Coefficient of a one-pole low-pass at fc Hz, worked out by the compiler.
consteval double lowpassCoef(int fc) {
  return 1.0 - coef_detail::cexp(-kTwoPi * fc / kRate);
}
// The same for cut-offs that move from sample to sample.
inline double lowpassCoefAt(double fc) {
  return 1.0 - std::exp(-kTwoPi * fc / kRate);
}

// y follows x; returns the new y.
inline double follow(double& y, double x, double coef) {
  y += (x - y) * coef;
  return y;
}

// The SDL callback: fills len bytes with 32-bit float stereo frames.
void callback(void* userdata, Uint8* stream, int len);
// One sample of a busy voice (recipes of the twenty effects), times its gain, added
// to both channels; advances its state.
void voiceSample(Voice& v, double& left, double& right);
// How long a voice of this kind plays, in seconds; 0 for None and unknown kinds.
double voiceLength(SoundKind kind);
// The next music frame, resampled, looped and faded in; silence without a track.
void musicFrame(double& left, double& right);

// Replaces the clock (seconds) that paces the fuel warning and the alarm; null
// restores SDL's tick counter.
void setClock(double (*now)());

}  // namespace audio::detail
