// The command-line rules every tool shares: "--help" (or "-h") prints the tool's usage on
// standard output and ends it with 0; an option the tool does not know, or one that lacks its
// value, prints a line and the usage on standard error and ends it with 2. A tool calls
// toolargs::check first and reads its arguments only when told to go on.
#pragma once

#include <initializer_list>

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

}  // namespace toolargs
