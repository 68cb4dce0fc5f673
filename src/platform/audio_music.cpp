// The music track: Ogg Vorbis decoding from memory, looping and fading.
#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/audio.h"
#include "platform/audio_state.h"
#include "platform/fs.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace audio {
namespace detail {
namespace {

// The track is decoded from memory, so the whole file is read: a cap keeps a stray or
// damaged file in an asset folder from taking gigabytes. The shipped track is under 1 MB.
constexpr std::size_t kMusicFileCap = std::size_t{64} << 20;

// Decodes the next chunk behind the frame carried from the last one. At the end of
// the stream it starts over, so the track loops without a gap.
bool refill() {
  float* buf = g.musicBuf;
  if (g.musicFrames > 0) {
    const int last = g.musicFrames - 1;
    buf[0] = buf[2 * last];
    buf[1] = buf[2 * last + 1];
  } else {
    buf[0] = buf[1] = 0.0f;
  }
  int m = stb_vorbis_get_samples_float_interleaved(g.music, 2, buf + 2, kMusicChunk * 2);
  if (m <= 0) {
    stb_vorbis_seek_start(g.music);
    m = stb_vorbis_get_samples_float_interleaved(g.music, 2, buf + 2, kMusicChunk * 2);
  }
  if (m <= 0) return false;
  if (g.musicFrames > 0) g.musicPos -= g.musicFrames - 1;
  g.musicFrames = m + 1;
  return true;
}

}  // namespace

void musicFrame(double& left, double& right) {
  left = right = 0;
  if (!g.music) return;
  int i = static_cast<int>(g.musicPos);
  while (i + 1 >= g.musicFrames) {
    if (!refill()) return;  // tried again on the next frame
    i = static_cast<int>(g.musicPos);
  }
  const double f = g.musicPos - i;
  const float* a = g.musicBuf + 2 * i;
  const float* b = a + 2;
  left = a[0] * (1.0 - f) + b[0] * f;
  right = a[1] * (1.0 - f) + b[1] * f;
  g.musicFade += 1.0 / 120000.0;
  if (g.musicFade >= 1.0) {
    g.musicFade = 1.0;
  } else {
    left *= g.musicFade;
    right *= g.musicFade;
  }
  g.musicPos += g.musicRatio;
}

}  // namespace detail

using detail::g;

void playMusic(const std::string& path) {
  // The decoder reads from these bytes for as long as it lives.
  static std::string data;
  if (!g.device) return;
  std::string bytes;
  const platform::fs::ReadResult read =
      platform::fs::readRegularFile(path, detail::kMusicFileCap, &bytes);
  if (read == platform::fs::ReadResult::TooLarge) {
    std::fprintf(stderr,
                 "[audio] Musik zu groß (%lld Bytes, höchstens %zu MB), nicht geladen: %s\n",
                 static_cast<long long>(platform::fs::fileSize(path)), detail::kMusicFileCap >> 20,
                 path.c_str());
    return;
  }
  if (read != platform::fs::ReadResult::Read) {
    std::fprintf(stderr, "[audio] Musik fehlt: %s\n", path.c_str());
    return;
  }
  int error = 0;
  stb_vorbis* decoder = nullptr;
  if (bytes.size() <= static_cast<size_t>(INT_MAX)) {
    decoder = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()), &error, nullptr);
  }
  if (!decoder) {
    std::fprintf(stderr, "[audio] Musik nicht lesbar (%d): %s\n", error, path.c_str());
    return;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(decoder);
  if (info.channels != 2) {
    std::fprintf(stderr, "[audio] Musik braucht Stereo, hat %d Kanäle: %s\n", info.channels,
                 path.c_str());
    stb_vorbis_close(decoder);
    return;
  }

  {
    const detail::DeviceLock lock;
    if (g.music) stb_vorbis_close(g.music);
    // A swap keeps the heap buffer the new decoder points into; the old bytes
    // leave with `bytes` after the lock is released.
    data.swap(bytes);
    g.music = decoder;
    g.musicPos = 0;
    g.musicFrames = 0;
    g.musicFade = 0;
    g.musicRatio = static_cast<double>(info.sample_rate) / detail::kRate;
  }

  std::printf("[audio] Musik: %s (%u Hz)\n", path.c_str(), info.sample_rate);
  std::fflush(stdout);
}

void shutdown() {
  if (g.device) {
    SDL_CloseAudioDevice(g.device);
    g.device = 0;
  }
  if (g.music) {
    stb_vorbis_close(g.music);
    g.music = nullptr;
  }
}

}  // namespace audio
