// The music track on SDL's dummy audio driver.
//
// Fixtures (made once with oggenc -q 8 from raw 16-bit PCM):
//   music-44k-stereo.ogg  1 s at 44100 Hz; left a 441 Hz sine, right 882 Hz, both at 0.5,
//                         whole periods, so the loop joint is smooth
//   music-mono.ogg        0.1 s at 48000 Hz, one channel

#include <gtest/gtest.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_offline.h"
#include "platform/audio_state.h"
#include "platform/fs.h"

namespace {

using audio::detail::g;
using audio_test::render;

const std::string kStereo = QD_TEST_DATA_DIR "/music-44k-stereo.ogg";
const std::string kMono = QD_TEST_DATA_DIR "/music-mono.ogg";
const std::string kTrack = QD_BIN_DIR "/assets/music/ashgrove-home.ogg";

// The whole stream, decoded the way the engine decodes it.
struct Decoded {
  int channels = 0;  // as the file declares them
  unsigned rate = 0;
  std::vector<float> samples;  // read as two interleaved channels, like the engine does
  size_t frames() const { return samples.size() / 2; }
};

Decoded decode(const std::string& path) {
  Decoded d;
  std::string bytes;
  if (!platform::fs::readFile(path, &bytes)) return d;
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<int>(bytes.size()), &error, nullptr);
  if (!v) return d;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  d.channels = info.channels;
  d.rate = info.sample_rate;
  std::vector<float> chunk(8192);
  for (;;) {
    const int n = stb_vorbis_get_samples_float_interleaved(v, 2, chunk.data(), 8192);
    if (n <= 0) break;
    d.samples.insert(d.samples.end(), chunk.begin(), chunk.begin() + 2 * n);
  }
  stb_vorbis_close(v);
  return d;
}

class Music : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio::init();
    ASSERT_NE(g.device, 0u) << "no dummy audio device";
    // The test renders the callback itself; the device thread must not eat the music.
    SDL_PauseAudioDevice(g.device, 1);
    audio_test::resetOffline();
    audio::setMasterVolume(0);
    audio::setMusicVolume(1);
  }
  void TearDown() override { audio::shutdown(); }

  static void play(const std::string& path) {
    ::testing::internal::CaptureStdout();
    audio::playMusic(path);
    ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(Music, InitTwiceKeepsTheFirstDevice) {
  const SDL_AudioDeviceID first = g.device;
  audio::init();
  EXPECT_EQ(g.device, first);
}

TEST_F(Music, StartReportsTheTrackOnStandardOutput) {
  ::testing::internal::CaptureStdout();
  audio::playMusic(kStereo);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "[audio] Musik: " + kStereo + " (44100 Hz)\n");
  EXPECT_NE(g.music, nullptr);
  EXPECT_DOUBLE_EQ(g.musicRatio, 0.91875);
}

TEST_F(Music, ResampledLoopMatchesTheDecodedStream) {
  const Decoded src = decode(kStereo);
  ASSERT_EQ(src.frames(), 44100u);
  play(kStereo);
  const int frames = 3 * 48000;  // crosses the joint twice
  const std::vector<float> out = render(frames);

  // Output frame n reads the stream at n * ratio - 1: position 0 is the silent
  // frame before the first fill, and the stream wraps at its end.
  const double ratio = 44100.0 / 48000.0;
  const auto at = [&](long k, int ch) -> double {
    if (k < 0) return 0.0;
    return src.samples[2 * (k % src.frames()) + ch];
  };
  double worst = 0;
  for (int n = 0; n < frames; ++n) {
    const double p = n * ratio - 1;
    const long k = static_cast<long>(std::floor(p));
    const double f = p - k;
    const double fade = std::min((n + 1) / 120000.0, 1.0);
    for (int ch = 0; ch < 2; ++ch) {
      const double want = (at(k, ch) * (1 - f) + at(k + 1, ch) * f) * fade;
      worst = std::max(worst, std::fabs(out[2 * n + ch] - want));
    }
  }
  EXPECT_LT(worst, 1e-5);
  EXPECT_EQ(out[0], 0.0f);  // the very first frame is silent
  EXPECT_EQ(out[1], 0.0f);
}

TEST_F(Music, TrackKeepsItsPitchAndHasNoJumpAtTheJoint) {
  play(kStereo);
  render(120000);  // past the fade-in
  const std::vector<float> out = render(2 * 48000);
  int crossings = 0;
  double steepest = 0;
  for (size_t i = 0; i + 2 < out.size(); i += 2) {
    crossings += (out[i] < 0) != (out[i + 2] < 0);
    steepest = std::max(steepest, double(std::fabs(out[i + 2] - out[i])));
  }
  EXPECT_NEAR(crossings / 2.0 / 2.0, 441, 2);  // 480 if it ran at the device's rate
  // A 441 Hz sine of 0.5 moves at most 2*pi*441*0.5/48000 per output frame.
  EXPECT_LT(steepest, 1.2 * 2 * M_PI * 441 * 0.5 / 48000);
}

TEST_F(Music, MonoTrackIsRefusedAndTheOldOneGoesOn) {
  play(kStereo);
  render(130000);
  stb_vorbis* playing = g.music;
  const double pos = g.musicPos;
  ::testing::internal::CaptureStderr();
  audio::playMusic(kMono);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[audio] Musik braucht Stereo, hat 1 Kanäle: " + kMono + "\n");
  EXPECT_EQ(g.music, playing);
  EXPECT_EQ(g.musicPos, pos);
  double loud = 0;
  for (float x : render(4800)) loud = std::max(loud, double(std::fabs(x)));
  EXPECT_GT(loud, 0.4);
}

TEST_F(Music, UnreadableFilesAreReported) {
  play(kStereo);
  stb_vorbis* playing = g.music;
  ::testing::internal::CaptureStderr();
  audio::playMusic("/nonexistent/track.ogg");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[audio] Musik fehlt: /nonexistent/track.ogg\n");

  const std::string bogus = ::testing::TempDir() + "/bogus.ogg";
  ASSERT_TRUE(platform::fs::writeFile(bogus, std::string(4000, 'x')));
  ::testing::internal::CaptureStderr();
  audio::playMusic(bogus);
  const std::string line = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(line.rfind("[audio] Musik nicht lesbar (", 0), 0u) << line;
  EXPECT_NE(line.find("): " + bogus + "\n"), std::string::npos) << line;
  EXPECT_EQ(g.music, playing);
  platform::fs::remove(bogus);
}

// Peak resident memory of the process so far, in kB.
long peakKb() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss;
}

// A track far beyond any real one, in an asset folder of its own, is refused from its size
// alone: the files are sparse, so they take no disk, and none of them is read into memory.
TEST_F(Music, OversizedTrackIsRefusedUnread) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "qd-music-cap";
  fs::remove_all(root);
  fs::create_directories(root / "assets" / "music");
  const std::string track = (root / "assets" / "music" / "ashgrove-home.ogg").string();
  play(kStereo);
  stb_vorbis* playing = g.music;
  const long before = peakKb();
  // Just over the cap first: should the cap fail, that costs 64 MB and not 4 GB.
  for (const std::uintmax_t size : {(std::uintmax_t{64} << 20) + 1, std::uintmax_t{4} << 30}) {
    { std::ofstream make(track, std::ios::binary | std::ios::trunc); }
    std::error_code ec;
    fs::resize_file(track, size, ec);
    ASSERT_FALSE(ec) << ec.message();
    ::testing::internal::CaptureStderr();
    audio::playMusic(track);
    ASSERT_EQ(::testing::internal::GetCapturedStderr(),
              "[audio] Musik zu groß (" + std::to_string(size) +
                  " Bytes, höchstens 64 MB), nicht geladen: " + track + "\n");
    ASSERT_EQ(g.music, playing) << "the track that played goes on";
    ASSERT_LT(peakKb() - before, 16 * 1024) << size << " bytes read into memory";
  }
  // At the cap the file is read; these zero bytes then are no Ogg stream.
  fs::resize_file(track, std::uintmax_t{64} << 20);
  ::testing::internal::CaptureStderr();
  audio::playMusic(track);
  const std::string line = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(line.rfind("[audio] Musik nicht lesbar (", 0), 0u) << line;
  EXPECT_EQ(g.music, playing);
  double loud = 0;
  for (float x : render(4800)) loud = std::max(loud, double(std::fabs(x)));
  EXPECT_GT(loud, 0.0) << "the music plays on";
  fs::remove_all(root);
}

TEST_F(Music, NothingPlaysWithoutADevice) {
  audio::shutdown();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  audio::playMusic(kStereo);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g.music, nullptr);
}

TEST_F(Music, EverythingAtOnceStaysInRange) {
  play(kStereo);
  audio::setMasterVolume(1);
  audio::setThrusters(15, 1);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < audio::detail::kVoices; ++i) (i % 2 ? audio::explosion : audio::fanfare)();
    for (float x : render(48000)) {
      ASSERT_TRUE(std::isfinite(x));
      ASSERT_LE(std::fabs(x), 1.0f);
    }
  }
}

TEST_F(Music, GeneratedTrackIsStereoAndLoopsSmoothly) {
  const Decoded d = decode(kTrack);
  ASSERT_GT(d.frames(), 0u) << kTrack << " is missing or unreadable; build the qd_assets target";
  EXPECT_EQ(d.channels, 2);
  EXPECT_TRUE(d.rate == 44100 || d.rate == 48000) << d.rate;
  const double seconds = double(d.frames()) / d.rate;
  EXPECT_GE(seconds, 60);
  EXPECT_LE(seconds, 120);

  // Not silent, not clipped, and the step from the last frame to the first is
  // no larger than the ordinary steps inside the piece.
  const size_t n = d.frames();
  double sum = 0, peak = 0, steps = 0;
  for (size_t i = 0; i < n; ++i) {
    for (int ch = 0; ch < 2; ++ch) {
      const double x = d.samples[2 * i + ch];
      sum += x * x;
      peak = std::max(peak, std::fabs(x));
      if (i > 0) steps += std::fabs(x - d.samples[2 * (i - 1) + ch]);
    }
  }
  const double meanStep = steps / (2.0 * (n - 1));
  EXPECT_GT(std::sqrt(sum / (2.0 * n)), 0.03);
  EXPECT_LE(peak, 1.0);
  for (int ch = 0; ch < 2; ++ch) {
    const double joint = std::fabs(d.samples[ch] - d.samples[2 * (n - 1) + ch]);
    EXPECT_LT(joint, 4 * meanStep) << "channel " << ch << ", mean step " << meanStep;
  }

  // And the engine plays it.
  ::testing::internal::CaptureStdout();
  audio::playMusic(kTrack);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "[audio] Musik: " + kTrack + " (" + std::to_string(d.rate) + " Hz)\n");
}

}  // namespace
