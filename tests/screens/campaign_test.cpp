// A spread of normal difficulty played through the screens as a player meets them, each piece a
// fresh process that finds the save of the last: from a fresh progress the menu's Play, level 1
// and its hangar's purchases, kills in the hangar and in mid-flight that the next start
// recovers from; then one level of every later world with the career the level proof gives it,
// and the last open level to the ending. The whole difficulty is campaign_whole_test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level_cache.h"
#include "game/levels.h"
#include "levelkit/campaign.h"
#include "support/campaign_player.h"

namespace {

using qdtest::AtStop;
using qdtest::CampaignPlayer;
using Stage = CampaignPlayer::Stage;

// Each world has ten levels; its first one without an outpost stands for it (the first levels
// of a world are its shortest). The ending comes after a level of the last world that has an
// outpost, whose guards must be beaten before its cage opens.
// The first level without an outpost of world w (0 the moon).
int spreadLevel(int w) {
  int l = 10 * w + 1;
  while (l < 10 * w + 10 && game::level(l).hasOutpost) ++l;
  return l;
}

int lastLevel() {
  for (int l = 91; l <= 100; ++l) {
    if (game::level(l).hasOutpost) return l;
  }
  return 100;
}

// The progress of a player who has come to level n, as the level proof estimates it.
game::Progress careerFor(int n) {
  std::vector<int> stranded;
  for (int l = 1; l < n; ++l) stranded.push_back(static_cast<int>(game::level(l).stranded.size()));
  game::Progress p = levelkit::scheduledCareer(n, 0, stranded);
  for (int l = 1; l < n; ++l) p.records[l].done = true;
  p.current = p.unlocked = n;
  return p;
}

TEST(CampaignSpread, FreshStartBuysInTheHangarAndGoesOnAfterKills) {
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
}

class CampaignWorld : public ::testing::TestWithParam<int> {};

TEST_P(CampaignWorld, LevelFlownFromTheMenuThenItsHangar) {
  const int level = spreadLevel(GetParam());
  std::remove(qdtest::segmentSavePath().c_str());
  const qdtest::Segment seg = qdtest::runSegment([level](qdtest::SegmentPipe& out) {
    return qdtest::playPiece(
        out,
        [level](CampaignPlayer&, Stage stage, int at) {
          return stage == Stage::HangarDone && at == level ? AtStop::End : AtStop::Go;
        },
        [level](game::Progress& p) { p = careerFor(level); });
  });
  const qdtest::PieceReport r = qdtest::readPiece(seg);
  ASSERT_TRUE(seg.ok()) << "level " << level << ": " << seg.text();
  ASSERT_EQ(r.visits.size(), 1u);
  EXPECT_EQ(r.visits[0].level, level);
  const game::Progress saved = qdtest::savedProgress();
  EXPECT_TRUE(saved.records.at(level).done);
  EXPECT_EQ(saved.current, level + 1);
  EXPECT_EQ(saved, r.progress);
}

// Every world after the first.
INSTANTIATE_TEST_SUITE_P(Worlds, CampaignWorld, ::testing::Range(1, 9));

TEST(CampaignSpread, LastOpenLevelLeadsToTheEnding) {
  std::remove(qdtest::segmentSavePath().c_str());
  // The last open level: the ending, whose menu button leads back to the menu.
  const int last = lastLevel();
  const qdtest::Segment seg = qdtest::runSegment([last](qdtest::SegmentPipe& out) {
    return qdtest::playPiece(
        out, [](CampaignPlayer&, Stage, int) { return AtStop::Go; },
        [last](game::Progress& p) {
          p = careerFor(last);
          for (int l = last + 1; l <= 100; ++l) p.records[l].done = true;
        });
  });
  const qdtest::PieceReport r = qdtest::readPiece(seg);
  ASSERT_TRUE(seg.ok()) << seg.text();
  ASSERT_EQ(r.visits.size(), 1u);
  EXPECT_EQ(r.visits[0].level, last);
  const game::Progress saved = qdtest::savedProgress();
  EXPECT_TRUE(saved.records.at(last).done);
  EXPECT_EQ(saved.maxDifficulty, 1);
  EXPECT_EQ(saved.difficulty, 0) << "the ending's menu button keeps the difficulty";
  EXPECT_NE(qdtest::segmentLog().find("[stufe] difficulty.normal geschafft — frei bis Stufe 1\n"),
            std::string::npos);
}

}  // namespace
