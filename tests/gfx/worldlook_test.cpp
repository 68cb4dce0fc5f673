// World looks: every cell against the fixture, rows in world order, lookup and its fallback.
#include "gfx/worldlook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/world.h"

namespace {

// Splits on every comma, with no quoting, so a cell can't hold one. An empty cell at the end of a
// line is lost: "a,b," gives two cells, not three. A file that can't be opened gives no rows
// rather than an error, so callers must check the count.
std::vector<std::vector<std::string>> readCsv(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines don't become rows, so they don't shift the row numbers the test compares with
    // the world's value.
    if (line.empty()) continue;
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// How one fixture column is checked against the row: colours are six hex digits, numbers
// are decimal and must match the compiled value exactly.
enum class Kind { Text, Colour, Number };
// Both numeric kinds go through double, which holds a six-digit hex colour exactly. A Text field
// has no function, and calling its empty value would throw.
struct Field {
  Kind kind;
  std::function<double(const gfx::WorldLook&)> value;
};

// The stringised expression is also the column name: QD_COLOUR(rock[0]) makes the key "rock[0]"
// and a reader of l.rock[0]. A header cell must therefore be spelled just like the C++ expression,
// index included.
#define QD_COLOUR(expr)                                                    \
  {                                                                        \
#expr, {                                                               \
      Kind::Colour, [](const gfx::WorldLook& l) { return double(l.expr); } \
    }                                                                      \
  }
#define QD_NUMBER(expr)                                                    \
  {                                                                        \
#expr, {                                                               \
      Kind::Number, [](const gfx::WorldLook& l) { return double(l.expr); } \
    }                                                                      \
  }

const std::map<std::string, Field>& fields() {
  static const std::map<std::string, Field> table = {
      {"name", {Kind::Text, nullptr}},
      QD_COLOUR(rock[0]),
      QD_COLOUR(rock[1]),
      QD_COLOUR(rock[2]),
      QD_COLOUR(rock[3]),
      QD_COLOUR(strata[0]),
      QD_COLOUR(strata[1]),
      QD_COLOUR(noiseLight),
      QD_COLOUR(noiseDark),
      QD_NUMBER(pebbles),
      QD_COLOUR(edgeGlow),
      QD_COLOUR(litRim),
      QD_COLOUR(litLine),
      QD_COLOUR(shadeRim),
      QD_COLOUR(shadeLine),
      QD_COLOUR(boulders[0]),
      QD_COLOUR(boulders[1]),
      QD_COLOUR(boulders[2]),
      QD_COLOUR(dust[0]),
      QD_COLOUR(dust[1]),
      QD_COLOUR(skyTop),
      QD_COLOUR(skyMid),
      QD_COLOUR(skyBottom),
      QD_NUMBER(galaxy),
      QD_NUMBER(stars),
      QD_COLOUR(horizon),
      QD_NUMBER(horizonAlpha),
      QD_COLOUR(ridgeTop[0]),
      QD_COLOUR(ridgeTop[1]),
      QD_COLOUR(ridgeBottom[0]),
      QD_COLOUR(ridgeBottom[1]),
      QD_COLOUR(ridgeLight[0]),
      QD_COLOUR(ridgeLight[1]),
      QD_NUMBER(skyBody),
      QD_NUMBER(skyBodySize),
      QD_NUMBER(skyBodyX),
      QD_NUMBER(skyBodyY),
      QD_NUMBER(skyBodyNight),
      QD_NUMBER(skyBodyHaze),
      QD_NUMBER(world),
      QD_COLOUR(marks[0]),
      QD_COLOUR(marks[1]),
      QD_COLOUR(marks[2]),
  };
  return table;
}

TEST(WorldLook, EveryCellMatchesTheFixture) {
  const auto csv = readCsv(std::string(QD_TEST_DATA_DIR) + "/worldlooks.csv");
  // Has to stop the test: without the file there are no rows, and csv[0] below would be out of
  // range.
  ASSERT_EQ(csv.size(), 11u) << "a header and ten rows";
  const auto& header = csv[0];
  // Every field of the record is in the fixture exactly once, and nothing else is.
  ASSERT_EQ(header.size(), fields().size());
  // With no repeated column, as many columns as fields, and each column found in the table below,
  // the two must match one to one.
  EXPECT_EQ(std::set<std::string>(header.begin(), header.end()).size(), header.size());
  // The name has to come first: cells[0] is the lookup key, and the column loop starts at 1 to
  // pass over the field without a function.
  ASSERT_EQ(header[0], "name");

  std::set<const gfx::WorldLook*> rows;
  for (size_t r = 1; r < csv.size(); ++r) {
    const auto& cells = csv[r];
    // A short row would be read past its end below, as c runs over the header's columns.
    ASSERT_EQ(cells.size(), header.size()) << "row " << r;
    const gfx::WorldLook* look = gfx::worldLook(cells[0].c_str());
    // An unknown name yields the fallback row instead of null, so only comparing the name shows
    // that the row was really found.
    ASSERT_STREQ(look->name, cells[0].c_str());
    EXPECT_EQ(static_cast<int>(look->world), int(r - 1)) << cells[0];  // the row number
    rows.insert(look);
    for (size_t c = 1; c < header.size(); ++c) {
      SCOPED_TRACE(cells[0] + " " + header[c]);
      auto it = fields().find(header[c]);
      ASSERT_NE(it, fields().end()) << "unknown column";
      const Field& f = it->second;
      if (f.kind == Kind::Colour) {
        ASSERT_EQ(cells[c].size(), 6u);
        // Read as base 16 without a prefix: "ff8000" gives 16744448.
        EXPECT_EQ(f.value(*look), double(std::strtoul(cells[c].c_str(), nullptr, 16)));
      } else {
        // Exact equality depends on the field's precision: 0.1 kept as a float and widened would
        // differ from the double parsed here.
        EXPECT_EQ(f.value(*look), std::strtod(cells[c].c_str(), nullptr));
      }
    }
  }
  // Ten different pointers: no two fixture rows were answered by the same record.
  EXPECT_EQ(rows.size(), 10u);
}

TEST(WorldLook, RowsFollowTheWorldTable) {
  ASSERT_EQ(core::kWorldCount, gfx::kLookCount);
  for (int i = 0; i < core::kWorldCount; ++i) {
    const gfx::WorldLook* look = gfx::worldLook(core::kWorlds[i].name);
    EXPECT_STREQ(look->name, core::kWorlds[i].name);
    EXPECT_EQ(look->world, static_cast<core::World>(i));
  }
}

TEST(WorldLook, LookupIsExactAndFallsBackToTheFirstRow) {
  const gfx::WorldLook* moon = gfx::worldLook("moon");
  struct Case {
    const char* key;
    const char* expected;
  };
  // Case, a trailing space, a mere prefix ("tit") and a longer word ("titanian") all miss. "titan"
  // and "titania" share a beginning and must still find their own rows.
  const Case cases[] = {
      {nullptr, "moon"}, {"", "moon"},       {"Io", "moon"},         {"IO", "moon"},
      {"io ", "moon"},   {"mars", "moon"},   {"tit", "moon"},        {"titanian", "moon"},
      {"io", "io"},      {"titan", "titan"}, {"titania", "titania"}, {"eris", "eris"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key ? c.key : "(null)");
    const gfx::WorldLook* look = gfx::worldLook(c.key);
    ASSERT_NE(look, nullptr);
    EXPECT_STREQ(look->name, c.expected);
    if (std::string(c.expected) == "moon") {
      // Compares addresses, so the fallback must be the moon row itself and not a copy with the
      // same name.
      EXPECT_EQ(look, moon);
    }
  }
  EXPECT_EQ(gfx::worldLook("titan")->world, core::World::Titan);
  EXPECT_EQ(gfx::worldLook("titania")->world, core::World::Titania);
}

TEST(WorldLook, SameKeyGivesTheSamePointer) {
  // The sky cache notices a change of world by comparing these pointers.
  std::string key = "ganymede";
  const gfx::WorldLook* first = gfx::worldLook(key.c_str());
  std::string copy = key;  // another buffer with the same text
  EXPECT_EQ(gfx::worldLook(copy.c_str()), first);
  EXPECT_EQ(gfx::worldLook("ganymede"), first);
  // Without this, a lookup that gave one row for every key would pass the checks above.
  EXPECT_NE(gfx::worldLook("callisto"), first);
}

}  // namespace
