// The command-line rules every tool shares: "--help" (or "-h") prints the tool's usage on
// standard output and ends it with 0; an option the tool does not know, or one that lacks its
// value, prints a line and the usage on standard error and ends it with 2. A tool calls
// toolargs::check first and reads its arguments only when told to go on. A number is taken only
// when the whole word is one: "abc", "1x", " 5" or "" never stand for 0 or 5.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

namespace toolargs {

struct Option {
  const char* name;         // "--level"
  bool takesValue = false;  // the next argument is its value, whatever it looks like
};

// check's answer when the command line is for the tool to read.
inline constexpr int kGoOn = -1;
inline constexpr int kExitUsage = 2;

// Checks argv[1..] against the tool's options. Arguments that do not begin with '-', a lone
// "-" and everything after "--" are the tool's own. Returns kGoOn, or the status to exit with
// after the help or the refusal has been printed.
int check(int argc, char** argv, const char* usage, std::initializer_list<Option> options);

// Prints the usage on standard error and returns kExitUsage: for the tool's own checks of
// its arguments.
int refuse(const char* usage);

// The whole word as a decimal integer that fits an int ("-3", "12"; no blanks, no '+').
// False for anything else, and *out is left as it was.
bool parseInt(std::string_view word, int* out);
// The whole word as a finite decimal number ("1.5", "-2", "3e2"); false for anything else,
// "inf" and "nan" too, and *out is left as it was.
bool parseNumber(std::string_view word, double* out);
// The parts of word between the separators: "1,,2" gives "1", "" and "2".
std::vector<std::string_view> split(std::string_view word, char sep);

// Prints one line naming what (an option, or the usage's name for an argument), the word given
// and what was expected on standard error; returns false, for the tool to refuse its command
// line.
bool badValue(const char* what, std::string_view word, const char* expected);
// parseInt within lo..hi into *out; otherwise badValue.
bool intValue(const char* what, std::string_view word, int lo, int hi, int* out);
// parseNumber within lo..hi into *out; otherwise badValue.
bool numberValue(const char* what, std::string_view word, double lo, double hi, double* out);

}  // namespace toolargs
