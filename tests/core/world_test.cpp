// The world table: its rows in order, the extremes of air and gravity, exact keys and the default.
#include "core/world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the table row by row against its own copy, so a moved, renamed or retuned row fails with
// its index in the trace. The order matters beyond this test: the key and default tests below take
// the moon to be row 0.
TEST(WorldTable, RowsInFixedOrder) {
  struct Row {
    const char* key;
    double gravity;
    double air;
  };
  const Row expected[] = {{"moon", 1.62, 0},     {"callisto", 1.236, 0}, {"europa", 1.315, 0},
                          {"titania", 0.367, 0}, {"ganymede", 1.429, 0}, {"triton", 0.78, 0},
                          {"titan", 1.354, 5.3}, {"pluto", 0.62, 0},     {"eris", 0.808, 0},
                          {"io", 1.797, 0}};
  // Ends the test here on a wrong size, before the loop indexes ten rows.
  ASSERT_EQ(core::kWorlds.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(core::kWorlds[i].name, expected[i].key);
    EXPECT_DOUBLE_EQ(core::kWorlds[i].gravity, expected[i].gravity);
    EXPECT_DOUBLE_EQ(core::kWorlds[i].airDensity, expected[i].air);
  }
}

TEST(WorldTable, OnlyTitanHasAirAndGravityExtremes) {
  int airy = 0;
  // Both searches start at row 0 and move only on a strict comparison, so a tie keeps the earlier
  // row. The weakest goes from moon (1.62) to callisto (1.236) to titania (0.367).
  int weakest = 0;
  int strongest = 0;
  for (int i = 0; i < core::kWorldCount; ++i) {
    if (core::kWorlds[i].airDensity > 0) ++airy;
    if (core::kWorlds[i].gravity < core::kWorlds[weakest].gravity) weakest = i;
    if (core::kWorlds[i].gravity > core::kWorlds[strongest].gravity) strongest = i;
  }
  EXPECT_EQ(airy, 1);
  EXPECT_GT(core::kWorlds[core::worldIndex("titan")].airDensity, 0);
  EXPECT_STREQ(core::kWorlds[weakest].name, "titania");
  EXPECT_STREQ(core::kWorlds[strongest].name, "io");
}

TEST(WorldTable, KeysAreCaseSensitive) {
  EXPECT_EQ(core::worldIndex("moon"), 0);
  EXPECT_EQ(core::worldIndex("Moon"), -1);
  EXPECT_EQ(core::worldIndex(""), -1);
}

TEST(WorldTable, DefaultBodyIsTheMoon) {
  const core::WorldBody body;
  EXPECT_STREQ(body.name, core::kWorlds[0].name);
  EXPECT_DOUBLE_EQ(body.gravity, core::kWorlds[0].gravity);
  EXPECT_DOUBLE_EQ(body.airDensity, 0.0);
}

}  // namespace
