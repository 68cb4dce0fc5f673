// Choosing the interface language and looking up its texts.
#include "platform/i18n.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/i18n_data.h"

namespace i18n {
namespace {

std::string g_setting = "auto";
std::string g_code = "en";
const i18n_data::LangRow* g_lang = nullptr;

const i18n_data::LangRow* findCode(std::string_view code) {
  for (const i18n_data::LangRow& row : i18n_data::LANGS) {
    if (code == row.code) return &row;
  }
  return nullptr;
}

// Chinese in traditional script: a Hant script (also as the "@Hant" modifier), or
// else a region that writes it (TW, HK, MO). An explicit Hans script is simplified.
// name is the locale cut before "." and "@", with "_" between its parts.
bool traditionalChinese(const std::string& name, std::string_view locale) {
  const size_t at = locale.find('@');
  const std::string_view modifier =
      at == std::string_view::npos ? std::string_view{} : locale.substr(at + 1);
  bool hant = modifier.substr(0, modifier.find('.')) == "Hant";
  bool hans = modifier.substr(0, modifier.find('.')) == "Hans";
  bool region = false;
  std::string_view rest(name);
  for (size_t cut = rest.find('_'); cut != std::string_view::npos; cut = rest.find('_')) {
    rest = rest.substr(cut + 1);
    const std::string_view part = rest.substr(0, rest.find('_'));
    hant = hant || part == "Hant";
    hans = hans || part == "Hans";
    region = region || part == "TW" || part == "HK" || part == "MO";
  }
  return hant || (region && !hans);
}

// Maps a locale string such as "pt_BR.UTF-8", "zh-Hant-HK" or "sr@latin" to a table row.
const i18n_data::LangRow* resolve(std::string_view locale) {
  if (locale.empty()) return nullptr;
  std::string s(locale.substr(0, locale.find_first_of(".@")));
  for (char& c : s) {
    if (c == '-') c = '_';
  }
  if (s == "zh" || s.starts_with("zh_")) {
    return findCode(traditionalChinese(s, locale) ? "zh_TW" : "zh");
  }
  if (const i18n_data::LangRow* row = findCode(s)) return row;

  std::string base = s.substr(0, s.find('_'));
  if (base == "no" || base == "nn") base = "nb";
  if (base == "fil") base = "tl";
  return findCode(base);
}

// The first usable entry of the desktop's locale variables, "en" when there is none.
std::string_view localeFromEnvironment() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') continue;
    std::string_view v(value);
    if (v == "C" || v == "POSIX") continue;
    // Only the first entry of a colon list such as "de:en" counts.
    return v.substr(0, v.find(':'));
  }
  return "en";
}

}  // namespace

void setLanguage(const std::string& setting) {
  g_setting = setting.empty() ? "auto" : setting;
  const i18n_data::LangRow* row =
      g_setting == "auto" ? resolve(localeFromEnvironment()) : resolve(g_setting);
  if (row == nullptr) row = findCode("en");
  g_lang = row;
  g_code = row->code;
}

const std::string& language() {
  return g_setting;
}

const std::string& effectiveLanguage() {
  return g_code;
}

bool rtl() {
  return g_lang != nullptr && g_lang->rtl;
}

char decimalSeparator() {
  static constexpr std::string_view dot[] = {"en", "ja", "zh", "zh_TW", "ko", "th", "he",
                                             "hi", "ne", "bn", "ms",    "tl", "sw", "ur"};
  for (std::string_view code : dot) {
    if (g_code == code) return '.';
  }
  return ',';
}

const char* T(const char* key) {
  if (key == nullptr) return "";
  if (g_lang == nullptr) setLanguage("auto");
  int low = 0;
  int high = i18n_data::kKeyCount - 1;
  while (low <= high) {
    const int probe = (low + high) / 2;
    const int order = std::strcmp(key, i18n_data::KEYS[probe]);
    if (order == 0) return g_lang->values[probe];
    if (order > 0) {
      low = probe + 1;
    } else {
      high = probe - 1;
    }
  }
  return key;
}

const std::vector<Language>& languages() {
  static const std::vector<Language> list = [] {
    std::vector<Language> out;
    out.reserve(i18n_data::kLangCount);
    for (const i18n_data::LangRow& row : i18n_data::LANGS) {
      out.push_back(Language{row.code, row.name, row.rtl});
    }
    return out;
  }();
  return list;
}

}  // namespace i18n
