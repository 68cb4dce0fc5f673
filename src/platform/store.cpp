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
  const bool moved = std::rename(path.c_str(), (path + ".manipuliert").c_str()) == 0;
  if (!moved && keepOnFailure) g_untouchable.insert(path);
  std::fprintf(stderr, "[store] %s war nicht lesbar \u2014 als .manipuliert beiseitegelegt\n",
               path.c_str());
}

std::string readSealed(const std::string& path) {
  std::string data;
  if (!platform::fs::readFile(path, &data)) {
    // Only a file that is not there at all means "no save"; one that is there
    // but cannot be read (an I/O error, a folder in its place) may still hold
    // the player's progress and must survive the next save.
    if (!missing(path)) setAside(path, true);
    return {};
  }
  if (data.empty()) return {};
  std::string plain;
  if (platform::saveDecrypt(data, &plain) == platform::kUnsealed) return plain;
  setAside(path, false);
  return {};
}

void writeSealed(const std::string& path, const std::string& text) {
  const std::string sealed = platform::saveEncrypt(text);
  bool ok = false;
  // An empty result means no nonce could be made: write nothing at all.
  if (!sealed.empty() && g_untouchable.count(path) == 0) {
    const std::string temp = path + ".neu";
    if (platform::fs::writeFile(temp, sealed)) {
      platform::fs::syncFile(temp);
      ok = platform::fs::replaceAtomic(temp, path);
    }
  }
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

}  // namespace store
