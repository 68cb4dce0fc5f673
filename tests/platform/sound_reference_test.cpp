// Each of the twenty effect recipes and the engine noise, compared with reference
// samples rendered once and kept in tests/data/sound-reference.txt. A changed
// constant, envelope or order of noise draws shows as a differing series; the
// tolerance only allows for rounding that differs between compilers.
//
// After a deliberate change to a sound, listen to it, then write new references:
//   platform_sound_reference_test --gtest_also_run_disabled_tests
//       --gtest_filter=SoundReference.DISABLED_Write

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_offline.h"
#include "platform/audio_state.h"
#include "platform/input.h"

namespace {

using audio::detail::g;
using audio::detail::kRate;

const std::string kReferenceFile = std::string(QD_TEST_DATA_DIR) + "/sound-reference.txt";
constexpr std::uint32_t kNoiseSeed = 0x12345678u;
constexpr int kPoints = 40;   // single samples, evenly spread over the sound
constexpr int kWindows = 16;  // loudness (RMS) of consecutive stretches
constexpr double kTolerance = 1e-6;

// Samples taken from a rendered sound: kPoints values, then kWindows RMS values.
std::vector<double> summary(const std::vector<double>& samples) {
  std::vector<double> out;
  const size_t n = samples.size();
  for (int i = 0; i < kPoints; ++i) out.push_back(samples[n * i / kPoints]);
  for (int w = 0; w < kWindows; ++w) {
    const size_t a = n * w / kWindows, b = n * (w + 1) / kWindows;
    double sum = 0;
    for (size_t k = a; k < b; ++k) sum += samples[k] * samples[k];
    out.push_back(std::sqrt(sum / static_cast<double>(std::max<size_t>(b - a, 1))));
  }
  return out;
}

// One voice of kind, at gain 1, from the trigger to the end of its length, with
// the noise generator at a fixed start. Both channels carry the same sample.
std::vector<double> renderRecipe(audio::detail::SoundKind kind, double param) {
  g.noise = kNoiseSeed;
  audio::detail::Voice v;
  v.kind = kind;
  v.param = param;
  v.gain = 1.0;
  std::vector<double> samples;
  while (v.age <= audio::detail::voiceLength(kind)) {
    double left = 0, right = 0;
    audio::detail::voiceSample(v, left, right);
    EXPECT_EQ(left, right) << "kind " << static_cast<int>(kind);
    samples.push_back(left);
    v.age += 1.0 / kRate;
  }
  return samples;
}

// The engine through the whole mix: main engine near the ground, then the side
// and down jets, then the release; left channel, then right.
std::vector<double> renderEngine(int channel) {
  audio_test::resetOffline();
  g.noise = kNoiseSeed;
  g.rumble = g.rumbleLp = g.bandLo = g.bandHi = g.hissLo = g.hissHi = g.flicker = 0;
  struct Step {
    unsigned bits;
    double ground;
    int frames;
  };
  const Step steps[] = {{input::Up, 0.6, kRate * 4 / 10},
                        {input::Left | input::Down, 0, kRate * 3 / 10},
                        {input::Right, 0, kRate * 3 / 10},
                        {0, 0, kRate * 3 / 10}};
  std::vector<double> samples;
  for (const Step& s : steps) {
    audio::setThrusters(s.bits, s.ground);
    const std::vector<float> out = audio_test::render(s.frames);
    for (int i = 0; i < s.frames; ++i) samples.push_back(out[2 * i + channel]);
  }
  audio::setThrusters(0, 0);
  return samples;
}

// Every series by name: the recipes "kind1" .. "kind20" by their kind's number, "engine.left",
// "engine.right".
std::map<std::string, std::vector<double>> renderAll() {
  using audio::detail::SoundKind;
  std::map<std::string, std::vector<double>> all;
  for (int n = 1; n <= audio::detail::kKinds; ++n) {
    const auto kind = static_cast<SoundKind>(n);
    // The XP tick plays the note it is given; the others ignore param.
    all["kind" + std::to_string(n)] =
        summary(renderRecipe(kind, kind == SoundKind::XpTick ? 880.0 : 1.0));
  }
  all["engine.left"] = summary(renderEngine(0));
  all["engine.right"] = summary(renderEngine(1));
  return all;
}

std::map<std::string, std::vector<double>> readReference() {
  std::map<std::string, std::vector<double>> ref;
  std::ifstream in(kReferenceFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name;
    words >> name;
    double x;
    while (words >> x) ref[name].push_back(x);
  }
  return ref;
}

TEST(SoundReference, EveryRecipeAndTheEngineSoundAsRecorded) {
  const auto ref = readReference();
  ASSERT_EQ(ref.size(), 22u) << "reference file missing or incomplete: " << kReferenceFile;
  for (const auto& [name, got] : renderAll()) {
    SCOPED_TRACE(name);
    const auto it = ref.find(name);
    ASSERT_NE(it, ref.end());
    ASSERT_EQ(it->second.size(), got.size());
    int off = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      if (std::abs(got[i] - it->second[i]) > kTolerance && ++off <= 3) {
        ADD_FAILURE() << (i < kPoints ? "sample " : "loudness ") << i << ": " << got[i]
                      << ", recorded " << it->second[i];
      }
    }
    EXPECT_EQ(off, 0);
  }
}

// The series do tell the sounds apart: no recipe is silent or a copy of another.
TEST(SoundReference, SeriesAreDistinctAndAudible) {
  const auto all = renderAll();
  for (const auto& [name, series] : all) {
    double loudest = 0;
    for (int w = 0; w < kWindows; ++w) loudest = std::max(loudest, series[kPoints + w]);
    EXPECT_GT(loudest, 0.01) << name;
    for (const auto& [other, s2] : all) {
      if (other != name) {
        EXPECT_NE(series, s2) << name << " / " << other;
      }
    }
  }
}

TEST(SoundReference, DISABLED_Write) {
  std::FILE* f = std::fopen(kReferenceFile.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f,
               "# Reference samples of the sound effects and the engine noise, written by\n"
               "# SoundReference.DISABLED_Write: per series %d samples, then %d RMS values.\n",
               kPoints, kWindows);
  for (const auto& [name, series] : renderAll()) {
    std::fprintf(f, "%s", name.c_str());
    for (double x : series) std::fprintf(f, " %.12g", x);
    std::fprintf(f, "\n");
  }
  ASSERT_EQ(std::fclose(f), 0);
}

}  // namespace
