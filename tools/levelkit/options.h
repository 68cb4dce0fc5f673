// The options the level tools share and the threads that work through a range of levels.
#pragma once

#include <functional>

#include "levelkit/traits.h"

namespace levelkit {

// The options the level tools share: which levels to work on and how many
// threads to use.
struct LevelOptions {
  int first = 1;
  int last = kLevels;
  int jobs = 1;
  bool ok = true;  // false when a value is no number; its line is on standard error
};

// Reads "[--levels A-B] [--jobs N]" from argv[2] on ("--levels A" means just A).
// The range is clamped to the built-in levels; at least one job. A value that is not wholly a
// number is named on standard error and leaves ok false, for the tool to refuse.
LevelOptions parseLevelOptions(int argc, char** argv);

// Calls work(n) once for every level of the range, on up to options.jobs
// threads at once, and returns when all are done. work must be safe to call
// from several threads.
void forEachLevel(const LevelOptions& options, const std::function<void(int)>& work);

}  // namespace levelkit
