// The 100 built-in levels, parsed on first use and kept for the run.
#pragma once

#include "game/levels.h"

namespace game {

inline constexpr int kLevelTextCount = 100;

// The built-in level texts, embedded by the build from data/levels; the text of
// level n is entry n - 1. A level file missing at build time stops the build.
extern const char* const kLevelTexts[kLevelTextCount];

int levelCount();

// The site of level n (clamped to 1..levelCount()), built on first use and kept
// until exit. A text that does not parse yields the test field, uncached.
// Main thread only.
const Site& level(int n);

}  // namespace game
