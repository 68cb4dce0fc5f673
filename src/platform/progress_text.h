// The progress as a key=value text.
#pragma once

#include <string>

#include "game/records.h"

namespace store {

// The progress text: the economy, the active track without a prefix, then each
// stored track under "d<difficulty>.".
std::string encodeProgress(const game::Progress& progress);
// Resets *progress to the defaults, then takes what the text supplies (clamped).
// False only for an empty text.
bool decodeProgress(const std::string& text, game::Progress* progress);

}  // namespace store
