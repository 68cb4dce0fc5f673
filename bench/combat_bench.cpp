// One combat sub-step of a busy fight: 20 enemies, 30 enemy shots in the air, and the
// laser, gun and mining satellite at work.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/flight.h"
#include "core/terrain.h"
#include "game/combat.h"
#include "game/levels.h"

namespace {

using core::Vec2;

game::Site busySite() {
  game::Site site;
  site.boundsLeft = -200;
  site.boundsRight = 200;
  // Uneven ground with a few pillars, so that sight lines meet real edges.
  std::vector<Vec2> ground = {{-200, -40}, {200, -40}};
  for (int x = 200; x >= -200; x -= 4) ground.push_back({double(x), (x / 4 % 3) * 0.5});
  core::Polygon poly;
  poly.points = ground;
  site.terrain.polygons.push_back(poly);
  for (int i = -3; i <= 3; ++i) {
    core::Polygon pillar;
    const double x = i * 13.0 + 5;
    pillar.points = {{x, 0}, {x + 1.5, 0}, {x + 1.5, 6}, {x, 6}};
    site.terrain.polygons.push_back(pillar);
  }
  site.terrain.finish();

  for (int i = 0; i < 5; ++i) site.cannons.push_back({{-30.0 + 14 * i, 1.5}, 90, 2, 0});
  for (int i = 0; i < 4; ++i) site.tanks.push_back({-25.0 + 14 * i, -20.0 + 14 * i, 1, 50});
  for (int i = 0; i < 4; ++i) site.drones.push_back({{-18.0 + 12 * i, 14}, {5, 2}, 50});
  for (int i = 0; i < 4; ++i) site.soldiers.push_back({-28.0 + 15 * i, -24.0 + 15 * i, 50});
  for (int i = 0; i < 3; ++i) site.launchers.push_back({{-22.0 + 20 * i, 1}, 50});
  for (int i = 0; i < 12; ++i) site.decos.push_back({0, {-16.0 + 3 * i, 1.5}, 80, 1});
  return site;
}

void BM_CombatStep(benchmark::State& bench) {
  const game::Site site = busySite();
  core::ShipSpec spec;
  spec.maxShield = 100;
  spec.fatalSpeed = 1e9;
  core::ShipState ship;
  ship.pos = {0, 9};
  ship.shield = 100;
  ship.invulnerableTime = 1e18;  // the ship takes hits but never loses shield

  game::Combat combat;
  combat.init(site, {}, {}, {}, {});
  for (game::Enemy& e : combat.enemies) e.hp = e.maxHp = 1e12;  // nobody dies
  game::Gear gear;
  gear.laser = 3;
  gear.laserAuto = true;
  gear.gun = 3;
  gear.miner = 2;
  gear.view = {-32, -9, 32, 27};

  // Thirty shots spread over the sky, topped up whenever some have gone.
  std::vector<game::Projectile> pool;
  for (int i = 0; i < 30; ++i) {
    game::Projectile p;
    p.pos = {-28.0 + 2 * i, 12.0 + (i % 5)};
    p.vel = {(i % 2 ? 1 : -1) * 3.0, -1};
    p.homing = i % 6 == 0;
    p.ballistic = i % 6 == 1;
    p.damage = 5;
    p.life = 1e9;
    pool.push_back(p);
  }
  combat.projectiles = pool;
  combat.projectiles.reserve(256);

  game::CombatEvents events;
  events.reserve(256);
  const double dt = core::kSubStep;
  std::size_t next = 0;
  double beams = 0, rounds = 0, mined = 0, steps = 0;
  for (auto _ : bench) {
    combat.step(site, spec, ship, gear, false, false, dt, &events);
    beams += static_cast<double>(events.beams.size());
    rounds += events.gunRounds;
    mined += static_cast<double>(events.minedCrystals.size());
    steps += 1;
    while (combat.projectiles.size() < 30) {
      combat.projectiles.push_back(pool[next]);
      next = (next + 1) % pool.size();
    }
    // Put each mined crystal back at once, so the satellite never runs out of work.
    if (!combat.cargo.empty()) combat.dropCargo();
    events.clear();
    benchmark::DoNotOptimize(combat.enemies.data());
  }
  // Per simulated second, to show the weapons and the satellite were busy.
  const double seconds = steps * dt;
  bench.counters["beams/s"] = beams / seconds;
  bench.counters["rounds/s"] = rounds / seconds;
  bench.counters["mined/s"] = mined / seconds;
}
BENCHMARK(BM_CombatStep);

}  // namespace
