// qd-musicgen: composes the menu music and writes it as Ogg Vorbis.
//   qd-musicgen OUT.ogg

#include <cstdio>
#include <string>

#include "musicgen.h"
#include "toolargs/toolargs.h"

// Bad arguments end the run before the piece is composed; a failed write exits with 1.
int main(int argc, char** argv) {
  constexpr const char* kUsage = "Aufruf: qd-musicgen AUSGABE.ogg\n";
  if (const int rc = toolargs::check(argc, argv, kUsage, {}); rc != toolargs::kGoOn) return rc;
  // Exactly one argument must be there, as argv[1] becomes the output path below.
  if (argc != 2) return toolargs::refuse(kUsage);
  const musicgen::Track track = musicgen::compose();
  std::string error;
  if (!musicgen::writeOggVorbis(track, argv[1], &error)) {
    std::fprintf(stderr, "qd-musicgen: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // The cast gives %.1f its double: 3,840,000 frames / 48,000 Hz prints 80.0 s.
  std::printf("qd-musicgen: %s, %.1f s stereo at %d Hz\n", argv[1],
              static_cast<double>(track.frames()) / musicgen::kRate, musicgen::kRate);
  return 0;
}
