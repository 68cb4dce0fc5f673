// Interface texts: the built-in tables in every language, the language choice and the lookup.
#include "platform/i18n.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"
#include "platform/fs.h"
#include "platform/i18n_data.h"

namespace {

namespace fs = std::filesystem;
using i18n_data::KEYS;
using i18n_data::kKeyCount;
using i18n_data::kLangCount;
using i18n_data::LANGS;

// Checks the interface texts in three stages: the built-in tables, the choice of language with the
// lookup that follows from it, and the generator that turns text files into those tables. The
// table tests read LANGS and KEYS directly through small search helpers, so they do not lean on
// the lookup they are meant to back up. The choice tests set the locale variables first and call
// setLanguage after that, because the environment is read at that moment. The language is
// process-wide and stays set between tests. The generator tests run the real program on a folder
// of changed copies of the English file.
const i18n_data::LangRow* row(std::string_view code) {
  for (const auto& r : LANGS) {
    if (code == r.code) return &r;
  }
  // Several tests use the result without checking it, so the codes they pass must be in the table.
  return nullptr;
}

// Searches from front to back and so works even if the keys are out of order. Callers that index
// with the result need a key that exists, as -1 is no valid index.
int keyIndex(std::string_view key) {
  for (int i = 0; i < kKeyCount; ++i) {
    if (key == KEYS[i]) return i;
  }
  return -1;
}

// The printf directives of a text, "%%" included, in order.
std::vector<std::string> directives(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    // Steps past the '%' and then over flags, width, precision and length up to the conversion
    // letter. "%%" comes out whole, as its second sign is not in the skipped set, and the loop's
    // own ++i then keeps that sign from starting another directive.
    const size_t start = i++;
    while (i < s.size() &&
           std::string_view("-+ #0'*.0123456789hlLqjzt").find(s[i]) != std::string_view::npos) {
      ++i;
    }
    // substr stops at the end of the text, so a lone '%' at the end, as in "100 %", gives "%"
    // instead of reading past it.
    out.emplace_back(s.substr(start, i + 1 - start));
  }
  return out;
}

size_t countOf(std::string_view text, std::string_view what) {
  size_t n = 0;
  // Moves on by one byte after a hit, so overlapping hits count too. Landing inside a UTF-8
  // character does no harm, as no character can start in the middle of another.
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// ---------------------------------------------------------------------------------------
// The built-in tables

TEST(I18nTables, LanguageRowsInSettingsOrder) {
  // The order is part of the check: alphabetical by code, except that zh_TW stands before zh. A
  // new language has to be entered here at its place.
  const char* codes[kLangCount] = {
      "ar", "bg", "bn", "ca", "cs", "da", "de", "el", "en", "es", "fa", "fi", "fr",    "he", "hi",
      "hr", "hu", "id", "it", "ja", "ko", "lt", "lv", "ms", "nb", "ne", "nl", "pl",    "pt", "ro",
      "ru", "sk", "sl", "sr", "sv", "sw", "th", "tl", "tr", "uk", "ur", "vi", "zh_TW", "zh"};
  for (int i = 0; i < kLangCount; ++i) {
    SCOPED_TRACE(codes[i]);
    EXPECT_STREQ(LANGS[i].code, codes[i]);
    ASSERT_NE(LANGS[i].name, nullptr);
    EXPECT_GT(std::strlen(LANGS[i].name), 0u);
    ASSERT_NE(LANGS[i].values, nullptr);
    const std::string_view c = codes[i];
    // The comparison works both ways: these four must be marked right-to-left and no other may be.
    EXPECT_EQ(LANGS[i].rtl, c == "ar" || c == "fa" || c == "he" || c == "ur");
  }
  EXPECT_STREQ(row("de")->name, "Deutsch");
  EXPECT_STREQ(row("nb")->name, "Norsk bokmål");
  EXPECT_STREQ(row("zh_TW")->name, "正體中文");
  EXPECT_STREQ(row("ar")->name, "العربية");
  // Compares addresses, so it shows that the row is tied to its own language's array and not to
  // one with equal texts.
  EXPECT_EQ(row("en")->values, i18n_data::VALUES_en);
  EXPECT_EQ(row("de")->values, i18n_data::VALUES_de);
  EXPECT_EQ(row("zh_TW")->values, i18n_data::VALUES_zh_TW);
}

TEST(I18nTables, KeysStrictlyAscendingByteWise) {
  for (int i = 1; i < kKeyCount; ++i) {
    // Strictly less also rules out a key that appears twice.
    EXPECT_LT(std::strcmp(KEYS[i - 1], KEYS[i]), 0) << KEYS[i - 1] << " / " << KEYS[i];
  }
  EXPECT_STREQ(KEYS[0], "about.licenses");
  EXPECT_STREQ(KEYS[kKeyCount - 1], "world.triton");
}

TEST(I18nTables, EveryLanguageHasEveryTextWithTheEnglishDirectives) {
  const char* const* en = i18n_data::VALUES_en;
  for (const auto& lang : LANGS) {
    for (int i = 0; i < kKeyCount; ++i) {
      SCOPED_TRACE(std::string(lang.code) + " " + KEYS[i]);
      const char* text = lang.values[i];
      ASSERT_NE(text, nullptr);
      EXPECT_GT(std::strlen(text), 0u);
      // A different conversion sequence would crash a screen that fills the text in.
      EXPECT_EQ(directives(text), directives(en[i])) << text;
      // The separators of the English text stay; a language may use "·" of its own
      // (Catalan "l·l"). Chinese writes a spaced dash as its own "——" or "，" instead.
      const bool chinese = std::string_view(lang.code).starts_with("zh");
      for (const char* symbol : {"·", "—", "–"}) {
        if (chinese && std::string_view(symbol) != "·") continue;
        EXPECT_GE(countOf(text, symbol), countOf(en[i], symbol)) << symbol << " in " << text;
      }
      if (chinese) {
        // Each spaced dash of the English text needs a counterpart: with one " — " in English, the
        // Chinese text must hold at least one "——" or "，".
        EXPECT_GE(countOf(text, "——") + countOf(text, "，"),
                  countOf(en[i], " — ") + countOf(en[i], " – "))
            << text;
        EXPECT_EQ(countOf(text, " — ") + countOf(text, " – "), 0u) << text;
      }
    }
  }
}

TEST(I18nTables, ProductNameStaysUnchanged) {
  for (const auto& lang : LANGS) {
    for (const char* key : {"instance.title", "licenses.intro"}) {
      SCOPED_TRACE(std::string(lang.code) + " " + key);
      // The two texts that carry the product name must have it in Latin letters in every script.
      EXPECT_NE(std::string_view(lang.values[keyIndex(key)]).find("Quorvale Delvewick"),
                std::string_view::npos);
    }
  }
}

// Catches a language that silently stands in with the English texts: only a few texts
// (world names, "Laser", "Radar", "Hangar" ...) may stay as they are.
TEST(I18nTables, TranslationsDifferFromEnglish) {
  for (const auto& lang : LANGS) {
    if (std::string_view(lang.code) == "en") continue;
    int same = 0;
    for (int i = 0; i < kKeyCount; ++i) {
      same += std::strcmp(lang.values[i], i18n_data::VALUES_en[i]) == 0;
    }
    // A language that is English throughout gets one message; continue keeps it from also failing
    // for each of the keys below.
    if (same == kKeyCount) {
      ADD_FAILURE() << lang.code << " has no texts of its own";
      continue;
    }
    // At most a quarter of the texts may equal the English ones, rounded down.
    EXPECT_LE(same, kKeyCount / 4) << lang.code << " has " << same << " English texts";
    // The difficulty names too: every language has words of its own for them.
    for (const char* key : {"app.slogan", "instance.body", "menu.settings", "eq.miner_desc",
                            "difficulty.pro", "difficulty.hardcore"}) {
      EXPECT_STRNE(lang.values[keyIndex(key)], i18n_data::VALUES_en[keyIndex(key)])
          << lang.code << " " << key;
    }
  }
}

// The texts the screens fill in with printf, with their exact conversions, run through
// snprintf in every language.
TEST(I18nTables, FormatKeysFillInEverywhere) {
  // A key together with the directives its text must have, in order. The number and kind of
  // conversions decide below which arguments are passed.
  struct Case {
    const char* key;
    std::vector<std::string> conv;
  };
  const Case cases[] = {
      {"about.version", {"%s", "%d"}}, {"hangar.buy", {"%d"}},  {"hangar.buy_credits", {"%d"}},
      {"hangar.level_done", {"%d"}},   {"hangar.rank", {"%d"}}, {"hangar.repair", {"%d"}},
      {"hangar.stage", {"%d", "%d"}},  {"level.title", {"%d"}}, {"menu.continue", {"%d"}},
  };
  int formatKeys = 0;
  // Counts the English texts that hold any directive. If a text with a new one is added, the count
  // no longer matches and the table above has to be extended.
  for (int i = 0; i < kKeyCount; ++i) formatKeys += !directives(i18n_data::VALUES_en[i]).empty();
  EXPECT_EQ(formatKeys, static_cast<int>(std::size(cases)));

  for (const Case& c : cases) {
    const int k = keyIndex(c.key);
    ASSERT_GE(k, 0) << c.key;
    for (const auto& lang : LANGS) {
      SCOPED_TRACE(std::string(lang.code) + " " + c.key);
      const char* fmt = lang.values[k];
      // Has to stop the test before snprintf runs: directives that do not match the arguments
      // would be undefined behaviour.
      ASSERT_EQ(directives(fmt), c.conv);
      char buf[512];
      if (c.conv.size() == 1) {
        // All single conversions in the table are %d, so one number fits them all.
        std::snprintf(buf, sizeof buf, fmt, 4711);
        EXPECT_NE(std::string_view(buf).find("4711"), std::string_view::npos) << buf;
      } else if (c.conv[0] == "%s") {
        std::snprintf(buf, sizeof buf, fmt, "9.8.7", 4711);
        EXPECT_NE(std::string_view(buf).find("9.8.7"), std::string_view::npos) << buf;
        EXPECT_NE(std::string_view(buf).find("4711"), std::string_view::npos) << buf;
      } else {
        std::snprintf(buf, sizeof buf, fmt, 4711, 8642);
        const std::string_view s(buf);
        // The first number must come first in the text. If 4711 were missing, find would return
        // npos, the largest value, and the comparison would fail.
        EXPECT_LT(s.find("4711"), s.find("8642")) << buf;
        // Needed in addition: with 8642 missing, npos on the right side would let the comparison
        // above pass.
        EXPECT_NE(s.find("8642"), std::string_view::npos) << buf;
      }
    }
  }
}

TEST(I18nTables, LanguagesListCopiesTheTable) {
  const auto& list = i18n::languages();
  ASSERT_EQ(list.size(), static_cast<size_t>(kLangCount));
  for (int i = 0; i < kLangCount; ++i) {
    EXPECT_EQ(list[i].code, LANGS[i].code);
    EXPECT_EQ(list[i].name, LANGS[i].name);
    EXPECT_EQ(list[i].rtl, LANGS[i].rtl);
  }
  // Every call gives the same list, so a reference to it can be kept.
  EXPECT_EQ(&list, &i18n::languages());
}

// ---------------------------------------------------------------------------------------
// Language choice

constexpr const char* kLocaleVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Clears the locale variables for each test and puts the caller's values back afterwards.
class I18nChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kLocaleVars) {
      const char* old = std::getenv(v);
      // Copied before unsetenv, which may make the pointer invalid. The optional keeps a variable
      // that was unset apart from one that was set but empty.
      saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
  }
  // Restores the environment but not the language, so a later test has to call setLanguage before
  // it relies on one.
  void TearDown() override {
    for (size_t i = 0; i < std::size(kLocaleVars); ++i) {
      if (saved_[i]) {
        setenv(kLocaleVars[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kLocaleVars[i]);
      }
    }
  }
  // Runs parallel to kLocaleVars: entry i belongs to variable i.
  std::vector<std::optional<std::string>> saved_;
};

// One setting with the four locale variables, in the order they are looked at, and the language
// that must result.
struct ChoiceCase {
  const char* setting;
  const char* language;  // environment, nullptr = unset
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  const char* effective;
};

TEST_F(I18nChoice, ResolvesSettingAndEnvironment) {
  // LANGUAGE is read before LC_ALL, LC_MESSAGES and LANG; empty values, "C" and "POSIX" are passed
  // over. Only the first entry of a LANGUAGE list counts, so ":de" gives English, and an unknown
  // "xx_YY" ends the search there and does not go on to LANG. For Chinese the script outweighs the
  // region: zh_Hant_CN is traditional and zh_Hans_HK is simplified. Codes are case-sensitive, so
  // "DE" falls back to English.
  const ChoiceCase cases[] = {
      // Setting "auto" reads the environment in its fixed order.
      {"auto", "de:en", nullptr, nullptr, "fr_FR.UTF-8", "de"},
      {"auto", nullptr, "C", nullptr, "fr_CA.UTF-8", "fr"},
      {"auto", ":de", nullptr, nullptr, "fr_FR.UTF-8", "en"},
      {"auto", "", "POSIX", "sv_SE.UTF-8", "fr_FR", "sv"},
      {"auto", nullptr, nullptr, nullptr, "pt_BR.UTF-8", "pt"},
      {"auto", nullptr, nullptr, nullptr, nullptr, "en"},
      {"auto", nullptr, "C", nullptr, "POSIX", "en"},
      {"auto", "xx_YY", nullptr, nullptr, "de_DE", "en"},
      {"", "de:en", nullptr, nullptr, nullptr, "de"},
      // A code ignores the environment.
      {"en", "de", nullptr, nullptr, nullptr, "en"},
      {"it", nullptr, nullptr, nullptr, nullptr, "it"},
      {"de_DE.UTF-8", nullptr, nullptr, nullptr, nullptr, "de"},
      {"sr@latin", nullptr, nullptr, nullptr, nullptr, "sr"},
      {"zh_HK.UTF-8", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh_MO", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh-Hant", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh-TW", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh_TW", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh_SG", nullptr, nullptr, nullptr, nullptr, "zh"},
      {"zh_CN.UTF-8", nullptr, nullptr, nullptr, nullptr, "zh"},
      {"zh_Hans", nullptr, nullptr, nullptr, nullptr, "zh"},
      // Any Chinese with the traditional script or a region that writes it.
      {"zh_Hant_TW", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh-Hant-HK", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh_Hant_CN.UTF-8", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh@Hant", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh_CN.UTF-8@Hant", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh_TW.Big5", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"zh_HK@stroke", nullptr, nullptr, nullptr, nullptr, "zh_TW"},
      {"auto", "zh_Hant_MO:en", nullptr, nullptr, nullptr, "zh_TW"},
      {"zh_Hans_HK", nullptr, nullptr, nullptr, nullptr, "zh"},
      {"zh_TW@Hans", nullptr, nullptr, nullptr, nullptr, "zh"},
      {"zh", nullptr, nullptr, nullptr, nullptr, "zh"},
      {"zh_Hans_SG", nullptr, nullptr, nullptr, nullptr, "zh"},
      {"nn_NO", nullptr, nullptr, nullptr, nullptr, "nb"},
      {"no", nullptr, nullptr, nullptr, nullptr, "nb"},
      {"nb_NO.UTF-8", nullptr, nullptr, nullptr, nullptr, "nb"},
      {"fil", nullptr, nullptr, nullptr, nullptr, "tl"},
      {"fil_PH", nullptr, nullptr, nullptr, nullptr, "tl"},
      {"DE", nullptr, nullptr, nullptr, nullptr, "en"},
      {"xx", "de", nullptr, nullptr, nullptr, "en"},
      {".UTF-8", nullptr, nullptr, nullptr, nullptr, "en"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string("setting \"") + c.setting + "\"");
    // Must stay in the order of kLocaleVars, since both are walked with the same index.
    const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
    for (size_t i = 0; i < std::size(kLocaleVars); ++i) {
      if (values[i]) {
        setenv(kLocaleVars[i], values[i], 1);
      } else {
        // Variables of the case before are still set, so nullptr has to remove them.
        unsetenv(kLocaleVars[i]);
      }
    }
    // Comes after the environment is complete, because "auto" is resolved during this call.
    i18n::setLanguage(c.setting);
    EXPECT_EQ(i18n::effectiveLanguage(), c.effective);
    // The setting is kept as given, even when it names no language; "" counts as "auto".
    EXPECT_EQ(i18n::language(), c.setting[0] ? c.setting : "auto");
    EXPECT_STREQ(i18n::T("menu.play"), row(c.effective)->values[keyIndex("menu.play")]);
  }
}

TEST_F(I18nChoice, AutoReadsTheEnvironmentAgainEachTime) {
  setenv("LANGUAGE", "de", 1);
  i18n::setLanguage("auto");
  EXPECT_EQ(i18n::effectiveLanguage(), "de");
  setenv("LANGUAGE", "fr", 1);
  // The setting is the same as before, yet the call may not be skipped as a repeat: the
  // environment has changed.
  i18n::setLanguage("auto");
  EXPECT_EQ(i18n::effectiveLanguage(), "fr");
}

TEST_F(I18nChoice, RightToLeftFollowsTheLanguageInUse) {
  for (const auto& [code, rtl] : std::vector<std::pair<const char*, bool>>{{"ar", true},
                                                                           {"fa_IR", true},
                                                                           {"he_IL.UTF-8", true},
                                                                           {"ur", true},
                                                                           {"de", false},
                                                                           {"xx", false},
                                                                           {"zh_TW", false}}) {
    i18n::setLanguage(code);
    // Follows the language that results, not the code given: "fa_IR" becomes fa and is
    // right-to-left, while the unknown "xx" becomes English and is not.
    EXPECT_EQ(i18n::rtl(), rtl) << code;
  }
}

TEST_F(I18nChoice, DecimalSeparator) {
  for (const auto& [code, sep] : std::vector<std::pair<const char*, char>>{{"de", ','},
                                                                           {"fr", ','},
                                                                           {"en", '.'},
                                                                           {"zh_TW", '.'},
                                                                           {"ur", '.'},
                                                                           {"ru", ','},
                                                                           {"pt_BR", ','},
                                                                           {"ja", '.'},
                                                                           {"xx", '.'}}) {
    i18n::setLanguage(code);
    EXPECT_EQ(i18n::decimalSeparator(), sep) << code;
  }
  // Counts the languages with a decimal point over the whole table: 14 of the 44. A new language
  // changes the total or the test, so its separator is not settled by accident.
  int dots = 0;
  for (const auto& lang : LANGS) {
    i18n::setLanguage(lang.code);
    dots += i18n::decimalSeparator() == '.';
  }
  EXPECT_EQ(dots, 14);
}

// Runs in a fresh copy of the program, so that no language has been set before.
TEST_F(I18nChoice, FirstLookupPicksTheLanguageFromTheEnvironment) {
  // The "threadsafe" style starts the test program anew for the statement below. A plain fork
  // would inherit the language that earlier tests had set.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Before the first lookup the state is the English default, even though LANG already says
  // French. T then reads the environment itself. The exit code is 0 only if both halves hold, and
  // SetUp has cleared the other variables in the new process too.
  EXPECT_EXIT(
      {
        setenv("LANG", "fr_FR.UTF-8", 1);
        const bool before = i18n::effectiveLanguage() == "en" && i18n::language() == "auto" &&
                            !i18n::rtl() && i18n::decimalSeparator() == '.';
        const char* text = i18n::T("menu.play");
        const bool after = i18n::effectiveLanguage() == "fr" && i18n::language() == "auto" &&
                           std::strcmp(text, row("fr")->values[keyIndex("menu.play")]) == 0;
        std::exit(before && after ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------------------
// Lookup

TEST_F(I18nChoice, EveryKeyFindsItsTextInEveryLanguage) {
  for (const auto& lang : LANGS) {
    i18n::setLanguage(lang.code);
    for (int i = 0; i < kKeyCount; ++i) {
      const std::string copy = KEYS[i];  // found by content, not by pointer
      // Compares pointers: the lookup hands out the table's own text, not a copy.
      EXPECT_EQ(i18n::T(copy.c_str()), lang.values[i]) << lang.code << " " << KEYS[i];
    }
  }
}

TEST_F(I18nChoice, NullAndUnknownKeys) {
  i18n::setLanguage("de");
  // A null key gives a real empty string, so the result can be printed without a check.
  const char* empty = i18n::T(nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  // The keys sit where a search could go wrong: before the first and after the last key, a prefix
  // or an extension of a real key, a different case, and the byte 0xff, which would sort to the
  // wrong end if characters were compared as signed.
  for (const char* key :
       {"", "a", "about", "about.licenses ", "about.licensez", "hangar", "level.title.x",
        "world.tritonx", "world.z", "zzz", "\xff", "World.moon"}) {
    // An unknown key comes back as the very pointer passed in. It shows up on the screen as itself
    // and lives only as long as the caller's string.
    EXPECT_EQ(i18n::T(key), key) << '"' << key << '"';
  }
}

// ---------------------------------------------------------------------------------------
// The table generator stops the build on broken texts.

class I18nGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp_.path().empty());
    // Starts from the real English source, so the tests need no copy of their own that could fall
    // behind.
    std::ifstream in(fs::path(QD_TEST_DATA_DIR) / "../../data/i18n/en.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::string line;
    while (std::getline(in, line)) en_.push_back(line);
    // One line for each key and nothing else, so a line number in en_ is also a key index.
    ASSERT_EQ(en_.size(), static_cast<size_t>(kKeyCount));
    write("en.txt", en_);
  }
  // The line ending is a parameter so that a file with Windows line ends can be made. Binary mode
  // keeps it as given.
  void write(const std::string& name, const std::vector<std::string>& lines,
             const char* end = "\n") {
    std::ofstream out(dir_ / name, std::ios::binary);
    for (const std::string& l : lines) out << l << end;
  }

  // Runs the generator; returns its exit status and leaves its messages in log_.
  int run(const std::string& flags = "") {
    const fs::path logFile = dir_ / "log";
    // Paths are quoted for the shell, and only the error stream goes to the log, as the messages
    // are expected there.
    const std::string cmd = std::string(QD_BIN_DIR) + "/qd-i18ngen " + flags + " '" +
                            dir_.string() + "' '" + (dir_ / "out.cpp").string() + "' 2>'" +
                            logFile.string() + "'";
    const int status = std::system(cmd.c_str());
    // readFile leaves its output alone when it fails, so without this the messages of the run
    // before would remain.
    log_.clear();
    platform::fs::readFile(logFile, &log_);
    // -1 marks a run that did not exit normally. The tests that expect a rejection ask for exactly
    // 1, so a crash does not pass for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Gives the English file with one text exchanged. The tab is part of the comparison, so
  // "menu.play" does not also match a longer key that starts the same way. An unknown key leaves
  // the lines unchanged.
  std::vector<std::string> withText(const std::string& key, const std::string& text) {
    std::vector<std::string> lines = en_;
    for (std::string& l : lines) {
      if (l.compare(0, key.size() + 1, key + "\t") == 0) l = key + "\t" + text;
    }
    return lines;
  }

  // Must be declared before dir_, which is initialised from it; members are set up in the order of
  // their declaration.
  qdtest::TempDir tmp_;
  const fs::path dir_ = tmp_.path();
  std::vector<std::string> en_;
  std::string log_;
};

TEST_F(I18nGenerator, ValidFileAndMissingFile) {
  // Only one text differs from English, which is enough here: the generator checks the form of a
  // file and does not ask how much of it is translated.
  write("de.txt", withText("menu.play", "Spielen"));
  ASSERT_EQ(run(), 0) << log_;
  std::string out;
  platform::fs::readFile(dir_ / "out.cpp", &out);
  EXPECT_NE(out.find("VALUES_de[kKeyCount]"), std::string::npos);
  EXPECT_NE(out.find("\"Spielen\""), std::string::npos);
  // Languages still without a file stand in with English, but say so.
  EXPECT_NE(log_.find("Warnung"), std::string::npos);
  EXPECT_NE(log_.find(" fr "), std::string::npos);
  // The same folder that has just passed now fails: with --strict a missing language file is an
  // error and no longer a warning.
  EXPECT_NE(run("--strict"), 0);
  EXPECT_NE(log_.find("fr.txt: Fehler: fehlt"), std::string::npos) << log_;
}

TEST_F(I18nGenerator, RejectsBrokenTranslations) {
  // A broken file and a part of the message it must cause. The message matters because the exit
  // status is 1 for all of them.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* message;
  };
  std::vector<std::string> swapped = en_;
  // Both keys are still there, so this is wrong in order alone.
  std::swap(swapped[3], swapped[4]);
  std::vector<std::string> shortFile = en_;
  shortFile.pop_back();
  std::vector<std::string> extra = en_;
  extra.push_back("world.zeta\tZeta");
  std::vector<std::string> renamed = en_;
  renamed[0] = "about.licence\tLizenzen";
  std::vector<std::string> noTab = en_;
  // The key is followed by a blank where the tab should be.
  noTab[9] = "co.magnet Magnet";
  // Each file is the English one with a single fault, so the message can only come from that
  // fault. "100 %% los" is refused although it would print correctly, because "%%" counts as a
  // conversion that the English text lacks. In the UTF-8 case 0xC3 announces a second byte, and
  // 'l' is not a valid one.
  const Case cases[] = {
      {"order", swapped, "an falscher Stelle"},
      {"missing key", shortFile, "\"world.triton\" fehlt"},
      {"extra key", extra, "unbekannter Schlüssel \"world.zeta\""},
      {"renamed key", renamed, "unbekannter Schlüssel \"about.licence\""},
      {"empty text", withText("menu.play", ""), "leerer Text"},
      {"type changed", withText("level.title", "Level %s"), "printf-Umwandlungen"},
      {"conversion lost", withText("hangar.stage", "Stufe %d"), "printf-Umwandlungen"},
      {"order of conversions", withText("about.version", "Build %d · Version %s"),
       "printf-Umwandlungen"},
      {"new conversion", withText("menu.play", "100 %"), "printf"},
      {"percent sign", withText("menu.play", "100 %% los"), "printf-Umwandlungen"},
      {"broken utf-8", withText("menu.play", "Spi\xC3len"), "UTF-8"},
      {"no tab", noTab, "kein Tabulator"},
      {"second tab", withText("menu.play", "a\tb"), "zweiter Tabulator"},
      {"blank edge", withText("menu.play", "Spielen "), "Leerzeichen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Overwrites the file of the case before; en.txt stays correct throughout.
    write("de.txt", c.lines);
    EXPECT_EQ(run(), 1);
    // The message must also name the file, so that a translator knows where to look.
    EXPECT_NE(log_.find("de.txt:"), std::string::npos) << log_;
    EXPECT_NE(log_.find(c.message), std::string::npos) << log_;
  }
  // The contents are correct here and only the line ends are wrong.
  write("de.txt", en_, "\r\n");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(log_.find("Windows-Zeilenende"), std::string::npos) << log_;
}

TEST_F(I18nGenerator, RejectsUnsortedEnglishKeys) {
  std::vector<std::string> lines = en_;
  // The first two keys trade places in the English file itself. No other language file is present,
  // so the order of the reference is what gets rejected.
  std::swap(lines[0], lines[1]);
  write("en.txt", lines);
  EXPECT_EQ(run(), 1);
  EXPECT_NE(log_.find("streng aufsteigend"), std::string::npos) << log_;
}

}  // namespace
