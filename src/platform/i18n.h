// Interface language and text lookup.
#pragma once

#include <string>
#include <vector>

// Interface language and text lookup. Main thread only.
namespace i18n {

// One entry of the settings screen's language list.
struct Language {
  std::string code;  // "de", "zh_TW", ...
  std::string name;  // the language's own name
  bool rtl = false;
};

// Sets the language: a code such as "de" or "pt_BR.UTF-8", or "auto" (also for an empty
// string) to take it from LANGUAGE, LC_ALL, LC_MESSAGES or LANG. An unknown value stays the
// setting while English is used.
void setLanguage(const std::string& setting);

// The setting as last given, "auto" by default.
const std::string& language();

// The code of the language in use, "en" before any choice.
const std::string& effectiveLanguage();

// Whether the language in use is written right to left (false before any choice).
bool rtl();

// '.' or ',' as the language in use writes decimals.
char decimalSeparator();

// The text of key in the language in use; a null key gives "", an unknown key comes back
// itself so that it shows on screen. The first call picks the language if none is set yet.
const char* T(const char* key);

// The 44 languages in the order of the settings list.
const std::vector<Language>& languages();

}  // namespace i18n
