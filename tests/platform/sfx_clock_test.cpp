// The paced warnings on SDL's own tick counter keep sounding once the machine has
// been up longer than a 32-bit millisecond count holds (49.7 days).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/audio.h"
#include "platform/audio_offline.h"
#include "platform/audio_state.h"

// This program's tick counters stand in for SDL's: both read the uptime below,
// the 32-bit one wrapped as SDL's would be.
std::uint64_t g_uptimeMs = 0;

extern "C" Uint32 SDL_GetTicks(void) {
  return static_cast<Uint32>(g_uptimeMs);
}

extern "C" Uint64 SDL_GetTicks64(void) {
  return g_uptimeMs;
}

namespace {

using audio::detail::g;
using K = audio::detail::SoundKind;

// Beeps of kind started while the uptime runs from startMs for ms, at 60 frames a second.
int beeps(std::uint64_t startMs, int ms, K kind, void (*call)(bool)) {
  int n = 0;
  for (int t = 0; t < ms; t += 16) {
    g_uptimeMs = startMs + static_cast<std::uint64_t>(t);
    call(true);
    for (auto& v : g.voices) {
      if (v.kind == kind) {
        ++n;
        v.kind = K::None;
      }
    }
  }
  return n;
}

TEST(SfxClock, WarningsGoOnPastTheWrapOfA32BitTickCount) {
  audio_test::resetOffline();
  audio::detail::setClock(nullptr);  // SDL's tick counter
  constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;
  // The last two seconds before the wrap, then the first three after it.
  EXPECT_EQ(beeps(kWrap - 2000, 2000, K::FuelBeep, audio::setFuelWarning), 4);
  EXPECT_EQ(beeps(kWrap, 3000, K::FuelBeep, audio::setFuelWarning), 5);
  EXPECT_GE(beeps(kWrap - 2000, 2000, K::Alarm, audio::setAlarm), 10);
  EXPECT_GE(beeps(kWrap + 3000, 2000, K::Alarm, audio::setAlarm), 10);
}

}  // namespace
