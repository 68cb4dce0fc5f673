// Finding the data folder, the cache folder and the asset folder.
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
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

// Where the home folder came from.
enum class HomeFrom { Variable, UserDatabase, WorkingFolder };

struct Home {
  std::string path;
  HomeFrom from;
};

// The home folder of the user's entry in the password database, empty when there is none.
std::string databaseHome() {
  std::vector<char> buf(16384);
  passwd entry{};
  passwd* found = nullptr;
  int rc;
  while ((rc = ::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found)) == ERANGE &&
         buf.size() < (std::size_t{1} << 20)) {
    buf.resize(buf.size() * 2);
  }
  if (rc != 0 || found == nullptr || found->pw_dir == nullptr) return {};
  return found->pw_dir;
}

// HOME when it names an absolute folder. An unset, empty or relative one would put the saves
// under the working folder, so that a start from another folder seems to have lost them: the
// user's own home folder is taken from the password database, and only without one there the
// working folder.
Home homeFolder() {
  if (const std::string home = envOr("HOME"); isAbsolute(home)) return {home, HomeFrom::Variable};
  if (const std::string own = databaseHome(); isAbsolute(own)) {
    return {own, HomeFrom::UserDatabase};
  }
  return {".", HomeFrom::WorkingFolder};
}

// XDG rule shared by the data and the cache folder. The base-directory rules hold a relative
// value invalid: it would follow the working folder, so the home rule takes over. *from says
// where the folder came from: Variable for the XDG variable or HOME.
std::string userDirPath(const char* xdgVar, const char* homeSuffix, HomeFrom* from) {
  const std::string xdg = envOr(xdgVar);
  if (isAbsolute(xdg)) {
    *from = HomeFrom::Variable;
    return xdg + "/" + kFolderName;
  }
  const Home home = homeFolder();
  *from = home.from;
  return home.path + homeSuffix + kFolderName;
}

std::string userDir(const char* xdgVar, const char* homeSuffix, HomeFrom* from) {
  std::string dir = userDirPath(xdgVar, homeSuffix, from);
  platform::fs::ensureDir(dir);
  return dir;
}

// Saves in a folder the player would not look in are told once, with the folder.
void tellSavesFolder(const std::string& dir, HomeFrom from) {
  const char* raw = std::getenv("HOME");
  const std::string why = raw == nullptr ? std::string("HOME ist nicht gesetzt")
                          : raw[0] == '\0'
                              ? std::string("HOME ist leer")
                              : "HOME=\"" + std::string(raw) + "\" ist kein absoluter Pfad";
  std::string where = dir;
  if (from == HomeFrom::WorkingFolder) {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) where = cwd + dir.substr(1);
  }
  std::fprintf(stderr, "[ordner] %s \u2014 die Spielst\u00e4nde liegen in %s%s\n", why.c_str(),
               where.c_str(),
               from == HomeFrom::UserDatabase ? " (Heimatordner laut Benutzerdatenbank)"
                                              : " (im Arbeitsordner)");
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
  static const std::string dir = [] {
    HomeFrom from = HomeFrom::Variable;
    std::string d = userDir("XDG_DATA_HOME", "/.local/share/", &from);
    if (from != HomeFrom::Variable) tellSavesFolder(d, from);
    return d;
  }();
  return dir;
}

std::string dataDirPath() {
  HomeFrom from = HomeFrom::Variable;
  return userDirPath("XDG_DATA_HOME", "/.local/share/", &from);
}

const std::string& cacheDir() {
  static const std::string dir = [] {
    HomeFrom from = HomeFrom::Variable;
    return userDir("XDG_CACHE_HOME", "/.cache/", &from);
  }();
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
