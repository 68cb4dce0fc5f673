// The autopilot that proves a level: the free-space map, routes to every astronaut, the flight.
#include "levelkit/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <queue>

#include "core/level.h"
#include "game/actions.h"
#include "game/combat_internal.h"
#include "game/crystals.h"
#include "game/flight_booking.h"
#include "game/flight_session.h"
#include "game/flight_start.h"
#include "game/flight_substep.h"
#include "game/rescue.h"
#include "game/rest_view.h"

namespace levelkit {

namespace {

constexpr double kInf = 1e20;
// m of a route's ends left out of the narrowest passage.
constexpr double kEndsLeftOut = 6.0;

// Exact 1-D squared distance transform (lower envelope of parabolas).
void distance1d(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
                std::vector<double>& z) {
  const int n = static_cast<int>(f.size());
  int k = 0;
  v[0] = 0;
  z[0] = -kInf;
  z[1] = kInf;
  for (int q = 1; q < n; ++q) {
    double s = 0.0;
    while (true) {
      const int p = v[k];
      s = ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * q - 2.0 * p);
      if (s <= z[k] && k > 0) {
        --k;
        continue;
      }
      break;
    }
    if (s <= z[k]) {  // k == 0 and the new parabola is lower everywhere
      v[0] = q;
      z[0] = -kInf;
      z[1] = kInf;
      continue;
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = kInf;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    const double dq = q - v[k];
    d[q] = dq * dq + f[v[k]];
  }
}

double braking(const game::Site& site, const core::ShipSpec& spec, double mass) {
  const double side = std::min(spec.thrusters[1].thrust, spec.thrusters[2].thrust) / mass;
  const double up = spec.thrusters[0].thrust / mass - site.body.gravity;
  return std::max(0.12, 0.4 * std::min(side, up));
}

double cruiseSpeed(const game::Site& site, const core::ShipSpec& spec) {
  double v = 7.0;
  const double rho = site.body.airDensity;
  if (rho > 0.0) {
    // Keep air drag to a third of what the side jets can hold against.
    const double k = 0.5 * rho * spec.dragCoefficient * spec.dragArea;
    v = std::min(v, std::sqrt(spec.thrusters[1].thrust / 3.0 / k));
  }
  return v;
}

// How far the air reaches from p along the unit vector dir, up to kWidthCap.
constexpr double kWidthCap = 60.0;
double freeRun(const FreeMap& map, core::Vec2 p, core::Vec2 dir) {
  for (double t = 0.0; t < kWidthCap; t += 0.5) {
    // A cell's clearance is the distance to rock less half its diagonal.
    if (map.clearanceAt(p + dir * t) <= 0.0) return std::min(t + 0.7, kWidthCap);
  }
  return kWidthCap;
}

core::Vec2 turretOf(core::Vec2 shipPos) {
  return shipPos + game::kTurretOffset;
}

// Whether the laser of a ship held still at post picks aim on the flight screen: the camera
// settles anywhere within its dead zone of the rest view, so aim must lie in the sights of
// every view it may rest at.
bool inSightsFrom(const game::Site& site, const core::ShipSpec& spec, core::Vec2 post,
                  core::Vec2 aim) {
  const game::Gear::View box = game::laserSights(game::restView(site, spec, post));
  const core::Vec2 slack = game::restDeadZone();
  return box.minX + slack.x <= aim.x && aim.x <= box.maxX - slack.x &&
         box.minY + slack.y <= aim.y && aim.y <= box.maxY - slack.y;
}

bool laserHasTarget(const game::FlightSim& sim) {
  if (sim.gear.laser <= 0) return false;
  return sim.combat.laserTarget(*sim.site, turretOf(sim.ship.pos), game::combat_detail::kLaserRange,
                                &sim.gear) != nullptr;
}

}  // namespace

double FreeMap::clearanceAt(core::Vec2 p) const {
  const int i = static_cast<int>(std::lround(p.x - x0));
  const int j = static_cast<int>(std::lround(p.y - y0));
  if (i < 0 || j < 0 || i >= nx || j >= ny) return 0.0;
  return at(i, j);
}

FreeMap buildFreeMap(const game::Site& site) {
  FreeMap map;
  map.x0 = std::floor(site.boundsLeft);
  const double ceiling = game::siteCeiling(site);
  map.y0 = std::floor(std::max(site.terrain.lo.y, -400.0));
  // The grid's size is checked in doubles before anything is made of it: reversed or
  // astronomically wide bounds give no map at all, never a wrapped size.
  const double w = std::ceil(site.boundsRight - map.x0) + 1.0;
  const double h = std::ceil(ceiling - map.y0) + 1.0;
  if (!(w >= 1.0 && h >= 1.0 && w * h <= static_cast<double>(kMaxFreeMapCells))) {
    FreeMap none;
    none.x0 = map.x0;
    none.y0 = map.y0;
    return none;
  }
  map.nx = static_cast<int>(w);
  map.ny = static_cast<int>(h);
  const size_t cells = static_cast<size_t>(map.nx) * map.ny;
  std::vector<char> rock(cells, 0);

  // Even-odd fill per row from the edge crossings of that row's centre line.
  std::vector<double> xs;
  for (int j = 0; j < map.ny; ++j) {
    const double y = map.y0 + j;
    xs.clear();
    for (const auto& e : site.terrain.edges) {
      if ((e.a.y > y) != (e.b.y > y))
        xs.push_back(e.a.x + (e.b.x - e.a.x) * (y - e.a.y) / (e.b.y - e.a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int i0 = std::max(0, static_cast<int>(std::ceil(xs[k] - map.x0)));
      const int i1 = std::min(map.nx - 1, static_cast<int>(std::floor(xs[k + 1] - map.x0)));
      for (int i = i0; i <= i1; ++i) rock[static_cast<size_t>(j) * map.nx + i] = 1;
    }
  }
  // Crystals are solid for the ship, so the route keeps away from them too.
  for (const auto& d : site.decos) {
    if (d.kind != static_cast<int>(core::DecoKind::Crystal)) continue;
    const game::Capsule c = game::crystalCapsule(d);
    const double r = c.radius + 0.3;
    const int i0 = std::max(0, static_cast<int>(std::floor(std::min(c.a.x, c.b.x) - r - map.x0)));
    const int i1 =
        std::min(map.nx - 1, static_cast<int>(std::ceil(std::max(c.a.x, c.b.x) + r - map.x0)));
    const int j0 = std::max(0, static_cast<int>(std::floor(std::min(c.a.y, c.b.y) - r - map.y0)));
    const int j1 =
        std::min(map.ny - 1, static_cast<int>(std::ceil(std::max(c.a.y, c.b.y) + r - map.y0)));
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) {
        if (game::capsuleDistance(c, {map.x0 + i, map.y0 + j}, nullptr) <= 0.3) {
          rock[static_cast<size_t>(j) * map.nx + i] = 1;
        }
      }
    }
  }
  // The ceiling of the level walls counts as rock as well.
  for (int i = 0; i < map.nx; ++i) rock[static_cast<size_t>(map.ny - 1) * map.nx + i] = 1;

  // Squared distances, columns then rows.
  std::vector<double> dist(cells);
  for (size_t c = 0; c < cells; ++c) dist[c] = rock[c] ? 0.0 : kInf;
  const int n = std::max(map.nx, map.ny);
  std::vector<double> f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  for (int i = 0; i < map.nx; ++i) {
    f.resize(map.ny);
    d.resize(map.ny);
    for (int j = 0; j < map.ny; ++j) f[j] = dist[static_cast<size_t>(j) * map.nx + i];
    distance1d(f, d, v, z);
    for (int j = 0; j < map.ny; ++j) dist[static_cast<size_t>(j) * map.nx + i] = d[j];
  }
  f.resize(map.nx);
  d.resize(map.nx);
  for (int j = 0; j < map.ny; ++j) {
    for (int i = 0; i < map.nx; ++i) f[i] = dist[static_cast<size_t>(j) * map.nx + i];
    distance1d(f, d, v, z);
    for (int i = 0; i < map.nx; ++i) dist[static_cast<size_t>(j) * map.nx + i] = d[i];
  }
  map.clearance.resize(cells);
  // Half a cell diagonal less, so a cell's value holds for the whole cell.
  for (size_t c = 0; c < cells; ++c) {
    map.clearance[c] = static_cast<float>(std::max(0.0, std::sqrt(dist[c]) - 0.71));
  }
  return map;
}

bool standsAt(const game::Site& site, const core::ShipSpec& spec, double x, double groundY) {
  const core::ShipState st = core::restingOnGround(spec, x, groundY, 0.0);
  if (!core::shipFits(site.terrain, spec, st.pos)) return false;
  for (int k = 0; k < 2; ++k) {
    const core::Vec2 foot = st.pos + spec.feet[k];
    double gy = 0.0;
    if (!site.terrain.groundBelow({foot.x, groundY + 1.0}, 2.0, &gy, nullptr)) return false;
    if (std::abs(gy - groundY) > 0.25) return false;
  }
  for (const auto& d : site.decos) {
    if (d.kind != static_cast<int>(core::DecoKind::Crystal)) continue;
    if (core::distance(d.pos, st.pos) > 2.0 * d.size + 6.0) continue;
    const game::Capsule c = game::crystalCapsule(d);
    for (const auto& h : spec.hull) {
      if (game::capsuleDistance(c, st.pos + h, nullptr) < 0.5) return false;
    }
    for (const auto& ft : spec.feet) {
      if (game::capsuleDistance(c, st.pos + ft, nullptr) < 0.5) return false;
    }
  }
  return true;
}

bool findLandingSpot(const game::Site& site, const FreeMap& map, const core::ShipSpec& spec,
                     core::Vec2 person, LandingSpot* spot) {
  const double reach = game::Rescue::rampFootX(spec);
  const double feetY = spec.feet[0].y;
  // Nearest comfortable distance first, alternating sides.
  for (double off = 7.0; off <= 18.0; off += 0.5) {
    for (int s = -1; s <= 1; s += 2) {
      for (double o : {off, 14.0 - off}) {
        if (o < 4.5) continue;
        const double x = person.x + s * o;
        double gy = 0.0;
        if (!site.terrain.groundBelow({x, person.y + 1.5}, 3.5, &gy, nullptr)) continue;
        if (std::abs(gy - person.y) > 1.0) continue;
        if (!standsAt(site, spec, x, gy)) continue;
        const core::ShipState st = core::restingOnGround(spec, x, gy, 0.0);
        const double footY = st.pos.y + feetY;
        if (std::abs(footY - person.y) >= 1.4 || std::abs(x - person.x) >= 21.0) continue;
        const int side = x <= person.x ? 1 : -1;
        const double rampFoot = x + reach * side;
        double g = footY;
        site.terrain.groundBelow({rampFoot, footY + 1.5}, 3.5, &g, nullptr);
        if (!game::Rescue::walkable(site.terrain, person, {rampFoot, g})) continue;
        const core::Vec2 hover{x, st.pos.y + kHoverHeight};
        if (map.clearanceAt(hover) < kCruiseClearance) continue;
        bool lane = true;
        for (double y = st.pos.y + 0.3; y <= hover.y; y += 0.25) {
          if (!core::shipFits(site.terrain, spec, {x, y})) {
            lane = false;
            break;
          }
        }
        if (!lane) continue;
        spot->x = x;
        spot->groundY = gy;
        return true;
      }
    }
  }
  return false;
}

std::vector<core::Vec2> planRoute(const FreeMap& map, core::Vec2 a, core::Vec2 b) {
  const auto cellOf = [&](core::Vec2 p, int* ci, int* cj) {
    // The nearest cell with cruise clearance within 2 m.
    const int i0 = static_cast<int>(std::lround(p.x - map.x0));
    const int j0 = static_cast<int>(std::lround(p.y - map.y0));
    double best = kInf;
    for (int dj = -2; dj <= 2; ++dj) {
      for (int di = -2; di <= 2; ++di) {
        const int i = i0 + di, j = j0 + dj;
        if (i < 0 || j < 0 || i >= map.nx || j >= map.ny) continue;
        if (map.at(i, j) < kCruiseClearance) continue;
        const double dd = di * di + dj * dj;
        if (dd < best) {
          best = dd;
          *ci = i;
          *cj = j;
        }
      }
    }
    return best < kInf;
  };
  int si = 0, sj = 0, gi = 0, gj = 0;
  if (!cellOf(a, &si, &sj) || !cellOf(b, &gi, &gj)) return {};
  const int nx = map.nx;
  const size_t cells = static_cast<size_t>(nx) * map.ny;
  std::vector<float> cost(cells, std::numeric_limits<float>::infinity());
  std::vector<int> from(cells, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  const int start = sj * nx + si, goal = gj * nx + gi;
  cost[start] = 0.0f;
  open.push({0.0f, start});
  const auto h = [&](int c) {
    const int i = c % nx, j = c / nx;
    return static_cast<float>(std::hypot(i - gi, j - gj));
  };
  static constexpr int kDi[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int kDj[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open.empty()) {
    const auto [f, c] = open.top();
    open.pop();
    if (c == goal) break;
    if (f > cost[c] + h(c) + 1e-3f) continue;
    const int i = c % nx, j = c / nx;
    for (int k = 0; k < 8; ++k) {
      const int ni = i + kDi[k], nj = j + kDj[k];
      if (ni < 0 || nj < 0 || ni >= nx || nj >= map.ny) continue;
      const float cl = map.at(ni, nj);
      if (cl < kSqueezeClearance) continue;
      // Tight places cost more, so the route keeps to the middle of passages and takes a
      // squeeze only where it saves a long way round.
      const float len = k < 4 ? 1.0f : 1.41421f;
      const float squeeze = cl < kCruiseClearance ? kSqueezePenalty : 0.0f;
      const float nc = cost[c] + len * (1.0f + 3.0f / std::max(cl, 0.5f) + squeeze);
      const int n = nj * nx + ni;
      if (nc < cost[n]) {
        cost[n] = nc;
        from[n] = c;
        open.push({nc + h(n), n});
      }
    }
  }
  if (from[goal] < 0 && goal != start) return {};
  std::vector<core::Vec2> cellsPath;
  for (int c = goal; c >= 0; c = from[c]) {
    cellsPath.push_back({map.x0 + c % nx, map.y0 + c / nx});
    if (c == start) break;
  }
  std::reverse(cellsPath.begin(), cellsPath.end());
  cellsPath.front() = a;
  cellsPath.back() = b;

  // A shortcut may be as tight as the stretch of cells it replaces, never tighter.
  const auto clear = [&](core::Vec2 p, core::Vec2 q, double floor) {
    const double len = core::distance(p, q);
    const int n = std::max(1, static_cast<int>(std::ceil(len / 0.5)));
    for (int k = 1; k < n; ++k) {
      if (map.clearanceAt(p + (q - p) * (double(k) / n)) < floor) return false;
    }
    return true;
  };
  std::vector<core::Vec2> out{cellsPath.front()};
  size_t i = 0;
  while (i + 1 < cellsPath.size()) {
    size_t j = i + 1;
    double floor = std::min(kCruiseClearance, map.clearanceAt(cellsPath[j]));
    while (j + 1 < cellsPath.size()) {
      const double f = std::min(floor, map.clearanceAt(cellsPath[j + 1]));
      if (!clear(cellsPath[i], cellsPath[j + 1], f)) break;
      floor = f;
      ++j;
    }
    out.push_back(cellsPath[j]);
    i = j;
  }
  return out;
}

// Thrust bits that give the wanted velocity on average: each thruster is
// pulsed with a duty cycle (sigma-delta), since the jets are on or off.
unsigned Autopilot::Controller::bits(const game::Site& site, const core::ShipSpec& spec,
                                     const core::ShipState& st, core::Vec2 vWant, double gain) {
  const double m = core::shipMass(spec, st);
  const double g = site.body.gravity;
  core::Vec2 a = (vWant - st.vel) * gain;
  const double side = std::min(spec.thrusters[1].thrust, spec.thrusters[2].thrust) / m;
  const double up = spec.thrusters[0].thrust / m - g;
  a.x = std::clamp(a.x, -0.9 * side, 0.9 * side);
  a.y = std::clamp(a.y, -g - 0.9 * spec.thrusters[3].thrust / m, 0.95 * up);
  core::Vec2 f = a * m + core::Vec2{0.0, m * g};
  const double rho = site.body.airDensity;
  if (rho > 0.0 && spec.dragArea > 0.0) {
    const double sp = core::length(st.vel);
    f += st.vel * (0.5 * rho * spec.dragCoefficient * spec.dragArea * sp);
  }
  double duty[4] = {0, 0, 0, 0};
  if (f.y > 0.0) duty[0] = f.y / spec.thrusters[0].thrust;
  if (f.y < 0.0) duty[3] = -f.y / spec.thrusters[3].thrust;
  if (f.x < 0.0) duty[1] = -f.x / spec.thrusters[1].thrust;
  if (f.x > 0.0) duty[2] = f.x / spec.thrusters[2].thrust;
  unsigned out = 0;
  for (int i = 0; i < 4; ++i) {
    acc[i] += std::clamp(duty[i], 0.0, 1.0);
    if (acc[i] >= 1.0) {
      acc[i] -= 1.0;
      out |= 1u << i;
    }
  }
  return out;
}

Autopilot::Autopilot(const game::Site& site, const core::ShipSpec& spec, const FreeMap& map)
    : site_(site), spec_(spec), map_(map) {}

bool Autopilot::fail(const std::string& why) {
  error_ = why;
  return false;
}

bool Autopilot::routeTo(const core::ShipState& ship, core::Vec2 hover) {
  const core::Vec2 climb{
      ship.pos.x, ship.pos.y + (ship.phase == core::FlightPhase::Landed ? kHoverHeight : 0.0)};
  route_ = planRoute(map_, climb, hover);
  if (route_.empty()) return false;
  route_.insert(route_.begin(), ship.pos);
  seg_ = 0;
  mode_ = Mode::Climb;
  // The passage a route squeezes through: its width across the way, away from the
  // take-off and the landing, where nearness to the ground says nothing about the cave.
  double total = 0.0;
  for (size_t k = 1; k + 1 < route_.size(); ++k) total += core::distance(route_[k], route_[k + 1]);
  double along = 0.0;
  for (size_t k = 1; k + 1 < route_.size(); ++k) {
    const core::Vec2 a = route_[k], b = route_[k + 1];
    const double len = core::distance(a, b);
    if (len < 1e-9) continue;
    const core::Vec2 across{-(b - a).y / len, (b - a).x / len};
    for (double t = 0.0; t < len; t += 1.0) {
      const double at = along + t;
      if (at < kEndsLeftOut || at > total - kEndsLeftOut) continue;
      const core::Vec2 q = a + (b - a) * (t / len);
      narrowest_ = std::min(narrowest_, freeRun(map_, q, across) + freeRun(map_, q, -1.0 * across));
    }
    along += len;
  }
  return true;
}

const game::Enemy* Autopilot::nextFoe(const game::FlightSim& sim) const {
  // Guards first, the nearest of them; then whoever shot at the ship.
  const game::Enemy* foe = nullptr;
  double bestD = kInf;
  for (int pass = 0; pass < 2 && !foe; ++pass) {
    for (const game::Enemy& e : sim.combat.enemies) {
      if (!e.alive) continue;
      if (pass == 0 && !e.guard) continue;
      if (pass == 1 && (std::find(hostile_.begin(), hostile_.end(), e.id) == hostile_.end() ||
                        std::find(spared_.begin(), spared_.end(), e.id) != spared_.end())) {
        continue;
      }
      const double d = core::distance(game::combat_detail::bodyCenter(e), sim.ship.pos);
      if (d < bestD) {
        bestD = d;
        foe = &e;
      }
    }
  }
  return foe;
}

bool Autopilot::planAttack(const game::FlightSim& sim, const game::Enemy* foe) {
  const core::ShipState& ship = sim.ship;
  const bool guard = foe->guard;
  if (sim.gear.laser <= 0) {
    if (guard) return fail("kein Laser gegen die Wachen");
    spared_.push_back(foe->id);
    return false;
  }
  foeTries_ = foe->id == foe_ ? foeTries_ + 1 : 0;
  foe_ = foe->id;
  if (foeTries_ > 4) {
    if (!guard) {
      spared_.push_back(foe->id);
      return false;
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "Wache %d bei %.0f %.0f nicht zu besiegen", foe->id, foe->pos.x,
                  foe->pos.y);
    return fail(buf);
  }
  // Attack positions above and beside the guard, inside the view's targeting box and the
  // laser's reach, with a clear line to its aim point; the comfortable ones first.
  const core::Vec2 aim = game::combat_detail::bodyCenter(*foe);
  struct Post {
    double cost;
    core::Vec2 p;
  };
  std::vector<Post> posts;
  for (double dy = -6.0; dy <= 8.0; dy += 1.0) {
    for (double dx = -14.0; dx <= 14.0; dx += 1.0) {
      const core::Vec2 p = aim + core::Vec2{dx, dy};
      if (map_.clearanceAt(p) < kCruiseClearance) continue;
      const core::Vec2 from = turretOf(p);
      if (core::distance(from, aim) > 18.0) continue;
      const core::Vec2 end = aim + 0.9 * core::normalized(from - aim);
      if (site_.terrain.segmentHits(from, end)) continue;
      if (!inSightsFrom(site_, spec_, p, aim)) continue;
      const double cost = std::abs(dy - 5.0) + 0.5 * std::abs(std::abs(dx) - 9.0) +
                          0.03 * core::distance(p, ship.pos) + 2.0 * foeTries_ * (dx < 0);
      posts.push_back({cost, p});
    }
  }
  std::sort(posts.begin(), posts.end(),
            [](const Post& a, const Post& b) { return a.cost < b.cost; });
  for (size_t k = 0; k < posts.size() && k < 6; ++k) {
    if (!routeTo(ship, posts[k].p)) continue;
    post_ = posts[k].p;
    attacking_ = true;
    holdTime_ = 0.0;
    return true;
  }
  if (!guard) {
    spared_.push_back(foe->id);
    return false;
  }
  char buf[96];
  std::snprintf(buf, sizeof buf, "keine Angriffsstellung gegen Wache %d bei %.0f %.0f", foe->id,
                foe->pos.x, foe->pos.y);
  return fail(buf);
}

bool Autopilot::planNext(const game::FlightSim& sim) {
  const core::ShipState& ship = sim.ship;
  const game::Rescue& rescue = sim.rescue;
  const int total = static_cast<int>(rescue.people.size());
  if (rescue.delivered >= total) return true;
  attacking_ = false;
  // The cage stays locked while guards live: beat them first, with an empty cabin.
  if (sim.combat.guardsLeft() > 0 && ship.passengers == 0) return planAttack(sim, nextFoe(sim));
  // Whoever fires from beyond the laser's view is sought out before the next stop.
  if (const game::Enemy* foe = nextFoe(sim); foe && !foe->guard) {
    if (planAttack(sim, foe)) return true;
    if (!error_.empty()) return false;
  }
  // The nearest astronaut still waiting, while seats are free and fuel allows.
  int best = -1;
  LandingSpot bestSpot;
  double bestD = kInf;
  if (ship.passengers < spec_.seats) {
    for (const auto& p : rescue.people) {
      if (p.state != game::StrandedState::Waiting) continue;
      if (sim.combat.guardsLeft() > 0 && game::inOutpostCage(site_, p.pos)) continue;
      LandingSpot s;
      if (!findLandingSpot(site_, map_, spec_, p.pos, &s)) return fail("kein Landeplatz");
      const double d = std::hypot(s.x - ship.pos.x, s.groundY - ship.pos.y);
      if (d < bestD) {
        bestD = d;
        best = static_cast<int>(&p - rescue.people.data());
        bestSpot = s;
      }
    }
  }
  if (best >= 0 && ship.passengers > 0) {
    // Fuel for the way there and back with a wide margin, else home first.
    const double m = core::shipMass(spec_, ship) + 80.0;
    const double flow = core::fuelFlow(spec_.thrusters[0]) *
                            std::min(1.0, m * site_.body.gravity / spec_.thrusters[0].thrust) +
                        0.25;
    const double dist = bestD + std::hypot(bestSpot.x, bestSpot.groundY);
    const double need = 2.0 * flow * (dist / 2.5 + 40.0);
    if (ship.fuel < need) best = -1;
  }
  if (best < 0) {
    if (ship.passengers == 0) return fail("niemand erreichbar");
    target_ = {0.5 * (site_.padX0 + site_.padX1), site_.padY};
    targetIsPad_ = true;
  } else {
    target_ = bestSpot;
    targetIsPad_ = false;
  }
  const core::ShipState rest = core::restingOnGround(spec_, target_.x, target_.groundY, 0.0);
  if (!routeTo(ship, {target_.x, rest.pos.y + kHoverHeight})) return fail("kein Weg");
  return true;
}

unsigned Autopilot::cruiseBits(const core::ShipState& ship) {
  const double m = core::shipMass(spec_, ship);
  const double ab = braking(site_, spec_, m);
  const double vmax = cruiseSpeed(site_, spec_);
  const core::Vec2 goal = route_.back();
  // Pure pursuit on the current stretch.
  core::Vec2 a = route_[seg_], b = route_[seg_ + 1];
  double len = core::distance(a, b);
  core::Vec2 dir = len > 1e-9 ? (b - a) / len : core::Vec2{0, 1};
  double s = std::clamp(core::dot(ship.pos - a, dir), 0.0, len);
  if (len - s < 1.0 && seg_ + 2 < route_.size()) {
    ++seg_;
    a = route_[seg_];
    b = route_[seg_ + 1];
    len = core::distance(a, b);
    dir = len > 1e-9 ? (b - a) / len : core::Vec2{0, 1};
    s = std::clamp(core::dot(ship.pos - a, dir), 0.0, len);
  }
  double rem = len - s;
  for (size_t k = seg_ + 1; k + 1 < route_.size(); ++k)
    rem += core::distance(route_[k], route_[k + 1]);
  const bool last = seg_ + 2 >= route_.size();
  const core::Vec2 carrot = last && len - s < 3.0 ? b : a + dir * std::min(len, s + 3.0);
  core::Vec2 toward = carrot - ship.pos;
  const double dc = core::length(toward);
  double v = std::min(vmax, std::sqrt(2.0 * ab * std::max(rem, 0.0)) + 0.05);
  v = std::min(v, std::max(1.2, (map_.clearanceAt(ship.pos) - 2.4) * 1.3));
  if (!last) {
    const core::Vec2 n = core::normalized(route_[seg_ + 2] - b);
    const double c = core::dot(n, dir);
    const double vt = c > 0.95 ? vmax : std::max(0.8, vmax * std::max(0.0, c) * 0.6);
    v = std::min(v, std::sqrt(vt * vt + 2.0 * ab * (len - s)));
  }
  core::Vec2 want = dc > 1e-9 ? toward / dc * v : core::Vec2{};
  if (core::distance(goal, ship.pos) < 3.0) want = (goal - ship.pos) * 0.8;
  return ctl_.bits(site_, spec_, ship, want);
}

unsigned Autopilot::thrust(const game::FlightSim& sim, double dt) {
  const core::ShipState& ship = sim.ship;
  const game::Rescue& rescue = sim.rescue;
  // Mode changes take no time; a handful of them settle before any input is due.
  for (int settle = 0; settle < 8; ++settle) {
    switch (mode_) {
      case Mode::Plan:
        if (!planNext(sim)) return 0;
        if (mode_ == Mode::Plan) return 0;  // everyone delivered: nothing to do
        break;
      case Mode::Climb: {
        const core::Vec2 top = route_[1];
        if (ship.pos.y >= top.y - 0.4) {
          mode_ = Mode::Cruise;
          seg_ = 1;
          break;
        }
        const core::Vec2 want{std::clamp(0.8 * (route_[0].x - ship.pos.x), -0.5, 0.5), 1.5};
        return ctl_.bits(site_, spec_, ship, want);
      }
      case Mode::Cruise: {
        if (seg_ + 1 >= route_.size() ||
            (core::distance(route_.back(), ship.pos) < 0.7 && core::length(ship.vel) < 0.4)) {
          mode_ = attacking_ ? Mode::Attack : Mode::Descend;
          break;
        }
        return cruiseBits(ship);
      }
      case Mode::Attack: {
        // Hold the post while the laser works; a guard that hides or patrols out of
        // reach for long sends the pilot to another post.
        const bool foeAlive =
            std::any_of(sim.combat.enemies.begin(), sim.combat.enemies.end(),
                        [&](const game::Enemy& e) { return e.id == foe_ && e.alive; });
        if (!foeAlive || holdTime_ > 12.0) {
          mode_ = Mode::Plan;
          break;
        }
        holdTime_ += dt;
        fightTime_ += dt;
        core::Vec2 want = (post_ - ship.pos) * 0.8;
        const double sp = core::length(want);
        if (sp > 1.5) want = want * (1.5 / sp);
        return ctl_.bits(site_, spec_, ship, want, 2.0);
      }
      case Mode::Descend: {
        if (ship.phase == core::FlightPhase::Landed) {
          ++landings_;
          mode_ = Mode::Wait;
          waitTime_ = 0.0;
          expectAboard_ = targetIsPad_ ? 0 : ship.passengers + 1;
          break;
        }
        if (!ship.legTouching[0] && !ship.legTouching[1]) {
          const double h = ship.pos.y + spec_.feet[0].y - target_.groundY;
          core::Vec2 want{std::clamp(1.0 * (target_.x - ship.pos.x), -1.0, 1.0),
                          -std::clamp(0.4 + 0.3 * h, 0.5, 2.0)};
          return ctl_.bits(site_, spec_, ship, want, 2.5);
        }
        return 0;
      }
      case Mode::Wait: {
        bool walking = false;
        for (const auto& p : rescue.people) walking |= p.state == game::StrandedState::Walking;
        const bool full = ship.passengers >= spec_.seats;
        const bool done = targetIsPad_ ? (ship.passengers == 0 && waitTime_ > 0.2)
                                       : (!walking && (ship.passengers >= expectAboard_ || full) &&
                                          waitTime_ > 0.2);
        if (done) {
          mode_ = Mode::Plan;
          break;
        }
        if (waitTime_ > 40.0) {
          fail("Astronaut steigt nicht ein");
          return 0;
        }
        waitTime_ += dt;
        return 0;
      }
    }
  }
  return 0;
}

bool Autopilot::next(const game::FlightSim& sim, double dt, unsigned* bits) {
  *bits = 0;
  if (!error_.empty()) return false;
  // An enemy that takes aim at the landed ship while astronauts board will do so again at
  // the next stop; drones are left alone, they do not keep still for a post.
  for (const game::Enemy& e : sim.combat.enemies) {
    if (mode_ == Mode::Wait && e.alive && !e.guard && e.charge > 0.0 &&
        e.type != game::EnemyType::Drone &&
        std::find(hostile_.begin(), hostile_.end(), e.id) == hostile_.end()) {
      hostile_.push_back(e.id);
    }
  }
  const unsigned jets = thrust(sim, dt);
  if (!error_.empty()) return false;
  // The laser is held whenever it has something in its sights, guards above all.
  *bits = jets | (laserHasTarget(sim) ? game::kActLaser : 0u);
  return true;
}

namespace {

// One flight of the whole level; see flyLevel.
class Pilot {
 public:
  Pilot(const game::Site& site, const core::ShipSpec& spec, const FreeMap& map,
        const game::Progress* progress, double maxTime)
      : site_(site), maxTime_(maxTime), autopilot_(site, spec, map) {
    game::Progress fresh;
    if (!progress) {
      fresh.difficulty = 0;
      game::giveGifts(fresh, site.level);
      progress = &fresh;
    }
    progress_ = *progress;
    sim_.site = &site;
    booked_.reserve(64);
    sim_.spec = spec;
    sim_.level = site.level;
    session_.startFight();
    events_.reserve(64);
  }

  FlightResult run();

 private:
  bool fail(const std::string& why) {
    result_.ok = false;
    result_.error = why;
    return false;
  }
  bool frame(unsigned bits);
  void book();
  void thankTheLast();

  const game::Site& site_;
  double maxTime_;
  Autopilot autopilot_;
  game::Progress progress_;  // a copy, booked by the flight as the player's would be
  FlightResult result_;
  game::FlightSim sim_;
  game::FlightSession session_{sim_, progress_};
  game::SessionEvents booked_;
  game::FrameEvents events_;
  double time_ = 0.0;
  int frames_ = 0;
  double minFuel_ = 0.0;
};

void Pilot::book() {
  // What the flight pays, by the rules the flight screen books with.
  booked_.clear();
  session_.bookFrame(events_, booked_);
  // And what the report measures.
  const game::CombatEvents& cb = events_.combat;
  result_.kills += static_cast<int>(cb.downs.size());
  for (const auto& h : cb.hits) result_.enemyDamage += h.damage;
  result_.rockDamage += events_.step.damage;
}

bool Pilot::frame(unsigned bits) {
  // A player's input lasts a whole 60 Hz frame: two sub-steps of the player's own rules.
  events_.clear();
  // The weapons aim at what the flight screen shows round the ship once its camera settles.
  sim_.gear.view = game::restView(site_, sim_.spec, sim_.ship.pos);
  for (int k = 0; k < 2; ++k) {
    game::flightSubStep(sim_, bits, game::kPlayerRules, events_);
    if (sim_.ship.phase == core::FlightPhase::Destroyed) break;
  }
  book();
  time_ += 2 * core::kSubStep;
  minFuel_ = std::min(minFuel_, sim_.ship.fuel);
  if (++frames_ % 15 == 0) {
    if (!result_.route.empty()) {
      result_.routeLength += core::distance(result_.route.back(), sim_.ship.pos);
    }
    result_.route.push_back(sim_.ship.pos);
  }
  if (sim_.ship.phase == core::FlightPhase::Destroyed) {
    char buf[128];
    std::snprintf(buf, sizeof buf,
                  "Schiff zerstoert bei %.0f %.0f (%s, Schild %.0f: Beschuss %.1f, "
                  "Fels %.1f)",
                  sim_.ship.pos.x, sim_.ship.pos.y,
                  sim_.ship.cause == core::CrashCause::EnemyFire ||
                          sim_.ship.cause == core::CrashCause::DroneRam
                      ? "Gegner"
                      : "Fels",
                  result_.shieldStart, result_.enemyDamage, result_.rockDamage);
    return fail(buf);
  }
  if (sim_.ship.fuel <= 0.0 && sim_.ship.phase == core::FlightPhase::Flying) {
    return fail("Treibstoff leer");
  }
  if (time_ > maxTime_) return fail("Zeit abgelaufen");
  return true;
}

FlightResult Pilot::run() {
  const core::ShipSpec& spec = sim_.spec;
  sim_.ship =
      core::restingOnGround(spec, 0.5 * (site_.padX0 + site_.padX1), site_.padY, spec.fuelCapacity);
  sim_.ship.shield = game::startShield(spec, progress_);
  // The emergency shields in store go along, as they do with the player's ship.
  sim_.ship.emergencyShields = game::emergencyShields(progress_, site_.level);
  sim_.rescue.reset(site_);
  minFuel_ = sim_.ship.fuel;
  result_.maxShield = spec.maxShield;
  result_.shieldStart = sim_.ship.shield;
  result_.guards = sim_.combat.guardsTotal();
  const int total = static_cast<int>(sim_.rescue.people.size());
  const auto finish = [&] {
    result_.time = time_;
    result_.delivered = sim_.rescue.delivered;
    result_.fuelUsed = sim_.fuelUsed;
    result_.shieldLeft = sim_.ship.shield;
    result_.landings = autopilot_.landings();
    result_.fightTime = autopilot_.fightTime();
    const double narrowest = autopilot_.narrowest();
    result_.narrowest = narrowest < kInf ? narrowest : 0.0;
    result_.fuelMargin = spec.fuelCapacity > 0 ? minFuel_ / spec.fuelCapacity : 0.0;
    result_.meanSpeed = time_ > 0.0 ? result_.routeLength / time_ : 0.0;
    return result_;
  };
  if (total == 0) {
    fail("keine Astronauten");
    return finish();
  }
  result_.route.push_back(sim_.ship.pos);
  while (sim_.rescue.delivered < total) {
    unsigned bits = 0;
    if (!autopilot_.next(sim_, 1.0 / 60, &bits)) {
      fail(autopilot_.error());
      return finish();
    }
    if (!frame(bits)) return finish();
  }
  result_.ok = true;
  result_.route.push_back(sim_.ship.pos);
  FlightResult out = finish();
  session_.complete(time_, {}, 0);
  thankTheLast();
  out.booked = progress_;
  return out;
}

void Pilot::thankTheLast() {
  // The flight screen stays on a completed level for a few seconds, in which the astronauts
  // still in the hatch step out and are thanked; the career is paid as the player is.
  const auto inHatch = [&] {
    return std::any_of(sim_.rescue.people.begin(), sim_.rescue.people.end(),
                       [](const game::Stranded& s) {
                         return s.state == game::StrandedState::Leaving && s.delay > 0;
                       });
  };
  for (int frame = 0; frame < 360 && inHatch(); ++frame) {
    events_.clear();
    for (int k = 0; k < 2; ++k) {
      game::flightSubStep(sim_, 0, game::kPlayerRules, events_);
    }
    booked_.clear();
    session_.bookFrame(events_, booked_);
  }
}

}  // namespace

FlightResult flyLevel(const game::Site& site, const core::ShipSpec& spec,
                      const game::Progress* progress, double maxTime) {
  return flyLevel(site, spec, buildFreeMap(site), progress, maxTime);
}

FlightResult flyLevel(const game::Site& site, const core::ShipSpec& spec, const FreeMap& map,
                      const game::Progress* progress, double maxTime) {
  Pilot pilot(site, spec, map, progress, maxTime);
  return pilot.run();
}

}  // namespace levelkit
