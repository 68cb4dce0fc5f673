#include "platform/store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/save_crypt.h"

namespace store {

namespace {

game::Settings g_settings;
game::Progress g_progress;
// Saves whose file could neither be read nor set aside: writing over them would
// destroy the player's only copy, so those targets are left alone for the run.
std::set<std::string> g_untouchable;

bool missing(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR;
}

void setAside(const std::string& path, bool keepOnFailure) {
  const bool moved = platform::fs::replaceAtomic(path, path + ".manipuliert");
  if (!moved && keepOnFailure) g_untouchable.insert(path);
  std::fprintf(stderr, "[store] %s war nicht lesbar \u2014 als .manipuliert beiseitegelegt\n",
               path.c_str());
}

std::string readSealed(const std::string& path) {
  std::string plain;
  switch (readSealedFile(path, &plain)) {
    case FileState::Unsealed:
      return plain;
    case FileState::Unreadable:
      // A file that is there but cannot be read (an I/O error, a folder in its
      // place) may still hold the player's progress and must survive the next save.
      setAside(path, true);
      break;
    case FileState::NotSealed:
      setAside(path, false);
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
  platform::fs::syncFile(temp);
  return platform::fs::replaceAtomic(temp, path);
}

}  // namespace store
