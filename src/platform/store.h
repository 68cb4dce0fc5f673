// The sealed settings and progress files of the data folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/records.h"
#include "platform/progress_text.h"
#include "platform/settings_text.h"

// The one settings and progress record of the run, kept on disk as sealed
// files in the data folder ("settings.dat", "saves.dat").
namespace store {

// Never null; the same pointers for the whole run.
game::Settings* settings();
game::Progress* progress();

// Loads the progress, then the settings. A missing or empty file means a fresh record. A file
// that does not unseal, or that is no regular file or larger than kMaxSaveBytes, is set aside
// as ".manipuliert", or under the first free ".manipuliert.N" when that name is taken; one that
// cannot be set aside, and a file that is there but cannot be read (no permission, an I/O
// error), stays as it is and is never written over during the run. One that is gone by the
// time it is to be set aside leaves nothing to keep: the run starts fresh and saves as usual.
void init();
// The settings file as it stands, read without setting anything aside or keeping anything: for
// a copy that was refused the lock, which must leave every file to the copy that holds it.
game::Settings settingsOnDisk();
// Seal and write the record: a new copy beside the old file, then one rename.
void saveSettings();
void saveProgress();

// Saves are about a kilobyte; nothing larger than this is read.
constexpr std::size_t kMaxSaveBytes = std::size_t{16} << 20;

// What the player is to be told on screen about the saves.
enum class NoticeKind { SaveFailed, SetAside, LeftAlone };
struct Notice {
  NoticeKind kind;
  std::string path;     // the save that failed or was left alone, or where it was set aside
  double shownFor = 0;  // seconds on screen so far; the screens drop it once it has been seen
};
// The notices not seen yet, oldest first. A failed save is told once until a save of the same
// file succeeds, which also takes back its notice if it is still waiting.
std::vector<Notice>* notices();

// One sealed file as it stands on disk, looked at without changing anything.
enum class FileState { Unsealed, Missing, Empty, Unreadable, NotAFile, TooLarge, NotSealed };
// Reads and unseals path. Only a name with nothing behind it is Missing; a folder, a FIFO, a
// socket, a device or a dangling link in its place is NotAFile; a file that cannot be opened or
// read is Unreadable. *text holds the plain text only for Unsealed.
FileState readSealedFile(const std::string& path, std::string* text);
// Seals text into a new copy beside path, syncs it and renames it over path.
// False when path was left as it was: also when the sync reports a write error.
bool writeSealedFile(const std::string& path, const std::string& text);

}  // namespace store
