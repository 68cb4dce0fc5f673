// Building a site from a parsed level: rock, pads, people, enemies and the surface and shade
// profiles.
#include "game/levels.h"

#include <algorithm>
#include <cmath>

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
  s.loot[best].kind = kSpareShipLoot;
}

void buildProfiles(Site& s) {
  const int width = profileWidth(s.boundsLeft, s.boundsRight);
  const int n = std::max(2, width + 1);

  std::vector<float> raw(n);
  for (int i = 0; i < n; ++i) {
    double gy = 0.0;
    if (!s.terrain.groundBelow({s.boundsLeft + i, 400.0}, 800.0, &gy, nullptr)) gy = 0.0;
    raw[i] = static_cast<float>(gy);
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
    for (int j = 60; j <= n - 61; ++j) top = std::max(top, raw[j]);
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
