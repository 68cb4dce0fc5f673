// The audio device, its mixing callback and the main thread's controls.
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/audio_state.h"
#include "platform/input.h"

namespace audio {
namespace detail {

State g;

namespace {

constexpr double kAttack = lowpassCoef(25);
constexpr double kRelease = lowpassCoef(7);

// Quick rise, slow fade.
void envelope(double& env, bool on) {
  const double target = on ? 1.0 : 0.0;
  follow(env, target, env < target ? kAttack : kRelease);
}

// The engine's noise for one frame, before the voices are added.
void engineFrame(unsigned bits, double ground, double& left, double& right) {
  envelope(g.envUp, bits & input::Up);
  envelope(g.envLeft, bits & input::Left);
  envelope(g.envRight, bits & input::Right);
  envelope(g.envDown, bits & input::Down);
  // The ground wash only builds while the main engine fires.
  follow(g.groundSmooth, (bits & input::Up) ? ground : 0.0, lowpassCoef(3));

  const double n1 = noise();
  g.rumble = (g.rumble + 0.02 * n1) / 1.02;
  follow(g.bandLo, n1, lowpassCoef(2600));
  follow(g.rumbleLp, 3.5 * g.rumble, lowpassCoef(140));
  follow(g.bandHi, g.bandLo, lowpassCoef(600));
  const double band = g.bandLo - g.bandHi;

  follow(g.flicker, noise(), lowpassCoef(9));

  follow(g.hissLo, noise(), lowpassCoef(4200));
  follow(g.hissHi, g.hissLo, lowpassCoef(1400));
  const double hiss = g.hissLo - g.hissHi;

  const double a = (0.3 * g.flicker + 0.85) * g.envUp;
  const double engine = 0.55 * band * a + 0.9 * g.rumbleLp * a + 0.6 * g.rumbleLp * g.groundSmooth;
  const double down = (0.3 * hiss + 0.25 * band) * g.envDown;
  left = 0.45 * hiss * g.envRight + 0.12 * hiss * g.envLeft + engine + down;
  right = 0.45 * hiss * g.envLeft + 0.12 * hiss * g.envRight + engine + down;
}

void voicesFrame(double& left, double& right) {
  for (Voice& v : g.voices) {
    if (v.kind == SoundKind::None) continue;
    // A kind that is no recipe has no length and is freed like a finished one.
    const double length = voiceLength(v.kind);
    if (length == 0 || v.age > length) {
      v.kind = SoundKind::None;
      continue;
    }
    voiceSample(v, left, right);
    v.age += 1.0 / kRate;
  }
}

float mix(double effects, double master, double music, double musicVolume) {
  const double out = std::tanh(0.55 * effects) * master + music * musicVolume;
  return static_cast<float>(std::clamp(out, -1.0, 1.0));
}

}  // namespace

void callback(void*, Uint8* stream, int len) {
  if (!stream || len <= 0) return;
  const int frames = len / 8;
  // A trailing partial frame is never played as stale bytes.
  std::memset(stream + frames * 8, 0, static_cast<size_t>(len - frames * 8));

  const unsigned bits = g.thrustBits.load(std::memory_order_relaxed);
  const double ground = g.groundLevel.load(std::memory_order_relaxed);
  const double master = g.masterVolume.load(std::memory_order_relaxed);
  const double musicVolume = g.musicVolume.load(std::memory_order_relaxed);

  for (int i = 0; i < frames; ++i) {
    double left = 0, right = 0;
    engineFrame(bits, ground, left, right);
    voicesFrame(left, right);
    double musicLeft = 0, musicRight = 0;
    musicFrame(musicLeft, musicRight);
    const float out[2] = {mix(left, master, musicLeft, musicVolume),
                          mix(right, master, musicRight, musicVolume)};
    std::memcpy(stream + i * 8, out, sizeof out);
  }
}

}  // namespace detail

using detail::g;

namespace {

// 0..1 as a 32-bit float. A value that is not a number counts as 0: one NaN in
// the mix would stick in the filters and silence the game for the rest of the run.
float unit(double x) {
  return std::isnan(x) ? 0.0f : static_cast<float>(std::clamp(x, 0.0, 1.0));
}

}  // namespace

void init() {
  if (g.device) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "[audio] kein Klang: %s\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = detail::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = detail::callback;
  want.userdata = nullptr;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    std::fprintf(stderr, "[audio] kein Gerät: %s\n", SDL_GetError());
    return;
  }
  g.device = device;
  SDL_PauseAudioDevice(device, 0);
}

void setMasterVolume(double volume) {
  g.masterVolume.store(unit(volume), std::memory_order_relaxed);
}

void setMusicVolume(double volume) {
  g.musicVolume.store(unit(volume), std::memory_order_relaxed);
}

void setThrusters(unsigned mask, double groundLevel) {
  g.thrustBits.store(mask, std::memory_order_relaxed);
  g.groundLevel.store(unit(groundLevel), std::memory_order_relaxed);
}

void offlineBegin() {
  const detail::DeviceLock lock;
  g.offline = true;
  for (detail::Voice& v : g.voices) v.kind = detail::SoundKind::None;
}

void offlineRender(float* out, int frames) {
  if (!out || frames <= 0) return;
  // With a device open its thread runs the same callback; never both at once.
  const detail::DeviceLock lock;
  detail::callback(nullptr, reinterpret_cast<Uint8*>(out), frames * 8);
}

}  // namespace audio
