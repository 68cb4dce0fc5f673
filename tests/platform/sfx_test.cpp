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

class Sfx : public ::testing::Test {
 protected:
  void SetUp() override { audio_test::resetOffline(); }
  void TearDown() override { audio::detail::setClock(nullptr); }

  static int busy() {
    int n = 0;
    for (const auto& v : g.voices) n += v.kind != 0;
    return n;
  }
};

struct Trigger {
  const char* name;
  std::function<void()> fire;
  int kind;
  double gain;
  double param;
};

const std::vector<Trigger>& triggers() {
  static const std::vector<Trigger> list = {
      {"touchdown(0)", [] { audio::touchdown(0); }, 1, 0.35, 1},
      {"touchdown(1)", [] { audio::touchdown(1); }, 1, 0.75, 1},
      {"touchdown(50)", [] { audio::touchdown(50); }, 1, 1.2, 1},
      {"touchdown(-1)", [] { audio::touchdown(-1); }, 1, 0.3, 1},
      {"touchdown(nan)", [] { audio::touchdown(NAN); }, 1, 0.3, 1},
      {"landed", audio::landed, 2, 0.7, 1},
      {"delivered", audio::delivered, 2, 0.9, 1},
      {"explosion", audio::explosion, 3, 1.0, 1},
      {"enemyDown", audio::enemyDown, 3, 0.55, 1},
      {"pickup", audio::pickup, 5, 1.0, 1},
      {"fanfare", audio::fanfare, 6, 1.0, 1},
      {"hatch", audio::hatch, 7, 0.8, 1},
      {"hit(0)", [] { audio::hit(0); }, 9, 0.4, 1},
      {"hit(0.2)", [] { audio::hit(0.2); }, 9, 0.7, 1},
      {"hit(1)", [] { audio::hit(1); }, 9, 1.2, 1},
      {"enemyShot", audio::enemyShot, 10, 0.8, 1},
      {"enemyCharge", audio::enemyCharge, 11, 0.7, 1},
      {"laser", audio::laser, 12, 0.9, 1},
      {"arm", audio::arm, 13, 0.8, 1},
      {"coin", audio::coin, 14, 1.0, 1},
      {"jammer", audio::jammer, 15, 1.0, 1},
      {"gun", audio::gun, 16, 0.55, 1},
      {"missileLaunch", audio::missileLaunch, 17, 0.85, 1},
      {"xpTick(-3)", [] { audio::xpTick(-3); }, 18, 0.9, 523.25},
      {"xpTick(4)", [] { audio::xpTick(4); }, 18, 0.9, 880},
      {"xpTick(12)", [] { audio::xpTick(12); }, 18, 0.9, 1760},
      {"powerup(0)", [] { audio::powerup(0); }, 19, 0.9, 1},
      {"powerup(1)", [] { audio::powerup(1); }, 20, 0.9, 1},
      {"powerup(-4)", [] { audio::powerup(-4); }, 20, 0.9, 1},
  };
  return list;
}

TEST_F(Sfx, WarningsPaceOnTheTickClockInFractions) {
  // SDL's tick counter in milliseconds, divided as a fraction: two calls
  // 0.3 s apart beep twice. The timers live for the whole run, so this comes
  // before the tests that move them on a clock of their own.
  audio::detail::setClock(nullptr);
  audio::setAlarm(true);
  SDL_Delay(300);
  audio::setAlarm(true);
  int alarms = 0;
  for (const auto& v : g.voices) alarms += v.kind == 8;
  EXPECT_EQ(alarms, 2);
}

TEST_F(Sfx, TriggersStartTheirKindAtTheirGain) {
  for (const Trigger& t : triggers()) {
    audio::offlineBegin();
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
  const double lengths[21] = {0,   0.5,  1.4,  3.5, 0.16, 0.5,  2.2, 0.8, 0.11, 0.9, 0.45,
                              0.8, 0.22, 0.55, 0.7, 1.0,  0.07, 0.9, 0.9, 0.75, 1.0};
  for (int kind = 1; kind <= 20; ++kind) {
    SetUp();
    g.voices[0] = audio::detail::Voice{};
    g.voices[0].kind = kind;
    g.voices[0].gain = 1;
    g.voices[0].param = kind == 18 ? 880 : 1;
    // Ages 0, 1/48000, ... up to the length are played; the next sample frees it.
    const int played = static_cast<int>(std::floor(lengths[kind] * 48000));
    const std::vector<float> out = audio_test::render(played - 1);
    ASSERT_EQ(g.voices[0].kind, kind) << "kind " << kind << " ended early";
    const std::vector<float> tail = audio_test::render(3);
    EXPECT_EQ(g.voices[0].kind, 0) << "kind " << kind << " ran past its length";
    EXPECT_EQ(tail[4], 0.0f) << "kind " << kind;  // the freed voice adds nothing

    // Audible, and faded well down by its end.
    double peak = 0, end = 0;
    for (size_t i = 0; i < out.size(); i += 2) peak = std::max(peak, double(std::fabs(out[i])));
    for (size_t i = out.size() - 2 * 48; i < out.size(); i += 2) {
      end = std::max(end, double(std::fabs(out[i])));
    }
    EXPECT_GT(peak, 0.01) << "kind " << kind;
    EXPECT_LT(end, 0.3 * peak) << "kind " << kind;
    for (float x : out) ASSERT_TRUE(std::isfinite(x)) << "kind " << kind;
  }
}

TEST_F(Sfx, SeventeenthTriggerRestartsVoiceZero) {
  for (int i = 0; i < kVoices; ++i) audio::pickup();
  EXPECT_EQ(busy(), kVoices);
  audio_test::render(100);
  audio::coin();
  EXPECT_EQ(g.voices[0].kind, 14);
  EXPECT_EQ(g.voices[0].age, 0.0);
  for (int i = 1; i < kVoices; ++i) {
    EXPECT_EQ(g.voices[i].kind, 5) << i;
    EXPECT_GT(g.voices[i].age, 0.0) << i;
  }
  // A freed voice is the next one taken.
  g.voices[7].kind = 0;
  audio::gun();
  EXPECT_EQ(g.voices[7].kind, 16);
  EXPECT_EQ(g.voices[0].kind, 14);
}

// Energy of out's left channel at f Hz (Goertzel).
double energyAt(const std::vector<float>& out, double f) {
  const double w = 2 * M_PI * f / 48000;
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    const double s0 = out[i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
}

TEST_F(Sfx, XpTickPlaysItsNote) {
  for (auto [n, note, other] : {std::tuple{-3, 523.25, 587.33}, std::tuple{12, 1760.0, 1567.98}}) {
    audio::offlineBegin();
    audio::xpTick(n);
    const std::vector<float> out = audio_test::render(24000);
    EXPECT_GT(energyAt(out, note), 20 * energyAt(out, other)) << n;
  }
}

TEST_F(Sfx, TriggersDoNothingWithoutDeviceOrOfflineMode) {
  g.offline = false;
  audio::explosion();
  audio::setAlarm(true);
  audio::setFuelWarning(true);
  EXPECT_EQ(busy(), 0);
  g.offline = true;
}

// The paced warnings, on a clock the test moves frame by frame.
double g_now = 0;
double fakeClock() {
  return g_now;
}

// Frames (of a run at fps) on which a warning started a beep.
std::vector<int> beepFrames(double start, int fps, int frames, int kind,
                            const std::function<void(int)>& call) {
  audio::detail::setClock(fakeClock);
  std::vector<int> hits;
  for (int f = 0; f < frames; ++f) {
    g_now = start + static_cast<double>(f) / fps;
    call(f);
    for (auto& v : g.voices) {
      if (v.kind == kind) {
        hits.push_back(f);
        v.kind = 0;
      }
    }
  }
  return hits;
}

// Each test starts its clock far past the previous ones, as the timers live for the run.
TEST_F(Sfx, FuelWarningBeepsInPairs) {
  // 64 frames a second: 0.2 s falls inside frame 12.8, 1.2 s inside 76.8.
  const auto hits = beepFrames(1024, 64, 64 * 3, 4, [](int) { audio::setFuelWarning(true); });
  EXPECT_EQ(hits, (std::vector<int>{0, 13, 77, 90, 154, 167}));
}

TEST_F(Sfx, FuelWarningKeepsItsPendingSecondBeep) {
  const auto hits =
      beepFrames(2048, 64, 64, 4, [](int f) { audio::setFuelWarning(f < 6 || f >= 21); });
  EXPECT_EQ(hits, (std::vector<int>{0, 21}));
}

TEST_F(Sfx, FuelWarningOffLeavesTheTimersAlone) {
  auto hits = beepFrames(3072, 64, 64, 4, [](int) { audio::setFuelWarning(false); });
  EXPECT_TRUE(hits.empty());
  hits = beepFrames(3072 + 0.5, 64, 4, 4, [](int) { audio::setFuelWarning(true); });
  EXPECT_EQ(hits, (std::vector<int>{0}));
}

TEST_F(Sfx, AlarmRepeatsAboutEveryEleventhFrame) {
  const auto hits = beepFrames(4096, 60, 120, 8, [](int) { audio::setAlarm(true); });
  std::vector<int> expected;
  for (int f = 0; f < 120; f += 11) expected.push_back(f);
  EXPECT_EQ(hits, expected);
  EXPECT_TRUE(beepFrames(5000, 60, 60, 8, [](int) { audio::setAlarm(false); }).empty());
}

}  // namespace
