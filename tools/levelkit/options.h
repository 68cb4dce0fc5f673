#pragma once

#include "levelkit/traits.h"

namespace levelkit {

// The options the level tools share: which levels to work on and how many
// threads to use.
struct LevelOptions {
  int first = 1;
  int last = kLevels;
  int jobs = 1;
};

// Reads "[--levels A-B] [--jobs N]" from argv[2] on ("--levels A" means just A).
// The range is clamped to the built-in levels; at least one job.
LevelOptions parseLevelOptions(int argc, char** argv);

}  // namespace levelkit
