// The proof of the built-in levels: one career per difficulty through levels 1..last in
// order, and the report that names every level that failed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "levelkit/check.h"

namespace levelkit {

// Difficulties every level must pass; the others are only counted.
inline constexpr int kProvenDifficulties = 2;

struct Campaign {
  int difficulty = 0;
  std::vector<LevelCheck> levels;  // levels 1..last
  int passed = 0;
};

// Flies texts[0..last-1] in order at the difficulty. A failed level books nothing, so the
// next one starts from the career as it stood before; one whose only fault is its rock books
// its flight.
Campaign flyCampaign(const std::vector<std::string>& texts, int difficulty, int last);

// The campaigns of difficulties 0..count-1, up to jobs of them at once.
std::vector<Campaign> flyCampaigns(const std::vector<std::string>& texts, int count, int last,
                                   int jobs);

// Writes one line per level of first..last for the proven difficulties, every error of
// every failed level, and the pass count of each difficulty. Returns the levels that
// failed at a proven difficulty, each once, in order. Without rockFatal, broken rock is
// named as a warning and fails no level.
std::vector<int> reportProof(std::FILE* out, const std::vector<Campaign>& campaigns, int first,
                             int last, bool rockFatal = true);

}  // namespace levelkit
