// Frame rules of a flight: sub-step count, flown path, lost ships and AUTOWIN.
#include "game/flight_frame.h"

#include <gtest/gtest.h>

namespace {

using core::Vec2;
// Drives the per-frame helpers of a flight with hand-picked times, without running any physics.
// Each helper keeps its state in what the caller passes in, such as the accumulator, the trail
// with its last time, or the ship count, so the order of the calls within a test matters. Most
// checks sit just before and just after a limit.
constexpr double kH = core::kSubStep;

TEST(TakeSubSteps, CountsAndRemainders) {
  // A frame of 0.1 s gives 12 steps, so one step is 1/120 s. At 14.5 steps the half is kept for
  // the next frame; at 15.5 the limit of 15 is passed and the half is lost, so a slow frame can't
  // pile up work.
  struct Case {
    double accumulator, dt;
    int steps;
    double left;
  } cases[] = {
      {0.0, 0.1, 12, 0.0},  // the longest frame the main loop passes on
      {14.5 * kH, 0.0, 14, 0.5 * kH},
      {15.5 * kH, 0.0, 15, 0.0},  // beyond the limit the rest is dropped
      {0.0, 0.5, 15, 0.0},
      {0.5 * kH, 0.0, 0, 0.5 * kH},
      {1.5 * kH, -0.2, 1, 0.5 * kH},  // a negative frame time adds nothing
      {0.0, 1.0 / 60, 2, 0.0},
  };
  for (const Case& c : cases) {
    double acc = c.accumulator;
    EXPECT_EQ(game::takeSubSteps(acc, c.dt), c.steps) << c.accumulator / kH << " + " << c.dt;
    EXPECT_NEAR(acc, c.left, 1e-9) << c.accumulator / kH << " + " << c.dt;
  }
}

TEST(ExtendTrail, OnePointEveryFourTenthsUpToTheCap) {
  std::vector<Vec2> trail;
  // A last time well before 0 lets the first point through at the start of the flight.
  double last = -10;
  core::ShipState ship;
  ship.pos = {1, 2};
  EXPECT_TRUE(game::extendTrail(trail, last, 0.0, ship));
  EXPECT_FALSE(game::extendTrail(trail, last, 0.39, ship));
  EXPECT_TRUE(game::extendTrail(trail, last, 0.4, ship));
  EXPECT_EQ(last, 0.4);
  ship.phase = core::FlightPhase::Destroyed;
  EXPECT_FALSE(game::extendTrail(trail, last, 5.0, ship));  // no points from a wreck
  ship.phase = core::FlightPhase::Flying;
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[1], Vec2(1, 2));

  // `last` is still 0.4, so the calls at 10 and 20 s are both late enough and the length alone
  // decides.
  trail.assign(game::kTrailPoints, Vec2{});
  EXPECT_TRUE(game::extendTrail(trail, last, 10.0, ship));   // 3000 held: one more
  EXPECT_FALSE(game::extendTrail(trail, last, 20.0, ship));  // 3001: full
  EXPECT_EQ(trail.size(), game::kTrailPoints + 1);
}

TEST(CountShipLoss, WreckWaitsThenRespawnsThenRestartsAfterTheThird) {
  game::ShipCount c;
  EXPECT_EQ(game::countShipLoss(c, false, 1.0, false), game::LossAction::None);
  EXPECT_EQ(c.crashAt, -1);
  double t = 10;
  for (int ship = 1; ship <= 3; ++ship) {
    EXPECT_EQ(game::countShipLoss(c, true, t, false), game::LossAction::None);
    EXPECT_EQ(c.crashAt, t);
    // The first call with a wreck only notes the time. 2.75 s later it still waits and at 2.85 s
    // the loss is counted, so the delay lies between the two.
    EXPECT_EQ(game::countShipLoss(c, true, t + 2.75, false), game::LossAction::None);
    const game::LossAction a = game::countShipLoss(c, true, t + 2.85, false);
    EXPECT_EQ(a, ship < 3 ? game::LossAction::Respawn : game::LossAction::Restart) << ship;
    EXPECT_EQ(c.shipsLeft, 3 - ship);
    EXPECT_EQ(c.shipsLost, ship);
    EXPECT_EQ(c.shipLostAt, t + 2.85);
    c.crashAt = -1;  // the new ship is placed
    t += 20;
  }
}

TEST(CountShipLoss, CompletedLevelNeverRestarts) {
  game::ShipCount c;
  // This is the last ship, whose loss would restart an open level. After completion the count left
  // stays at 1, and only the losses go up.
  c.shipsLeft = 1;
  game::countShipLoss(c, true, 50, true);
  EXPECT_EQ(game::countShipLoss(c, true, 53, true), game::LossAction::Respawn);
  EXPECT_EQ(c.shipsLeft, 1);
  EXPECT_EQ(c.shipsLost, 1);
}

TEST(AutoWin, DeliversEveryoneAndCountsOnlyTheUncounted) {
  game::Rescue r;
  r.people.resize(4);
  r.people[0].state = game::StrandedState::Waiting;
  r.people[1].state = game::StrandedState::Aboard;
  r.people[2].state = game::StrandedState::Leaving;  // unloaded: counted already
  r.people[3].state = game::StrandedState::Delivered;
  // The two counted so far are the one leaving and the one delivered. The call adds the one
  // waiting and the one aboard, which makes 4.
  r.delivered = 2;
  game::RescueEvents ev;
  EXPECT_EQ(game::autoWin(r, ev), 2);
  EXPECT_EQ(r.delivered, 4);
  EXPECT_EQ(ev.delivered, 2);
  EXPECT_TRUE(ev.allDelivered);
  for (const auto& s : r.people) EXPECT_EQ(s.state, game::StrandedState::Delivered);

  ev = {};
  EXPECT_EQ(game::autoWin(r, ev), 0);  // a second frame completes nothing again
  EXPECT_FALSE(ev.allDelivered);
  EXPECT_EQ(r.delivered, 4);
}

}  // namespace
