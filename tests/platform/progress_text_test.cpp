// The progress save's text form: its golden encoding, defaults, round trips and odd input.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/progress_text.h"

namespace {

using game::LevelRecord;
using game::Progress;
using game::Track;
using store::decodeProgress;
using store::encodeProgress;

// Builds the progress that GoldenEncoding compares with a fixed text. It mixes values that must
// appear with ones the encoder must drop: an empty list, a record that is not done and a track for
// the active difficulty. A change here needs the matching change in the expected text.
Progress goldenProgress() {
  Progress p;
  p.xp = 120;
  p.xpTotal = 900;
  // Stored as whole hundredths, so 12.5 is written as 1250. Record times and fuel use the same
  // scale: 61.25 becomes 6125.
  p.shieldMissing = 12.5;
  // The positions follow the order of the up. lines: the first is up.cabin, the second up.engine
  // and the last up.beacon.
  p.upgrades = {1, 2, 0, 0, 0, 0, 0, 1};
  p.credits = 45;
  p.creditsTotal = 300;
  p.equipment[static_cast<int>(game::Equip::Laser)] = 1;
  p.equipment[static_cast<int>(game::Equip::Arm)] = 1;
  p.consumables[static_cast<int>(game::Consumable::Shield)] = 2;
  p.difficulty = 1;
  p.maxDifficulty = 2;
  p.unlocked = 3;
  p.current = 2;
  // The index is the level number, which turns into the key's prefix: this is written as
  // "lv2.crates=0,3".
  p.crates[2] = {0, 3};
  p.down[2] = {5};
  p.mined[2] = {};  // empty lists are left out
  LevelRecord r;
  r.done = true;
  r.time = 61.25;
  r.fuel = 80.5;
  r.rescued = 3;
  r.xp = 300;
  r.at = 1700000000;
  // Path points are stored in tenths, with a comma inside a point and a semicolon between points:
  // these two become "15,20;-32,40".
  r.path = {{1.5, 2.0}, {-3.2, 4.0}};
  p.records[1] = r;
  LevelRecord unfinished;
  unfinished.time = 9.0;
  p.records[2] = unfinished;  // not done: not written
  Track normal;
  normal.unlocked = 7;
  normal.current = 7;
  normal.loot[4] = {1};
  // The index is the difficulty and becomes the prefix "d0.". The active difficulty, 1 here, has
  // its state in the top-level fields instead.
  p.tracks[0] = normal;
  p.tracks[1] = Track{};  // under the active difficulty: never written
  return p;
}

// Fixes the order of the lines as well as their values. A level's lists come before the records,
// so lv2.crates stands ahead of lv1.time.
TEST(ProgressText, GoldenEncoding) {
  EXPECT_EQ(encodeProgress(goldenProgress()),
            "format=1\nxp=120\nxpTotal=900\nshieldMissing=1250\n"
            "up.cabin=1\nup.engine=2\nup.jets=0\nup.tank=0\nup.shield=0\nup.gear=0\nup.light=0\n"
            "up.beacon=1\ncredits=45\ncreditsTotal=300\n"
            "eq.laser=1\neq.laser_auto=0\neq.arm=1\neq.arm_auto=0\neq.gun=0\neq.missile=0\n"
            "eq.radar=0\neq.searchlight=0\neq.miner=0\n"
            "co.shield=2\nco.tank=0\nco.jammer=0\nco.magnet=0\n"
            "difficulty=1\nmaxDifficulty=2\n"
            "unlocked=3\ncurrent=2\nlv2.crates=0,3\nlv2.down=5\n"
            "lv1.time=6125\nlv1.fuel=8050\nlv1.lost=0\nlv1.rescued=3\nlv1.xp=300\n"
            "lv1.at=1700000000\nlv1.path=15,20;-32,40\n"
            "d0.unlocked=7\nd0.current=7\nd0.lv4.loot=1\n");
}

TEST(ProgressText, DefaultsEncodeAndDecode) {
  const std::string text = encodeProgress(Progress{});
  // Checking the end of the text also proves that no list, record or track line follows for a
  // fresh progress.
  EXPECT_TRUE(
      text.ends_with("\nco.magnet=0\ndifficulty=0\nmaxDifficulty=0\nunlocked=1\ncurrent=1\n"))
      << text;
  Progress back;
  back.xp = 9;
  ASSERT_TRUE(decodeProgress(text, &back));
  EXPECT_EQ(back, Progress{});
  back.xp = 9;
  // Empty text is refused, yet the target is still reset: the 9 set just before must be gone.
  EXPECT_FALSE(decodeProgress("", &back));
  EXPECT_EQ(back, Progress{});
}

// Makes a different record for each n from values that fit the stored precision, so that exact
// comparison works after a round trip. For n = 3 the time is 43.24, the fuel 4.57, lost 0, rescued
// 4, and the path has 4 points starting at (-50.0, 3.9).
LevelRecord record(int n) {
  LevelRecord r;
  r.done = true;
  r.time = (4321 + n) / 100.0;
  r.fuel = (150 * n + 7) / 100.0;
  r.lost = n % 3;
  r.rescued = n % 5 + 1;
  r.xp = 100 * n;
  r.at = 1700000000LL + n;
  for (int i = 0; i < n % 4 + 1; ++i)
    r.path.push_back({(i * 37 - 500) / 10.0, (n * 13 + i) / 10.0});
  return r;
}

TEST(ProgressText, RichRoundTrip) {
  Progress p;
  // Both amounts exceed 32 bits, so a narrower type anywhere on the way would show.
  p.xp = 5000000000LL;
  p.xpTotal = 6000000000LL;
  p.shieldMissing = 37.42;
  p.upgrades = {4, 5, 4, 4, 4, 3, 3, 1};
  p.credits = 77;
  p.creditsTotal = 1234;
  p.equipment = {3, 1, 3, 1, 3, 3, 3, 3, 4};
  p.consumables = {9, 0, 3, 1};
  p.maxDifficulty = 3;
  // Difficulty 2 is active, so the tracks filled below are 0 and 3. A track at index 2 would not
  // be written and the comparison would fail.
  p.difficulty = 2;
  p.unlocked = 12;
  p.current = 11;
  for (int n = 1; n <= 10; ++n) p.records[n] = record(n);
  p.crates = {{1, {0}}, {10, {2, 1, 7}}};
  p.down = {{3, {100, 101}}};
  p.mined = {{4, {12}}, {5, {-1, 0}}};
  p.loot = {{9, {0}}};
  Track normal;
  normal.unlocked = 100;
  normal.current = 57;
  for (int n = 1; n <= 99; ++n) normal.records[n] = record(n);
  normal.loot = {{97, {3}}};
  p.tracks[0] = normal;
  Track hardcore;
  hardcore.unlocked = 2;
  hardcore.down = {{1, {4}}};
  hardcore.records[1] = record(3);
  p.tracks[3] = hardcore;

  Progress back;
  ASSERT_TRUE(decodeProgress(encodeProgress(p), &back));
  EXPECT_EQ(back, p);
}

// One input text and the changes it should make to a default progress. A row with an empty
// function therefore expects the text to have no effect.
struct DecodeCase {
  const char* name;
  std::string text;
  std::function<void(Progress&)> expect;  // applied to the defaults
};

LevelRecord doneWith(double time, std::vector<core::Vec2> path = {}) {
  LevelRecord r;
  r.done = true;
  r.time = time;
  r.path = std::move(path);
  return r;
}

TEST(ProgressText, DecoderClampsAndOddInputs) {
  using game::Consumable;
  using game::Equip;
  using game::Upgrade;
  const auto up = [](Upgrade u) { return static_cast<int>(u); };
  const auto eq = [](Equip e) { return static_cast<int>(e); };
  // Numbers too long for 64 bits stop at the largest value, and list items and levels are then cut
  // to 32 bits. So 4294967298, which is 2^32 + 2, is read as 2, while the 20-digit level ends up
  // as -1 and is dropped. A record exists only if its time line does. Its values are looked up
  // under the plain level number, which is why "lv07.time" creates record 7 but leaves its time at
  // 0.
  const DecodeCase cases[] = {
      {"format only", "format=1", [](Progress&) {}},
      {"negative xp", "xp=-5\n", [](Progress&) {}},
      {"total below spendable", "xp=10\nxpTotal=3\n", [](Progress& p) { p.xp = p.xpTotal = 10; }},
      {"total missing", "xp=7\ncredits=8\n",
       [](Progress& p) {
         // A total may not be lower than the amount still to spend, so a missing or smaller one is
         // raised to it.
         p.xp = p.xpTotal = 7;
         p.credits = p.creditsTotal = 8;
       }},
      {"20-digit xp", "xp=99999999999999999999\n",
       [](Progress& p) { p.xp = p.xpTotal = INT64_MAX; }},
      {"duplicate xp", "xp=1\nxp=9\n", [](Progress& p) { p.xp = p.xpTotal = 9; }},
      {"shield damage", "shieldMissing=1234\n", [](Progress& p) { p.shieldMissing = 12.34; }},
      {"negative shield damage", "shieldMissing=-300\n", [](Progress&) {}},
      {"upgrade limits", "up.engine=9\nup.cabin=-2\nup.beacon=4294967297\n",
       [up](Progress& p) {
         // 9 is cut to the engine's highest level. The negative cabin level becomes 0, which is
         // the default and so needs no line here.
         p.upgrades[up(Upgrade::Engine)] = game::maxLevel(Upgrade::Engine);
         p.upgrades[up(Upgrade::Beacon)] = 1;
       }},
      {"equipment and consumable limits", "eq.miner=-1\neq.radar=9\nco.tank=12\nco.magnet=-3\n",
       [eq](Progress& p) {
         p.equipment[eq(Equip::Radar)] = game::equipMax(Equip::Radar);
         // Consumables stop at 9, so 12 becomes 9, and the negative magnet count becomes 0.
         p.consumables[static_cast<int>(Consumable::Tank)] = 9;
       }},
      {"difficulty above the highest open", "maxDifficulty=1\ndifficulty=3\n",
       [](Progress& p) { p.maxDifficulty = p.difficulty = 1; }},
      {"highest difficulty above 3", "maxDifficulty=7\n", [](Progress& p) { p.maxDifficulty = 3; }},
      {"difficulty without highest", "difficulty=2\n", [](Progress&) {}},
      {"negative difficulty", "maxDifficulty=2\ndifficulty=-1\n",
       [](Progress& p) { p.maxDifficulty = 2; }},
      {"stored tracks",
       "maxDifficulty=3\ndifficulty=1\nd1.unlocked=5\nd2.unlocked=4\n"
       "d2.lv3.crates=1\nd0.current=9\nd4.unlocked=8\nd12.unlocked=6\n",
       [](Progress& p) {
         // d1 is ignored because difficulty 1 is active, and d4 and d12 because difficulties end
         // at 3. Only d2 and d0 leave a track, each with defaults for what the text does not name.
         p.maxDifficulty = 3;
         p.difficulty = 1;
         Track hard;
         hard.unlocked = 4;
         hard.crates[3] = {1};
         p.tracks[2] = hard;
         Track normal;
         normal.current = 9;
         p.tracks[0] = normal;
       }},
      {"list with empty pieces", "lv3.crates=1,,2,\n",
       [](Progress& p) {
         p.crates[3] = {1, 2};
       }},
      {"list with empty value", "lv3.crates=\n", [](Progress& p) { p.crates[3] = {}; }},
      {"list items without digits", "lv3.mined=a,b\n",
       [](Progress& p) {
         // An item without digits counts as 0, unlike an empty piece, which is skipped.
         p.mined[3] = {0, 0};
       }},
      {"list item narrowed", "lv3.down=4294967298\n", [](Progress& p) { p.down[3] = {2}; }},
      {"level 0 and negative levels", "lv0.crates=1\nlv-2.down=3\nlvx.loot=1\n", [](Progress&) {}},
      {"level narrowed from 20 digits", "lv99999999999999999999.crates=1\n", [](Progress&) {}},
      {"level narrowed to 3", "lv4294967299.loot=1\n", [](Progress& p) { p.loot[3] = {1}; }},
      {"unknown list name", "lv3.crate=1\nlv3.crates.x=1\nLV3.crates=1\n", [](Progress&) {}},
      {"time alone", "lv7.time=1234\n", [](Progress& p) { p.records[7] = doneWith(12.34); }},
      {"fuel without time", "lv7.fuel=5\nlv7.xp=3\n", [](Progress&) {}},
      {"path pieces", "lv7.time=1\nlv7.path=10,20;;x;30,-40\n",
       [](Progress& p) {
         // The empty piece and the "x" are dropped and the points around them survive. A time of 1
         // is one hundredth.
         p.records[7] = doneWith(0.01, {{1.0, 2.0}, {3.0, -4.0}});
       }},
      {"leading zero finds no values", "lv07.time=500\nlv07.fuel=3\n",
       [](Progress& p) { p.records[7] = doneWith(0.0); }},
      {"plus sign finds no values", "lv+8.time=500\n",
       [](Progress& p) { p.records[8] = doneWith(0.0); }},
      {"too short for a record", "lv.time=5\n", [](Progress&) {}},
      {"unlocked below 1", "unlocked=0\ncurrent=-4\n", [](Progress&) {}},
      {"unlocked narrowing below 1", "unlocked=4294967295\ncurrent=99999999999999999999\n",
       [](Progress&) {}},
      {"CRLF lines", "xp=5\r\nunlocked=3\r\nlv2.crates=1,2\r\nlv2.time=700\r\n",
       [](Progress& p) {
         p.xp = p.xpTotal = 5;
         p.unlocked = 3;
         p.crates[2] = {1, 2};
         p.records[2] = doneWith(7.0);
       }},
  };
  for (const DecodeCase& c : cases) {
    Progress want;
    c.expect(want);
    Progress got;
    got.xp = 99;
    got.tracks[2] = Track{};  // the decoder must reset first
    // Odd values never make decoding fail here: they are clamped or ignored and the result is
    // still true.
    EXPECT_TRUE(decodeProgress(c.text, &got)) << c.name;
    EXPECT_EQ(got, want) << c.name;
  }
}

TEST(ProgressText, EmptyListIsNotWrittenAgain) {
  Progress p;
  // Leaves an empty list under level 3, so the encoder meets a key that exists but has nothing to
  // write.
  ASSERT_TRUE(decodeProgress("lv3.crates=\n", &p));
  EXPECT_EQ(encodeProgress(p).find("lv3"), std::string::npos);
}

TEST(ProgressText, SmallShieldDamageRoundsToZero) {
  Progress p;
  // 0.004 is 0.4 hundredths, which rounds to 0, so damage this small is gone after saving.
  p.shieldMissing = 0.004;
  const std::string text = encodeProgress(p);
  EXPECT_NE(text.find("\nshieldMissing=0\n"), std::string::npos);
  Progress back;
  ASSERT_TRUE(decodeProgress(text, &back));
  EXPECT_EQ(back.shieldMissing, 0.0);
}

}  // namespace
