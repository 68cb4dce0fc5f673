// qd-musicgen's parts: the menu piece as a looping stereo track, and its Ogg Vorbis writer.
#pragma once

#include <string>
#include <vector>

namespace musicgen {

inline constexpr int kRate = 48000;

// A stereo piece whose last frame leads straight back into its first.
struct Track {
  std::vector<float> left;
  std::vector<float> right;
  int frames() const { return static_cast<int>(left.size()); }
};

// The menu piece: pads, a slow arpeggio and a soft bass, everything wrapped
// around the loop so that no note is cut at the joint. Always the same result.
Track compose();

// Writes the track as Ogg Vorbis; false (and nothing at path) on failure.
bool writeOggVorbis(const Track& track, const std::string& path, std::string* error);

}  // namespace musicgen
