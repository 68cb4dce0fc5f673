// Rescue: boarding, the ramp, unloading on the pad, cages, and one astronaut flown home.
#include "game/rescue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/flight_substep.h"
#include "game/levels.h"
#include "game/ship.h"
#include "game/testfield.h"

namespace {

using core::Vec2;
using game::StrandedState;

constexpr double kDt = core::kSubStep;

// A site with the given rock outlines, the pad from -9 to 9 and the shelter at -25.5.
game::Site makeSite(const std::vector<std::vector<Vec2>>& outlines, std::vector<Vec2> stranded) {
  game::Site site;
  for (const auto& o : outlines) site.terrain.polygons.push_back({o, {}, {}});
  site.terrain.finish();
  site.padX0 = -9;
  site.padX1 = 9;
  site.padY = 0;
  site.boundsLeft = -200;
  site.boundsRight = 200;
  site.shelterX = -25.5;
  site.stranded = std::move(stranded);
  return site;
}

std::vector<Vec2> flat() {
  return {{-200, -20}, {200, -20}, {200, 0}, {-200, 0}};
}

int countIn(const game::Rescue& r, StrandedState st) {
  return static_cast<int>(std::count_if(r.people.begin(), r.people.end(),
                                        [&](const game::Stranded& s) { return s.state == st; }));
}

double unloadGap(Vec2 home) {
  const double v = std::abs(7.13 * home.x + 3.7 * home.y);
  return 0.25 + 0.45 * (v - std::floor(v));
}

class RescueTest : public ::testing::Test {
 protected:
  core::ShipSpec spec = game::baseShip();
  game::Rescue rescue;
  game::RescueEvents total;

  // Rescue sub-steps only: the ship does not move.
  void run(const game::Site& site, core::ShipState& ship, int steps, bool thrusting = false,
           bool cageLocked = false) {
    for (int i = 0; i < steps; ++i) {
      game::RescueEvents ev;
      rescue.step(kDt, site, spec, ship, &ev, thrusting, cageLocked);
      total.boarded += ev.boarded;
      total.delivered += ev.delivered;
      total.allDelivered |= ev.allDelivered;
      total.refuelled |= ev.refuelled;
    }
  }
};

TEST(RescueRules, LookHashAndRampGeometry) {
  game::Site site = makeSite({flat()}, {{84, 0}, {0, 0}});
  game::Rescue r;
  r.rampSide = -1;
  r.reset(site);
  ASSERT_EQ(r.people.size(), 2u);
  EXPECT_NEAR(r.people[0].size, 0.88 + 0.24 * 0x9138 / 65535.0, 1e-12);
  EXPECT_NEAR(r.people[0].size, 1.0161, 1e-4);
  EXPECT_EQ(r.people[0].suit, 4);
  EXPECT_DOUBLE_EQ(r.people[1].size, 0.88);
  EXPECT_EQ(r.people[1].suit, 0);
  EXPECT_EQ(r.people[0].state, StrandedState::Waiting);
  EXPECT_EQ(r.people[0].pos, Vec2(84, 0));
  EXPECT_EQ(r.rampSide, -1);  // kept
  EXPECT_EQ(r.shelterX, -25.5);

  EXPECT_NEAR(game::Rescue::rampFootX(game::baseShip()), 0.55 + std::sqrt(1.96 - 1.21), 1e-12);
  core::ShipSpec tall = game::baseShip();
  tall.feet[0].y = -3;  // a ramp too short to reach the ground
  EXPECT_DOUBLE_EQ(game::Rescue::rampFootX(tall), 0.55);

  core::ShipState ship = core::restingOnGround(game::baseShip(), 8.9, 0, 10);
  EXPECT_TRUE(game::onBasePad(site, ship));
  ship.pos.x = 9;
  EXPECT_FALSE(game::onBasePad(site, ship));
  ship.pos.x = 0;
  ship.phase = core::FlightPhase::Flying;
  EXPECT_FALSE(game::onBasePad(site, ship));
}

TEST(RescueRules, Walkable) {
  const game::Site plain = makeSite({flat()}, {});
  EXPECT_TRUE(game::Rescue::walkable(plain.terrain, {-10, 0}, {5, 0}));
  EXPECT_FALSE(game::Rescue::walkable(plain.terrain, {-10, 0}, {-10.2, 5}));  // ends 5 m off
  EXPECT_FALSE(game::Rescue::walkable(plain.terrain, {190, 0}, {210, 0}));    // off the rock
  // A 0.7 m step up is too high, a 0.5 m one is fine.
  const game::Site ledge07 =
      makeSite({{{-50, -20}, {50, -20}, {50, 0.7}, {5, 0.7}, {5, 0}, {-50, 0}}}, {});
  const game::Site ledge05 =
      makeSite({{{-50, -20}, {50, -20}, {50, 0.5}, {5, 0.5}, {5, 0}, {-50, 0}}}, {});
  EXPECT_FALSE(game::Rescue::walkable(ledge07.terrain, {0, 0}, {10, 0.7}));
  EXPECT_FALSE(game::Rescue::walkable(ledge07.terrain, {10, 0.7}, {0, 0}));
  EXPECT_TRUE(game::Rescue::walkable(ledge05.terrain, {0, 0}, {10, 0.5}));
  // No head room under a low roof.
  const game::Site roof = makeSite({flat(), {{2, 1.2}, {4, 1.2}, {4, 3}, {2, 3}}}, {});
  EXPECT_FALSE(game::Rescue::walkable(roof.terrain, {0, 0}, {6, 0}));
  EXPECT_TRUE(game::Rescue::walkable(roof.terrain, {0, 0}, {1.5, 0}));
  // Same point: one step onto itself.
  EXPECT_TRUE(game::Rescue::walkable(ledge05.terrain, {0, 0}, {0, 0}));
}

TEST_F(RescueTest, UnloadsThreeOnThePadAndRefuelsOnce) {
  const game::Site site = makeSite({flat()}, {{40, 0}, {-60.3, 0}, {75.5, 0}});
  rescue.reset(site);
  for (auto& p : rescue.people) p.state = StrandedState::Aboard;
  core::ShipState ship = core::restingOnGround(spec, 2, 0, 100);
  ship.passengers = 3;
  game::RescueEvents ev;
  rescue.step(kDt, site, spec, ship, &ev, false, false);
  EXPECT_EQ(ev.delivered, 3);
  EXPECT_TRUE(ev.allDelivered);
  EXPECT_TRUE(ev.refuelled);
  EXPECT_TRUE(ev.rampOpening);  // they need it at once
  EXPECT_EQ(rescue.delivered, 3);
  EXPECT_EQ(ship.passengers, 0);
  EXPECT_EQ(ship.fuel, spec.fuelCapacity);
  EXPECT_EQ(rescue.rampSide, -1);  // toward the shelter
  const double t1 = unloadGap({40, 0});
  const double t2 = unloadGap({-60.3, 0});
  EXPECT_GE(t1, 0.25);
  EXPECT_LE(t1, 0.7);
  EXPECT_DOUBLE_EQ(rescue.people[0].delay, 0);
  EXPECT_NEAR(rescue.people[1].delay, t1, 1e-12);
  EXPECT_NEAR(rescue.people[2].delay, t1 + t2, 1e-12);
  for (const auto& p : rescue.people) {
    EXPECT_EQ(p.state, StrandedState::Leaving);
    EXPECT_NEAR(p.pos.x, 2 - 0.55, 1e-12);
    EXPECT_NEAR(p.pos.y, ship.pos.y - 0.6, 1e-12);
    EXPECT_EQ(p.facing, -1);
  }
  ev = {};
  rescue.step(kDt, site, spec, ship, &ev, false, false);
  EXPECT_EQ(ev.delivered, 0);
  EXPECT_FALSE(ev.refuelled);  // already full
  EXPECT_FALSE(ev.rampOpening);

  // They wait for the open ramp, leave one after another and reach the shelter.
  std::vector<int> leftHatch(3, -1);
  for (int i = 0; i < 2400 && countIn(rescue, StrandedState::Delivered) < 3; ++i) {
    run(site, ship, 1);
    for (int k = 0; k < 3; ++k) {
      if (leftHatch[k] < 0 && rescue.people[k].pos.x < 2 - 0.56) leftHatch[k] = i;
    }
  }
  EXPECT_EQ(countIn(rescue, StrandedState::Delivered), 3);
  EXPECT_GE(leftHatch[0], 82);  // the ramp takes 0.7 s to open
  EXPECT_NEAR((leftHatch[1] - leftHatch[0]) * kDt, t1, 2.5 * kDt);
  EXPECT_NEAR((leftHatch[2] - leftHatch[1]) * kDt, t2, 2.5 * kDt);
  for (const auto& p : rescue.people) {
    EXPECT_NEAR(p.pos.x, -25.5, 0.3);
    EXPECT_NEAR(p.pos.y, 0, 1e-9);
  }
  EXPECT_EQ(rescue.delivered, 3);
  EXPECT_EQ(total.delivered, 0);  // counted once, on landing
}

TEST_F(RescueTest, LeavingPersonStepsOutInTheSubStepTheirWaitEnds) {
  const game::Site site = makeSite({flat()}, {{40, 0}});
  rescue.reset(site);
  core::ShipState ship = core::restingOnGround(spec, 0, 0, spec.fuelCapacity);
  const double hatch = -0.55;
  game::Stranded& p = rescue.people[0];
  p.state = StrandedState::Leaving;
  p.pos = {hatch, ship.pos.y - 0.6};
  p.facing = -1;
  p.delay = 3.5 * kDt;
  rescue.rampSide = -1;
  rescue.ramp = 1;
  run(site, ship, 3);
  EXPECT_EQ(p.pos.x, hatch);  // still waiting: half a sub-step left
  run(site, ship, 1);
  EXPECT_LE(p.delay, 0);
  EXPECT_NEAR(p.pos.x, hatch - 1.82 * kDt, 1e-12);
  EXPECT_NEAR(p.walked, 1.82 * kDt, 1e-12);
  EXPECT_EQ(rescue.ramp, 1);
}

TEST_F(RescueTest, PassengerCountWithNobodyAboardDeliversNobody) {
  // A passenger count that lost track of the cabin must not count deliveries that
  // did not happen, nor report everyone delivered on a level without astronauts.
  for (const bool withPeople : {false, true}) {
    SCOPED_TRACE(withPeople);
    const game::Site site =
        makeSite({flat()}, withPeople ? std::vector<Vec2>{{40, 0}} : std::vector<Vec2>{});
    rescue.reset(site);
    core::ShipState ship = core::restingOnGround(spec, 0, 0, spec.fuelCapacity);
    ship.passengers = 2;
    game::RescueEvents ev;
    rescue.step(kDt, site, spec, ship, &ev, false, false);
    EXPECT_EQ(ship.passengers, 0);
    EXPECT_EQ(rescue.delivered, 0);
    EXPECT_EQ(ev.delivered, 0);
    EXPECT_FALSE(ev.allDelivered);
  }
}

TEST_F(RescueTest, UnloadingWhileThrustingSkipsTheRamp) {
  const game::Site site = makeSite({flat()}, {{40, 0}});
  rescue.reset(site);
  rescue.people[0].state = StrandedState::Aboard;
  core::ShipState ship = core::restingOnGround(spec, 0, 0, 250);
  ship.passengers = 1;
  run(site, ship, 1, true);
  EXPECT_EQ(rescue.delivered, 1);
  EXPECT_FALSE(total.refuelled);  // the tank was full
  run(site, ship, 60, true);
  EXPECT_EQ(rescue.ramp, 0);
  EXPECT_LT(rescue.people[0].pos.x, -0.55 - 2.6 * 0.4);  // walking straight to the shelter
  EXPECT_NEAR(rescue.people[0].pos.y, 0, 1e-9);          // dropped to the ground
}

TEST_F(RescueTest, TakingOffPutsLeavingPeopleOffTheRamp) {
  const game::Site site = makeSite({flat()}, {{40, 0}});
  rescue.reset(site);
  rescue.people[0].state = StrandedState::Aboard;
  core::ShipState ship = core::restingOnGround(spec, 0, 0, 250);
  ship.passengers = 1;
  run(site, ship, 90);  // unloaded, ramp open, on the ramp
  ASSERT_EQ(rescue.ramp, 1);
  ASSERT_LT(std::abs(rescue.people[0].pos.x), 1.4);
  ship.phase = core::FlightPhase::Flying;
  run(site, ship, 1);
  const double reach = game::Rescue::rampFootX(spec);
  EXPECT_NEAR(rescue.people[0].pos.x, -(reach + 0.1), 1e-12);
  EXPECT_NEAR(rescue.people[0].pos.y, 0, 1e-9);
  EXPECT_EQ(rescue.people[0].delay, 0);
  run(site, ship, 12 * 120);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Delivered);
}

TEST_F(RescueTest, BoardingRange) {
  struct Case {
    const char* name;
    double x, depth;
    bool walks;
  };
  const Case cases[] = {
      {"21.9 m away", 21.9, 0, true},   {"22 m away", 22, 0, false},
      {"-21.9 m away", -21.9, 0, true}, {"1.4 m below", 12, 1.4, true},
      {"1.6 m below", 12, 1.6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Flat at 0 near the ship, sloping down to -depth between x 4 and 10.
    const game::Site site =
        makeSite({{{-200, -20}, {200, -20}, {200, -c.depth}, {10, -c.depth}, {4, 0}, {-200, 0}}},
                 {{c.x, -c.depth}});
    rescue.reset(site);
    core::ShipState ship = core::restingOnGround(spec, 0, 0, 250);
    const double reach = game::Rescue::rampFootX(spec);
    ASSERT_TRUE(
        game::Rescue::walkable(site.terrain, {c.x, -c.depth}, {std::copysign(reach, c.x), 0}));
    run(site, ship, 1);
    EXPECT_EQ(rescue.people[0].state == StrandedState::Walking, c.walks);
    EXPECT_EQ(rescue.rampSide, c.x > 0 ? 1 : -1);
  }
}

TEST_F(RescueTest, NobodyReactsToAFlyingOrThrustingShip) {
  const game::Site site = makeSite({flat()}, {{10, 0}});
  rescue.reset(site);
  core::ShipState ship = core::restingOnGround(spec, 0, 0, 250);
  run(site, ship, 1, true);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Waiting);
  ship.phase = core::FlightPhase::Flying;
  run(site, ship, 1);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Waiting);
  ship.phase = core::FlightPhase::Landed;
  run(site, ship, 1);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Walking);
  // Lifting off stops the walker where it stands.
  run(site, ship, 30);
  const double x = rescue.people[0].pos.x;
  ship.phase = core::FlightPhase::Flying;
  run(site, ship, 30);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Waiting);
  EXPECT_EQ(rescue.people[0].pos.x, x);
}

TEST_F(RescueTest, FullCabinCountsWalkers) {
  const game::Site site = makeSite({flat()}, {{50, 0}, {28, 0}, {55, 0}});
  spec.seats = 2;
  rescue.reset(site);
  core::ShipState ship = core::restingOnGround(spec, 40, 0, 250);  // away from the pad
  run(site, ship, 1);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Walking);
  EXPECT_EQ(rescue.people[1].state, StrandedState::Walking);
  EXPECT_EQ(rescue.people[2].state, StrandedState::Waiting);  // two seats, two on the way

  rescue.reset(site);
  ship.passengers = 2;  // full
  run(site, ship, 1);
  EXPECT_EQ(countIn(rescue, StrandedState::Waiting), 3);
}

TEST_F(RescueTest, StepAtTheRampFootMakesThemTryTheOtherSide) {
  // A 0.7 m high, 0.2 m wide bump under the right ramp foot; the samples of the walk
  // to the left foot step over it.
  const double reach = game::Rescue::rampFootX(spec);
  ASSERT_GT(reach, 1.3);
  ASSERT_LT(reach, 1.5);
  const std::vector<Vec2> ground = {{-200, -20}, {200, -20}, {200, 0}, {1.5, 0},
                                    {1.5, 0.7},  {1.3, 0.7}, {1.3, 0}, {-200, 0}};
  const game::Site site = makeSite({ground}, {{6, 0}});
  rescue.reset(site);
  core::ShipState ship = core::restingOnGround(spec, 0, 0, 250);
  run(site, ship, 1);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Walking);
  EXPECT_EQ(rescue.rampSide, -1);

  // With the ramp already moving the other side is not tried.
  rescue.reset(site);
  rescue.rampSide = 1;
  rescue.ramp = 0.5;
  run(site, ship, 1);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Waiting);
}

TEST_F(RescueTest, RampTimingsAndHoldAfterBoarding) {
  const game::Site site = makeSite({flat()}, {{44, 0}});
  rescue.reset(site);
  core::ShipState ship = core::restingOnGround(spec, 40, 0, 250);
  game::RescueEvents ev;
  rescue.step(kDt, site, spec, ship, &ev, false, false);
  EXPECT_TRUE(ev.rampOpening);
  int opened = -1, boarded = -1, closing = -1, closed = -1;
  for (int i = 1; i < 600; ++i) {
    ev = {};
    rescue.step(kDt, site, spec, ship, &ev, false, false);
    if (opened < 0 && rescue.ramp == 1) opened = i;
    if (ev.boarded) boarded = i;
    if (ev.rampClosing) closing = i;
    if (closed < 0 && closing > 0 && rescue.ramp == 0) closed = i;
  }
  EXPECT_NEAR(opened, 84, 1);  // 0.7 s
  ASSERT_GT(boarded, opened);
  EXPECT_EQ(ship.passengers, 1);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Aboard);
  EXPECT_NEAR(closing - boarded, 96, 1);  // held open 0.8 s after boarding
  EXPECT_NEAR(closed - closing, 84, 1);   // closes in 0.7 s while landed

  // Thrusting closes it twice as fast.
  rescue.ramp = 1;
  int shut = -1;
  for (int i = 1; i < 100 && shut < 0; ++i) {
    rescue.step(kDt, site, spec, ship, nullptr, true, false);
    if (rescue.ramp == 0) shut = i;
  }
  EXPECT_NEAR(shut, 42, 1);
}

TEST_F(RescueTest, CagedAstronautWaitsForTheCageToOpen) {
  game::Site site = makeSite({flat()}, {{115, 0}});
  site.hasOutpost = true;
  site.outpost = {100, 0};
  ASSERT_TRUE(game::inOutpostCage(site, {115, 0}));
  rescue.reset(site);
  core::ShipState ship = core::restingOnGround(spec, 105, 0, 250);
  run(site, ship, 10, false, true);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Waiting);
  EXPECT_EQ(rescue.ramp, 0);
  run(site, ship, 1, false, false);
  EXPECT_EQ(rescue.people[0].state, StrandedState::Walking);
}

TEST_F(RescueTest, PassengersMatchPeopleAboardAcrossCrashAndDelivery) {
  const game::Site site = makeSite({flat()}, {{30, 0}, {34, 0}, {20, 0}, {60, 0}});
  spec.seats = 3;
  rescue.reset(site);
  rescue.people[3].state = StrandedState::Delivered;  // from an earlier landing
  rescue.delivered = 1;
  core::ShipState ship = core::restingOnGround(spec, 32, 0, 100);  // away from the pad
  for (int i = 0; i < 1200; ++i) {
    run(site, ship, 1);
    ASSERT_EQ(ship.passengers, countIn(rescue, StrandedState::Aboard)) << i;
  }
  EXPECT_EQ(ship.passengers, 3);
  EXPECT_EQ(total.boarded, 3);

  // A crash sends everyone aboard home; the delivered one stays delivered.
  ship.phase = core::FlightPhase::Destroyed;
  rescue.onCrash(ship);
  EXPECT_EQ(ship.passengers, 0);
  EXPECT_EQ(countIn(rescue, StrandedState::Aboard), 0);
  EXPECT_EQ(countIn(rescue, StrandedState::Waiting), 3);
  EXPECT_EQ(rescue.people[0].pos, Vec2(30, 0));
  EXPECT_EQ(rescue.people[3].state, StrandedState::Delivered);
  EXPECT_EQ(rescue.delivered, 1);
  EXPECT_EQ(rescue.ramp, 0);
  // The wreck is left alone by the step.
  run(site, ship, 10);
  EXPECT_EQ(countIn(rescue, StrandedState::Waiting), 3);

  // Board two again and deliver them on the pad.
  ship = core::restingOnGround(spec, 32, 0, 100);
  rescue.people[2].state = StrandedState::Delivered;
  rescue.delivered = 2;
  for (int i = 0; i < 1200; ++i) run(site, ship, 1);
  ASSERT_EQ(ship.passengers, 2);
  ship = core::restingOnGround(spec, 0, 0, 50);
  ship.passengers = 2;
  game::RescueEvents ev;
  rescue.step(kDt, site, spec, ship, &ev, false, false);
  EXPECT_EQ(ship.passengers, 0);
  EXPECT_EQ(countIn(rescue, StrandedState::Aboard), 0);
  EXPECT_EQ(rescue.delivered, 4);
  EXPECT_TRUE(ev.allDelivered);
}

TEST_F(RescueTest, LevelWithoutAstronauts) {
  const game::Site site = makeSite({flat()}, {});
  rescue.reset(site);
  EXPECT_TRUE(rescue.people.empty());
  core::ShipState ship = core::restingOnGround(spec, 0, 0, 10);
  run(site, ship, 120);
  EXPECT_FALSE(total.allDelivered);
  EXPECT_TRUE(total.refuelled);
  EXPECT_EQ(rescue.ramp, 0);
}

// A simple autopilot: cruise at a height, fly over the target, settle down on it.
unsigned pilot(const core::ShipState& s, double targetX, double cruiseY, bool* overTarget) {
  unsigned bits = 0;
  const double dx = targetX - s.pos.x;
  const double vxWanted = std::clamp(0.4 * dx, -5.0, 5.0);
  if (s.vel.x < vxWanted - 0.05) bits |= 4;
  if (s.vel.x > vxWanted + 0.05) bits |= 2;
  *overTarget = std::abs(dx) < 0.4 && std::abs(s.vel.x) < 0.15;
  const double vyWanted = *overTarget ? -1.0 : std::clamp(0.8 * (cruiseY - s.pos.y), -2.0, 2.0);
  if (s.vel.y < vyWanted) bits |= 1;
  return bits;
}

TEST(RescueFlight, RescueOneAstronautInTheTestField) {
  const game::Site& field = game::testField();
  ASSERT_EQ(field.stranded.size(), 4u);
  ASSERT_NEAR(field.stranded[3].x, -80, 1e-9);  // on the mound

  // Flown through the flight's own sub-step, as the player flies it.
  game::FlightSim sim;
  sim.site = &field;
  sim.level = field.level;
  sim.spec = game::baseShip();
  const core::ShipSpec& spec = sim.spec;
  core::ShipState& ship = sim.ship;
  game::Rescue& rescue = sim.rescue;
  rescue.reset(field);
  sim.combat.init(field, {}, {}, {}, {});
  ship = core::restingOnGround(spec, 0, 0, spec.fuelCapacity);
  // Never cleared: the step and rescue records add up over the whole flight.
  game::FrameEvents total;
  const core::StepEvents& stepEvents = total.step;
  bool overTarget = false;

  auto subStep = [&](unsigned bits) {
    game::flightSubStep(sim, bits, game::kPlayerRules, total);
    ASSERT_NE(ship.phase, core::FlightPhase::Destroyed);
  };
  // Fly to x and land there; true once landed.
  auto flyAndLand = [&](double x) {
    for (int i = 0; i < 120 * 90; ++i) {
      const bool settle = ship.phase == core::FlightPhase::Landed && std::abs(ship.pos.x - x) < 1;
      if (settle) return true;
      // Take off straight up before heading out.
      const bool climbing = ship.pos.y < 14 && std::abs(ship.pos.x - x) > 2;
      const unsigned bits = climbing ? (ship.vel.y < 2 ? 1u : 0u) : pilot(ship, x, 20, &overTarget);
      subStep(bits);
      if (HasFatalFailure()) return false;
    }
    return false;
  };

  // Out to the mound, beside the astronaut.
  ASSERT_TRUE(flyAndLand(-72));
  EXPECT_GT(ship.pos.y, 5);
  for (int i = 0; i < 120 * 20 && ship.passengers == 0; ++i) {
    subStep(0);
    if (HasFatalFailure()) return;
  }
  ASSERT_EQ(ship.passengers, 1);
  EXPECT_EQ(rescue.people[3].state, StrandedState::Aboard);
  // Wait for the ramp to close before lifting off.
  for (int i = 0; i < 240 && rescue.ramp > 0; ++i) subStep(0);

  // Back to the pad and unload.
  ASSERT_TRUE(flyAndLand(0));
  EXPECT_TRUE(game::onBasePad(field, ship));
  for (int i = 0; i < 120 * 30 && rescue.people[3].state != StrandedState::Delivered; ++i) {
    subStep(0);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(ship.passengers, 0);
  EXPECT_EQ(rescue.delivered, 1);
  EXPECT_EQ(total.rescue.boarded, 1);
  EXPECT_EQ(total.rescue.delivered, 1);
  EXPECT_TRUE(total.rescue.refuelled);
  EXPECT_FALSE(total.rescue.allDelivered);  // three more wait elsewhere
  EXPECT_EQ(rescue.people[3].state, StrandedState::Delivered);
  EXPECT_NEAR(rescue.people[3].pos.x, field.shelterX, 0.3);
  EXPECT_EQ(stepEvents.hits, 0);
  EXPECT_EQ(ship.fuel, spec.fuelCapacity);
}

}  // namespace
