// Command-line reading and the texts of --version and --help.
#include "app/options.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace app {

namespace {

constexpr const char* kHelpLines =
    "  --version     Version ausgeben\n"
    "  --fullscreen  im Vollbild starten\n"
    "  --size BxH    mit dieser Fenstergroesse starten\n"
    "\n"
    "Pruefschalter (Umgebung):\n"
    "  TQDELVEWICK_SCREEN=menu|playing:N|flight|hangar:N|settings|about|licenses|levels|gallery\n"
    "  TQDELVEWICK_SPAWN=base|air|high|mesa|arch|fall|rescue|cave|crate|gold|enemy|deliver|"
    "outpost|at:x,y\n"
    "  TQDELVEWICK_FUEL=inf           Treibstoff nicht verbrauchen\n"
    "  TQDELVEWICK_INPUT=up,left      Duesen festhalten (Bildschirmfotos)\n"
    "  TQDELVEWICK_LANG=de            Sprache fuer diesen Lauf (ohne zu speichern)\n"
    "  TQDELVEWICK_AUTOWIN=1          Level nach 2 s geschafft (Hangar, Galerie pruefen)\n"
    "  TQDELVEWICK_TAB=gear           Hangar direkt auf dem Reiter Ausruestung\n"
    "  TQDELVEWICK_SOLVES=37          Galerie: erste 37 Level als geschafft zeigen (speichert "
    "nichts)\n"
    "  TQDELVEWICK_UNLOCK=3           Schwierigkeiten bis Stufe N freischalten (schreibt in den "
    "Spielstand)\n"
    "  TQDELVEWICK_GEAR=all|manual    volle Ausruestung, Vorrat, Credits; manual ohne Automatik "
    "(NUR Wegwerf-HOME)\n"
    "  TQDELVEWICK_STATS=1            fps, CPU, GPU, Kopien, Profil\n"
    "  TQDELVEWICK_PROBE=1            Lage des Schiffs melden (Bildschirmfotos pruefen)\n"
    "  TQDELVEWICK_MUTE=1             kein Klanggeraet oeffnen\n"
    "  TQDELVEWICK_SHOW_DELAY_MS=N    Fenster erst nach N ms zeigen\n";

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
    } else if (std::strcmp(a, "--size") == 0 && i + 1 < argc) {
      int w = 0, h = 0;
      if (std::sscanf(argv[++i], "%dx%d", &w, &h) == 2 && w >= 640 && h >= 400) {
        o.width = w;
        o.height = h;
      }
    }
  }
  return o;
}

const std::string& versionText() {
  static const std::string text = versionLine();
  return text;
}

const std::string& helpText() {
  static const std::string text = versionLine() + kHelpLines;
  return text;
}

}  // namespace app
