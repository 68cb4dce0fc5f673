// Finding the data folder, the cache folder and the asset folder.
#include "platform/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "platform/fs.h"

namespace paths {

namespace {

// An empty variable counts as unset everywhere in this file.
std::string envOr(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string homeOrDot() {
  std::string home = envOr("HOME");
  return home.empty() ? std::string(".") : home;
}

// XDG rule shared by the data and the cache folder. The base-directory rules hold a relative
// value invalid: it would follow the working folder, so the home rule takes over.
std::string userDirPath(const char* xdgVar, const char* homeSuffix) {
  const std::string xdg = envOr(xdgVar);
  return isAbsolute(xdg) ? xdg + "/" + kFolderName : homeOrDot() + homeSuffix + kFolderName;
}

std::string userDir(const char* xdgVar, const char* homeSuffix) {
  std::string dir = userDirPath(xdgVar, homeSuffix);
  platform::fs::ensureDir(dir);
  return dir;
}

bool qualifies(const std::string& dir) {
  for (const char* rel : {"/assets/fonts/DejaVuSans.ttf", "/assets/fonts/DejaVuSans-Bold.ttf",
                          "/assets/music/ashgrove-home.ogg"}) {
    if (!platform::fs::isFile(dir + rel)) return false;
  }
  return true;
}

std::string findAssetDir() {
  const std::string share = std::string("/usr/share/") + kFolderName;
  const std::string exe = exeDir();
  std::vector<std::string> candidates;
  if (const std::string snap = envOr("SNAP"); !snap.empty()) candidates.push_back(snap + share);
  if (const std::string app = envOr("APPDIR"); !app.empty()) candidates.push_back(app + share);
  if (const std::string own = envOr("TQDELVEWICK_ASSET_DIR"); !own.empty()) {
    candidates.push_back(own);
  }
  candidates.push_back(exe + "/../share/" + kFolderName);
  candidates.push_back(share);
  candidates.push_back(std::string("/app/share/") + kFolderName);
  candidates.push_back(exe);
  candidates.push_back(exe + "/..");
  candidates.push_back(".");
  for (const std::string& c : candidates) {
    if (qualifies(c)) return c;
  }
  return exe;
}

}  // namespace

std::string exeDir() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n < 1) return ".";
  const std::string full(buf, static_cast<size_t>(n));
  const size_t slash = full.rfind('/');
  if (slash == std::string::npos) return ".";
  return full.substr(0, slash);
}

const std::string& dataDir() {
  static const std::string dir = userDir("XDG_DATA_HOME", "/.local/share/");
  return dir;
}

std::string dataDirPath() {
  return userDirPath("XDG_DATA_HOME", "/.local/share/");
}

const std::string& cacheDir() {
  static const std::string dir = userDir("XDG_CACHE_HOME", "/.cache/");
  return dir;
}

const std::string& assetDir() {
  static const std::string dir = findAssetDir();
  return dir;
}

std::string asset(const std::string& rel) {
  return assetDir() + "/" + rel;
}

bool ensureDir(const std::string& path) {
  return platform::fs::ensureDir(path);
}

bool isAbsolute(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

void prepareFontconfig() {}

}  // namespace paths
