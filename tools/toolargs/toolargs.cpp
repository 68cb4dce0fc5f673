// The tools' shared command-line check: help on standard output, refusals on standard error.
#include "toolargs/toolargs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace toolargs {

int refuse(const char* usage) {
  std::fputs(usage, stderr);
  return kExitUsage;
}

int check(int argc, char** argv, const char* usage, std::initializer_list<Option> options) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--") == 0) break;
    // A negative number given as a plain argument, such as "-3", is looked up as an option too, so
    // it gets through only after "--" or as an option's value.
    if (a[0] != '-' || a[1] == '\0') continue;
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(usage, stdout);
      return 0;
    }
    const Option* known = nullptr;
    for (const Option& o : options) {
      // Names must match in full: "--level=3" does not match "--level" and is refused.
      if (std::strcmp(a, o.name) == 0) known = &o;
    }
    if (known == nullptr) {
      std::fprintf(stderr, "unbekannte Option %s\n", a);
      return refuse(usage);
    }
    if (known->takesValue) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s braucht einen Wert\n", a);
        return refuse(usage);
      }
      // Stepping over the value keeps it from being checked itself: in "--level --help" no help is
      // printed, and in "--level --" the scan goes on.
      ++i;
    }
  }
  return kGoOn;
}

bool parseInt(std::string_view word, int* out) {
  int v = 0;
  const char* end = word.data() + word.size();
  // from_chars takes no blanks and no '+', and reports a value too large for an int.
  const auto [ptr, ec] = std::from_chars(word.data(), end, v);
  // For "1x" the parse succeeds but stops at the x, so only ptr shows the leftover; for
  // "99999999999" ptr reaches the end and only ec shows the overflow.
  if (word.empty() || ec != std::errc() || ptr != end) return false;
  *out = v;
  return true;
}

bool parseNumber(std::string_view word, double* out) {
  double v = 0;
  const char* end = word.data() + word.size();
  // Unlike strtod, from_chars skips no blanks, reads no hexadecimal and ignores the locale.
  const auto [ptr, ec] = std::from_chars(word.data(), end, v);
  // from_chars accepts "inf" and "nan" without an error, hence the isfinite test.
  if (word.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// The parts are views into the caller's characters, which must outlive them. An empty word gives
// one empty part.
std::vector<std::string_view> split(std::string_view word, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = word.find(sep);
    parts.push_back(word.substr(0, at));
    if (at == std::string_view::npos) return parts;
    // After a trailing separator word is empty, and the next round adds it: "1," gives "1" and "".
    word.remove_prefix(at + 1);
  }
}

bool badValue(const char* what, std::string_view word, const char* expected) {
  std::fprintf(stderr, "ungültiger Wert für %s: \"%.*s\", erwartet %s\n", what,
               static_cast<int>(word.size()), word.data(), expected);
  return false;
}

bool intValue(const char* what, std::string_view word, int lo, int hi, int* out) {
  int v = 0;
  if (!parseInt(word, &v) || v < lo || v > hi) {
    const std::string expected =
        "eine ganze Zahl " + std::to_string(lo) + ".." + std::to_string(hi);
    return badValue(what, word, expected.c_str());
  }
  *out = v;
  return true;
}

bool numberValue(const char* what, std::string_view word, double lo, double hi, double* out) {
  double v = 0;
  // A NaN would pass both range comparisons; parseNumber has already refused it.
  if (!parseNumber(word, &v) || v < lo || v > hi) {
    char expected[96];
    std::snprintf(expected, sizeof expected, "eine Zahl %g..%g", lo, hi);
    return badValue(what, word, expected);
  }
  *out = v;
  return true;
}

}  // namespace toolargs
