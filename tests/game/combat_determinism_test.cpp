// The fight is deterministic: a scripted minute of flight gives the same events twice over.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/flight.h"
#include "core/level.h"
#include "game/combat.h"
#include "game/flight_substep.h"
#include "game/levels.h"
#include "game/ship.h"

namespace {

using core::Vec2;

// A small level with every kind of enemy, an outpost, crates, loot and crystals.
constexpr const char* kLevel = R"(level 5
world europa
bounds -15000 15000
pad -1000 1000 0
outpost 6000 0
cannon -3000 0 90 250 0
cannon 3000 0 60 300 100
tank 1500 2500 0 3
drone 0 2500 800 300 2
drone -2000 2000 600 400 2
soldier -5000 -4000 1
launcher -6000 0 3
crate 800 0 1 20
crate -1200 0 2 30
loot 500 600 0
loot -1500 800 1
deco 0 1200 0 90 100
deco 0 -800 0 90 150
deco 1 300 0 0 100
loop 4 -15000 -3000 15000 -3000 15000 0 -15000 0
end
)";

// %a writes the double in hexadecimal without rounding, so two runs that part in the last bit give
// different text, which a short decimal form could hide. The longest tag used, "intercept", still
// fits the buffer with any double.
void put(std::string& out, const char* tag, double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, " %s=%a", tag, v);
  out += buf;
}
// The empty tag makes y follow x as a bare value, so one tag covers the pair.
void put(std::string& out, const char* tag, Vec2 v) {
  put(out, tag, v.x);
  put(out, "", v.y);
}

// Lists go out in a fixed sequence, each in its stored order, so the same events in another order
// also count as a difference.
std::string describe(const game::CombatEvents& ev) {
  std::string s;
  for (const auto& x : ev.shots) put(s, "shot", x.pos), put(s, "t", double(int(x.type)));
  for (Vec2 x : ev.charging) put(s, "charge", x);
  for (const auto& x : ev.hits) put(s, "hit", x.pos), put(s, "d", x.damage);
  for (Vec2 x : ev.impacts) put(s, "impact", x);
  for (const auto& x : ev.beams) put(s, "beam", x.from), put(s, "to", x.to), put(s, "h", x.hit);
  for (Vec2 x : ev.sparks) put(s, "spark", x);
  for (const auto& x : ev.downs) put(s, "down", x.pos), put(s, "id", x.id), put(s, "xp", x.xp);
  for (const auto& x : ev.crateLoot) put(s, "crate", x.pos), put(s, "id", x.id);
  for (const auto& x : ev.pickups) put(s, "pick", x.pos), put(s, "id", x.id);
  // Flags and counts are written even when nothing happened, so a quiet frame still leaves its
  // line in the log.
  put(s, "dead", ev.shipDestroyed);
  put(s, "jam", ev.jammersUsed);
  put(s, "arm", ev.armStarted);
  put(s, "rounds", ev.gunRounds);
  for (Vec2 x : ev.missileLaunches) put(s, "launch", x);
  for (Vec2 x : ev.missileBlasts) put(s, "blast", x);
  for (Vec2 x : ev.interceptions) put(s, "intercept", x);
  for (Vec2 x : ev.minedCrystals) put(s, "mined", x);
  put(s, "grab", ev.crateGrabbed);
  return s;
}

// Covers state that raises no event, such as reload timers and charge, so a drift that has not yet
// shown in the fight is still caught.
std::string describe(const game::Combat& c, const core::ShipState& ship) {
  std::string s;
  put(s, "pos", ship.pos);
  put(s, "vel", ship.vel);
  put(s, "shield", ship.shield);
  put(s, "phase", double(int(ship.phase)));
  for (const game::Enemy& e : c.enemies) {
    put(s, "e", e.pos), put(s, "aim", e.aim), put(s, "hp", e.hp), put(s, "r", e.reloadTimer);
    put(s, "c", e.charge), put(s, "alive", e.alive);
  }
  for (const game::Projectile& p : c.projectiles) put(s, "p", p.pos), put(s, "v", p.vel);
  for (const game::OwnShot& o : c.ownShots) put(s, "o", o.pos), put(s, "t", o.target);
  put(s, "energy", c.laserEnergy);
  put(s, "laser", c.laserAngle);
  put(s, "arm", c.armLength);
  put(s, "miner", c.minerPos);
  put(s, "rounds", c.gunRounds);
  for (int k : c.cargo) put(s, "cargo", k);
  return s;
}

// fly adds to these and never resets them, so each run needs a fresh one.
struct Totals {
  std::size_t shots = 0, hits = 0, downs = 0, beams = 0, launches = 0;
  int rounds = 0, respawns = 0;
};

// Flies a scripted minute through the level with the player's own sub-step and
// returns everything that happened.
std::string fly(const game::Site& site, Totals* totals) {
  // The simulation is local to the call, so a second run inherits nothing from the first through
  // it. It holds only a pointer to the caller's site.
  game::FlightSim sim;
  sim.site = &site;
  sim.level = site.level;
  sim.spec = game::baseShip();
  sim.stepConfig = core::StepConfig{true};
  // This and the references below alias parts of sim, so what the script sets or reads here is
  // what flightSubStep works on.
  const core::ShipSpec& spec = sim.spec;
  core::ShipState& ship = sim.ship;
  ship = core::restingOnGround(spec, 0, site.padY, spec.fuelCapacity);
  sim.rescue.reset(site);
  game::Combat& combat = sim.combat;
  combat.difficulty = 1;
  combat.init(site, {}, {}, {}, {});
  game::Gear& gear = sim.gear;
  gear.laser = 3;
  gear.laserAuto = true;
  gear.arm = 2;
  gear.armAuto = true;
  gear.gun = 3;
  gear.missile = 3;
  gear.miner = 2;
  gear.jammers = 2;
  game::FrameEvents frame;
  frame.reserve(64);
  const game::CombatEvents& events = frame.combat;

  std::string log;
  // 7200 sub-steps at 120 a second. The last index, 7199, is 7 modulo 8, so the final frame is
  // logged whole and no events are left over.
  for (int i = 0; i < 120 * 60; ++i) {
    const int second = i / 120;
    // Climb, then drift left and right over the enemies, with pauses to settle.
    unsigned input = 0;
    if (second < 2 || (second % 5 == 0)) input |= 1;
    if (ship.vel.y < -2.5) input |= 1;
    // Seconds 2 to 5 set bit 4, 6 to 11 set bit 2, 12 to 17 set bit 4 again, and so on.
    if (second >= 2) input |= (second / 6) % 2 == 0 ? 4 : 2;
    // Must follow the lines that set bit 1, since it overrides them above height 30.
    if (ship.pos.y > 30) input &= ~1u;
    // Held for 50 sub-steps, then released for 100.
    if ((i / 50) % 3 == 0) input |= 16;   // fire
    if ((i / 240) % 4 == 1) input |= 32;  // grab
    gear.view = {ship.pos.x - 30, ship.pos.y - 17, ship.pos.x + 30, ship.pos.y + 17};

    game::flightSubStep(sim, input, game::kPlayerRules, frame);

    // Events gather over eight sub-steps and are tallied and logged once, then cleared so that the
    // next frame does not count them again.
    if (i % 8 == 7) {  // one frame
      totals->shots += events.shots.size();
      totals->hits += events.hits.size();
      totals->downs += events.downs.size();
      totals->beams += events.beams.size();
      totals->launches += events.missileLaunches.size();
      totals->rounds += events.gunRounds;
      log += describe(events);
      log += '\n';
      frame.clear();
    }
    // Looked at only every 240 sub-steps, so a ship lost at 250 stays a wreck until 480.
    if (ship.phase == core::FlightPhase::Destroyed && i % 240 == 0) {
      // Combat is not set up again with init, so the fight carries on in the same object after a
      // respawn.
      combat.calmDown();
      combat.dropCargo();
      ship = core::restingOnGround(spec, 0, site.padY, spec.fuelCapacity);
      totals->respawns += 1;
    }
  }
  log += describe(combat, ship);
  return log;
}

TEST(CombatDeterminism, SameFlightSameFight) {
  core::LevelData data;
  std::string err;
  ASSERT_TRUE(core::parseLevel(kLevel, &data, &err)) << err;
  const game::Site site = game::siteFromLevel(data);
  // Matches the two cannon lines of the level text.
  ASSERT_EQ(site.cannons.size(), 2u);

  Totals a, b;
  const std::string first = fly(site, &a);
  const std::string second = fly(site, &b);
  EXPECT_EQ(first, second);
  // The flight must actually have fought, or the comparison says little.
  EXPECT_GT(a.shots, 0u);
  EXPECT_GT(a.hits, 0u);
  EXPECT_GT(a.downs, 0u);
  EXPECT_GT(a.beams, 0u);
  EXPECT_GT(a.launches, 0u);
  EXPECT_GT(a.rounds, 0);
  EXPECT_EQ(a.shots, b.shots);
  // Respawns are not written to the log, so they are compared on their own.
  EXPECT_EQ(a.respawns, b.respawns);
}

}  // namespace
