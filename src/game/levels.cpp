// Building a site from a parsed level: rock, pads, people, enemies and the surface and shade
// profiles.
#include "game/levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/flight.h"
#include "game/bounty.h"

namespace game {

namespace {

// A damaged level text may give absurd bounds; the profiles stop at this many
// samples (far wider than any level) instead of exhausting memory.
constexpr int kMaxProfileSamples = 1 << 20;

constexpr int kSurfaceWindow = 4;  // running maximum over 2*4+1 samples
constexpr int kShadeReach = 15;    // dips narrower than about 30 m are filled
constexpr int kShadeBlur = 8;      // mean over 2*8+1 samples

// The level width in whole metres as the profiles count it (truncated toward
// zero), kept within the profile limit.
int profileWidth(double left, double right) {
  const double w = right - left;
  if (!(w > -1.0)) return -1;  // also for NaN
  return static_cast<int>(std::min(w, static_cast<double>(kMaxProfileSamples - 1)));
}

void markSpareShip(Site& s) {
  if (s.level <= 0 || s.loot.empty() || s.level != shipLootLevel((s.level - 1) / 10)) return;
  std::size_t best = 0;
  double bestLen = -1.0;
  for (std::size_t i = 0; i < s.loot.size(); ++i) {
    const double len = core::length(s.loot[i].pos);
    if (len > bestLen) {  // on equal lengths the earlier item wins
      bestLen = len;
      best = i;
    }
  }
  s.loot[best].kind = LootKind::SpareShip;
}

// p lies inside this one closed outline (even-odd).
bool insideOutline(const std::vector<core::Vec2>& pts, core::Vec2 p) {
  bool in = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const core::Vec2 a = pts[j];
    const core::Vec2 b = pts[i];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) in = !in;
  }
  return in;
}

// The highest rock in the columns x0 + k * step for k = 1 .. kShadeReach, or -inf where none
// has any.
double highestBeside(const core::Terrain& t, double x0, double step) {
  double top = -std::numeric_limits<double>::infinity();
  const double from = t.hi.y + 1.0;
  for (int k = 1; k <= kShadeReach; ++k) {
    double g = 0.0;
    if (t.groundBelow({x0 + k * step, from}, from - t.lo.y + 1.0, &g, nullptr))
      top = std::max(top, g);
  }
  return top;
}

// The outlines of rock that hangs in the air, with everything inside them (their holes):
// an island that lies in no other outline, has open air under its lowest point down to
// other rock, and floats above the land on at least one side, where the sky reaches in
// under it. A block of the land that shafts and a gallery cut off has the land at its own
// height close by on both sides, as a dip narrow enough for the shade to fill would; it
// stays ground, so the cave under it stays dark.
std::vector<bool> hangingRock(const Site& s) {
  const auto& loops = s.outlines;
  const std::size_t n = loops.size();
  if (s.terrain.polygons.size() != n) return std::vector<bool>(n, false);
  const auto& boxes = s.terrain.polygons;  // one per outline, in the same order
  const auto within = [&](std::size_t a, std::size_t b) {
    if (a == b || loops[a].empty() || loops[b].size() < 3) return false;
    const core::Vec2 p = loops[a].front();
    const core::Polygon& box = boxes[b];
    return p.x >= box.lo.x && p.x <= box.hi.x && p.y >= box.lo.y && p.y <= box.hi.y &&
           insideOutline(loops[b], p);
  };
  std::vector<bool> island(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (loops[i].size() < 3) continue;
    bool outermost = true;
    for (std::size_t j = 0; j < n && outermost; ++j) outermost = !within(i, j);
    if (!outermost) continue;
    const core::Vec2 low = *std::min_element(loops[i].begin(), loops[i].end(),
                                             [](core::Vec2 a, core::Vec2 b) { return a.y < b.y; });
    // Just under the lowest point: a rock resting on the ground has rock there.
    const core::Vec2 under{low.x, low.y - 0.05};
    double g = 0.0;
    if (s.terrain.inside(under) ||
        !s.terrain.groundBelow(under, under.y - s.terrain.lo.y + 1.0, &g, nullptr))
      continue;
    const core::Polygon& box = boxes[i];
    island[i] = highestBeside(s.terrain, box.lo.x, -1.0) < low.y ||
                highestBeside(s.terrain, box.hi.x, 1.0) < low.y;
  }
  std::vector<bool> drop = island;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n && !drop[i]; ++j) drop[i] = island[j] && within(i, j);
  return drop;
}

// Highest top surface of rock per metre from the left bound, 0 where there is none.
std::vector<float> topsOf(const core::Terrain& t, double left, int n) {
  std::vector<float> raw(n);
  for (int i = 0; i < n; ++i) {
    double gy = 0.0;
    if (!t.groundBelow({left + i, 400.0}, 800.0, &gy, nullptr)) gy = 0.0;
    raw[i] = static_cast<float>(gy);
  }
  return raw;
}

void buildProfiles(Site& s) {
  const int width = profileWidth(s.boundsLeft, s.boundsRight);
  const int n = std::max(2, width + 1);

  // Every rock counts for the flight ceiling; for light and shade only the ground does:
  // an island in the sky would otherwise darken all the air under it.
  const std::vector<float> all = topsOf(s.terrain, s.boundsLeft, n);
  std::vector<float> raw = all;
  const std::vector<bool> hanging = hangingRock(s);
  if (std::find(hanging.begin(), hanging.end(), true) != hanging.end()) {
    core::Terrain ground;
    for (std::size_t i = 0; i < s.outlines.size(); ++i)
      if (!hanging[i]) ground.polygons.push_back(core::Polygon{s.outlines[i], {}, {}});
    ground.finish();
    raw = topsOf(ground, s.boundsLeft, n);
  }

  s.surface.assign(n, 0.0f);
  for (int i = 0; i < n; ++i) {
    float m = raw[std::max(0, i - kSurfaceWindow)];
    for (int j = std::max(0, i - kSurfaceWindow); j <= std::min(n - 1, i + kSurfaceWindow); ++j)
      m = std::max(m, raw[j]);
    s.surface[i] = m;
  }

  s.terrainTop = 0.0;
  if (width > 119) {
    float top = 0.0f;
    for (int j = 60; j <= n - 61; ++j) top = std::max(top, all[j]);
    s.terrainTop = top;
  }

  const std::vector<float>& sf = s.surface;
  std::vector<float> first(n);
  for (int i = 0; i < n; ++i) {
    float after = -1e9f;
    for (int j = i + 1; j <= std::min(n - 1, i + kShadeReach); ++j) after = std::max(after, sf[j]);
    float before = -1e9f;
    for (int j = std::max(0, i - kShadeReach); j <= i - 1; ++j) before = std::max(before, sf[j]);
    first[i] = std::max(sf[i], std::min(after, before));
  }

  s.shade.assign(n, 0.0f);
  for (int i = 0; i < n; ++i) {
    const int lo = std::max(0, i - kShadeBlur);
    const int hi = std::min(n - 1, i + kShadeBlur);
    double sum = 0.0;
    for (int j = lo; j <= hi; ++j) sum += first[j];
    const double mean = sum / (hi - lo + 1);
    s.shade[i] = static_cast<float>(std::max(static_cast<double>(sf[i]), mean));
  }
}

double profileAt(const std::vector<float>& s, double left, double x) {
  const double t = x - left;
  const std::size_t last = s.size() - 1;
  if (!(t >= 0.0)) return s[0];  // also for NaN
  if (t > static_cast<double>(last)) return s[last];
  const std::size_t i = static_cast<std::size_t>(t);
  const double f = t - static_cast<double>(i);
  const float diff = s[std::min(i + 1, last)] - s[i];
  return static_cast<double>(s[i]) + static_cast<double>(diff) * f;
}

}  // namespace

Site::~Site() = default;

double Site::surfaceAt(double x) const {
  if (surface.empty()) return 0.0;
  return profileAt(surface, boundsLeft, x);
}

double Site::shadeAt(double x) const {
  if (shade.empty()) return surfaceAt(x);
  return profileAt(shade, boundsLeft, x);
}

void buildTerrain(Site& s) {
  s.terrain.polygons.reserve(s.outlines.size());
  for (const auto& loop : s.outlines) {
    core::Polygon p;
    p.points = loop;
    s.terrain.polygons.push_back(std::move(p));
  }
  s.terrain.finish();
}

Site siteFromLevel(const core::LevelData& d) {
  Site s;
  if (const int i = core::worldIndex(d.world); i >= 0) s.body = core::kWorlds[i];

  s.level = d.level;
  s.padX0 = d.padX0;
  s.padX1 = d.padX1;
  s.padY = d.padY;
  s.boundsLeft = d.boundsLeft;
  s.boundsRight = d.boundsRight;
  s.shelterX = d.shelterX;

  s.stranded.reserve(d.stranded.size() + d.stranded2.size());
  s.stranded.insert(s.stranded.end(), d.stranded.begin(), d.stranded.end());
  s.stranded.insert(s.stranded.end(), d.stranded2.begin(), d.stranded2.end());

  s.decos = d.decos;
  s.cannons = d.cannons;
  s.tanks = d.tanks;
  s.drones = d.drones;
  s.crates = d.crates;
  s.soldiers = d.soldiers;
  s.launchers = d.launchers;
  s.loot = d.loot;
  markSpareShip(s);

  s.outlines = d.loops;
  buildTerrain(s);

  s.floorY = -14.0;
  for (core::Vec2 p : s.stranded) s.floorY = std::min(s.floorY, p.y - 12.0);

  s.kind = d.kind;
  s.hasOutpost = d.hasOutpost;
  s.outpost = d.outpost;

  buildProfiles(s);
  s.skyTop = std::max(s.terrainTop + 12.0, std::max(40.0, -s.floorY * 0.25));
  return s;
}

double siteCeiling(const Site& site) {
  return std::max(site.terrainTop + 45.0, 60.0);
}

bool keepInside(const Site& site, core::ShipState& ship) {
  bool moved = false;
  if (ship.pos.x < site.boundsLeft + 8.0) {
    ship.pos.x = site.boundsLeft + 8.0;
    ship.vel.x = std::max(ship.vel.x, 0.0);
    moved = true;
  } else if (ship.pos.x > site.boundsRight - 8.0) {
    ship.pos.x = site.boundsRight - 8.0;
    ship.vel.x = std::min(ship.vel.x, 0.0);
    moved = true;
  }
  const double ceiling = siteCeiling(site);
  if (ship.pos.y > ceiling) {
    ship.pos.y = ceiling;
    ship.vel.y = std::min(ship.vel.y, 0.0);
    moved = true;
  }
  return moved;
}

bool inOutpostCage(const Site& site, core::Vec2 p) {
  if (!site.hasOutpost) return false;
  // The cage stands beyond the outpost, on the side away from x = 0.
  const double d = site.outpost.x >= 0.0 ? p.x - site.outpost.x : site.outpost.x - p.x;
  return d > 11.0 && d < 19.6 && std::abs(p.y - site.outpost.y) < 1.0;
}

bool outpostGuard(const Site& site, core::Vec2 p) {
  if (!site.hasOutpost) return false;
  return std::abs(p.x - site.outpost.x) < 48.0 && p.y > site.outpost.y - 12.0 &&
         p.y < site.outpost.y + 25.0;
}

}  // namespace game
