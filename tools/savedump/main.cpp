// qd-savedump: shows what the game's save files hold, as their key=value texts.
//
//   qd-savedump [--settings | --progress] [DATA_FOLDER]
//   qd-savedump --seal FILE        (seals standard input into FILE)
//
// Without a folder the user's data folder is read. Nothing is changed there:
// a file that does not unseal is only reported, never set aside.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/save_crypt.h"

namespace {

enum class Outcome { Unsealed, Missing, Empty, Unreadable, NotSealed };

Outcome load(const std::string& path, std::string* text) {
  std::string data;
  if (!platform::fs::readFile(path, &data)) {
    // Only a name with nothing behind it is missing; a folder, a socket or a
    // dangling link in its place is something the game could not read.
    struct stat st;
    const bool gone = ::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
    return gone ? Outcome::Missing : Outcome::Unreadable;
  }
  if (data.empty()) return Outcome::Empty;
  return platform::saveDecrypt(data, text) == platform::kUnsealed ? Outcome::Unsealed
                                                                  : Outcome::NotSealed;
}

const char* reason(Outcome o) {
  switch (o) {
    case Outcome::Missing:
      return "fehlt";
    case Outcome::Empty:
      return "ist leer";
    case Outcome::Unreadable:
      return "nicht lesbar";
    case Outcome::NotSealed:
      return "nicht entsiegelbar (verändert, abgeschnitten oder kein Spielstand)";
    case Outcome::Unsealed:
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
  const std::string sealed = platform::saveEncrypt(plain);
  const std::string temp = target + ".neu";
  if (sealed.empty() || !platform::fs::writeFile(temp, sealed) ||
      !platform::fs::replaceAtomic(temp, target)) {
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
    const Outcome o = load(path, &text);
    if (o != Outcome::Unsealed) {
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
    const Outcome o = load(path, &text);
    if (o == Outcome::Unsealed) {
      std::printf("== %s\n", path.c_str());
      std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
      std::printf("== %s %s\n", path.c_str(), reason(o));
      if (o == Outcome::Unreadable || o == Outcome::NotSealed) status = 1;
    }
  }
  return status;
}
