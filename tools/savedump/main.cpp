// qd-savedump: shows what the game's save files hold, as their key=value texts.
//
//   qd-savedump [--settings | --progress] [DATA_FOLDER]
//   qd-savedump --seal FILE        (seals standard input into FILE)
//
// Without a folder the user's data folder is read. Nothing is changed there, and nothing is
// created: a file that does not unseal is only reported, never set aside, and a data folder that
// is not there is named as missing.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/store.h"
#include "toolargs/toolargs.h"

namespace {

using store::FileState;

const char* reason(FileState s) {
  switch (s) {
    case FileState::Missing:
      return "fehlt";
    case FileState::Empty:
      return "ist leer";
    case FileState::Unreadable:
      return "nicht lesbar";
    case FileState::NotAFile:
      return "ist keine gewöhnliche Datei";
    case FileState::TooLarge:
      return "ist zu groß für einen Spielstand";
    case FileState::NotSealed:
      return "nicht entsiegelbar (verändert, abgeschnitten oder kein Spielstand)";
    case FileState::Unsealed:
      break;
  }
  return "";
}

constexpr const char* kUsage =
    "Aufruf: qd-savedump [--settings | --progress] [DATENORDNER]\n"
    "        qd-savedump --seal DATEI   (versiegelt die Standardeingabe)\n";

int usage() {
  return toolargs::refuse(kUsage);
}

int seal(const std::string& target) {
  const std::string plain((std::istreambuf_iterator<char>(std::cin)),
                          std::istreambuf_iterator<char>());
  if (!store::writeSealedFile(target, plain)) {
    std::fprintf(stderr, "qd-savedump: konnte %s nicht schreiben\n", target.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int rc =
          toolargs::check(argc, argv, kUsage, {{"--settings"}, {"--progress"}, {"--seal", true}});
      rc != toolargs::kGoOn) {
    return rc;
  }
  const char* only = nullptr;
  std::string folder;
  bool given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seal") {
      if (i + 2 != argc) return usage();
      return seal(argv[i + 1]);
    }
    if (arg == "--settings") {
      only = "settings.dat";
    } else if (arg == "--progress") {
      only = "saves.dat";
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else if (!given) {
      // An empty word names no folder; taking it for the default would read somewhere else.
      if (arg.empty()) {
        std::fprintf(stderr, "qd-savedump: leerer Ordnername\n");
        return usage();
      }
      folder = arg;
      given = true;
    } else {
      return usage();
    }
  }
  // Only looked at: the game makes the data folder, this tool never does.
  if (!given) folder = paths::dataDirPath();
  if (!platform::fs::isDir(folder)) {
    std::error_code ec;
    std::fprintf(stderr, "qd-savedump: Datenordner %s %s\n", folder.c_str(),
                 std::filesystem::exists(folder, ec) ? "ist kein Ordner" : "fehlt");
    return 1;
  }

  if (only != nullptr) {
    const std::string path = folder + "/" + only;
    std::string text;
    const FileState o = store::readSealedFile(path, &text);
    if (o != FileState::Unsealed) {
      std::fprintf(stderr, "qd-savedump: %s %s\n", path.c_str(), reason(o));
      return 1;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }

  int status = 0;
  for (const char* name : {"settings.dat", "saves.dat"}) {
    const std::string path = folder + "/" + name;
    std::string text;
    const FileState o = store::readSealedFile(path, &text);
    if (o == FileState::Unsealed) {
      std::printf("== %s\n", path.c_str());
      std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
      std::printf("== %s %s\n", path.c_str(), reason(o));
      if (o != FileState::Missing && o != FileState::Empty) status = 1;
    }
  }
  return status;
}
