#pragma once

#include "game/records.h"
#include "platform/progress_text.h"
#include "platform/settings_text.h"

// The one settings and progress record of the run, kept on disk as sealed
// files in the data folder ("settings.dat", "saves.dat").
namespace store {

// Never null; the same pointers for the whole run.
game::Settings* settings();
game::Progress* progress();

// Loads the progress, then the settings. A missing or empty file means a fresh
// record; a file that cannot be read or unsealed is set aside as ".manipuliert".
void init();
// Seal and write the record: a new copy beside the old file, then one rename.
void saveSettings();
void saveProgress();

}  // namespace store
