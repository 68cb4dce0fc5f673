// Command-line reading and the texts of --version and --help.
#include "app/options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace app {

namespace {

// Turns the argument list into an Options value and builds the texts printed for it. Parsing does
// not stop at a bad argument: it adds a quoted note to notUnderstood and reads on. dropSize adds
// to the same list later, so notUnderstoodLine names a dropped size only when called after it. One
// version line, made from the product constants, opens both the version and the help text.
constexpr const char* kHelpLines =
    "  --version     Version ausgeben\n"
    "  --fullscreen  im Vollbild starten\n"
    "  --size BxH    mit dieser Fenstergroesse starten\n"
    "\n"
    "Pruefschalter (Umgebung):\n"
    "  TQDELVEWICK_SCREEN=menu|playing:N|flight|hangar:N|settings|about|licenses|levels|gallery|"
    "ending:N\n"
    "  TQDELVEWICK_SPAWN=base|air|high|mesa|arch|fall|rescue|cave|crate|gold|enemy|deliver|"
    "outpost|at:x,y\n"
    "  TQDELVEWICK_FUEL=inf           Treibstoff nicht verbrauchen\n"
    "  TQDELVEWICK_INPUT=up,left      Duesen festhalten (Bildschirmfotos)\n"
    "  TQDELVEWICK_LANG=de            Sprache fuer diesen Lauf (ohne zu speichern)\n"
    "  TQDELVEWICK_AUTOWIN=1          Level nach 2 s geschafft (Hangar, Galerie pruefen)\n"
    "  TQDELVEWICK_TAB=gear|language  Hangar direkt auf dem Reiter Ausruestung, Einstellungen "
    "mit der Sprachliste\n"
    "  TQDELVEWICK_SOLVES=37          Galerie: erste 37 Level als geschafft zeigen (speichert "
    "nichts)\n"
    "  TQDELVEWICK_UNLOCK=3           Schwierigkeiten bis Stufe N freischalten (schreibt in den "
    "Spielstand)\n"
    "  TQDELVEWICK_GEAR=all|manual    volle Ausruestung, Vorrat, Credits; manual ohne Automatik "
    "(NUR Wegwerf-HOME)\n"
    "  TQDELVEWICK_STATS=1            fps, CPU, GPU, Kopien, Profil\n"
    "  TQDELVEWICK_PROBE=1            Lage des Schiffs melden (Bildschirmfotos pruefen)\n"
    "  TQDELVEWICK_MUTE=1             kein Klanggeraet oeffnen\n"
    "  TQDELVEWICK_SHOW_DELAY_MS=N    Fenster erst nach N ms zeigen\n"
    "  TQDELVEWICK_ASSET_DIR=DIR      auch in diesem Ordner nach Schriften und Musik suchen\n";

// Both bounds are inclusive: 640x400 is accepted, 639x400 is not. The message in parseOptions
// spells the numbers out, so they have to change together.
constexpr int kLeastWidth = 640;
constexpr int kLeastHeight = 400;

// One int from *at on: an optional sign and digits, no blanks; false without digits or for a
// number beyond an int.
bool readInt(const char** at, int* out) {
  // strtol would skip leading blanks and give 0 for no digits, so the start is checked by hand: "
  // 800" fails, while "-5" is read and left to the caller's range check.
  const char* digits = **at == '-' || **at == '+' ? *at + 1 : *at;
  if (std::isdigit(static_cast<unsigned char>(*digits)) == 0) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  const long v = std::strtol(*at, &end, 10);
  // Where long has 64 bits, 3000000000 raises no ERANGE and the INT_MAX comparison has to stop it.
  // On failure *at and *out stay untouched.
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *at = end;
  *out = static_cast<int>(v);
  return true;
}

// "BxH" and nothing more: "800x600junk" is no size the player can have meant.
bool readSize(const char* s, int* w, int* h) {
  const char* at = s;
  if (!readInt(&at, w) || *at != 'x') return false;
  ++at;
  return readInt(&at, h) && *at == '\0';
}

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

std::string versionLine() {
  char line[96];
  std::snprintf(line, sizeof line, "%s %s (Build %d)\n", platform::kProductTitle,
                platform::kProductVersion, platform::kProductBuild);
  return line;
}

}  // namespace

Options parseOptions(int argc, const char* const* argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--version") == 0) {
      o.action = Options::Action::Version;
      return o;
    }
    if (std::strcmp(a, "--help") == 0) {
      o.action = Options::Action::Help;
      return o;
    }
    if (std::strcmp(a, "--fullscreen") == 0) {
      o.fullscreen = true;
    } else if (std::strcmp(a, "--size") == 0) {
      if (i + 1 >= argc) {
        o.notUnderstood.push_back(quoted(a) + " ohne BxH");
        continue;
      }
      // Taken whatever it looks like: in "--size --help" the second word is refused as a size and
      // no help is shown.
      const char* value = argv[++i];
      // Read into locals, so a refused size leaves an earlier one standing: "--size 800x600 --size
      // 9x9" keeps 800x600 and reports the second.
      int w = 0, h = 0;
      if (!readSize(value, &w, &h)) {
        o.notUnderstood.push_back(quoted(std::string("--size ") + value));
      } else if (w < kLeastWidth || h < kLeastHeight) {
        o.notUnderstood.push_back(quoted(std::string("--size ") + value) + " kleiner als 640x400");
      } else if (w > kLargestSide || h > kLargestSide) {
        o.notUnderstood.push_back(quoted(std::string("--size ") + value) + " größer als 8192x8192");
      } else {
        o.width = w;
        o.height = h;
        o.sizeText = value;
      }
    } else {
      o.notUnderstood.push_back(quoted(a));
    }
  }
  return o;
}

void dropSize(Options& options, const std::string& reason) {
  if (!options.sizeRequested()) return;
  // The note is built from sizeText, so it has to come before the clearing. Once both sides are 0,
  // a second call returns at the check above and adds nothing.
  options.notUnderstood.push_back(quoted("--size " + options.sizeText) + " " + reason);
  options.width = options.height = 0;
  options.sizeText.clear();
}

std::string notUnderstoodLine(const Options& options) {
  if (options.notUnderstood.empty()) return {};
  std::string line = "[optionen] nicht verstanden: ";
  for (size_t i = 0; i < options.notUnderstood.size(); ++i) {
    if (i > 0) line += ", ";
    line += options.notUnderstood[i];
  }
  line += " — Aufruf: quorvale-delvewick [--fullscreen] [--size BxH] [--version] [--help]\n";
  return line;
}

const std::string& versionText() {
  // Built once, on the first call, so the returned reference stays good for later callers.
  static const std::string text = versionLine();
  return text;
}

const std::string& helpText() {
  static const std::string text = versionLine() + kHelpLines;
  return text;
}

}  // namespace app
