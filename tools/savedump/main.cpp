// qd-savedump: shows what the game's save files hold, as their key=value texts.
//
//   qd-savedump [--settings | --progress] [DATA_FOLDER]
//   qd-savedump --seal FILE        (seals standard input into FILE)
//
// Without a folder the user's data folder is read. Nothing is changed there:
// a file that does not unseal is only reported, never set aside.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/paths.h"
#include "platform/store.h"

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

int usage() {
  std::fprintf(stderr,
               "Aufruf: qd-savedump [--settings | --progress] [DATENORDNER]\n"
               "        qd-savedump --seal DATEI   (versiegelt die Standardeingabe)\n");
  return 2;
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
  const char* only = nullptr;
  std::string folder;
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
    } else if (arg == "-h" || arg == "--help") {
      usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else if (folder.empty()) {
      folder = arg;
    } else {
      return usage();
    }
  }
  if (folder.empty()) folder = paths::dataDir();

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
