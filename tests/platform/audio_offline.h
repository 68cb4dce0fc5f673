// Shared set-up of the audio engine tests: the synthesizer rendered offline,
// from a silent engine, whatever ran before in the same process.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_state.h"

namespace audio_test {

// Offline mode with every voice free, no thrust, the effects at full volume and
// the engine envelopes back at rest.
inline void resetOffline() {
  using audio::detail::g;
  audio::offlineBegin();
  audio::setThrusters(0, 0);
  audio::setMasterVolume(1);
  g.envUp = g.envLeft = g.envRight = g.envDown = g.groundSmooth = 0;
}

// frames stereo frames, as the device would play them next.
inline std::vector<float> render(int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  audio::offlineRender(out.data(), frames);
  return out;
}

}  // namespace audio_test
