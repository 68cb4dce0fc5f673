// Interface scale, time step and the pacing of geometry saves.
#include "app/frame_rules.h"

#include <gtest/gtest.h>

#include "app/ctx.h"

namespace {

TEST(FrameRules, ScaleTable) {
  const struct {
    double w, h, want;
  } cases[] = {
      {1280, 720, 1.0},  {900, 1600, 0.703125}, {640, 360, 0.7},  {3840, 2160, 2.0},
      {1920, 1080, 1.5}, {2560, 720, 1.0},      {1280, 400, 0.7}, {5000, 5000, 2.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(app::uiScale(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(FrameRules, StepIsCapped) {
  EXPECT_NEAR(app::frameStep(10.016, 10.0), 0.016, 1e-9);
  EXPECT_DOUBLE_EQ(app::frameStep(12.0, 10.0), 0.1);
  EXPECT_DOUBLE_EQ(app::frameStep(1000.0, 10.0), 0.1);
}

TEST(FrameRules, GeometrySavesAtMostEveryTwoSecondsAndOnceAfterTheLastChange) {
  app::GeometrySaver g;
  int saves = 0;
  // A drag that moves the window every frame (60 Hz) from t = 1 s to t = 7 s.
  double t = 1.0;
  for (; t < 7.0; t += 1.0 / 60) {
    g.changed();
    if (g.due(t)) ++saves;
  }
  // Saves at just past 2, 4 and 6 s: never two within 2 s.
  EXPECT_EQ(saves, 3);
  EXPECT_TRUE(g.dirty);
  // Idle frames: one more save once 2 s have passed since the last, then none.
  int late = 0;
  double lateAt = 0;
  for (; t < 12.0; t += 1.0 / 60) {
    if (g.due(t)) {
      ++late;
      lateAt = t;
    }
  }
  EXPECT_EQ(late, 1);
  EXPECT_GT(lateAt, 8.0);
  EXPECT_LT(lateAt, 8.1);
  EXPECT_FALSE(g.dirty);
}

TEST(FrameRules, NothingDueWithoutAChange) {
  app::GeometrySaver g;
  EXPECT_FALSE(g.due(100.0));
  g.changed();
  EXPECT_FALSE(g.due(1.5)) << "the first save also waits 2 s from the loop's start";
  EXPECT_TRUE(g.due(2.5));
}

TEST(FrameRules, ClearFrameInputsKeepsQuitAndHeldState) {
  app::Ctx c;
  c.focusLost = c.pause = c.restart = c.mousePressed = c.mouseReleased = c.clickTaken = true;
  c.keys = {app::UiKey::Back};
  c.wheel = 3;
  c.quit = true;
  c.mouseDown = true;
  c.held = 5;
  app::clearFrameInputs(c);
  EXPECT_FALSE(c.focusLost || c.pause || c.restart || c.mousePressed || c.mouseReleased ||
               c.clickTaken);
  EXPECT_TRUE(c.keys.empty());
  EXPECT_EQ(c.wheel, 0);
  EXPECT_TRUE(c.quit);
  EXPECT_TRUE(c.mouseDown);
  EXPECT_EQ(c.held, 5u);
}

}  // namespace
