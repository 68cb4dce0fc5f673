// Section timing for the statistics line. The switch is read once per
// process, so each case runs in a child and the parent never reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "gfx/target.h"
#include "support/child_process.h"

namespace {

// Runs begin and end pairs under a section name in a child process and judges the text that the
// report then gives. The switch has to be set or removed before the body makes its first timing
// call, as a later change would go unseen. A body returns its complaints as a string, so an empty
// result means that the case passed.
std::string profInChild(bool on, const std::function<std::string()>& body) {
  return qdtest::inChild([&]() -> std::string {
    if (on) {
      setenv("TQDELVEWICK_STATS", "", 1);
    } else {
      unsetenv("TQDELVEWICK_STATS");
    }
    return body();
  });
}

// The sleep lasts at least ms, so a measured time has a firm lower bound but only a loose upper
// one.
void timed(const char* name, int ms) {
  gfx::profBegin(name);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  gfx::profEnd(name);
}

TEST(Prof, ReportsMeansOnceAndOnlyWithTheSwitch) {
  EXPECT_EQ(profInChild(true,
                        [] {
                          timed("tiles", 2);
                          timed("tiles", 4);
                          const std::string first = gfx::profReport();
                          std::string r;
                          double ms = 0;
                          // Sleeps of 2 and 4 ms give a mean of at least 3; 2.95 allows for
                          // rounding to one decimal, and 40 for a slow wake-up. A space in the
                          // sscanf format also matches no space at all, so rfind at position 0
                          // checks the leading one.
                          if (std::sscanf(first.c_str(), " tiles %lf", &ms) != 1 ||
                              first.rfind(" tiles ", 0) != 0 || ms < 2.95 || ms > 40) {
                            r += "first report '" + first + "'\n";
                          }
                          if (first.find('.') == std::string::npos) r += "no decimal\n";
                          // Nothing was timed since the first report, so this one shows that
                          // reporting clears the sums.
                          if (!gfx::profReport().empty()) r += "second report not empty\n";
                          return r;
                        }),
            "");
  EXPECT_EQ(profInChild(false,
                        [] {
                          timed("tiles", 1);
                          return gfx::profReport();
                        }),
            "");
}

TEST(Prof, EndWithoutBeginIsIgnored) {
  EXPECT_EQ(profInChild(true,
                        [] {
                          gfx::profEnd("lonely");
                          gfx::profBegin("pair");
                          gfx::profEnd("pair");
                          gfx::profEnd("pair");  // a second end has no begin either
                          const std::string report = gfx::profReport();
                          // " pair " takes six characters, which leaves nine for the figure; a
                          // second entry, as in " pair 0.0 pair 0.0" with 18, would not fit.
                          return report.rfind(" pair ", 0) == 0 &&
                                         report.find("lonely") == std::string::npos &&
                                         report.size() < 16
                                     ? std::string()
                                     : "report '" + report + "'";
                        }),
            "");
}

}  // namespace
