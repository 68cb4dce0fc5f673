// All of normal difficulty played through the screens from a fresh progress: the menu's Play,
// levels 1 to 100 flown by the autopilot through the flight screen, the hangar's repairs and
// purchases after every level, and the ending. The game is killed three times on the way (in
// mid-flight, in the hangar right after buying, and on the booking of a level) and started
// again on the save. Long: it runs under the label "campaign" only (ctest -L campaign).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "game/level_cache.h"
#include "support/campaign_player.h"

namespace {

using qdtest::AtStop;
using qdtest::CampaignPlayer;
using Stage = CampaignPlayer::Stage;

// Every flown level once, in order, from `first` on; the frames they took are added up.
void expectInOrder(const qdtest::PieceReport& r, int first, long* frames) {
  for (size_t i = 0; i < r.visits.size(); ++i) {
    EXPECT_EQ(r.visits[i].level, first + static_cast<int>(i));
    *frames += r.visits[i].frames;
  }
}

TEST(CampaignWhole, NormalDifficultyFromAFreshProgressToTheEnding) {
  ASSERT_EQ(game::levelCount(), 100);
  std::remove(qdtest::segmentSavePath().c_str());
  const auto t0 = std::chrono::steady_clock::now();
  long frames = 0;

  // Killed 20 s into level 12: nothing of that flight is booked, the eleven before it are.
  qdtest::Segment seg = qdtest::runSegment([](qdtest::SegmentPipe& out) {
    return qdtest::playPiece(out, [](CampaignPlayer& p, Stage stage, int level) {
      const bool late = !p.visits.empty() && p.visits.back().frames >= 20 * 60;
      return stage == Stage::Flying && level == 12 && late ? AtStop::Kill : AtStop::Go;
    });
  });
  qdtest::PieceReport r = qdtest::readPiece(seg);
  ASSERT_TRUE(seg.killed) << seg.text();
  ASSERT_EQ(r.visits.size(), 12u);
  expectInOrder(r, 1, &frames);
  game::Progress saved = qdtest::savedProgress();
  EXPECT_EQ(saved.current, 12);
  for (int l = 1; l <= 11; ++l) EXPECT_TRUE(saved.records[l].done) << l;
  EXPECT_FALSE(saved.records[12].done);

  // Killed in the hangar of level 45 right after its purchases: they are all on disk.
  seg = qdtest::runSegment([](qdtest::SegmentPipe& out) {
    return qdtest::playPiece(out, [](CampaignPlayer&, Stage stage, int level) {
      return stage == Stage::HangarDone && level == 45 ? AtStop::Kill : AtStop::Go;
    });
  });
  r = qdtest::readPiece(seg);
  ASSERT_TRUE(seg.killed) << seg.text();
  ASSERT_EQ(r.visits.size(), 34u);
  expectInOrder(r, 12, &frames);
  ASSERT_TRUE(r.hasProgress);
  EXPECT_EQ(qdtest::savedProgress(), r.progress);

  // Killed as level 77 is booked, before the flight has left for the hangar.
  seg = qdtest::runSegment([](qdtest::SegmentPipe& out) {
    return qdtest::playPiece(out, [](CampaignPlayer&, Stage stage, int level) {
      return stage == Stage::FlightBooked && level == 77 ? AtStop::Kill : AtStop::Go;
    });
  });
  r = qdtest::readPiece(seg);
  ASSERT_TRUE(seg.killed) << seg.text();
  ASSERT_EQ(r.visits.size(), 32u);  // 46 to 77
  expectInOrder(r, 46, &frames);
  ASSERT_TRUE(r.hasProgress);
  saved = qdtest::savedProgress();
  EXPECT_EQ(saved, r.progress);
  EXPECT_EQ(saved.current, 78);

  // The rest, to the ending and back to the menu.
  seg = qdtest::runSegment([](qdtest::SegmentPipe& out) {
    return qdtest::playPiece(out, [](CampaignPlayer&, Stage, int) { return AtStop::Go; });
  });
  r = qdtest::readPiece(seg);
  ASSERT_TRUE(seg.ok()) << seg.text();
  ASSERT_EQ(r.visits.size(), 23u);
  expectInOrder(r, 78, &frames);

  saved = qdtest::savedProgress();
  for (int l = 1; l <= 100; ++l) EXPECT_TRUE(saved.records[l].done) << l;
  EXPECT_EQ(saved.maxDifficulty, 1);
  EXPECT_EQ(saved.difficulty, 0);
  EXPECT_GT(saved.xpTotal, 0);
  EXPECT_NE(saved.upgrades, game::UpgradeLevels{});
  const std::string log = qdtest::segmentLog();
  const std::string line = "[stufe] difficulty.normal geschafft — frei bis Stufe 1\n";
  const size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "the ending is announced once";

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("campaign: %ld flight frames (%.0f s of play), %.0f s\n", frames, frames / 60.0,
              seconds);
  RecordProperty("flight_frames", static_cast<int>(frames));
  RecordProperty("seconds", static_cast<int>(seconds));
}

}  // namespace
