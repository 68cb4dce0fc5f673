// Loading, sealing and saving settings and progress, setting aside what does not unseal.
#include "platform/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/save_crypt.h"

namespace store {

namespace {

game::Settings g_settings;
game::Progress g_progress;
// Saves that could neither be read (or unsealed) nor set aside: writing over them would
// destroy the player's only copy, so those targets are left alone for the run.
std::set<std::string> g_untouchable;
std::vector<Notice> g_notices;
// Saves whose last write failed and whose notice has been given: a folder that stays read-only
// is told once, not after every purchase.
std::set<std::string> g_failing;

// Set-aside files are never replaced: two builds with different save keys would otherwise
// take turns setting each other's save aside until the real one is gone. Past this many
// numbered names the file stays where it is, untouched.
constexpr int kMaxSetAside = 999;
// Names the new copy may take: ".neu", then ".neu.1" and on.
constexpr int kTemporaryNames = 10;

bool missing(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR;
}

// Renames from to to unless something stands under to already. EEXIST then.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace flag: look first, then rename.
  if (!missing(to)) {
    errno = EEXIST;
    return false;
  }
  return platform::fs::replaceAtomic(from, to);
}

// What became of a save that was to be moved aside.
enum class Aside { Moved, Vanished, Stuck };

// Moves path to the first free name of path + ".manipuliert", ".manipuliert.1",
// ".manipuliert.2", ... and puts the suffix used into *suffix.
Aside moveAside(const std::string& path, std::string* suffix) {
  for (int n = 0; n <= kMaxSetAside; ++n) {
    *suffix = n == 0 ? std::string(".manipuliert") : ".manipuliert." + std::to_string(n);
    if (renameNoReplace(path, path + *suffix)) return Aside::Moved;
    // Gone since it was read (the player removed it, or it was moved by hand): there is
    // nothing left to keep, and nothing to guard against the run's saves.
    if (errno == ENOENT && missing(path)) return Aside::Vanished;
    if (errno != EEXIST) break;
  }
  suffix->clear();
  return Aside::Stuck;
}

void tell(NoticeKind kind, const std::string& path) {
  g_notices.push_back(Notice{kind, path});
}

// A save that is there but cannot be read may be the player's only copy: the next save must
// not write over it, so it is left alone for the rest of the run.
void leaveAlone(const std::string& path) {
  g_untouchable.insert(path);
  tell(NoticeKind::LeftAlone, path);
}

void setAside(const std::string& path) {
  std::string suffix;
  const Aside done = moveAside(path, &suffix);
  if (done == Aside::Vanished) {
    std::fprintf(stderr,
                 "[store] %s war nicht lesbar und ist inzwischen verschwunden \u2014 nichts "
                 "beiseitezulegen\n",
                 path.c_str());
    return;
  }
  if (done == Aside::Stuck) {
    leaveAlone(path);
    std::fprintf(stderr,
                 "[store] %s war nicht lesbar \u2014 konnte nicht beiseitegelegt werden, "
                 "bleibt unver\u00e4ndert\n",
                 path.c_str());
    return;
  }
  tell(NoticeKind::SetAside, path + suffix);
  std::fprintf(stderr, "[store] %s war nicht lesbar \u2014 als %s beiseitegelegt\n", path.c_str(),
               suffix.c_str());
}

std::string readSealed(const std::string& path) {
  std::string plain;
  switch (readSealedFile(path, &plain)) {
    case FileState::Unsealed:
      return plain;
    case FileState::Unreadable:
      // Only a file that was read and did not unseal is a damaged one; this one may be whole
      // behind wrong permissions or a passing disk fault.
      leaveAlone(path);
      std::fprintf(stderr,
                   "[store] konnte %s nicht lesen \u2014 bleibt unver\u00e4ndert und wird nicht "
                   "\u00fcberschrieben\n",
                   path.c_str());
      break;
    case FileState::NotAFile:
    case FileState::TooLarge:
    case FileState::NotSealed:
      setAside(path);
      break;
    case FileState::Missing:
    case FileState::Empty:
      break;
  }
  return {};
}

void writeSealed(const std::string& path, const std::string& text) {
  if (g_untouchable.count(path) == 0 && writeSealedFile(path, text)) {
    g_failing.erase(path);
    std::erase_if(g_notices, [&path](const Notice& n) {
      return n.kind == NoticeKind::SaveFailed && n.path == path;
    });
    return;
  }
  std::fprintf(stderr, "[store] konnte %s nicht schreiben\n", path.c_str());
  if (g_failing.insert(path).second) tell(NoticeKind::SaveFailed, path);
}

// Clears what an earlier save left at a temporary name when it was cut off: a file, or an
// empty folder. Anything else there (a folder with contents, a link, a FIFO) is not the
// store's to remove.
bool clearStale(const std::string& temp) {
  struct stat st;
  if (::lstat(temp.c_str(), &st) != 0) return errno == ENOENT;
  int rc = -1;
  if (S_ISREG(st.st_mode)) rc = ::unlink(temp.c_str());
  if (S_ISDIR(st.st_mode)) rc = ::rmdir(temp.c_str());
  if (rc != 0) return false;
  std::fprintf(stderr, "[store] alte Zwischenkopie %s entfernt\n", temp.c_str());
  return true;
}

// Writes the new copy of path under a temporary name of its own and gives that name, or an
// empty string when no copy could be written whole.
std::string writeTemporary(const std::string& path, const std::string& sealed) {
  namespace fs = platform::fs;
  for (int n = 0; n < kTemporaryNames; ++n) {
    const std::string temp = path + (n == 0 ? std::string(".neu") : ".neu." + std::to_string(n));
    fs::WriteResult r = fs::writeNewFile(temp, sealed);
    if (r == fs::WriteResult::Exists && clearStale(temp)) r = fs::writeNewFile(temp, sealed);
    if (r == fs::WriteResult::Failed) return {};
    if (r == fs::WriteResult::Written) {
      if (n > 0) {
        std::fprintf(stderr, "[store] %s.neu ist belegt \u2014 neue Kopie als %s\n", path.c_str(),
                     temp.c_str());
      }
      return temp;
    }
  }
  return {};
}

std::string folderOf(const std::string& path) {
  const size_t sep = path.find_last_of('/');
  if (sep == std::string::npos) return ".";
  return sep == 0 ? "/" : path.substr(0, sep);
}

}  // namespace

game::Settings* settings() {
  return &g_settings;
}
game::Progress* progress() {
  return &g_progress;
}
std::vector<Notice>* notices() {
  return &g_notices;
}

void init() {
  decodeProgress(readSealed(paths::dataDir() + "/saves.dat"), &g_progress);
  decodeSettings(readSealed(paths::dataDir() + "/settings.dat"), &g_settings);
}

game::Settings settingsOnDisk() {
  game::Settings s;
  std::string text;
  if (readSealedFile(paths::dataDir() + "/settings.dat", &text) == FileState::Unsealed) {
    decodeSettings(text, &s);
  }
  return s;
}

void saveSettings() {
  writeSealed(paths::dataDir() + "/settings.dat", encodeSettings(g_settings));
}

void saveProgress() {
  writeSealed(paths::dataDir() + "/saves.dat", encodeProgress(g_progress));
}

FileState readSealedFile(const std::string& path, std::string* text) {
  text->clear();
  std::string data;
  switch (platform::fs::readRegularFile(path, kMaxSaveBytes, &data)) {
    case platform::fs::ReadResult::Missing:
      return FileState::Missing;
    case platform::fs::ReadResult::NotAFile:
      return FileState::NotAFile;
    case platform::fs::ReadResult::TooLarge:
      return FileState::TooLarge;
    case platform::fs::ReadResult::Failed:
      return FileState::Unreadable;
    case platform::fs::ReadResult::Read:
      break;
  }
  if (data.empty()) return FileState::Empty;
  return platform::saveDecrypt(data, text) == platform::kUnsealed ? FileState::Unsealed
                                                                  : FileState::NotSealed;
}

bool writeSealedFile(const std::string& path, const std::string& text) {
  const std::string sealed = platform::saveEncrypt(text);
  // An empty result means no nonce could be made: write nothing at all.
  if (sealed.empty()) return false;
  const std::string temp = writeTemporary(path, sealed);
  if (temp.empty()) return false;
  // A path that is a symbolic link is read through the link, but this rename replaces the link
  // itself with the new file: the file it pointed to keeps the last save it held.
  if (!platform::fs::replaceAtomic(temp, path)) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new save is in place either way; the folder's flush keeps it there over a power cut.
  platform::fs::syncDir(folderOf(path));
  return true;
}

}  // namespace store
