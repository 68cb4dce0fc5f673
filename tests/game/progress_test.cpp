// Difficulty tracks in the progress: the active copy, switching away and back, stored tracks.
#include "game/progress.h"

#include <gtest/gtest.h>

namespace {

using game::LevelRecord;
using game::Progress;
using game::Track;

LevelRecord done(double time) {
  LevelRecord r;
  r.done = true;
  r.time = time;
  return r;
}

// Normal with levels 1..5 completed, 6 open, and some cleared crates and kills.
Progress normalRun() {
  // The difficulty keeps its default of 0. The four maps use different levels, 2 to 5, so that
  // mixing them up is noticed.
  Progress p;
  p.maxDifficulty = 3;
  p.unlocked = 6;
  p.current = 5;
  for (int n = 1; n <= 5; ++n) p.records[n] = done(50.0 + n);
  p.crates[2] = {0, 1};
  p.down[3] = {7};
  p.mined[4] = {2};
  p.loot[5] = {0};
  return p;
}

TEST(Tracks, ActiveTrackCopiesTheSevenMembers) {
  const Progress p = normalRun();
  const Track t = game::activeTrack(p);
  EXPECT_EQ(t.unlocked, 6);
  EXPECT_EQ(t.current, 5);
  EXPECT_EQ(t.records, p.records);
  EXPECT_EQ(t.crates, p.crates);
  EXPECT_EQ(t.down, p.down);
  EXPECT_EQ(t.mined, p.mined);
  EXPECT_EQ(t.loot, p.loot);
}

TEST(Tracks, SetActiveTrackRaisesLevelsToOne) {
  Progress p = normalRun();
  Track t;
  t.unlocked = 0;
  t.current = -3;
  t.loot[1] = {4};
  // The track replaces the old values and is not merged into them: the five records vanish because
  // the new track has none. Only the two level numbers are corrected, 0 and -3 both becoming 1.
  game::setActiveTrack(p, t);
  EXPECT_EQ(p.unlocked, 1);
  EXPECT_EQ(p.current, 1);
  EXPECT_TRUE(p.records.empty());
  EXPECT_TRUE(p.crates.empty());
  EXPECT_EQ(p.loot, t.loot);
}

TEST(Tracks, SwitchingAwayAndBackRestoresEverything) {
  const Progress start = normalRun();
  Progress p = start;
  game::switchDifficulty(p, 1);
  EXPECT_EQ(p.difficulty, 1);
  // Difficulty 1 has no stored track yet, so it begins with a default one, while the old run is
  // stored under its own number, 0.
  EXPECT_EQ(game::activeTrack(p), Track{});
  ASSERT_EQ(p.tracks.size(), 1u);
  EXPECT_EQ(p.tracks.at(0), game::activeTrack(start));

  p.unlocked = 2;
  p.records[1] = done(99.0);
  // Copied before the switch, which moves these values out of the active members.
  const Track hard = game::activeTrack(p);
  game::switchDifficulty(p, 0);
  EXPECT_EQ(p.difficulty, 0);
  EXPECT_EQ(game::activeTrack(p), game::activeTrack(start));
  ASSERT_EQ(p.tracks.size(), 1u);
  EXPECT_EQ(p.tracks.at(1), hard);
  // Nothing outside the tracks moved.
  Progress expect = start;
  // Only the inactive track is stored. Entry 0 is gone again, because its contents are back in the
  // active members.
  expect.tracks[1] = hard;
  EXPECT_EQ(p, expect);
}

TEST(Tracks, SwitchClampsToWhatIsOpen) {
  // The request is held between 0 and maxDifficulty, and that limit itself between 0 and 3: a
  // maximum of 7 with 9 asked gives 3, a maximum of -1 with 2 asked gives 0.
  struct {
    int maxDifficulty;
    int asked;
    int want;
  } cases[] = {
      {1, 3, 1}, {1, -2, 0}, {3, 3, 3}, {3, 9, 3}, {7, 9, 3}, {-1, 2, 0}, {-5, -5, 0},
  };
  for (const auto& c : cases) {
    Progress p;
    p.maxDifficulty = c.maxDifficulty;
    p.difficulty = c.want == 0 ? 1 : 0;  // start elsewhere so that a switch happens
    game::switchDifficulty(p, c.asked);
    EXPECT_EQ(p.difficulty, c.want) << c.maxDifficulty << " " << c.asked;
  }
}

TEST(Tracks, SwitchToActiveChangesNothing) {
  Progress p = normalRun();
  p.tracks[0] = Track{};  // even a stray entry under the active difficulty stays
  const Progress before = p;
  // Storing and loading as usual would touch entry 0, so a switch to the active difficulty must do
  // neither.
  game::switchDifficulty(p, 0);
  EXPECT_EQ(p, before);
}

TEST(Tracks, StoredTrackIsLoadedAndRemoved) {
  Progress p = normalRun();
  Track pro;
  // Stored level numbers below 1 are raised on loading, just as setActiveTrack() does.
  pro.unlocked = 0;
  pro.current = 0;
  pro.records[1] = done(10.0);
  p.tracks[2] = pro;
  game::switchDifficulty(p, 2);
  EXPECT_EQ(p.unlocked, 1);
  EXPECT_EQ(p.current, 1);
  EXPECT_EQ(p.records, pro.records);
  // The track is moved, not copied, so no stale duplicate of the active run stays behind.
  EXPECT_EQ(p.tracks.count(2), 0u);
  EXPECT_EQ(p.tracks.count(0), 1u);
}

TEST(Tracks, AllLevelsDone) {
  Progress p;
  // With a count of 0 or less there is no level to check, so the answer is true even without
  // records.
  EXPECT_TRUE(game::allLevelsDone(p, 0));
  EXPECT_TRUE(game::allLevelsDone(p, -4));
  EXPECT_FALSE(game::allLevelsDone(p, 1));
  for (int n = 1; n <= 100; ++n) {
    // The single gap at 57 makes 100 fail while 56 still passes.
    if (n != 57) p.records[n] = done(1.0);
  }
  EXPECT_FALSE(game::allLevelsDone(p, 100));
  EXPECT_TRUE(game::allLevelsDone(p, 56));
  p.records[57] = LevelRecord{};  // present but not done
  EXPECT_FALSE(game::allLevelsDone(p, 100));
  p.records[57].done = true;
  EXPECT_TRUE(game::allLevelsDone(p, 100));
  // The count is not clamped to the hundred built-in levels: 101 asks for a record that does not
  // exist.
  EXPECT_FALSE(game::allLevelsDone(p, 101));
}

}  // namespace
