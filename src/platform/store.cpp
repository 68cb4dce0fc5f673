// Loading, sealing and saving settings and progress, setting aside what does not unseal.
#include "platform/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>

#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/save_crypt.h"

namespace store {

namespace {

game::Settings g_settings;
game::Progress g_progress;
// Saves whose file could neither be read (or unsealed) nor set aside: writing over
// them would destroy the player's only copy, so those targets are left alone for the run.
std::set<std::string> g_untouchable;

// Set-aside files are never replaced: two builds with different save keys would
// otherwise take turns setting each other's save aside until the real one is gone.
// Past this many numbered names the file stays where it is, untouched.
constexpr int kMaxSetAside = 999;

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

// Moves path to the first free name of path + ".manipuliert", ".manipuliert.1",
// ".manipuliert.2", ... and gives the suffix used, or an empty string when the
// file could not be moved.
std::string moveAside(const std::string& path) {
  for (int n = 0; n <= kMaxSetAside; ++n) {
    const std::string suffix =
        n == 0 ? std::string(".manipuliert") : ".manipuliert." + std::to_string(n);
    if (renameNoReplace(path, path + suffix)) return suffix;
    if (errno != EEXIST) break;
  }
  return {};
}

// A file that could not be moved aside may be the player's only copy: the next
// save must not write over it, so it is left alone for the rest of the run.
void setAside(const std::string& path) {
  const std::string suffix = moveAside(path);
  if (suffix.empty()) {
    g_untouchable.insert(path);
    std::fprintf(stderr,
                 "[store] %s war nicht lesbar \u2014 konnte nicht beiseitegelegt werden, "
                 "bleibt unver\u00e4ndert\n",
                 path.c_str());
    return;
  }
  std::fprintf(stderr, "[store] %s war nicht lesbar \u2014 als %s beiseitegelegt\n", path.c_str(),
               suffix.c_str());
}

// Flushes the new copy to the disk. A flush that reports a write error means the
// copy may not be on the disk and must not replace the old file; a file system
// that cannot flush at all (or a copy that cannot be reopened) is no such error.
bool syncReportsWriteError(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err == EIO || err == ENOSPC || err == EDQUOT;
}

std::string readSealed(const std::string& path) {
  std::string plain;
  switch (readSealedFile(path, &plain)) {
    case FileState::Unsealed:
      return plain;
    case FileState::Unreadable:
      // A file that is there but cannot be read (an I/O error, a folder in its
      // place) may still hold the player's progress, as may one sealed with
      // another key: both are kept out of the way of the next save.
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
  const bool ok = g_untouchable.count(path) == 0 && writeSealedFile(path, text);
  if (!ok) std::fprintf(stderr, "[store] konnte %s nicht schreiben\n", path.c_str());
}

}  // namespace

game::Settings* settings() {
  return &g_settings;
}
game::Progress* progress() {
  return &g_progress;
}

void init() {
  decodeProgress(readSealed(paths::dataDir() + "/saves.dat"), &g_progress);
  decodeSettings(readSealed(paths::dataDir() + "/settings.dat"), &g_settings);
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
  if (!platform::fs::readFile(path, &data)) {
    return missing(path) ? FileState::Missing : FileState::Unreadable;
  }
  if (data.empty()) return FileState::Empty;
  return platform::saveDecrypt(data, text) == platform::kUnsealed ? FileState::Unsealed
                                                                  : FileState::NotSealed;
}

bool writeSealedFile(const std::string& path, const std::string& text) {
  const std::string sealed = platform::saveEncrypt(text);
  // An empty result means no nonce could be made: write nothing at all.
  if (sealed.empty()) return false;
  const std::string temp = path + ".neu";
  if (!platform::fs::writeFile(temp, sealed)) return false;
  if (syncReportsWriteError(temp)) return false;
  return platform::fs::replaceAtomic(temp, path);
}

}  // namespace store
