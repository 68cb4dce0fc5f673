// What the mission gallery shows for a level, open to the tests.
#pragma once

#include "game/records.h"

namespace screens {

// The record a level's card shows: its completed record in the progress, else a made-up one
// of "TQDELVEWICK_SOLVES", else null.
const game::LevelRecord* galleryRecord(const game::Progress& progress, int level);

}  // namespace screens
