// The tools' shared command-line check: help on standard output, refusals on standard error.
#include "toolargs/toolargs.h"

#include <cstdio>
#include <cstring>

namespace toolargs {

int refuse(const char* usage) {
  std::fputs(usage, stderr);
  return kExitUsage;
}

int check(int argc, char** argv, const char* usage, std::initializer_list<Option> options) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--") == 0) break;
    if (a[0] != '-' || a[1] == '\0') continue;
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(usage, stdout);
      return 0;
    }
    const Option* known = nullptr;
    for (const Option& o : options) {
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
      ++i;
    }
  }
  return kGoOn;
}

}  // namespace toolargs
