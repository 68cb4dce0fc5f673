// The HUD's number texts: the speeds with the desktop's decimal separator, chosen once per run,
// and percentages placed as the interface language writes them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hud/hud_common.h"
#include "platform/i18n.h"

namespace gfx {

namespace {

constexpr const char* kCommaLanguages[] = {"de", "fr", "es", "it", "pt", "nl", "pl",
                                           "cs", "ru", "uk", "sv", "da", "nb", "fi",
                                           "tr", "el", "hu", "ro", "id", "vi"};

constexpr const char* kSpacedPercent[] = {"de", "fr", "es", "ca", "sv", "fi", "nb", "da",
                                          "cs", "pl", "ru", "uk", "bg", "sk", "sl", "hr",
                                          "sr", "lt", "lv", "ro", "el", "hu", "nl"};

char runSeparator() {
  // A function-local static: initialised once, thread-safe, never changed for the run.
  static const char sep = desktopSeparator(std::getenv("LANGUAGE"), std::getenv("LANG"));
  return sep;
}

}  // namespace

char desktopSeparator(const char* language, const char* lang) {
  const char* v = (language != nullptr && language[0] != '\0') ? language : lang;
  if (v == nullptr || v[0] == '\0' || v[1] == '\0') return '.';
  for (const char* code : kCommaLanguages) {
    if (v[0] == code[0] && v[1] == code[1]) return ',';
  }
  return '.';
}

std::string fmt1(double x) {
  if (std::fabs(x) < 0.05) x = 0;
  // Formatted by hand-replacing the point, so the C numeric locale is never touched.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", x);
  const char sep = runSeparator();
  for (char* p = buf; *p != '\0'; ++p) {
    if (*p == '.') *p = sep;
  }
  return buf;
}

int percentForm(const std::string& language) {
  if (language == "tr") return 0;
  for (const char* code : kSpacedPercent) {
    if (language == code) return 1;
  }
  return 2;
}

std::string percentText(int n) {
  const std::string digits = std::to_string(n);
  switch (percentForm(i18n::effectiveLanguage())) {
    case 0:
      return "%" + digits;
    case 1:
      return digits + " %";
    default:
      return digits + "%";
  }
}

}  // namespace gfx
