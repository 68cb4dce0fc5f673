// The spawn table: named places of a level and "at:x,y".
#include "game/spawn.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/angles.h"
#include "game/bounty.h"

namespace game {

namespace {

bool startsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Raises p by 0.5 m at a time, at most tries times, until the ship fits there.
core::Vec2 raiseUntilClear(const core::Terrain& terrain, core::Vec2 p, int tries) {
  for (int i = 0; i < tries && !clearSpot(terrain, p); ++i) p.y += 0.5;
  return p;
}

core::Vec2 nearCave(const Site& site, core::Vec2 s) {
  core::Vec2 p{s.x > 0 ? s.x - 7 : s.x + 7, s.y};
  double ground = s.y;
  if (!site.terrain.groundBelow({p.x, s.y + 4}, 8, &ground, nullptr)) ground = s.y;
  p.y = ground + 4;
  for (int i = 0; i < 40 && !clearSpot(site.terrain, p); ++i) p.x += s.x > p.x ? 0.5 : -0.5;
  return raiseUntilClear(site.terrain, p, 20);
}

const Enemy* pickEnemy(const Combat& combat, const std::string& name) {
  int type = -1;
  if (name == "tank") type = static_cast<int>(EnemyType::Tank);
  if (name == "drone") type = static_cast<int>(EnemyType::Drone);
  if (name == "soldier") type = static_cast<int>(EnemyType::Soldier);
  if (name == "launcher") type = static_cast<int>(EnemyType::Launcher);
  for (const Enemy& e : combat.enemies) {
    if (static_cast<int>(e.type) == type) return &e;
  }
  return &combat.enemies.front();
}

core::Vec2 nearEnemy(const Enemy& e) {
  switch (e.type) {
    case EnemyType::Drone:
      return e.center;
    case EnemyType::Soldier:
    case EnemyType::Launcher:
      return {e.pos.x - 14, e.pos.y + 9};
    case EnemyType::Cannon: {
      const double a = core::radians(e.barrelAngle);
      return e.pos + core::Vec2{std::cos(a), std::sin(a)} * 12.0;
    }
    default:
      return {e.pos.x - 10, e.pos.y + 6};
  }
}

// One number of "at:x,y" from *at on, ending at stop; false for anything else after it. Plain
// decimal only, whatever the locale: no blanks before it, no hex.
bool readCoordinate(const char** at, char stop, double* out) {
  const char* end = *at + std::strlen(*at);
  const auto [ptr, ec] = std::from_chars(*at, end, *out);
  if (ec != std::errc() || ptr == *at || *ptr != stop) return false;
  *at = ptr + 1;
  return true;
}

// "at:x,y" as exactly two finite numbers; nan and inf would put the ship nowhere, and a
// number with more behind it was not meant.
bool readAt(const std::string& name, core::Vec2* p) {
  const char* at = name.c_str() + 3;
  double x = 0, y = 0;
  if (!readCoordinate(&at, ',', &x) || !readCoordinate(&at, '\0', &y)) return false;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  *p = {x, y};
  return true;
}

// The first place at or above p, up to the ceiling, where the ship fits.
bool riseToAir(const core::Terrain& terrain, core::Vec2* p, double ceiling) {
  for (;;) {
    if (clearSpot(terrain, *p)) return true;
    if (p->y >= ceiling) return false;
    p->y = std::min(p->y + 0.5, ceiling);
  }
}

// Within the side borders as keepInside holds them, between the floor and the ceiling: a
// point far outside would leave the ship falling for ever where no world is drawn. A point in
// the rock rises to the first place above it where the ship fits, or it would grind its
// shield away in the stone. Where the rock of the side margins stands up to the ceiling, the
// point moves in towards the middle a metre at a time until its column has air. False when no
// column has any.
bool holdInLevel(const Site& site, core::Vec2 p, core::Vec2* held) {
  const double left = site.boundsLeft + 8.0;
  const double right = std::max(left, site.boundsRight - 8.0);
  const double ceiling = std::max(site.floorY, siteCeiling(site));
  const core::Vec2 start{std::clamp(p.x, left, right), std::clamp(p.y, site.floorY, ceiling)};
  const double middle = 0.5 * (left + right);
  const double inward = start.x <= middle ? 1.0 : -1.0;
  for (double x = start.x; inward > 0 ? x <= right : x >= left; x += inward) {
    core::Vec2 q{x, start.y};
    if (riseToAir(site.terrain, &q, ceiling)) {
      *held = q;
      return true;
    }
  }
  return false;
}

}  // namespace

bool clearSpot(const core::Terrain& terrain, core::Vec2 p) {
  static constexpr core::Vec2 kProbes[] = {{0, 0},   {-2.2, -1.8}, {2.2, -1.8}, {-2, 0.5},
                                           {2, 0.5}, {0, 2.2},     {0, -2}};
  for (core::Vec2 o : kProbes) {
    if (terrain.inside(p + o)) return false;
  }
  return !terrain.segmentHits(p + core::Vec2{-2.2, -1.8}, p + core::Vec2{2.2, -1.8});
}

bool spawnShip(const std::string& name, const Site& site, const core::ShipSpec& spec,
               const Combat& combat, Rescue& rescue, core::ShipState& ship) {
  ship = core::restingOnGround(spec, 0, site.padY, spec.fuelCapacity);
  const auto fly = [&](core::Vec2 pos, core::Vec2 vel = {0, 0}) {
    ship = core::inFlight(spec, pos, vel, spec.fuelCapacity);
    return true;
  };
  const bool stranded = !site.stranded.empty();

  if (name == "air") return fly({0, 28});
  if (name == "high") return fly({0, 160});
  if (name == "mesa") return fly({74, 34});
  if (name == "arch") return fly({205, 18});
  if (name == "fall") return fly({0, 24}, {0, -7});
  if (name == "cave" && stranded) return fly(nearCave(site, site.stranded.front()));
  if (name == "outpost" && site.hasOutpost) {
    const core::Vec2 o = site.outpost;
    return fly({o.x >= 0 ? o.x - 2 : o.x + 2, o.y + 7});
  }
  if (name == "deliver") {
    fly({0.5 * (site.padX0 + site.padX1), site.padY + 2.6}, {0, -0.5});
    int taken = 0;
    for (Stranded& s : rescue.people) {
      if (taken >= spec.seats) break;
      if (s.state != StrandedState::Waiting) continue;
      s.state = StrandedState::Aboard;
      ++taken;
    }
    ship.passengers = taken;
    return true;
  }
  if (name == "rescue" && stranded) {
    const double x = site.stranded.front().x - 8;
    double ground = 0;
    if (!site.terrain.groundBelow({x, 200}, 400, &ground, nullptr)) ground = 0;
    ship = core::restingOnGround(spec, x, ground, 0.7 * spec.fuelCapacity);
    return true;
  }
  if (startsWith(name, "at:")) {
    core::Vec2 p;
    core::Vec2 held;
    if (!readAt(name, &p)) return false;
    if (holdInLevel(site, p, &held)) fly(held);
    return true;
  }
  if (name == "gold") {
    for (size_t i = 0; i < site.decos.size(); ++i) {
      const core::LevelDeco& d = site.decos[i];
      if (d.kind != static_cast<int>(core::DecoKind::Crystal)) continue;
      if (!isGoldOre(site.level, static_cast<int>(i))) continue;
      const double a = core::radians(d.angle);
      const core::Vec2 p = d.pos + core::Vec2{std::cos(a), std::sin(a)} * 5.0;
      if (clearSpot(site.terrain, p)) return fly(p);
    }
    return true;
  }
  if (name == "crate" && !site.crates.empty()) {
    const core::Vec2 c = site.crates.front().pos;
    return fly({c.x, c.y + 0.9 - spec.feet[0].y + 0.35});
  }
  const bool enemyName = name == "enemy" || name == "tank" || name == "drone" ||
                         name == "soldier" || name == "launcher";
  if (enemyName && !combat.enemies.empty()) {
    return fly(raiseUntilClear(site.terrain, nearEnemy(*pickEnemy(combat, name)), 80));
  }
  return name == "base";
}

}  // namespace game
