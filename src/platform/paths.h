// The data, cache and asset folders of the program.
#pragma once

#include <string>

// The folders the program works with. Each kept folder is worked out on first
// use and then fixed for the run; none of them carries a trailing "/".
namespace paths {

// Name of the program's own folders, and the stem of the files it leaves elsewhere.
inline constexpr const char* kFolderName = "tqQuorvaleDelvewick";

// Folder of the running program file, "." when unknown. Not kept.
std::string exeDir();
// Per-user data folder (saves, settings, lock file); created on first call. Without an
// absolute HOME the home folder is the user's entry in the password database, else the working
// folder, and a "[ordner]" line on standard error names the folder that holds the saves.
const std::string& dataDir();
// Where dataDir() is, worked out afresh and never created: for tools that only look.
std::string dataDirPath();
// Per-user cache folder; created on first call.
const std::string& cacheDir();
// Read-only folder holding "assets/fonts" and "assets/music".
const std::string& assetDir();
// assetDir() + "/" + rel.
std::string asset(const std::string& rel);
bool ensureDir(const std::string& path);
// True for a path that begins with "/"; an XDG variable holding anything else counts as
// unset.
bool isAbsolute(const std::string& path);
// Start-up hook for the font set-up; nothing to do on this platform.
void prepareFontconfig();

}  // namespace paths
