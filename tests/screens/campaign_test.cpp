// A spread of normal difficulty played through the screens as a player meets them: one level of
// every world, each piece a fresh process that finds the save of the last, from the menu's Play
// through the flight to the hangar's purchases, a kill in mid-flight that the next start
// recovers from, and the last level to the ending. The whole difficulty is campaign_whole_test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level_cache.h"
#include "game/levels.h"
#include "support/campaign_player.h"

namespace {

using qdtest::AtStop;
using qdtest::CampaignPlayer;
using Stage = CampaignPlayer::Stage;

// Each world has ten levels; its first one without an outpost stands for it (the first levels
// of a world are its shortest). The ending comes after a level of the last world that has an
// outpost, whose guards must be beaten before its cage opens.
std::vector<int> spreadLevels() {
  std::vector<int> levels;
  for (int first = 11; first <= 81; first += 10) {
    int l = first;
    while (l < first + 9 && game::level(l).hasOutpost) ++l;
    levels.push_back(l);
  }
  return levels;
}

int lastLevel() {
  for (int l = 91; l <= 100; ++l) {
    if (game::level(l).hasOutpost) return l;
  }
  return 100;
}

TEST(CampaignSpread, OneLevelPerWorldThroughMenuFlightHangarAndEnding) {
  ASSERT_EQ(game::levelCount(), 100);
  std::remove(qdtest::segmentSavePath().c_str());

  // From a fresh progress: Play, level 1, and a kill in its hangar right after the purchases.
  qdtest::Segment seg = qdtest::runSegment([](qdtest::SegmentPipe& out) {
    return qdtest::playPiece(out, [](CampaignPlayer&, Stage stage, int level) {
      return stage == Stage::HangarDone && level == 1 ? AtStop::Kill : AtStop::Go;
    });
  });
  qdtest::PieceReport r = qdtest::readPiece(seg);
  ASSERT_TRUE(seg.killed) << seg.text();
  ASSERT_EQ(r.visits.size(), 1u);
  EXPECT_EQ(r.visits[0].level, 1);
  EXPECT_EQ(r.visits[0].shipsLost, 0);
  EXPECT_GT(r.visits[0].xpBefore, 0) << "level 1 earns XP";
  EXPECT_GT(r.visits[0].bought, 0) << "the first hangar visit affords an upgrade";
  game::Progress saved = qdtest::savedProgress();
  ASSERT_TRUE(r.hasProgress);
  EXPECT_EQ(saved, r.progress) << "every purchase is on disk the moment it is made";
  EXPECT_EQ(saved.current, 2);
  EXPECT_TRUE(saved.records[1].done);
  EXPECT_NE(saved.upgrades, game::UpgradeLevels{});

  // The next start's Play flies level 2; killed 15 s into it, nothing of that flight is booked.
  seg = qdtest::runSegment([](qdtest::SegmentPipe& out) {
    return qdtest::playPiece(out, [](CampaignPlayer& p, Stage stage, int level) {
      const bool late = !p.visits.empty() && p.visits.back().frames >= 15 * 60;
      return stage == Stage::Flying && level == 2 && late ? AtStop::Kill : AtStop::Go;
    });
  });
  r = qdtest::readPiece(seg);
  ASSERT_TRUE(seg.killed) << seg.text();
  ASSERT_EQ(r.visits.size(), 1u);
  EXPECT_EQ(r.visits[0].level, 2);
  const game::Progress beforeFlight = saved;
  saved = qdtest::savedProgress();
  EXPECT_FALSE(saved.records[2].done);
  EXPECT_EQ(saved.current, 2);
  EXPECT_EQ(saved.xp, beforeFlight.xp) << "the killed flight booked nothing";

  // And the start after that flies level 2 again.
  seg = qdtest::runSegment([](qdtest::SegmentPipe& out) {
    return qdtest::playPiece(out, [](CampaignPlayer& p, Stage stage, int) {
      return stage == Stage::Flying && p.visits.back().frames >= 60 ? AtStop::End : AtStop::Go;
    });
  });
  r = qdtest::readPiece(seg);
  ASSERT_TRUE(seg.ok()) << seg.text();
  ASSERT_EQ(r.visits.size(), 1u);
  EXPECT_EQ(r.visits[0].level, 2);

  // A level of every later world, opened as if the player had come that far.
  for (const int level : spreadLevels()) {
    seg = qdtest::runSegment([level](qdtest::SegmentPipe& out) {
      return qdtest::playPiece(
          out,
          [level](CampaignPlayer&, Stage stage, int at) {
            return stage == Stage::HangarDone && at == level ? AtStop::End : AtStop::Go;
          },
          [level](game::Progress& p) { p.current = p.unlocked = level; });
    });
    r = qdtest::readPiece(seg);
    ASSERT_TRUE(seg.ok()) << "level " << level << ": " << seg.text();
    ASSERT_EQ(r.visits.size(), 1u) << level;
    EXPECT_EQ(r.visits[0].level, level);
    saved = qdtest::savedProgress();
    EXPECT_TRUE(saved.records[level].done) << level;
    EXPECT_EQ(saved.current, level + 1);
    EXPECT_EQ(saved, r.progress) << level;
  }

  // The last open level: the ending, whose menu button leads back to the menu.
  const int last = lastLevel();
  seg = qdtest::runSegment([last](qdtest::SegmentPipe& out) {
    return qdtest::playPiece(
        out, [](CampaignPlayer&, Stage, int) { return AtStop::Go; },
        [last](game::Progress& p) {
          for (int l = 1; l <= 100; ++l) p.records[l].done = l != last;
          p.current = p.unlocked = last;
        });
  });
  r = qdtest::readPiece(seg);
  ASSERT_TRUE(seg.ok()) << seg.text();
  ASSERT_EQ(r.visits.size(), 1u);
  EXPECT_EQ(r.visits[0].level, last);
  saved = qdtest::savedProgress();
  EXPECT_TRUE(saved.records[last].done);
  EXPECT_EQ(saved.maxDifficulty, 1);
  EXPECT_EQ(saved.difficulty, 0) << "the ending's menu button keeps the difficulty";
  EXPECT_NE(qdtest::segmentLog().find("[stufe] difficulty.normal geschafft — frei bis Stufe 1\n"),
            std::string::npos);
}

}  // namespace
