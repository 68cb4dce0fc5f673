// The twenty sound effects: triggers, voice allocation, lengths and the paced warnings.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_offline.h"
#include "platform/audio_state.h"

namespace {

using audio::detail::g;
using audio::detail::kVoices;
using K = audio::detail::SoundKind;

// The tests share the global mixer state g, so each starts from a fresh offline reset. The timers
// of the paced warnings are not part of that reset and carry over from test to test.
class Sfx : public ::testing::Test {
 protected:
  void SetUp() override { audio_test::resetOffline(); }
  // Some tests install a clock of their own; nullptr puts SDL's tick counter back for the next
  // test.
  void TearDown() override { audio::detail::setClock(nullptr); }

  static int busy() {
    int n = 0;
    for (const auto& v : g.voices) n += v.kind != K::None;
    return n;
  }
};

// One call and what it must leave in the voice it starts. param is the pitch in hertz for the XP
// tick and 1 for the other kinds.
struct Trigger {
  const char* name;
  std::function<void()> fire;
  K kind;
  double gain;
  double param;
};

const std::vector<Trigger>& triggers() {
  // Several rows of one trigger pin its limits. The touchdown gain grows with the argument but
  // stays within 0.3 and 1.2, and NaN has to end at the lower limit. A powerup value outside the
  // enum plays the long sound.
  static const std::vector<Trigger> list = {
      {"touchdown(0)", [] { audio::touchdown(0); }, K::Touchdown, 0.35, 1},
      {"touchdown(1)", [] { audio::touchdown(1); }, K::Touchdown, 0.75, 1},
      {"touchdown(50)", [] { audio::touchdown(50); }, K::Touchdown, 1.2, 1},
      {"touchdown(-1)", [] { audio::touchdown(-1); }, K::Touchdown, 0.3, 1},
      {"touchdown(nan)", [] { audio::touchdown(NAN); }, K::Touchdown, 0.3, 1},
      {"landed", audio::landed, K::Chime, 0.7, 1},
      {"delivered", audio::delivered, K::Chime, 0.9, 1},
      {"explosion", audio::explosion, K::Explosion, 1.0, 1},
      {"enemyDown", audio::enemyDown, K::Explosion, 0.55, 1},
      {"pickup", audio::pickup, K::Pickup, 1.0, 1},
      {"fanfare", audio::fanfare, K::Fanfare, 1.0, 1},
      {"hatch", audio::hatch, K::Hatch, 0.8, 1},
      {"hit(0)", [] { audio::hit(0); }, K::Hit, 0.4, 1},
      {"hit(0.2)", [] { audio::hit(0.2); }, K::Hit, 0.7, 1},
      {"hit(1)", [] { audio::hit(1); }, K::Hit, 1.2, 1},
      {"enemyShot", audio::enemyShot, K::EnemyShot, 0.8, 1},
      {"enemyCharge", audio::enemyCharge, K::EnemyCharge, 0.7, 1},
      {"laser", audio::laser, K::Laser, 0.9, 1},
      {"arm", audio::arm, K::Arm, 0.8, 1},
      {"coin", audio::coin, K::Coin, 1.0, 1},
      {"jammer", audio::jammer, K::Jammer, 1.0, 1},
      {"gun", audio::gun, K::Gun, 0.55, 1},
      {"missileLaunch", audio::missileLaunch, K::MissileLaunch, 0.85, 1},
      {"xpTick(-3)", [] { audio::xpTick(-3); }, K::XpTick, 0.9, 523.25},
      {"xpTick(4)", [] { audio::xpTick(4); }, K::XpTick, 0.9, 880},
      {"xpTick(12)", [] { audio::xpTick(12); }, K::XpTick, 0.9, 1760},
      {"powerup(Short)", [] { audio::powerup(audio::Powerup::Short); }, K::ShortPowerup, 0.9, 1},
      {"powerup(Long)", [] { audio::powerup(audio::Powerup::Long); }, K::LongPowerup, 0.9, 1},
      {"powerup(other)", [] { audio::powerup(static_cast<audio::Powerup>(-4)); }, K::LongPowerup,
       0.9, 1},
  };
  return list;
}

TEST_F(Sfx, WarningsPaceOnTheTickClockInFractions) {
  // SDL's tick counter in milliseconds, divided as a fraction: two calls
  // 0.3 s apart beep twice. The timers live for the whole run, so this comes
  // before the tests that move them on a clock of their own.
  audio::detail::setClock(nullptr);
  audio::setAlarm(true);
  // No audio is rendered during the wait, so the first alarm still holds its voice and both can be
  // counted below. A clock cut to whole seconds would mostly miss a gap of 0.3 s.
  SDL_Delay(300);
  audio::setAlarm(true);
  int alarms = 0;
  for (const auto& v : g.voices) alarms += v.kind == K::Alarm;
  EXPECT_EQ(alarms, 2);
}

TEST_F(Sfx, TriggersStartTheirKindAtTheirGain) {
  for (const Trigger& t : triggers()) {
    // Frees the voice of the previous round, so that each trigger lands in voice 0 and busy() can
    // be exactly 1.
    audio::offlineBegin();
    // The kind stays None, so the voice is free but carries old values that the trigger has to
    // clear.
    g.voices[0].state[2] = 5;  // left-overs of an earlier voice must go
    g.voices[0].age = 3;
    t.fire();
    const auto& v = g.voices[0];
    EXPECT_EQ(v.kind, t.kind) << t.name;
    EXPECT_DOUBLE_EQ(v.gain, t.gain) << t.name;
    EXPECT_DOUBLE_EQ(v.param, t.param) << t.name;
    EXPECT_EQ(v.age, 0.0) << t.name;
    for (double s : v.state) EXPECT_EQ(s, 0.0) << t.name;
    EXPECT_EQ(busy(), 1) << t.name;
  }
}

TEST_F(Sfx, EveryEffectLastsItsLengthThenFreesItsVoice) {
  // Lengths in seconds, indexed by the number of the SoundKind. Entry 0 belongs to None and is
  // never used, as the loop starts at 1.
  const double lengths[21] = {0,   0.5,  1.4,  3.5, 0.16, 0.5,  2.2, 0.8, 0.11, 0.9, 0.45,
                              0.8, 0.22, 0.55, 0.7, 1.0,  0.07, 0.9, 0.9, 0.75, 1.0};
  for (int kind = 1; kind <= audio::detail::kKinds; ++kind) {
    // The framework calls SetUp once per test, not once per kind, so it is repeated here by hand.
    SetUp();
    // The voice is filled in directly, past the triggers, so each kind plays at gain 1 whatever
    // gain its trigger would set.
    g.voices[0] = audio::detail::Voice{};
    g.voices[0].kind = static_cast<K>(kind);
    g.voices[0].gain = 1;
    g.voices[0].param = g.voices[0].kind == K::XpTick ? 880 : 1;
    // Ages 0, 1/48000, ... up to the length are played; the next sample frees it.
    const int played = static_cast<int>(std::floor(lengths[kind] * 48000));
    // A 0.5 s sound has 24000 as played, so 23999 frames are rendered here and the voice must
    // still be active. The three frames of the tail then carry it past its end.
    const std::vector<float> out = audio_test::render(played - 1);
    ASSERT_EQ(g.voices[0].kind, static_cast<K>(kind)) << "kind " << kind << " ended early";
    const std::vector<float> tail = audio_test::render(3);
    EXPECT_EQ(g.voices[0].kind, K::None) << "kind " << kind << " ran past its length";
    // The samples are interleaved left and right, so index 4 is the left sample of the third
    // frame.
    EXPECT_EQ(tail[4], 0.0f) << "kind " << kind;  // the freed voice adds nothing

    // Audible, and faded well down by its end.
    double peak = 0, end = 0;
    for (size_t i = 0; i < out.size(); i += 2) peak = std::max(peak, double(std::fabs(out[i])));
    // The last 48 frames are one millisecond. Like the peak, the end level is taken from the left
    // channel only.
    for (size_t i = out.size() - 2 * 48; i < out.size(); i += 2) {
      end = std::max(end, double(std::fabs(out[i])));
    }
    EXPECT_GT(peak, 0.01) << "kind " << kind;
    EXPECT_LT(end, 0.3 * peak) << "kind " << kind;
    // ASSERT stops at the first bad sample, where EXPECT could report thousands.
    for (float x : out) ASSERT_TRUE(std::isfinite(x)) << "kind " << kind;
  }
}

TEST_F(Sfx, SeventeenthTriggerRestartsVoiceZero) {
  for (int i = 0; i < kVoices; ++i) audio::pickup();
  EXPECT_EQ(busy(), kVoices);
  // Gives all voices an age above 0, so the restarted voice can be told from the ones left
  // playing.
  audio_test::render(100);
  // With no voice free the new sound takes over voice 0 and starts it from age 0; the others play
  // on.
  audio::coin();
  EXPECT_EQ(g.voices[0].kind, K::Coin);
  EXPECT_EQ(g.voices[0].age, 0.0);
  for (int i = 1; i < kVoices; ++i) {
    EXPECT_EQ(g.voices[i].kind, K::Pickup) << i;
    EXPECT_GT(g.voices[i].age, 0.0) << i;
  }
  // A freed voice is the next one taken.
  g.voices[7].kind = K::None;
  audio::gun();
  // The free voice 7 is preferred, so the coin in voice 0 is not cut off.
  EXPECT_EQ(g.voices[7].kind, K::Gun);
  EXPECT_EQ(g.voices[0].kind, K::Coin);
}

// Energy of out's left channel at f Hz (Goertzel).
double energyAt(const std::vector<float>& out, double f) {
  // Phase step per sample of a tone at f, at 48000 samples a second.
  const double w = 2 * M_PI * f / 48000;
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    // A resonator tuned to f: its two last states build up when the signal holds that tone and
    // stay small otherwise.
    const double s0 = out[i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // The squared magnitude follows from the last two states alone, without complex numbers. It
  // grows with the length of the input, so only results from the same buffer should be compared.
  return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
}

TEST_F(Sfx, XpTickPlaysItsNote) {
  // Each row holds the argument, the note expected and a nearby pitch that must be weak. Twenty
  // times the energy is about 4.5 times the amplitude.
  for (auto [n, note, other] : {std::tuple{-3, 523.25, 587.33}, std::tuple{12, 1760.0, 1567.98}}) {
    audio::offlineBegin();
    audio::xpTick(n);
    const std::vector<float> out = audio_test::render(24000);
    EXPECT_GT(energyAt(out, note), 20 * energyAt(out, other)) << n;
  }
}

TEST_F(Sfx, TriggersDoNothingWithoutDeviceOrOfflineMode) {
  // The fixture has switched offline mode on. With it off and no device open, a trigger must not
  // take a voice.
  g.offline = false;
  audio::explosion();
  audio::setAlarm(true);
  audio::setFuelWarning(true);
  EXPECT_EQ(busy(), 0);
  // g outlives this test, so the flag is put back.
  g.offline = true;
}

// The paced warnings, on a clock the test moves frame by frame.
double g_now = 0;
// The clock function takes no argument, so the time, in seconds, reaches it through g_now.
double fakeClock() {
  return g_now;
}

// Frames (of a run at fps) on which a warning started a beep.
std::vector<int> beepFrames(double start, int fps, int frames, K kind,
                            const std::function<void(int)>& call) {
  audio::detail::setClock(fakeClock);
  std::vector<int> hits;
  for (int f = 0; f < frames; ++f) {
    // The time has to be set before the call, which reads it through fakeClock.
    g_now = start + static_cast<double>(f) / fps;
    call(f);
    for (auto& v : g.voices) {
      if (v.kind == kind) {
        hits.push_back(f);
        // Nothing is rendered here, so a voice would never end by itself. Freeing it keeps one
        // beep from being counted again on the next frame.
        v.kind = K::None;
      }
    }
  }
  return hits;
}

// Each test starts its clock far past the previous ones, as the timers live for the run.
TEST_F(Sfx, FuelWarningBeepsInPairs) {
  // 64 frames a second: 0.2 s falls inside frame 12.8, 1.2 s inside 76.8.
  const auto hits =
      beepFrames(1024, 64, 64 * 3, K::FuelBeep, [](int) { audio::setFuelWarning(true); });
  // From the pair begun at frame 77, 12.8 and 76.8 frames on give 89.8 and 153.8, so 90 and 154.
  // From 154 the second beep falls at 166.8, so 167.
  EXPECT_EQ(hits, (std::vector<int>{0, 13, 77, 90, 154, 167}));
}

TEST_F(Sfx, FuelWarningKeepsItsPendingSecondBeep) {
  const auto hits =
      beepFrames(2048, 64, 64, K::FuelBeep, [](int f) { audio::setFuelWarning(f < 6 || f >= 21); });
  // The second beep is due at frame 12.8, while the warning is off for frames 6 to 20. It is kept
  // and sounds on frame 21, the first one back on. The next pair would come after the 64 frames of
  // this run.
  EXPECT_EQ(hits, (std::vector<int>{0, 21}));
}

TEST_F(Sfx, FuelWarningOffLeavesTheTimersAlone) {
  auto hits = beepFrames(3072, 64, 64, K::FuelBeep, [](int) { audio::setFuelWarning(false); });
  EXPECT_TRUE(hits.empty());
  // This starts half a second into the span just run with the warning off. Had those calls moved
  // the timers, the first frame here would stay silent. Four frames are too few for the second
  // beep.
  hits = beepFrames(3072 + 0.5, 64, 4, K::FuelBeep, [](int) { audio::setFuelWarning(true); });
  EXPECT_EQ(hits, (std::vector<int>{0}));
}

TEST_F(Sfx, AlarmRepeatsAboutEveryEleventhFrame) {
  const auto hits = beepFrames(4096, 60, 120, K::Alarm, [](int) { audio::setAlarm(true); });
  std::vector<int> expected;
  // Eleven frames at 60 a second are 0.183 s and ten are 0.167 s, so the pause between alarms lies
  // between the two, and each beep waits for the next whole frame.
  for (int f = 0; f < 120; f += 11) expected.push_back(f);
  EXPECT_EQ(hits, expected);
  // The clock is far beyond the last alarm, so one is long due; only the false argument keeps it
  // silent.
  EXPECT_TRUE(beepFrames(5000, 60, 60, K::Alarm, [](int) { audio::setAlarm(false); }).empty());
}

}  // namespace
