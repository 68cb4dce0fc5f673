// The difficulty curve of the proof as a PNG: one panel per measure over all levels.
#pragma once

#include <string>
#include <vector>

#include "levelkit/proof.h"

namespace levelcheck {

// Route length, narrowest passage, fuel margin and threat per level, one line per
// proven difficulty, failed levels marked. False when the file cannot be written.
bool writePlot(const std::string& path, const std::vector<levelkit::Campaign>& campaigns);

}  // namespace levelcheck
