// The level text format: each keyword, its limits and messages, the writer's round trip, mutants.
#include "core/level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace core {
namespace {

// The smallest complete level: the three required keywords and one outline.
const std::string kMinimal =
    "level 3\nbounds -15000 29000\npad -900 900 0\nloop 3 0 0 100 0 0 100\nend\n";

// Folds both outcomes into one string so accepted and rejected texts can share a table: success
// gives "<ok>", failure gives the reader's message. A failure that leaves err alone returns
// "untouched", which matches no expected message.
std::string parseError(const std::string& text) {
  LevelData d;
  std::string err = "untouched";
  if (parseLevel(text, &d, &err)) return "<ok>";
  return err;
}

// One row of a table test: text goes through parseError and the result must equal message, which
// is "<ok>" where the text should be accepted. The name is printed on a mismatch.
struct ErrorCase {
  const char* name;
  std::string text;
  std::string message;
};

TEST(LevelReader, BrokenTextsGiveTheirMessage) {
  // Holds the required keywords but no loop, so a row can append just the piece under test. Rows
  // without it either fail before the check at "end" or aim at that check.
  const std::string head = "level 1 bounds 0 100 pad 0 1 0 ";
  // A loop count that does not read as a number in range is reported as 0, hence the same message
  // for "many", -4 and twenty nines. The count is judged before the points: "loop 1000001 0 0" has
  // a single point, yet the message names the count instead of "loop bricht ab". "level
  // -2147483648" gets past its number and fails at the missing bounds, which shows that the
  // smallest int is accepted.
  const ErrorCase cases[] = {
      {"empty", "", "kein end — Datei abgeschnitten?"},
      {"blanks only", " \t\n  \r\n", "kein end — Datei abgeschnitten?"},
      {"no end", head + "loop 3 0 0 1 0 0 1", "kein end — Datei abgeschnitten?"},
      {"end alone", "end", "level, bounds oder pad fehlt"},
      {"no pad", "level 1 bounds 0 100 loop 3 0 0 1 0 0 1 end", "level, bounds oder pad fehlt"},
      {"no loop", head + "end", "keine Felsumrisse"},
      {"loop of 2", head + "loop 2 0 0 1 1 end", "loop mit 2 Punkten"},
      {"loop too long", head + "loop 1000001 0 0 end", "loop mit 1000001 Punkten"},
      {"loop count a word", head + "loop many 0 0 end", "loop mit 0 Punkten"},
      {"loop count negative", head + "loop -4 0 0 end", "loop mit 0 Punkten"},
      {"loop count overflows", head + "loop 99999999999999999999 end", "loop mit 0 Punkten"},
      {"loop cut short", head + "loop 4 0 0 100 0 100 100 end", "loop bricht ab"},
      {"loop point not a number", head + "loop 3 0 0 1 x 0 1 end", "loop bricht ab"},
      {"decimal point", "level 1 bounds 10.5 300 pad 0 1 0 end", "Zahl erwartet nach bounds"},
      {"capitalised keyword", "Level 1 end", "unbekannter Eintrag: Level"},
      {"unknown word", head + "volcano 1 2 end", "unbekannter Eintrag: volcano"},
      {"world last", head + "world", "Zahl erwartet nach world"},
      {"level too big", "level 2147483648 end", "Zahl erwartet nach level"},
      {"level smallest", "level -2147483648 end", "level, bounds oder pad fehlt"},
      {"seed negative", "seed -1 end", "Zahl erwartet nach seed"},
      {"seed too big", "seed 4294967296 end", "Zahl erwartet nach seed"},
      {"length overflows", "bounds 0 9223372036854775808 end", "Zahl erwartet nach bounds"},
      {"sign alone", "pad 0 - 1 end", "Zahl erwartet nach pad"},
      {"deco cut short", head + "deco 0 100 -250 45", "Zahl erwartet nach deco"},
      {"crate kind a word", head + "crate 0 0 big 3 end", "Zahl erwartet nach crate"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseError(c.text), c.message) << c.name;
}

TEST(LevelReader, AcceptsTheLimitsOfItsFields) {
  const std::string head = "level 1 bounds 0 100 pad 0 1 0 ";
  // The largest loop count that passes, one below the rejected 1000001. The points are all 0 0, so
  // this also shows that the reader checks how many points there are, not whether they enclose an
  // area.
  std::string big = head + "loop 1000000";
  for (int i = 0; i < 1000000; ++i) big += " 0 0";
  big += " end";
  // The counterparts of the rejected rows above: 4294967295 is read where 4294967296 is not, and
  // the smallest 64-bit length is read where 9223372036854775808 is one too many. A plus sign and
  // a negative zero are valid numbers.
  const ErrorCase cases[] = {
      {"loop of 3", head + "loop 3 0 0 1 0 0 1 end", "<ok>"},
      {"loop of a million", big, "<ok>"},
      {"explicit signs", head + "seed +7 shelter -0 loop +3 0 0 1 0 0 1 end", "<ok>"},
      {"seed max", head + "seed 4294967295 loop 3 0 0 1 0 0 1 end", "<ok>"},
      {"length min", head + "shelter -9223372036854775808 loop 3 0 0 1 0 0 1 end", "<ok>"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseError(c.text), c.message) << c.name;
}

TEST(LevelReader, AnErrorWithoutAMessageTargetIsStillFalse) {
  LevelData d;
  // Both outcomes run with a null message pointer, so the reader must check it before writing and
  // still return the right result.
  EXPECT_FALSE(parseLevel("end", &d, nullptr));
  EXPECT_TRUE(parseLevel(kMinimal, &d, nullptr));
}

TEST(LevelReader, ReadsEveryKeywordInAnyOrder) {
  // Optional keywords come before required ones, two loops are split by other entries, and a tab
  // or several keywords on a line separate as well as a newline does. A repeated "level" replaces
  // the value, while a repeated "deco" or "loop" appends.
  const std::string text =
      "loot 100 200 1\n"
      "loop 3 0 0 100 0 0 100\n"
      "deco 0 100 -250 45 150\n"
      "stranded2 500 -600\n"
      "pad -900 900 0 world titan\t seed 4242\n"
      "cannon 100 200 -30 250 50\n"
      "level 7\n"
      "tank -100 100 300 4\n"
      "stranded 700 800\n"
      "drone 1000 2000 600 300 3\n"
      "deco 2 0 0 0 100\n"
      "crate 100 -100 2 1\n"
      "soldier -500 500 1\n"
      "launcher 300 400 2\n"
      "outpost 10000 500\n"
      "kind 4 3\n"
      "shelter -2550\n"
      "bounds -15000 29000\n"
      "level 8\n"
      "loop 4 0 0 100 0 100 100 0 100\n"
      "end";
  LevelData d;
  std::string err;
  ASSERT_TRUE(parseLevel(text, &d, &err)) << err;
  EXPECT_EQ(d.level, 8);  // the second "level" wins
  EXPECT_EQ(d.world, "titan");
  EXPECT_EQ(d.seed, 4242u);
  // Lengths in the text are whole hundredths, so -15000 becomes -150.0.
  EXPECT_DOUBLE_EQ(d.boundsLeft, -150.0);
  EXPECT_DOUBLE_EQ(d.boundsRight, 290.0);
  EXPECT_DOUBLE_EQ(d.padX0, -9.0);
  EXPECT_DOUBLE_EQ(d.padX1, 9.0);
  EXPECT_DOUBLE_EQ(d.padY, 0.0);
  EXPECT_DOUBLE_EQ(d.shelterX, -25.5);
  EXPECT_EQ(d.kind[0], 4);
  EXPECT_EQ(d.kind[1], 3);
  EXPECT_TRUE(d.hasOutpost);
  EXPECT_EQ(d.outpost, Vec2(100.0, 5.0));
  // The list sizes are asserted, not just expected, because indexing a vector that is too short is
  // undefined behaviour.
  ASSERT_EQ(d.stranded.size(), 1u);
  EXPECT_EQ(d.stranded[0], Vec2(7.0, 8.0));
  ASSERT_EQ(d.stranded2.size(), 1u);
  EXPECT_EQ(d.stranded2[0], Vec2(5.0, -6.0));

  ASSERT_EQ(d.decos.size(), 2u);
  // The deco example: a crystal at (1, -2.5), 45 degrees, size 1.5.
  EXPECT_EQ(d.decos[0].kind, static_cast<int>(DecoKind::Crystal));
  EXPECT_EQ(d.decos[0].pos, Vec2(1.0, -2.5));
  EXPECT_DOUBLE_EQ(d.decos[0].angle, 45.0);
  EXPECT_DOUBLE_EQ(d.decos[0].size, 1.5);
  EXPECT_EQ(d.decos[1].kind, static_cast<int>(DecoKind::Drip));

  ASSERT_EQ(d.cannons.size(), 1u);
  EXPECT_EQ(d.cannons[0].pos, Vec2(1.0, 2.0));
  // The fields of one entry differ in scale: the angle is in whole degrees and stays -30, while
  // reload and delay are hundredths, so 250 becomes 2.5 and 50 becomes 0.5. Hit points, kinds and
  // amounts are plain integers too.
  EXPECT_DOUBLE_EQ(d.cannons[0].angle, -30.0);
  EXPECT_DOUBLE_EQ(d.cannons[0].reload, 2.5);
  EXPECT_DOUBLE_EQ(d.cannons[0].delay, 0.5);
  ASSERT_EQ(d.tanks.size(), 1u);
  EXPECT_DOUBLE_EQ(d.tanks[0].x0, -1.0);
  EXPECT_DOUBLE_EQ(d.tanks[0].x1, 1.0);
  EXPECT_DOUBLE_EQ(d.tanks[0].y, 3.0);
  EXPECT_EQ(d.tanks[0].hp, 4);
  ASSERT_EQ(d.drones.size(), 1u);
  EXPECT_EQ(d.drones[0].center, Vec2(10.0, 20.0));
  EXPECT_EQ(d.drones[0].radii, Vec2(6.0, 3.0));
  EXPECT_EQ(d.drones[0].hp, 3);
  ASSERT_EQ(d.crates.size(), 1u);
  EXPECT_EQ(d.crates[0].pos, Vec2(1.0, -1.0));
  EXPECT_EQ(d.crates[0].kind, 2);
  EXPECT_EQ(d.crates[0].amount, 1);
  ASSERT_EQ(d.soldiers.size(), 1u);
  EXPECT_DOUBLE_EQ(d.soldiers[0].x0, -5.0);
  EXPECT_DOUBLE_EQ(d.soldiers[0].x1, 5.0);
  EXPECT_EQ(d.soldiers[0].hp, 1);
  ASSERT_EQ(d.launchers.size(), 1u);
  EXPECT_EQ(d.launchers[0].pos, Vec2(3.0, 4.0));
  EXPECT_EQ(d.launchers[0].hp, 2);
  ASSERT_EQ(d.loot.size(), 1u);
  EXPECT_EQ(d.loot[0].pos, Vec2(1.0, 2.0));
  EXPECT_EQ(d.loot[0].kind, LootKind::Shield);

  ASSERT_EQ(d.loops.size(), 2u);  // in text order
  EXPECT_EQ(d.loops[0].size(), 3u);
  ASSERT_EQ(d.loops[1].size(), 4u);
  // The text gives this third point as "100 100" after "0 0" and "100 0", so a reader that lost
  // step with the x and y pairs would land elsewhere.
  EXPECT_EQ(d.loops[1][2], Vec2(1.0, 1.0));
}

TEST(LevelReader, DefaultsAndWhatFollowsEnd) {
  LevelData d;
  std::string err;
  // The tail holds an unknown word, a second level and a loop without a count. Reading on would
  // fail or change the level to 99, so success with level 3 shows that parsing stops at "end".
  ASSERT_TRUE(parseLevel(kMinimal + "Garbage 12 ??? level 99 loop", &d, &err)) << err;
  EXPECT_EQ(d.level, 3);
  EXPECT_EQ(d.world, "moon");
  EXPECT_EQ(d.seed, 0u);
  EXPECT_FALSE(d.hasOutpost);
  EXPECT_DOUBLE_EQ(d.shelterX, 0.0);
  EXPECT_TRUE(d.decos.empty());
  EXPECT_EQ(d.loops.size(), 1u);
}

TEST(LevelReader, ANumberStopsWithinAWord) {
  // The rest of a word after its digits is what the next read sees.
  LevelData d;
  std::string err;
  // "5bounds" gives 5 and then the keyword bounds, and "100pad" gives 100, stored as 1.0. The same
  // rule makes "10.5" an error in the table above: after 10 the next number would have to start at
  // the point.
  ASSERT_TRUE(parseLevel("level 5bounds 0 100pad 0 1 0loop 3 0 0 1 0 0 1end", &d, &err)) << err;
  EXPECT_EQ(d.level, 5);
  EXPECT_DOUBLE_EQ(d.boundsRight, 1.0);
}

TEST(LevelReader, StartsFromAFreshLevel) {
  LevelData d;
  // None of these three fields is mentioned in kMinimal, so they return to their defaults only if
  // the reader resets the target instead of overwriting what it finds in the text.
  d.decos.resize(3);
  d.world = "io";
  d.hasOutpost = true;
  ASSERT_TRUE(parseLevel(kMinimal, &d, nullptr));
  EXPECT_TRUE(d.decos.empty());
  EXPECT_EQ(d.world, "moon");
  EXPECT_FALSE(d.hasOutpost);
}

// Fills the optional outpost and each list the tests here know, as the source for the round trip
// and the mutants. Lengths and times are multiples of 0.01 and angles are whole degrees, so
// writing rounds nothing away. New values should keep to that, or the comparisons with the
// original can fail.
LevelData richLevel() {
  LevelData d;
  d.level = 42;
  d.world = "ganymede";
  d.seed = 4294967295u;
  d.boundsLeft = -300.25;
  d.boundsRight = 410.5;
  d.padX0 = -9;
  d.padX1 = 9;
  d.padY = 0;
  d.shelterX = -25.5;
  d.kind = {5, 4};
  d.hasOutpost = true;
  d.outpost = {-120.07, 3.5};
  d.stranded = {{10, 2.25}, {-40.5, -12}};
  d.stranded2 = {{200.01, 0}};
  d.decos = {{0, {1, -2.5}, 45, 1.5}, {1, {3, 4}, -170, 0.75}, {2, {5, 6}, 0, 1}};
  d.cannons = {{{7, 8}, 90, 3, 0}, {{-7, 8}, 135, 2.75, 1.25}};
  d.tanks = {{-10, 10, 1.5, 5}};
  d.drones = {{{0, 30}, {6, 3}, 4}};
  d.crates = {{{12, 0}, 0, 35}, {{14, 0}, 3, 1}};
  d.soldiers = {{-3, 3, 1}};
  d.launchers = {{{50, 7}, 2}};
  d.loot = {{{60, 1}, LootKind::Fuel}, {{-60, 1}, LootKind::Shield}};
  d.loops = {{{-300, -50}, {410, -50}, {410, 0}, {-300, 0}}, {{0, 10}, {1, 12}, {-1, 12}}};
  return d;
}

TEST(LevelWriter, WritesTheFixedForm) {
  LevelData d;
  d.level = 1;
  d.seed = 1007;
  d.boundsLeft = -150;
  d.boundsRight = 290.004;  // rounds to hundredths
  d.padX0 = -9;
  d.padX1 = 9;
  d.shelterX = -25.5;
  d.kind = {0, 2};
  d.stranded = {{84, 14}};
  d.decos = {{0, {1, -2.5}, 44.5, 1.5}};  // halves away from zero
  // The angle -0.5 rounds away from zero to -1. The x of -1.005 still gives -100, not -101,
  // because the nearest double lies slightly closer to zero than the half.
  d.cannons = {{{-1.005, 2}, -0.5, 3, 0}};
  d.loops = {{{0, 0}, {1, 0}, {0, 1}}};
  // The order of the lines is fixed, with the loops last before "end". The outpost and the empty
  // lists produce no line at all.
  EXPECT_EQ(serializeLevel(d),
            "level 1\n"
            "world moon\n"
            "seed 1007\n"
            "bounds -15000 29000\n"
            "pad -900 900 0\n"
            "shelter -2550\n"
            "kind 0 2\n"
            "stranded 8400 1400\n"
            "deco 0 100 -250 45 150\n"
            "cannon -100 200 -1 300 0\n"
            "loop 3 0 0 100 0 0 100\n"
            "end\n");
}

TEST(LevelWriter, RoundTripsThroughTheReader) {
  const std::string first = serializeLevel(richLevel());
  LevelData back;
  std::string err;
  ASSERT_TRUE(parseLevel(first, &back, &err)) << err;
  // Comparing the two texts covers each field that is written, but an entry the writer left out
  // would be absent from both. The comparisons with the original level below cover that case.
  EXPECT_EQ(serializeLevel(back), first);

  const LevelData orig = richLevel();
  EXPECT_EQ(back.level, orig.level);
  EXPECT_EQ(back.world, orig.world);
  EXPECT_EQ(back.seed, orig.seed);
  EXPECT_EQ(back.outpost, orig.outpost);
  EXPECT_EQ(back.stranded.size() + back.stranded2.size(), 3u);
  ASSERT_EQ(back.cannons.size(), 2u);
  EXPECT_DOUBLE_EQ(back.cannons[1].reload, 2.75);
  ASSERT_EQ(back.loops.size(), 2u);
  EXPECT_EQ(back.loops[1][1], Vec2(1, 12));
}

TEST(LevelWriter, TheSampleLevelIsInWriterForm) {
  // Binary mode keeps line endings as they are on disk, which matters because the comparison below
  // is byte for byte.
  std::ifstream in(std::string(QD_TEST_DATA_DIR) + "/level-sample.txt", std::ios::binary);
  ASSERT_TRUE(in) << "tests/data/level-sample.txt missing";
  std::stringstream ss;
  ss << in.rdbuf();
  LevelData d;
  std::string err;
  ASSERT_TRUE(parseLevel(ss.str(), &d, &err)) << err;
  // Parsing is not enough for the sample: its order, spacing, number form and final newline must
  // equal the writer's output, so a hand edit that still reads correctly can fail here.
  EXPECT_EQ(serializeLevel(d), ss.str());
}

// One of the reader's seven messages, with a fitting tail: a keyword that takes
// fields, a single word, or a loop count that is out of range.
bool isReaderMessage(const std::string& err) {
  const std::string fixed[] = {"kein end — Datei abgeschnitten?", "loop bricht ab",
                               "level, bounds oder pad fehlt", "keine Felsumrisse"};
  for (const auto& f : fixed)
    if (err == f) return true;
  // Tests whether err starts with prefix and, if so, stores what follows. Searching backwards from
  // position 0 can match only at the start. On a mismatch rest keeps its old value.
  const auto tail = [&](const std::string& prefix, std::string* rest) {
    if (err.rfind(prefix, 0) != 0) return false;
    *rest = err.substr(prefix.size());
    return true;
  };
  std::string rest;
  if (tail("Zahl erwartet nach ", &rest)) {
    // "loop" and "end" are absent on purpose: a loop has messages of its own, and "end" takes no
    // fields. A new keyword with fields has to be added here, or the mutant test rejects its
    // error.
    const std::set<std::string> fieldKeywords = {
        "level", "world",   "seed",     "bounds",    "pad",     "shelter",
        "kind",  "outpost", "stranded", "stranded2", "deco",    "cannon",
        "tank",  "drone",   "crate",    "loot",      "soldier", "launcher"};
    return fieldKeywords.count(rest) == 1;
  }
  if (tail("unbekannter Eintrag: ", &rest))
    return !rest.empty() && rest.find_first_of(" \t\n\r\v\f") == std::string::npos;
  if (tail("loop mit ", &rest)) {
    const std::string suffix = " Punkten";
    // The size check rejects an empty count and also keeps the subtraction in the next condition
    // from wrapping below zero.
    if (rest.size() <= suffix.size() ||
        rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0)
      return false;
    const std::string count = rest.substr(0, rest.size() - suffix.size());
    if (count.find_first_not_of("0123456789") != std::string::npos) return false;
    // The count is a printed number, so a leading zero is wrong unless the count is 0 itself.
    if (count.size() > 1 && count[0] == '0') return false;
    // Without leading zeros, more than seven digits already means more than 1000000. Testing the
    // length first also keeps stoull from throwing on a count too long for it. So 2 and 1000001
    // pass, while 3 and 1000000 do not, since the reader accepts those.
    return count.size() > 7 || std::stoull(count) < 3 || std::stoull(count) > 1000000;
  }
  return false;
}

// Mutated level texts must never crash the reader, and every failure must be
// one of its seven messages.
TEST(LevelReader, SurvivesMutatedTexts) {
  const std::string base = serializeLevel(richLevel());
  // Values at or just past the limits of the fields, mixed with things that are not whole numbers.
  // The empty string removes a number, which shifts the fields after it, and "end" or "loop" puts
  // a keyword where a number belongs.
  const char* numbers[] = {"0",   "-1",  "3", "1000001", "99999999999999999999",
                           "-0",  "2.5", "x", "+",       "2147483648",
                           "1e3", "end", "",  "loop",    "-9223372036854775809"};
  // A xorshift generator with a fixed start, so a failing round repeats on the next run. The start
  // must not be 0, because shifts and xors would then yield 0 forever.
  std::uint32_t rng = 12345;
  const auto next = [&]() {
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return rng;
  };
  int accepted = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string t = base;
    const int edits = 1 + static_cast<int>(next() % 4);
    // A cut at position 0 empties the text, and the remainder by its size below would then divide
    // by zero, so the edits end early.
    for (int e = 0; e < edits && !t.empty(); ++e) {
      const std::size_t at = next() % t.size();
      switch (next() % 4) {
        case 0:
          t.resize(at);
          break;  // cut
        case 1:
          t[at] = static_cast<char>(next() & 0xFF);
          break;   // flip a byte
        case 2: {  // replace the number that starts at or after a position
          // The position may fall inside a number, in which case only its tail is replaced:
          // hitting the second digit of 1500 with "x" gives "1x".
          std::size_t s = t.find_first_of("-0123456789", at);
          if (s == std::string::npos) break;
          std::size_t end = t.find_first_of(" \n", s);
          // An earlier cut can leave the text ending in a number, with no blank or newline behind
          // it.
          if (end == std::string::npos) end = t.size();
          t.replace(s, end - s, numbers[next() % (sizeof numbers / sizeof *numbers)]);
          break;
        }
        default:
          // Removes 1 to 12 characters. Near the end erase stops at the last character, so the
          // length needs no check.
          t.erase(at, 1 + next() % 12);
          break;
      }
    }
    LevelData d;
    std::string err;
    // A mutant may still be a valid level, for instance when just a digit changed. Such rounds are
    // counted and their contents are not checked.
    if (parseLevel(t, &d, &err)) {
      ++accepted;
      continue;
    }
    EXPECT_TRUE(isReaderMessage(err)) << "unexpected message: " << err;
  }
  // Guards the test itself: if no mutant were accepted, the rounds would exercise failures alone.
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace core
