// qd-i18ngen: turns the interface texts data/i18n/<code>.txt into the C++ tables of
// i18n_data. Every file holds one "key<TAB>text" line per key, in the key order of en.txt.
// A file with a wrong key set or order, an empty text, broken UTF-8 or printf conversions
// that differ from English stops the build, since a wrong conversion would crash a screen.
//
// usage: qd-i18ngen [--strict] <text folder> <output .cpp>
//   --strict  a missing language file is an error (otherwise English stands in, with a warning)

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#include "toolargs/toolargs.h"

namespace {

// One output row. code names the text file and ends the name of the generated array, so it may
// hold only characters valid in a C++ identifier, as in zh_TW.
struct LangSpec {
  const char* code;
  const char* name;
  bool rtl;
};

// The settings screen lists the languages in this order.
constexpr LangSpec kLangs[] = {
    {"ar", "العربية", true},       {"bg", "Български", false},  {"bn", "বাংলা", false},
    {"ca", "Català", false},       {"cs", "Čeština", false},    {"da", "Dansk", false},
    {"de", "Deutsch", false},      {"el", "Ελληνικά", false},   {"en", "English", false},
    {"es", "Español", false},      {"fa", "فارسی", true},       {"fi", "Suomi", false},
    {"fr", "Français", false},     {"he", "עברית", true},       {"hi", "हिन्दी", false},
    {"hr", "Hrvatski", false},     {"hu", "Magyar", false},     {"id", "Bahasa Indonesia", false},
    {"it", "Italiano", false},     {"ja", "日本語", false},     {"ko", "한국어", false},
    {"lt", "Lietuvių", false},     {"lv", "Latviešu", false},   {"ms", "Bahasa Melayu", false},
    {"nb", "Norsk bokmål", false}, {"ne", "नेपाली", false},      {"nl", "Nederlands", false},
    {"pl", "Polski", false},       {"pt", "Português", false},  {"ro", "Română", false},
    {"ru", "Русский", false},      {"sk", "Slovenčina", false}, {"sl", "Slovenščina", false},
    {"sr", "Српски", false},       {"sv", "Svenska", false},    {"sw", "Kiswahili", false},
    {"th", "ไทย", false},          {"tl", "Filipino", false},   {"tr", "Türkçe", false},
    {"uk", "Українська", false},   {"ur", "اردو", true},        {"vi", "Tiếng Việt", false},
    {"zh_TW", "正體中文", false},  {"zh", "中文", false},
};

// One line of a text file, key and text kept as their raw bytes; line counts from 1 and serves the
// error messages.
struct Entry {
  std::string key;
  std::string text;
  int line = 0;
};

// Collects the problems of one file so that all of them show in one build run.
struct Report {
  std::string path;
  // parse and the check functions add to the same count, and main sums it over the files to decide
  // whether to write output.
  int errors = 0;

  void error(int line, const std::string& msg) {
    if (line > 0) {
      std::fprintf(stderr, "%s:%d: Fehler: %s\n", path.c_str(), line, msg.c_str());
    } else {
      std::fprintf(stderr, "%s: Fehler: %s\n", path.c_str(), msg.c_str());
    }
    ++errors;
  }
};

bool readFile(const std::string& path, std::string& out) {
  // Binary mode keeps carriage returns in the data, so parse can report them on platforms that
  // would otherwise convert them.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

// Exists here means that it can be opened for reading. main asks this first because a missing
// language may be only a warning, while a failed read is an error.
bool fileExists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

// Returns the byte offset of the first invalid UTF-8 sequence, or npos.
size_t invalidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = 0;
    // Smallest code point that needs this length. It catches overlong forms: C0 AF decodes to
    // 0x2F, below 0x80, and is refused.
    unsigned min = 0;
    unsigned cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, min = 0x10000, cp = c & 0x07;
    } else {
      // A continuation byte without a lead byte, or a lead byte of F8 and above.
      return i;
    }
    // The sequence is cut off by the end of the text; this must come before the loop reads s[i +
    // k].
    if (i + len > s.size()) return i;
    for (int k = 1; k < len; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return i;
      // Each continuation byte adds six bits: C3 A4 starts with 3 and becomes 3 * 64 + 36 = 228,
      // which is "ä".
      cp = (cp << 6) | (t & 0x3F);
    }
    // Besides overlong forms, this refuses values beyond Unicode's end and the surrogates, which
    // UTF-8 does not allow.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += len;
  }
  return std::string_view::npos;
}

// The printf directives of a text in order ("%d", "%s", "%%", ...). Sets bad to a
// description when a '%' starts no valid conversion.
std::vector<std::string> conversions(std::string_view s, std::string& bad) {
  // Walks each directive in printf's order: flags, width, precision, length, conversion letter.
  // The full spelling is kept, so "%5d" and "%d" count as different. A space is a flag, so "50%
  // sicher" yields the directive "% s".
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    const size_t start = i++;
    while (i < s.size() && std::string_view("-+ #0'").find(s[i]) != std::string_view::npos) ++i;
    // A '*' takes an argument of its own, so it has to stay in the compared spelling.
    if (i < s.size() && s[i] == '*') {
      ++i;
    } else {
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (i < s.size() && s[i] == '*') {
        ++i;
      } else {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
      }
    }
    while (i < s.size() && std::string_view("hlLqjzt").find(s[i]) != std::string_view::npos) ++i;
    // Positional forms such as "%1$s" end up here, because '$' is no conversion letter.
    // Translations therefore have to use the arguments in the English order.
    if (i >= s.size() ||
        std::string_view("diouxXeEfFgGaAcsp%").find(s[i]) == std::string_view::npos) {
      // Scanning stops at the first bad '%'; out then holds only the directives before it. At the
      // end of the text substr cuts the length to what is left.
      bad = "'%' ohne gültige printf-Umwandlung bei \"" +
            std::string(s.substr(start, i + 1 - start)) + "\"";
      return out;
    }
    out.emplace_back(s.substr(start, i + 1 - start));
  }
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  // Shown in the error message when one side has no directives.
  if (v.empty()) return "(keine)";
  std::string r;
  for (const std::string& s : v) r += (r.empty() ? "" : " ") + s;
  return r;
}

// Splits a text file into entries and checks what can be checked without the key list.
std::vector<Entry> parse(const std::string& data, Report& rep) {
  std::vector<Entry> entries;
  std::string_view rest(data);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
    rep.error(1, "Byte-Order-Mark am Dateianfang – bitte als UTF-8 ohne BOM speichern");
    // Dropped after the report, or the first key would carry the mark and be reported again as
    // unknown.
    rest.remove_prefix(3);
  }
  int lineNo = 0;
  while (!rest.empty()) {
    ++lineNo;
    const size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // The newline goes with its line, so a final newline adds no empty last line, and a last line
    // without one is still read.
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') {
      rep.error(lineNo, "Windows-Zeilenende (CR) – bitte nur LF verwenden");
      // Removed so that the control character check below does not report the same CR again.
      line.remove_suffix(1);
    }
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      rep.error(lineNo,
                line.empty() ? "leere Zeile" : "kein Tabulator zwischen Schlüssel und Text");
      // Such a line yields no entry, so its key may also be reported as missing later.
      continue;
    }
    // The split is at the first tab; a second one stays in the text and is caught by the loop
    // below.
    Entry e{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)), lineNo};
    if (const size_t at = invalidUtf8(line); at != std::string_view::npos) {
      // The byte position counts from 1 at the start of the line, key included.
      rep.error(lineNo, "ungültiges UTF-8 bei Byte " + std::to_string(at + 1));
    }
    if (e.text.empty()) rep.error(lineNo, "leerer Text für \"" + e.key + "\"");
    // Read as unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char and pass
    // for control characters. Only the first hit per text is reported.
    for (unsigned char c : e.text) {
      if (c < 0x20 || c == 0x7F) {
        rep.error(lineNo, c == '\t' ? "zweiter Tabulator in der Zeile"
                                    : "Steuerzeichen im Text von \"" + e.key + "\"");
        break;
      }
    }
    if (!e.text.empty() && (e.text.front() == ' ' || e.text.back() == ' ')) {
      rep.error(lineNo, "Leerzeichen am Anfang oder Ende des Texts von \"" + e.key + "\"");
    }
    // Kept even after an error, so the later checks still see the key and do not call it missing.
    // The error count already rules out any output.
    entries.push_back(std::move(e));
  }
  return entries;
}

// en.txt defines the keys: non-empty, plain ASCII, strictly ascending byte-wise.
void checkKeys(const std::vector<Entry>& en, Report& rep) {
  for (size_t i = 0; i < en.size(); ++i) {
    const std::string& k = en[i].key;
    bool plain = !k.empty();
    for (char c : k) {
      plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_');
    }
    if (!plain)
      rep.error(en[i].line, "Schlüssel \"" + k + "\" ist leer oder nicht a-z, 0-9, '.', '_'");
    // Strictly ascending also excludes duplicates. In byte order '.' comes before digits, then
    // capitals, '_' and small letters, so "a.b" stands before "a_b".
    if (i > 0 && !(en[i - 1].key < k)) {
      rep.error(en[i].line, "Schlüssel \"" + k + "\" steht nicht streng aufsteigend nach \"" +
                                en[i - 1].key + "\" (Byte-Vergleich)");
    }
  }
}

// A translation must have the English keys in the English order and the same directives.
void checkAgainstEnglish(const std::vector<Entry>& en, const std::vector<Entry>& tr, Report& rep) {
  // Compares the key sets first, then the order, then the directives. rep already holds the errors
  // parse found in this file.
  std::set<std::string> enKeys;
  std::set<std::string> trKeys;
  for (const Entry& e : en) enKeys.insert(e.key);
  for (const Entry& e : tr) {
    if (!trKeys.insert(e.key).second) rep.error(e.line, "Schlüssel \"" + e.key + "\" doppelt");
  }
  for (const std::string& k : enKeys) {
    if (!trKeys.count(k)) rep.error(0, "Schlüssel \"" + k + "\" fehlt");
  }
  for (const Entry& e : tr) {
    if (!enKeys.count(e.key)) rep.error(e.line, "unbekannter Schlüssel \"" + e.key + "\"");
  }
  // With no error so far, tr holds every English key exactly once, so en[i] exists for each i.
  // Without this condition a shorter en could be read past its end.
  if (rep.errors == 0) {
    for (size_t i = 0; i < tr.size(); ++i) {
      if (tr[i].key != en[i].key) {
        rep.error(tr[i].line, "Schlüssel \"" + tr[i].key + "\" an falscher Stelle, erwartet \"" +
                                  en[i].key + "\" (Reihenfolge wie en.txt)");
        // One misplaced line shifts those after it, so only the first is reported.
        break;
      }
    }
  }
  // Reached with a difference only when en.txt itself repeats a key, as the sets above drop
  // duplicates.
  if (tr.size() != en.size() && rep.errors == 0) {
    rep.error(0, std::to_string(tr.size()) + " Zeilen statt " + std::to_string(en.size()));
  }
  // Directives are compared by key, so they are checked even when the order is off.
  for (const Entry& t : tr) {
    for (const Entry& e : en) {
      if (e.key != t.key) continue;
      std::string badEn;
      std::string badTr;
      const std::vector<std::string> want = conversions(e.text, badEn);
      const std::vector<std::string> got = conversions(t.text, badTr);
      // badEn is left unused here because main reports faulty English directives once, under
      // en.txt.
      if (!badTr.empty()) {
        // The comparison is skipped in this case, since got ends at the bad '%' and would only add
        // a misleading second message.
        rep.error(t.line, badTr);
      } else if (got != want) {
        rep.error(t.line, "printf-Umwandlungen von \"" + t.key + "\" sind " + joined(got) +
                              ", Englisch hat " + joined(want));
      }
    }
  }
}

// A C++ string literal; non-ASCII bytes as octal escapes, so the output is plain ASCII.
std::string literal(std::string_view s) {
  std::string r = "\"";
  for (unsigned char c : s) {
    // Quote and backslash would end or alter the literal, so they get a backslash in front.
    if (c == '"' || c == '\\') {
      r += '\\';
      // '?' is escaped as well, so that no two of them can form a trigraph in older C++ modes.
      r += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F || c == '?') {
      char buf[8];
      // Always three digits, the most an octal escape takes, so a digit that follows in the text
      // is not swallowed: byte C3 and then "1" gives \3031, read as \303 and 1.
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      r += buf;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r + "\"";
}

// Used for both the array definition and its mention in LANGS, so the two names agree.
std::string identifier(std::string_view code) {
  return "VALUES_" + std::string(code);
}

// Written through a temporary file so that a failed run never leaves half a table behind.
bool writeAtomically(const std::string& path, const std::string& content) {
  // Beside the target, so the rename stays within one file system.
  const std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << content;
    // A failed write, a full disk for instance, shows up at the flush at the latest; path is then
    // left untouched.
    if (!out.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

// Reads English first, since it is the measure for the others, then each language in kLangs order.
// Output is built only if no file had an error; a failed run returns 1 and leaves the old output
// as it was.
int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "Aufruf: qd-i18ngen [--strict] <Textordner> <Ausgabe.cpp>\n"
      "  --strict  eine fehlende Sprachdatei ist ein Fehler\n";
  if (const int rc = toolargs::check(argc, argv, kUsage, {{"--strict"}}); rc != toolargs::kGoOn) {
    return rc;
  }
  bool strict = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--strict") {
      strict = true;
    } else {
      args.emplace_back(argv[i]);
    }
  }
  // Exactly the text folder and the output path must remain once --strict is taken out.
  if (args.size() != 2) return toolargs::refuse(kUsage);
  const std::string dir = args[0];
  const std::string outPath = args[1];

  int errors = 0;
  Report enRep{dir + "/en.txt"};
  std::string enData;
  if (!readFile(enRep.path, enData)) {
    enRep.error(0, "nicht lesbar");
    // Without English there is nothing to compare with, so the run ends here instead of collecting
    // more errors.
    return 1;
  }
  const std::vector<Entry> en = parse(enData, enRep);
  checkKeys(en, enRep);
  // The only place where English texts are checked for broken directives.
  for (const Entry& e : en) {
    std::string bad;
    conversions(e.text, bad);
    if (!bad.empty()) enRep.error(e.line, bad);
  }
  errors += enRep.errors;

  // One table per entry of kLangs and in the same order, because the output loop pairs them by
  // index.
  std::vector<std::vector<Entry>> tables;
  std::string missing;  // codes without a file yet
  for (const LangSpec& lang : kLangs) {
    if (std::string_view(lang.code) == "en") {
      tables.push_back(en);
      continue;
    }
    Report rep{dir + "/" + lang.code + ".txt"};
    if (!fileExists(rep.path)) {
      if (strict) {
        rep.error(0, "fehlt");
        ++errors;
      } else {
        missing += std::string(missing.empty() ? "" : " ") + lang.code;
      }
      // English stands in to keep the indexes aligned; without it each later language would get
      // its neighbour's texts.
      tables.push_back(en);
      continue;
    }
    std::string data;
    if (!readFile(rep.path, data)) {
      rep.error(0, "nicht lesbar");
      ++errors;
      // No table is added here, which shifts the indexes, but the counted error ends the run
      // before tables is read.
      continue;
    }
    std::vector<Entry> tr = parse(data, rep);
    checkAgainstEnglish(en, tr, rep);
    errors += rep.errors;
    tables.push_back(std::move(tr));
  }
  // Checked only after the loop, so one run shows the problems of all languages.
  if (errors > 0) {
    std::fprintf(stderr, "qd-i18ngen: %d Fehler in den Texten, keine Tabellen erzeugt\n", errors);
    return 1;
  }

  std::string o;
  o += "// Generated by qd-i18ngen from data/i18n/*.txt; edit those files, not this one.\n";
  o += "#include \"platform/i18n_data.h\"\n\nnamespace i18n_data {\n\n";
  // Both counts are compared when the generated file is compiled, so a key or language added on
  // one side only breaks the build.
  o += "static_assert(kKeyCount == " + std::to_string(en.size()) +
       ", \"data/i18n/en.txt and i18n_data.h disagree on the number of keys\");\n";
  o += "static_assert(kLangCount == " + std::to_string(std::size(kLangs)) +
       ", \"qd-i18ngen and i18n_data.h disagree on the number of languages\");\n\n";
  o += "const char* const KEYS[kKeyCount] = {\n";
  // KEYS and each VALUES_ array follow the order of en.txt, so one index finds a key and its text
  // in every language.
  for (const Entry& e : en) o += "    " + literal(e.key) + ",\n";
  o += "};\n";
  for (size_t l = 0; l < std::size(kLangs); ++l) {
    o += "\nconst char* const " + identifier(kLangs[l].code) + "[kKeyCount] = {\n";
    for (const Entry& e : tables[l]) o += "    " + literal(e.text) + ",\n";
    o += "};\n";
  }
  o += "\nconst LangRow LANGS[kLangCount] = {\n";
  // Written after the arrays, because each row names its VALUES_ array and C++ needs that declared
  // first.
  for (const LangSpec& lang : kLangs) {
    o += "    {" + literal(lang.code) + ", " + literal(lang.name) + ", " +
         (lang.rtl ? "true" : "false") + ", " + identifier(lang.code) + "},\n";
  }
  o += "};\n\n}  // namespace i18n_data\n";

  if (!writeAtomically(outPath, o)) {
    std::fprintf(stderr, "qd-i18ngen: konnte %s nicht schreiben\n", outPath.c_str());
    return 1;
  }
  // Reached only without --strict, as a missing file is an error there; the warning leaves the
  // exit status at 0.
  if (!missing.empty()) {
    std::fprintf(stderr,
                 "qd-i18ngen: Warnung: noch keine Textdatei in %s für: %s – Englisch steht ein\n",
                 dir.c_str(), missing.c_str());
  }
  return 0;
}
