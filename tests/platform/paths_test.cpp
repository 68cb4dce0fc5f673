// Folder rules: the data, cache and asset folders from HOME, the XDG variables and the program.
#include "platform/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "platform/fs.h"

// Checks the rules by which the data, cache and asset folders are chosen. The parent builds a
// temporary tree, then hands a body to a child process, where the body sets variables and calls
// the paths functions. The body gathers every mismatch in a string and returns it, so an empty
// string means success and the parent compares with "". The asset search also depends on where the
// program file lies, so some cases run a copy of this test binary from another folder and read its
// answer from a file.
extern char** environ;

// The home folder the password database gives for this user, none when empty. This program's
// getpwuid_r stands in for the C library's, so that no case reads, or makes folders in, the
// real home of whoever runs the tests.
std::string g_databaseHome;

extern "C" int getpwuid_r(uid_t uid, passwd* entry, char* buf, size_t size, passwd** result) {
  *result = nullptr;
  // A return of 0 with a null result is how getpwuid_r says that the user has no entry; a nonzero
  // return would mean that the lookup itself failed.
  if (g_databaseHome.empty()) return 0;
  // The extra byte is for the terminating zero: a home of 7 characters needs a buffer of 8. ERANGE
  // is the standard answer for a buffer that is too small, on which a caller may retry with a
  // larger one.
  if (g_databaseHome.size() + 1 > size) return ERANGE;
  std::memcpy(buf, g_databaseHome.c_str(), g_databaseHome.size() + 1);
  *entry = passwd{};
  entry->pw_uid = uid;
  // Points into the caller's buffer, so the name lives as long as that buffer and does not depend
  // on g_databaseHome. The fields not set here stay zero or null.
  entry->pw_dir = buf;
  *result = entry;
  return 0;
}

namespace {

namespace fs = platform::fs;
using qdtest::expectStr;
using qdtest::TempDir;

// Each variable a case sets to steer a folder must be listed here, or a value from the shell that
// started the tests would leak into the cases that leave it unset. HOME is cleared as well, so a
// case without one falls through to g_databaseHome.
constexpr const char* kVars[] = {"XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME",
                                 "SNAP",          "APPDIR",         "TQDELVEWICK_ASSET_DIR"};

// The folders are kept in statics, so each case runs in a child of its own
// that starts with none of the variables set.
std::string inCleanChild(const std::function<std::string()>& body) {
  return qdtest::inChild([&body]() -> std::string {
    for (const char* v : kVars) ::unsetenv(v);
    return body();
  });
}

// Builds an asset folder with two fonts and, on request, one music file. The music folder is made
// either way, so a tree without music differs from a complete one only by the missing file, and
// that alone must disqualify it.
void makeAssets(const std::string& dir, bool withMusic) {
  fs::ensureDir(dir + "/assets/fonts");
  fs::ensureDir(dir + "/assets/music");
  fs::writeFile(dir + "/assets/fonts/DejaVuSans.ttf", "font");
  fs::writeFile(dir + "/assets/fonts/DejaVuSans-Bold.ttf", "font");
  if (withMusic) fs::writeFile(dir + "/assets/music/ashgrove-home.ogg", "music");
}

// These two places are fixed and cannot be moved into a temporary folder. If either exists the
// search may stop there, so the asset cases skip themselves.
bool systemAssetsInstalled() {
  return fs::isDir("/usr/share/tqQuorvaleDelvewick") || fs::isDir("/app/share/tqQuorvaleDelvewick");
}

TEST(Paths, ExeDirIsTheTestProgramsFolder) {
  // The link names the binary that is running. Cutting at the last slash drops the slash too:
  // "/b/t/prog" gives "/b/t".
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(paths::exeDir(), self.substr(0, self.rfind('/')));
}

TEST(Paths, DataFolderRules) {
  TempDir tmp;
  EXPECT_EQ(
      inCleanChild([&]() -> std::string {
        std::string r;
        ::setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
        ::setenv("HOME", (tmp / "home").c_str(), 1);
        // Held by reference, not copied, so that the check further down can compare addresses as
        // well as text.
        const std::string& dir = paths::dataDir();
        expectStr(r, dir, tmp / "xdg/tqQuorvaleDelvewick", "data");
        if (!fs::isDir(dir)) r += "not created\n";
        ::setenv("XDG_DATA_HOME", "/elsewhere", 1);
        // XDG_DATA_HOME has changed since the first call. The same address and the same text show
        // that the folder is worked out once per process and then kept.
        if (&paths::dataDir() != &dir || paths::dataDir() != tmp / "xdg/tqQuorvaleDelvewick") {
          r += "not kept\n";
        }
        return r;
      }),
      "");
  EXPECT_EQ(inCleanChild([&]() -> std::string {
              std::string r;
              ::setenv("XDG_DATA_HOME", "", 1);  // empty counts as unset
              ::setenv("HOME", (tmp / "home").c_str(), 1);
              expectStr(r, paths::dataDir(), tmp / "home/.local/share/tqQuorvaleDelvewick", "data");
              if (!fs::isDir(paths::dataDir())) r += "not created\n";
              return r;
            }),
            "");
  // Neither variable is set and g_databaseHome is empty, so the last resort is a path relative to
  // the working folder. The chdir puts that folder inside tmp, where it can be checked and is
  // cleared away.
  EXPECT_EQ(inCleanChild([&]() -> std::string {
              std::string r;
              if (::chdir(tmp.path().c_str()) != 0) return "chdir failed";
              expectStr(r, paths::dataDir(), "./.local/share/tqQuorvaleDelvewick", "data");
              if (!fs::isDir(tmp / ".local/share/tqQuorvaleDelvewick")) r += "not created\n";
              return r;
            }),
            "");
  // An empty HOME must act like a missing one. The folder made by the case before is still in tmp,
  // so only the returned text tells anything here.
  EXPECT_EQ(inCleanChild([&]() -> std::string {
              std::string r;
              ::setenv("HOME", "", 1);
              if (::chdir(tmp.path().c_str()) != 0) return "chdir failed";
              expectStr(r, paths::dataDir(), "./.local/share/tqQuorvaleDelvewick", "data");
              return r;
            }),
            "");
}

// Tools that only read the saves ask where the data folder is without making it.
TEST(Paths, DataFolderPathIsWorkedOutWithoutCreatingIt) {
  TempDir tmp;
  // One row for each way to the path: an absolute XDG value, an empty one and a relative one. The
  // last two must both fall back to HOME.
  const struct {
    std::string xdg;
    const char* where;
  } cases[] = {{tmp / "xdg", "xdg/tqQuorvaleDelvewick"},
               {"", "home/.local/share/tqQuorvaleDelvewick"},
               {"rel", "home/.local/share/tqQuorvaleDelvewick"}};
  for (const auto& c : cases) {
    EXPECT_EQ(inCleanChild([&]() -> std::string {
                std::string r;
                ::setenv("XDG_DATA_HOME", c.xdg.c_str(), 1);
                ::setenv("HOME", (tmp / "home").c_str(), 1);
                expectStr(r, paths::dataDirPath(), tmp / c.where, "path");
                // Has to come before the dataDir call below, which does create the folder. HOME
                // points at tmp/home, which does not exist yet, so even a parent folder made too
                // early would show up in the listing.
                if (!fs::listDir(tmp.path()).empty()) r += "something was created\n";
                // The same folder the game makes.
                expectStr(r, paths::dataDir(), paths::dataDirPath(), "dataDir");
                return r;
              }),
              "")
        << c.xdg;
    // What a child makes on disk outlives it. Without this the next round would find the old
    // folders and report that something was created.
    std::filesystem::remove_all(tmp / "xdg");
    std::filesystem::remove_all(tmp / "home");
  }
}

// A HOME that names no absolute folder would put the saves under the working folder, where a start
// from elsewhere does not find them: the user's home folder from the password database is taken,
// the working folder only without one, and a line says where the saves are.
TEST(Paths, HomeThatIsNoAbsoluteFolder) {
  TempDir tmp;
  ASSERT_TRUE(fs::ensureDir(tmp / "work"));
  // Not created here: the rows that use it expect dataDir to make the whole chain below it.
  const std::string own = tmp / "own";
  const std::string fromDatabase = " (Heimatordner laut Benutzerdatenbank)\n";
  const struct {
    const char* home;  // null: unset
    std::string database;
    std::string data, cache;  // the folders, below tmp unless they begin with "."
    std::string told;         // the "[ordner]" line, its end
  } cases[] = {
      {nullptr, own, "own/.local/share/tqQuorvaleDelvewick", "own/.cache/tqQuorvaleDelvewick",
       "HOME ist nicht gesetzt \u2014 die Spielst\u00e4nde liegen in " + own +
           "/.local/share/tqQuorvaleDelvewick" + fromDatabase},
      {"", own, "own/.local/share/tqQuorvaleDelvewick", "own/.cache/tqQuorvaleDelvewick",
       "HOME ist leer \u2014 die Spielst\u00e4nde liegen in " + own +
           "/.local/share/tqQuorvaleDelvewick" + fromDatabase},
      {"relative/x", own, "own/.local/share/tqQuorvaleDelvewick", "own/.cache/tqQuorvaleDelvewick",
       "HOME=\"relative/x\" ist kein absoluter Pfad \u2014 die Spielst\u00e4nde liegen in " + own +
           "/.local/share/tqQuorvaleDelvewick" + fromDatabase},
      {"/abs", own, "abs/.local/share/tqQuorvaleDelvewick", "abs/.cache/tqQuorvaleDelvewick", ""},
      // Without an entry, or with one that is relative itself, the working folder stays.
      {nullptr, "", "./.local/share/tqQuorvaleDelvewick", "./.cache/tqQuorvaleDelvewick",
       "HOME ist nicht gesetzt \u2014 die Spielst\u00e4nde liegen in " + tmp / "work" +
           "/.local/share/tqQuorvaleDelvewick (im Arbeitsordner)\n"},
      {"relative/x", "relative/y", "./.local/share/tqQuorvaleDelvewick",
       "./.cache/tqQuorvaleDelvewick",
       "HOME=\"relative/x\" ist kein absoluter Pfad \u2014 die Spielst\u00e4nde liegen in " +
           tmp / "work" + "/.local/share/tqQuorvaleDelvewick (im Arbeitsordner)\n"},
  };
  // The rows share tmp, so their order matters. The two that write into the working folder come
  // last, because the earlier ones require that folder to be empty.
  for (const auto& c : cases) {
    const std::string label = std::string("HOME=") + (c.home != nullptr ? c.home : "(unset)") +
                              ", database " + (c.database.empty() ? "(none)" : c.database);
    SCOPED_TRACE(label);
    EXPECT_EQ(inCleanChild([&]() -> std::string {
                std::string r;
                // An absolute value is moved below tmp, so "/abs" becomes tmp's path followed by
                // "/abs" and nothing is made at the root. Relative and empty values go in
                // unchanged, since their exact text is what is tested and what the message quotes.
                const std::string home = c.home != nullptr && c.home[0] == '/'
                                             ? tmp.path() + c.home
                                             : std::string(c.home != nullptr ? c.home : "");
                if (c.home != nullptr) ::setenv("HOME", home.c_str(), 1);
                // Set inside the child, so the change ends with it and the parent's value stays
                // empty for the other cases.
                g_databaseHome = c.database;
                if (::chdir((tmp / "work").c_str()) != 0) return "chdir failed";
                // "own/.cache/x" becomes a path below tmp, while "./.cache/x" is compared as it
                // stands, because the fallback returns it in relative form.
                auto below = [&](const std::string& rel) {
                  return rel[0] == '.' ? rel : tmp / rel;
                };
                // Must start before the first dataDir call, as the line is expected to be written
                // while the folder is being worked out.
                qdtest::StderrCapture err;
                expectStr(r, paths::dataDir(), below(c.data), "data");
                expectStr(r, paths::cacheDir(), below(c.cache), "cache");
                // The whole captured text is compared after both folders were asked for, so the
                // line must appear exactly once, and not at all where told is empty.
                expectStr(r, err.text(), c.told.empty() ? "" : "[ordner] " + c.told, "stderr");
                if (!fs::isDir(paths::dataDir())) r += "data folder not created\n";
                const bool inWork = c.data[0] == '.';
                if (!inWork && !fs::listDir(tmp / "work").empty()) {
                  r += "made under the working folder\n";
                }
                return r;
              }),
              "");
  }
  // With XDG_DATA_HOME the home folder plays no part in the saves, and nothing is said.
  EXPECT_EQ(inCleanChild([&]() -> std::string {
              std::string r;
              ::setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
              // HOME is unset and the database has an entry, which in the table above produces a
              // message. Here XDG_DATA_HOME settles the folder first, so stderr must stay empty.
              g_databaseHome = own;
              qdtest::StderrCapture err;
              expectStr(r, paths::dataDir(), tmp / "xdg/tqQuorvaleDelvewick", "data");
              expectStr(r, err.text(), "", "stderr");
              return r;
            }),
            "");
}

// The base-directory rules hold a relative value invalid: the home rule takes over, and
// nothing is made under the working folder.
TEST(Paths, RelativeXdgFoldersAreIgnored) {
  TempDir tmp;
  ASSERT_TRUE(fs::ensureDir(tmp / "work"));
  // A value counts as absolute only if its first character is a slash. So " /abs" fails because of
  // its leading space, and "~/share" fails because nothing expands the tilde outside a shell.
  const struct {
    const char* var;
    const char* value;
    const char* homeRule;
  } cases[] = {
      {"XDG_DATA_HOME", "rel", "home/.local/share/tqQuorvaleDelvewick"},
      {"XDG_DATA_HOME", "./rel", "home/.local/share/tqQuorvaleDelvewick"},
      {"XDG_DATA_HOME", "../rel", "home/.local/share/tqQuorvaleDelvewick"},
      {"XDG_DATA_HOME", "~/share", "home/.local/share/tqQuorvaleDelvewick"},
      {"XDG_DATA_HOME", " /abs", "home/.local/share/tqQuorvaleDelvewick"},
      {"XDG_CACHE_HOME", "rel", "home/.cache/tqQuorvaleDelvewick"},
      {"XDG_CACHE_HOME", "./cache", "home/.cache/tqQuorvaleDelvewick"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inCleanChild([&]() -> std::string {
                std::string r;
                ::setenv(c.var, c.value, 1);
                ::setenv("HOME", (tmp / "home").c_str(), 1);
                if (::chdir((tmp / "work").c_str()) != 0) return "chdir failed";
                const bool data = std::string(c.var) == "XDG_DATA_HOME";
                // Only the folder that belongs to the variable under test is asked for, so the
                // other one's creation cannot blur the checks below.
                const std::string& dir = data ? paths::dataDir() : paths::cacheDir();
                expectStr(r, dir, tmp / c.homeRule, c.var);
                if (!fs::isDir(dir)) r += "not created\n";
                // A folder made from "rel" would land here. One made from "../rel" would land
                // beside the working folder, so for that row the path comparison is the check that
                // counts.
                if (!fs::listDir(tmp / "work").empty()) r += "made under the working folder\n";
                return r;
              }),
              "")
        << c.var << "=" << c.value;
  }
  EXPECT_FALSE(paths::isAbsolute(""));
  EXPECT_FALSE(paths::isAbsolute("a/b"));
  EXPECT_TRUE(paths::isAbsolute("/"));
  EXPECT_TRUE(paths::isAbsolute("/run/user/1000"));
}

TEST(Paths, CacheFolderRules) {
  TempDir tmp;
  EXPECT_EQ(inCleanChild([&]() -> std::string {
              std::string r;
              ::setenv("XDG_CACHE_HOME", (tmp / "cache").c_str(), 1);
              expectStr(r, paths::cacheDir(), tmp / "cache/tqQuorvaleDelvewick", "cache");
              if (!fs::isDir(paths::cacheDir())) r += "not created\n";
              return r;
            }),
            "");
  EXPECT_EQ(inCleanChild([&]() -> std::string {
              std::string r;
              ::setenv("XDG_CACHE_HOME", "", 1);
              ::setenv("HOME", (tmp / "h").c_str(), 1);
              expectStr(r, paths::cacheDir(), tmp / "h/.cache/tqQuorvaleDelvewick", "cache");
              return r;
            }),
            "");
}

TEST(Paths, AssetOverrideAndPackagedFolders) {
  if (systemAssetsInstalled()) GTEST_SKIP() << "a system-wide asset folder would interfere";
  TempDir tmp;
  makeAssets(tmp / "own", true);  // no script fonts: still qualifies
  makeAssets(tmp / "snap/usr/share/tqQuorvaleDelvewick", true);
  makeAssets(tmp / "appdir/usr/share/tqQuorvaleDelvewick", true);
  makeAssets(tmp / "nomusic", false);
  // The variables a row sets and the folder that must win. A row that sets two of them tests their
  // order of precedence.
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> env;
    std::string want;
  };
  // SNAP and APPDIR name a root below which usr/share/tqQuorvaleDelvewick is looked up, whereas
  // the override names the asset folder itself. In the last row tmp/nomusic has no usr/share at
  // all, so the search moves on to the override.
  const Case cases[] = {
      {"override", {{"TQDELVEWICK_ASSET_DIR", tmp / "own"}}, tmp / "own"},
      {"snap wins over override",
       {{"SNAP", tmp / "snap"}, {"TQDELVEWICK_ASSET_DIR", tmp / "own"}},
       tmp / "snap/usr/share/tqQuorvaleDelvewick"},
      {"appdir wins over override",
       {{"APPDIR", tmp / "appdir"}, {"TQDELVEWICK_ASSET_DIR", tmp / "own"}},
       tmp / "appdir/usr/share/tqQuorvaleDelvewick"},
      {"snap without assets is passed over",
       {{"SNAP", tmp / "nomusic"}, {"TQDELVEWICK_ASSET_DIR", tmp / "own"}},
       tmp / "own"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inCleanChild([&]() -> std::string {
                std::string r;
                for (const auto& [var, value] : c.env) ::setenv(var, value.c_str(), 1);
                // tmp holds no assets folder directly, so the working folder cannot qualify and
                // hide a wrong result.
                if (::chdir(tmp.path().c_str()) != 0) return "chdir failed";
                expectStr(r, paths::assetDir(), c.want, "assetDir");
                // The name is joined on with a slash even when it is empty, so asset("") is the
                // folder with a trailing slash.
                expectStr(r, paths::asset(""), c.want + "/", "asset(\"\")");
                expectStr(r, paths::asset("assets/music/ashgrove-home.ogg"),
                          c.want + "/assets/music/ashgrove-home.ogg", "asset(music)");
                return r;
              }),
              "")
        << c.name;
  }
}

// Runs a copy of this test program placed at exePath and returns the asset
// folder it found (see the probe below).
std::string probeAssetDir(const std::string& exePath, const std::string& override,
                          const std::string& workDir) {
  std::error_code ec;
  // Copies the running binary, as copy_file follows the link. A real copy is needed because the
  // program's folder is read from the file being executed, which a changed working folder would
  // not alter.
  std::filesystem::copy_file("/proc/self/exe", exePath, ec);
  if (ec) return "copy failed: " + ec.message();
  const std::string out = exePath + ".out";
  const qdtest::ChildResult r = qdtest::runInChild([&]() -> std::string {
    for (const char* v : kVars) ::unsetenv(v);
    if (!override.empty()) ::setenv("TQDELVEWICK_ASSET_DIR", override.c_str(), 1);
    ::setenv("QD_PATHS_PROBE_OUT", out.c_str(), 1);
    if (::chdir(workDir.c_str()) != 0) return "chdir failed";
    // Sends the copy's test output to /dev/null, so that it does not mix with the output of this
    // run. Its answer comes back through the file instead.
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    // The filter picks the probe alone, and the second flag is needed because the DISABLED_ prefix
    // would otherwise keep it from running. The variables set above reach the copy through
    // environ.
    const char* argv[] = {exePath.c_str(), "--gtest_filter=PathsProbe.DISABLED_WriteAssetDir",
                          "--gtest_also_run_disabled_tests", nullptr};
    ::execve(exePath.c_str(), const_cast<char**>(argv), environ);
    // Reached only when execve fails, since on success the copy replaces this process.
    return "exec failed";
  });
  if (!r.report.empty()) return r.report;
  std::string found;
  if (!fs::readFile(out, &found)) return "probe wrote nothing";
  return found;
}

// The expected path keeps "bin/.." because the folder is built by joining text onto the program's
// folder and is not normalised.
TEST(Paths, InstalledProgramFindsPrefixShare) {
  if (systemAssetsInstalled()) GTEST_SKIP() << "a system-wide asset folder would interfere";
  TempDir tmp;
  ASSERT_TRUE(fs::ensureDir(tmp / "prefix/bin"));
  makeAssets(tmp / "prefix/share/tqQuorvaleDelvewick", true);
  makeAssets(tmp / "nomusic", false);
  // The override lacks the music, so the search goes on to prefix/share.
  EXPECT_EQ(probeAssetDir(tmp / "prefix/bin/qd-probe", tmp / "nomusic", tmp.path()),
            tmp / "prefix/bin/../share/tqQuorvaleDelvewick");
}

// The working folder is tmp, which has no assets of its own, so only the program's folder can give
// the right answer.
TEST(Paths, UnpackedProgramFindsAssetsBesideIt) {
  if (systemAssetsInstalled()) GTEST_SKIP() << "a system-wide asset folder would interfere";
  TempDir tmp;
  makeAssets(tmp / "game", true);
  EXPECT_EQ(probeAssetDir(tmp / "game/qd-probe", "", tmp.path()), tmp / "game");
}

// Neither tmp/a/b nor tmp/a/share holds assets, which leaves the working folder. It is returned as
// ".", not as its full path.
TEST(Paths, WorkingFolderIsTheLastCandidate) {
  if (systemAssetsInstalled()) GTEST_SKIP() << "a system-wide asset folder would interfere";
  TempDir tmp;
  ASSERT_TRUE(fs::ensureDir(tmp / "a/b"));
  makeAssets(tmp / "work", true);
  EXPECT_EQ(probeAssetDir(tmp / "a/b/qd-probe", "", tmp / "work"), ".");
}

// The override lacks music and no other candidate exists. The caller still gets a usable path, the
// program's folder, though there are no assets in it.
TEST(Paths, NothingQualifiesGivesProgramFolder) {
  if (systemAssetsInstalled()) GTEST_SKIP() << "a system-wide asset folder would interfere";
  TempDir tmp;
  ASSERT_TRUE(fs::ensureDir(tmp / "a/b"));
  makeAssets(tmp / "nomusic", false);
  EXPECT_EQ(probeAssetDir(tmp / "a/b/qd-probe", tmp / "nomusic", tmp.path()), tmp / "a/b");
}

// Not a test of its own: the two cases above run a copy of this program with
// only this case enabled, to see the search from another program folder.
TEST(PathsProbe, DISABLED_WriteAssetDir) {
  const char* out = std::getenv("QD_PATHS_PROBE_OUT");
  // Without the variable nobody waits for an answer, for instance when all disabled tests are run
  // by hand.
  if (out == nullptr) GTEST_SKIP();
  // Written without a newline, because probeAssetDir returns the file's text as it is and the
  // cases compare it exactly.
  ASSERT_TRUE(fs::writeFile(out, paths::assetDir()));
}

}  // namespace
