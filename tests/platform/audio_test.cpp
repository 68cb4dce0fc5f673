// The engine noise and the mix, rendered offline without a sound device.

#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio_offline.h"
#include "platform/audio_state.h"
#include "platform/input.h"

namespace {

using audio::detail::g;
using audio_test::render;

// Drives the synthesizer without a sound device and checks its samples and its inner state. The
// fixture puts the one process-wide engine state back to rest before each test; a test then sets
// thrusters or volumes and calls render, and the envelopes move on by the frames rendered. Results
// are read from the returned samples or directly from the state g. Since that state outlives a
// test, and a case within a test, cases that need a resting engine must reset it again. The filter
// and start-up tests stand outside the fixture.
class AudioOffline : public ::testing::Test {
 protected:
  void SetUp() override {
    audio_test::resetOffline();
    // resetOffline leaves the music volume alone, so it is set here; the clamping test would
    // otherwise pass its last value on to later tests.
    audio::setMusicVolume(0.25);
  }

  static double rms(const std::vector<float>& v) {
    // Takes left and right samples together, as they are interleaved. v must not be empty: 0 / 0
    // would give NaN, which fails every comparison.
    double sum = 0;
    for (float x : v) sum += double(x) * x;
    return std::sqrt(sum / v.size());
  }
};

// This makes 48000 frames a second, so the plain render(4800) calls cover 100 ms.
constexpr int kMs = 48;  // frames per millisecond

TEST_F(AudioOffline, SilentWithoutThrustOrVoices) {
  for (float x : render(4800)) ASSERT_EQ(x, 0.0f);
}

TEST_F(AudioOffline, MainEngineRisesQuicklyAndFadesSlowly) {
  audio::setThrusters(input::Up, 0);
  // The samples are thrown away; the call is there to move the envelope on by 10 ms.
  render(10 * kMs);
  EXPECT_GT(g.envUp, 0.7);
  EXPECT_LT(g.envUp, 0.99);
  render(40 * kMs);
  EXPECT_GT(g.envUp, 0.999);  // at its level within 50 ms
  const double held = rms(render(200 * kMs));
  EXPECT_GT(held, 0.02);

  audio::setThrusters(0, 0);
  render(50 * kMs);
  // exp(-2 * pi * 7 * 0.05) is about 0.111, so 50 ms after the release a ninth of the level is
  // left.
  EXPECT_NEAR(g.envUp, std::exp(-2 * M_PI * 7 * 0.05), 0.01);  // 7 Hz release
  const double fading = rms(render(200 * kMs));
  EXPECT_LT(fading, held);
  render(1000 * kMs);
  // By now the engine has been off for 1.25 s and must be at least 60 dB below its held level.
  EXPECT_LT(rms(render(100 * kMs)), held * 1e-3);
}

TEST_F(AudioOffline, EachThrusterHasItsOwnEnvelope) {
  struct Case {
    unsigned bits;
    double audio::detail::State::*env;
  };
  const Case cases[] = {
      {input::Up, &audio::detail::State::envUp},
      {input::Left, &audio::detail::State::envLeft},
      {input::Right, &audio::detail::State::envRight},
      {input::Down, &audio::detail::State::envDown},
  };
  for (const Case& c : cases) {
    // Without a new reset the thruster of the case before would still be fading, and the exact
    // zero asked of the others would fail.
    SetUp();
    // The laser and arm bits are mixed in to show that they start no engine sound.
    audio::setThrusters(c.bits | input::Laser | input::Arm, 0);
    render(100 * kMs);
    EXPECT_GT(g.*c.env, 0.99) << c.bits;
    // With the other three at zero the sum is exactly this envelope, so the subtraction leaves an
    // exact 0 with no rounding.
    double others = g.envUp + g.envLeft + g.envRight + g.envDown - g.*c.env;
    EXPECT_EQ(others, 0.0) << c.bits;
    EXPECT_GT(rms(render(20 * kMs)), 0.005) << c.bits;
  }
}

TEST_F(AudioOffline, SideJetsArePannedAway) {
  // The left jet pushes the ship right, so it sounds mostly on the right.
  audio::setThrusters(input::Left, 0);
  // Lets the envelope settle first, so the attack has no part in the measurement.
  render(100 * kMs);
  const std::vector<float> out = render(200 * kMs);
  double left = 0, right = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    left += double(out[i]) * out[i];
    right += double(out[i + 1]) * out[i + 1];
  }
  // These are sums of squares: four times the energy is twice the amplitude.
  EXPECT_GT(right, 4 * left);
}

TEST_F(AudioOffline, GroundWashOnlyWithTheMainEngine) {
  audio::setThrusters(input::Down, 1);
  render(2000 * kMs);
  // Exactly zero after two seconds: the down jet alone does not even start the wash, although the
  // ground level is at its highest.
  EXPECT_EQ(g.groundSmooth, 0.0);
  audio::setThrusters(input::Up, 1);
  render(1000 * kMs);
  EXPECT_GT(g.groundSmooth, 0.99);
}

TEST_F(AudioOffline, SettersClampToTheirRange) {
  struct Case {
    double in, stored;
  };
  // NaN is listed because it compares false with both limits and could slip through a plain clamp;
  // it has to be stored as 0.
  for (Case c : {Case{-2, 0}, Case{0.5, 0.5}, Case{7, 1}, Case{NAN, 0}}) {
    audio::setThrusters(input::Up, c.in);
    EXPECT_FLOAT_EQ(g.groundLevel.load(), c.stored);
    audio::setMasterVolume(c.in);
    EXPECT_FLOAT_EQ(g.masterVolume.load(), c.stored);
    audio::setMusicVolume(c.in);
    EXPECT_FLOAT_EQ(g.musicVolume.load(), c.stored);
  }
  audio::setThrusters(0xFFFF, 0);
  // The bits are stored unfiltered, so choosing the engine bits is left to the code that reads
  // them.
  EXPECT_EQ(g.thrustBits.load(), 0xFFFFu);
}

TEST_F(AudioOffline, EffectVolumeScalesTheEngine) {
  audio::setThrusters(input::Up | input::Down, 0);
  render(100 * kMs);
  // The noise depends on this seed. Seed and filter state are put back before each further render,
  // so the three runs play the same noise and differ in volume alone. No frame may be rendered
  // between taking the seed and the snapshot.
  const std::uint32_t seed = g.noise;
  audio::detail::State saved;
  const auto snapshot = [&] {
    saved.envUp = g.envUp, saved.envDown = g.envDown, saved.rumble = g.rumble;
    saved.rumbleLp = g.rumbleLp, saved.bandLo = g.bandLo, saved.bandHi = g.bandHi;
    saved.hissLo = g.hissLo, saved.hissHi = g.hissHi, saved.flicker = g.flicker;
  };
  const auto restore = [&] {
    g.noise = seed;
    g.envUp = saved.envUp, g.envDown = saved.envDown, g.rumble = saved.rumble;
    g.rumbleLp = saved.rumbleLp, g.bandLo = saved.bandLo, g.bandHi = saved.bandHi;
    g.hissLo = saved.hissLo, g.hissHi = saved.hissHi, g.flicker = saved.flicker;
  };
  snapshot();
  const std::vector<float> full = render(1000);
  restore();
  audio::setMasterVolume(0.5);
  const std::vector<float> half = render(1000);
  restore();
  audio::setMasterVolume(0);
  const std::vector<float> none = render(1000);
  for (size_t i = 0; i < full.size(); ++i) {
    ASSERT_NEAR(half[i], full[i] * 0.5f, 1e-6);
    ASSERT_EQ(none[i], 0.0f);
  }
}

TEST_F(AudioOffline, LoudestMixStaysFiniteAndInRange) {
  audio::setThrusters(15, 1);
  for (int round = 0; round < 3; ++round) {
    // Each round starts twice as many sounds as there are voices, so starting one while none is
    // free is covered as well.
    for (int i = 0; i < audio::detail::kVoices; ++i) {
      audio::explosion();
      audio::hit(1);
    }
    for (float x : render(48000)) {
      ASSERT_TRUE(std::isfinite(x));
      ASSERT_LE(std::fabs(x), 1.0f);
    }
  }
}

TEST_F(AudioOffline, NanGroundLevelCannotPoisonTheEngine) {
  audio::setThrusters(input::Up, NAN);
  for (float x : render(4800)) ASSERT_TRUE(std::isfinite(x));
  // A NaN that got into the smoothed value would stay there for good, as each new value builds on
  // the last.
  EXPECT_EQ(g.groundSmooth, 0.0);
}

TEST(AudioFilters, CompileTimeCoefficientsMatchTheLibraryExp) {
  using audio::detail::lowpassCoef;
  using audio::detail::lowpassCoefAt;
  // constexpr forces the compiler to work the coefficients out; each pair holds the coefficient
  // and its frequency, which is then computed again at run time.
  constexpr double coefs[][2] = {
      {lowpassCoef(3), 3},       {lowpassCoef(7), 7},       {lowpassCoef(25), 25},
      {lowpassCoef(140), 140},   {lowpassCoef(600), 600},   {lowpassCoef(2600), 2600},
      {lowpassCoef(4200), 4200}, {lowpassCoef(9000), 9000},
  };
  for (const auto& c : coefs) EXPECT_NEAR(c[0], lowpassCoefAt(c[1]), 1e-14) << c[1];
}

TEST(AudioInit, NoAudioSubsystemLeavesTheGameSilent) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied because the pointer from getenv may become invalid once the variable is set anew.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "qd-no-such-driver", 1);
  ::testing::internal::CaptureStderr();
  audio::init();
  const std::string line = ::testing::internal::GetCapturedStderr();
  if (before) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  EXPECT_EQ(line.rfind("[audio] kein Klang: ", 0), 0u) << line;
  EXPECT_EQ(line.back(), '\n');
  // The first line break is also the last character, so the message is exactly one line.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  EXPECT_EQ(g.device, 0u);
}

TEST_F(AudioOffline, PartialTrailingFrameIsZeroed) {
  // A stereo frame is two floats, 8 bytes: four whole frames fill 32 bytes and 5 bytes are left
  // over. The 0xAB fill makes a byte that was not written stand out.
  unsigned char buf[8 * 4 + 5];
  std::memset(buf, 0xAB, sizeof buf);
  audio::setThrusters(input::Up, 0);
  audio::detail::callback(nullptr, buf, sizeof buf);
  for (size_t i = 32; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 0) << i;
}

TEST_F(AudioOffline, UnknownVoiceKindIsFreedSilently) {
  using audio::detail::SoundKind;
  g.voices[3].kind = static_cast<SoundKind>(25);
  g.voices[3].gain = 1;
  g.voices[5].kind = static_cast<SoundKind>(-1);
  // One frame is enough: the voices must be freed the first time they are mixed, without adding to
  // the sound.
  for (float x : render(1)) EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(g.voices[3].kind, SoundKind::None);
  EXPECT_EQ(g.voices[5].kind, SoundKind::None);
}

}  // namespace
