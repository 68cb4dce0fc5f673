// The sealed settings and progress files of the data folder.
#pragma once

#include <string>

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
// record; a file that cannot be read or unsealed is set aside as ".manipuliert", or
// under the first free ".manipuliert.N" when that name is taken. One that cannot be
// set aside is never written over during the run.
void init();
// Seal and write the record: a new copy beside the old file, then one rename.
void saveSettings();
void saveProgress();

// One sealed file as it stands on disk, looked at without changing anything.
enum class FileState { Unsealed, Missing, Empty, Unreadable, NotSealed };
// Reads and unseals path. Only a name with nothing behind it is Missing; a
// folder, a socket or a dangling link in its place is Unreadable. *text holds
// the plain text only for Unsealed.
FileState readSealedFile(const std::string& path, std::string* text);
// Seals text into a new copy beside path, syncs it and renames it over path.
// False when path was left as it was: also when the sync reports a write error.
bool writeSealedFile(const std::string& path, const std::string& text);

}  // namespace store
