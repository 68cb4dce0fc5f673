// The flight test switches as start-up reads them.
#include "screens/backdrop.h"

#include <gtest/gtest.h>

namespace {

TEST(TestSwitches, Table) {
  // A null pointer is an unset switch, and spawn then falls back to "base". Fuel needs an exact,
  // case-sensitive match: "inf" turns it on, "INF" and "infinite" do not.
  const struct {
    const char *spawn, *fuel, *autoWin;
    const char* wantSpawn;
    bool wantFuel, wantWin;
  } cases[] = {
      {nullptr, nullptr, nullptr, "base", false, false},  {"cave", "inf", "1", "cave", true, true},
      {"at:12,30", "INF", "0", "at:12,30", false, false}, {"", "infinite", "", "", false, false},
      {nullptr, "", "yes", "base", false, true},
  };
  for (const auto& c : cases) {
    // A new record for each row keeps one row's switches out of the next.
    screens::TestSwitches s;
    screens::readTestSwitches(s, c.spawn, c.fuel, c.autoWin);
    EXPECT_EQ(s.spawn, c.wantSpawn);
    EXPECT_EQ(s.fuelInf, c.wantFuel) << (c.fuel ? c.fuel : "(unset)");
    EXPECT_EQ(s.autoWin, c.wantWin) << (c.autoWin ? c.autoWin : "(unset)");
  }
}

TEST(TestSwitches, OneRecordForTheRun) {
  EXPECT_EQ(&screens::testSwitches(), &screens::testSwitches());
  // These defaults hold only while nothing earlier in the same process has written to the shared
  // records.
  EXPECT_EQ(screens::testSwitches().spawn, "base");
  EXPECT_EQ(screens::lastResult().level, 0);
}

}  // namespace
