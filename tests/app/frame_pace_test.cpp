// Frame pacing: the period for a display, deadlines that never drift, no burst after a stall,
// and never more than 60 frames a second where the display tells no rate.
#include "app/frame_pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/frame_rules.h"

namespace {

TEST(FramePace, PeriodForTheDisplay) {
  const struct {
    int hz;
    bool waits;
    double want;
  } cases[] = {
      {0, false, 1.0 / 60},
      {0, true, 1.0 / 60},
      {-1, true, 1.0 / 60},
      {60, false, 1.0 / 60},
      {144, false, 1.0 / 144},
      {75, false, 1.0 / 75},
      // A present that waits paces itself: the deadlines only hold one that does not.
      {60, true, 1.0 / (60 * app::kWaitingPresentMargin)},
      {144, true, 1.0 / (144 * app::kWaitingPresentMargin)},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(app::framePeriod(c.hz, c.waits), c.want) << c.hz << " " << c.waits;
}

// Runs a loop of n frames on a simulated clock: each frame takes work(k) seconds, and each
// sleep to a deadline overshoots it by late(k). Returns the frames' start times.
template <class Work, class Late>
std::vector<double> run(app::FramePacer& pacer, int n, double t0, Work work, Late late) {
  std::vector<double> starts;
  double now = t0;
  for (int k = 0; k < n; ++k) {
    const double at = pacer.startAt(now);
    if (at > now) now = at + late(k);
    starts.push_back(now);
    now += work(k);
  }
  return starts;
}

// A deterministic spread of values in [0, 1).
double spread(int k) {
  return static_cast<double>((static_cast<std::uint32_t>(k) * 2654435761u) >> 8) / 16777216.0;
}

TEST(FramePace, DeadlinesDoNotDriftWhateverTheSleepsOvershoot) {
  app::FramePacer pacer;
  pacer.setPeriod(app::framePeriod(0, true));
  const double T = 1.0 / 60;
  // Frames of 2 to 12 ms, sleeps that wake up to 1.5 ms late.
  const auto starts = run(
      pacer, 6001, 100.0, [](int k) { return 0.002 + 0.010 * spread(k); },
      [](int k) { return 0.0015 * spread(k + 7); });
  // Frame k starts at its deadline plus at most one sleep's overshoot: after 100 s the clock is
  // where the deadlines say, not 6000 overshoots later.
  for (int k = 0; k < 6001; ++k) {
    ASSERT_GE(starts[k], 100.0 + k * T - 1e-9) << k;
    ASSERT_LE(starts[k], 100.0 + k * T + 0.0015) << k;
  }
}

TEST(FramePace, NeverAboveSixtyAFrameWhereTheDisplayTellsNoRate) {
  // However fast the frames (a tenth of a millisecond up to a little over a period, some sleeps
  // waking late), frame k starts at least k sixtieths of a second after the first where the
  // display tells no rate: the run never gets ahead of 60 a second.
  for (const bool waits : {false, true}) {
    app::FramePacer pacer;
    pacer.setPeriod(app::framePeriod(0, waits));
    const auto starts = run(
        pacer, 1200, 3.0, [](int k) { return k % 17 == 0 ? 0.0175 : 0.0001 + 0.015 * spread(k); },
        [](int k) { return 0.0005 * spread(k); });
    for (size_t k = 1; k < starts.size(); ++k)
      ASSERT_GE(starts[k] - starts[0], k / 60.0 - 1e-9) << "frame " << k;
    // and not slower than the frames force it to be
    EXPECT_LT(starts.back() - starts.front(), 1199.0 / 60 + 0.1);
  }
}

TEST(FramePace, AFrameLateByLessThanAPeriodKeepsTheGrid) {
  app::FramePacer pacer;
  pacer.setPeriod(0.01);
  EXPECT_DOUBLE_EQ(pacer.startAt(5.0), 5.0);  // the first frame starts the run
  EXPECT_DOUBLE_EQ(pacer.startAt(5.004), 5.01);
  // Frame 2 comes 8 ms after its deadline: it starts at once, and frame 3 keeps its own.
  EXPECT_DOUBLE_EQ(pacer.startAt(5.028), 5.02);
  EXPECT_DOUBLE_EQ(pacer.startAt(5.0281), 5.03);
}

TEST(FramePace, AStallStartsANewRunWithoutABurst) {
  app::FramePacer pacer;
  pacer.setPeriod(0.01);
  pacer.startAt(1.0);
  pacer.startAt(1.001);
  // Half a second lost (a window drag, a long load): the frames after it are a period apart
  // from then on, not fifty at once to catch up.
  EXPECT_DOUBLE_EQ(pacer.startAt(1.5), 1.5);
  EXPECT_DOUBLE_EQ(pacer.startAt(1.5001), 1.51);
  EXPECT_DOUBLE_EQ(pacer.startAt(1.5101), 1.52);
}

TEST(FramePace, ANewPeriodStartsANewRunAndNoneMeansNoWait) {
  app::FramePacer pacer;
  pacer.setPeriod(0.01);
  pacer.startAt(1.0);
  EXPECT_DOUBLE_EQ(pacer.startAt(1.001), 1.01);
  pacer.setPeriod(0.01);  // the same: the run goes on
  EXPECT_DOUBLE_EQ(pacer.startAt(1.011), 1.02);
  pacer.setPeriod(0.02);  // another display
  EXPECT_DOUBLE_EQ(pacer.startAt(1.021), 1.021);
  EXPECT_DOUBLE_EQ(pacer.startAt(1.022), 1.041);
  pacer.setPeriod(0);
  EXPECT_DOUBLE_EQ(pacer.startAt(1.023), 1.023);
}

TEST(FramePace, SleepsUntilTheDeadlineAndNotForAPastOne) {
  const double t = app::nowSeconds() + 0.02;
  app::sleepUntil(t);
  EXPECT_GE(app::nowSeconds(), t);
  const double before = app::nowSeconds();
  app::sleepUntil(before - 1);
  EXPECT_LT(app::nowSeconds() - before, 0.5);
}

}  // namespace
