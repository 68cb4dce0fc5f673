// Crumbs, thin rock within the ship's reach and cannons aimed into rock, found on a level's
// outlines and its site's terrain.
#include "levelkit/rock_faults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/angles.h"
#include "game/combat_tables.h"
#include "levelkit/traits.h"

namespace levelkit {

namespace {

// Line numbers (from 1) of the text's lines that begin with key and a blank, in order.
std::vector<int> linesOf(const std::string& text, const char* key) {
  std::vector<int> out;
  const std::string head = std::string(key) + " ";
  int line = 1;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, head.size(), head) == 0) out.push_back(line);
    at = end + 1;
    ++line;
  }
  return out;
}

int lineAt(const std::vector<int>& lines, size_t k) {
  return k < lines.size() ? lines[k] : 0;
}

std::string format(const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0,
                   double e = 0) {
  char buf[192];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d, e);
  return buf;
}

// Where along p -> p + d (0..1) the segment first crosses a terrain edge; 1 when it does not.
double firstCrossing(const core::Terrain& t, core::Vec2 p, core::Vec2 d) {
  if (t.cols == 0) return 1.0;
  const core::Vec2 q = p + d;
  double best = 1.0;
  const int c0 = t.cellX(std::min(p.x, q.x)), c1 = t.cellX(std::max(p.x, q.x));
  const int r0 = t.cellY(std::min(p.y, q.y)), r1 = t.cellY(std::max(p.y, q.y));
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const std::vector<int>* list = t.cell(c, r);
      if (!list) continue;
      for (const int k : *list) {
        const core::Terrain::Edge& e = t.edges[static_cast<size_t>(k)];
        const core::Vec2 s = e.b - e.a;
        const double den = core::cross(d, s);
        if (std::abs(den) < 1e-12) continue;
        const core::Vec2 w = e.a - p;
        const double u = core::cross(w, s) / den, v = core::cross(w, d) / den;
        if (u >= 0.0 && u < best && v >= 0.0 && v <= 1.0) best = u;
      }
    }
  }
  return best;
}

double clearanceOf(const core::Terrain& t, core::Vec2 p) {
  double best = 1e18;
  for (const core::Terrain::Edge& e : t.edges) {
    const core::Vec2 s = e.b - e.a;
    const double len2 = s.x * s.x + s.y * s.y;
    const double u =
        len2 > 0.0 ? std::clamp(((p - e.a).x * s.x + (p - e.a).y * s.y) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, core::distance(p, e.a + s * u));
  }
  return best;
}

// Per free-map cell: rock within kShipReach of air the ship's centre can get to from the sky.
struct Reach {
  int nx = 0, ny = 0;
  double x0 = 0.0, y0 = 0.0;
  std::vector<char> near;
  bool at(core::Vec2 p) const {
    const int i = static_cast<int>(std::lround(p.x - x0)),
              j = static_cast<int>(std::lround(p.y - y0));
    return i >= 0 && j >= 0 && i < nx && j < ny && near[static_cast<size_t>(j) * nx + i] != 0;
  }
};

Reach reachOf(const game::Site& site, const FreeMap* map) {
  Reach r;
  FreeMap own;
  if (!map) own = buildFreeMap(site);
  const FreeMap& m = map ? *map : own;
  r.nx = m.nx;
  r.ny = m.ny;
  r.x0 = m.x0;
  r.y0 = m.y0;
  const size_t cells = static_cast<size_t>(m.nx) * m.ny;
  r.near.assign(cells, 0);
  if (cells == 0) return r;
  // The ship's centre gets everywhere it fits that joins the sky under the map's ceiling
  // (its top row, which the map counts as rock).
  std::vector<char> fits(cells, 0);
  std::vector<size_t> stack;
  for (int j = std::max(0, m.ny - 1 - 2 * static_cast<int>(kShipFits)); j < m.ny; ++j) {
    for (int i = 0; i < m.nx; ++i) {
      const size_t c = static_cast<size_t>(j) * m.nx + i;
      if (m.clearance[c] < kShipFits) continue;
      fits[c] = 1;
      stack.push_back(c);
    }
  }
  std::vector<std::pair<size_t, size_t>> queue;  // cell, the reached cell it is near
  while (!stack.empty()) {
    const size_t c = stack.back();
    stack.pop_back();
    queue.push_back({c, c});
    r.near[c] = 1;
    const int i = static_cast<int>(c % m.nx), j = static_cast<int>(c / m.nx);
    const int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int ni = i + di[k], nj = j + dj[k];
      if (ni < 0 || nj < 0 || ni >= m.nx || nj >= m.ny) continue;
      const size_t n = static_cast<size_t>(nj) * m.nx + ni;
      if (fits[n] || m.clearance[n] < kShipFits) continue;
      fits[n] = 1;
      stack.push_back(n);
    }
  }
  // And reaches the rock round it, grown out from there.
  for (size_t q = 0; q < queue.size(); ++q) {
    const auto [c, src] = queue[q];
    const int i = static_cast<int>(c % m.nx), j = static_cast<int>(c / m.nx);
    const int si = static_cast<int>(src % m.nx), sj = static_cast<int>(src / m.nx);
    for (int dj = -1; dj <= 1; ++dj) {
      for (int di = -1; di <= 1; ++di) {
        const int ni = i + di, nj = j + dj;
        if (ni < 0 || nj < 0 || ni >= m.nx || nj >= m.ny) continue;
        const size_t n = static_cast<size_t>(nj) * m.nx + ni;
        if (r.near[n] || std::hypot(ni - si, nj - sj) > kShipReach) continue;
        r.near[n] = 1;
        queue.push_back({n, src});
      }
    }
  }
  return r;
}

// How far (m) the longest stretch of one outline's wall reaches where the rock behind it is
// thinner than kMinRockThickness and the ship can reach it; its middle in *where.
double thinStretch(const core::Terrain& t, const std::vector<core::Vec2>& loop, const Reach& reach,
                   core::Vec2* where) {
  const size_t n = loop.size();
  if (n < 3) return 0.0;
  // Rock lies on the left of the way round where the outlines keep their turn; asked, not
  // assumed, so that a turned outline is weighed the right way.
  int left = 0, right = 0;
  for (size_t k = 0; k < n; ++k) {
    const core::Vec2 a = loop[k], b = loop[(k + 1) % n];
    const core::Vec2 d = b - a;
    const double len = core::length(d);
    if (len < 0.05) continue;
    const core::Vec2 nl{-d.y / len, d.x / len};
    (t.inside((a + b) * 0.5 + nl * 0.02) ? left : right) += 1;
  }
  const double side = left >= right ? 1.0 : -1.0;
  constexpr double kStep = 0.1;
  std::vector<std::pair<double, core::Vec2>> samples;  // stretch of wall, thin or 0
  for (size_t k = 0; k < n; ++k) {
    const core::Vec2 a = loop[k], b = loop[(k + 1) % n];
    const core::Vec2 d = b - a;
    const double len = core::length(d);
    if (len < 1e-9) continue;
    const core::Vec2 in = core::Vec2{-d.y / len, d.x / len} * side;
    const int count = std::max(1, static_cast<int>(std::floor(len / kStep)));
    for (int s = 0; s < count; ++s) {
      const core::Vec2 p = a + d * ((s + 0.5) / count);
      const double piece = len / count;
      bool thin = false;
      if (reach.at(p - in * 0.3)) {
        const core::Vec2 from = p + in * 0.005;
        thin = firstCrossing(t, from, in * kMinRockThickness) < 1.0;
      }
      samples.push_back({thin ? piece : 0.0, p});
    }
  }
  // Runs of thin wall, the one over the outline's start joined up, measured by how far they
  // reach (the diagonal of their box): round a spike's point both sides are thin, but only
  // as far as the point is thin.
  struct Run {
    core::Vec2 lo{1e18, 1e18}, hi{-1e18, -1e18};
    size_t first = 0, last = 0;
    bool any = false;
    void add(size_t k, core::Vec2 p) {
      if (!any) first = k;
      any = true;
      last = k;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    void join(const Run& o) {
      if (!o.any) return;
      lo = {std::min(lo.x, o.lo.x), std::min(lo.y, o.lo.y)};
      hi = {std::max(hi.x, o.hi.x), std::max(hi.y, o.hi.y)};
    }
    double reach() const { return any ? core::distance(lo, hi) : 0.0; }
  };
  std::vector<Run> runs(1);
  for (size_t k = 0; k < samples.size(); ++k) {
    if (samples[k].first > 0.0) {
      runs.back().add(k, samples[k].second);
    } else if (runs.back().any) {
      runs.emplace_back();
    }
  }
  if (runs.size() > 1 && runs.front().any && runs.back().any && runs.front().first == 0 &&
      runs.back().last + 1 == samples.size()) {
    runs.front().join(runs.back());
    runs.pop_back();
  }
  double best = 0.0;
  for (const Run& r : runs) {
    if (r.reach() <= best) continue;
    best = r.reach();
    *where = samples[(r.first + r.last) / 2].second;
  }
  return best;
}

}  // namespace

std::vector<std::string> RockFaults::all() const {
  std::vector<std::string> out = crumbs;
  out.insert(out.end(), thin.begin(), thin.end());
  out.insert(out.end(), cannons.begin(), cannons.end());
  return out;
}

CannonView cannonView(const game::Site& site, const core::LevelCannon& cannon) {
  CannonView v;
  const core::Terrain& t = site.terrain;
  const double a = core::radians(cannon.angle);
  const core::Vec2 dir{std::cos(a), std::sin(a)};
  const core::Vec2 muzzle = cannon.pos + dir * kBarrelLength;
  // The barrel's foot stands on the wall; from a hand's breadth out it must be in air.
  v.barrelInRock = t.segmentHits(cannon.pos + dir * 0.3, muzzle) || t.inside(muzzle);
  v.clearance = v.barrelInRock ? 0.0 : clearanceOf(t, muzzle);
  const double half = game::combatParams(site.body).cannonHalfFov;
  constexpr double kRayStep = 5.0;
  const int rays = static_cast<int>(std::floor(half / kRayStep));
  int open = 0, all = 0;
  for (int k = -rays; k <= rays; ++k) {
    const double r = a + core::radians(k * kRayStep);
    const core::Vec2 d{std::cos(r), std::sin(r)};
    ++all;
    if (!v.barrelInRock && !t.segmentHits(muzzle, muzzle + d * kOpenRay)) ++open;
  }
  v.open = static_cast<double>(open) / all;
  return v;
}

RockFaults rockFaults(const std::string& text, const core::LevelData& level, const game::Site& site,
                      const FreeMap* map) {
  RockFaults f;
  const std::vector<int> loopLines = linesOf(text, "loop");
  const std::vector<int> cannonLines = linesOf(text, "cannon");
  for (size_t k = 0; k < level.loops.size(); ++k) {
    const auto& loop = level.loops[k];
    const double area = std::abs(signedArea(loop));
    if (area >= kMinOutlineArea || loop.empty()) continue;
    f.crumbs.push_back(
        format("Kruemel: Umriss Zeile %.0f mit %.2f m² bei %.2f %.2f (unter %.0f m²)",
               lineAt(loopLines, k), area, loop[0].x, loop[0].y, kMinOutlineArea));
  }
  const Reach reach = reachOf(site, map);
  for (size_t k = 0; k < level.loops.size(); ++k) {
    // Crumbs are one fault, not two.
    if (std::abs(signedArea(level.loops[k])) < kMinOutlineArea) continue;
    core::Vec2 at;
    const double stretch = thinStretch(site.terrain, level.loops[k], reach, &at);
    if (stretch < kMinThinStretch) continue;
    f.thin.push_back(
        format("duenner Fels: unter %.1f m dick ueber %.1f m bei %.2f %.2f, "
               "Umriss Zeile %.0f",
               kMinRockThickness, stretch, at.x, at.y, lineAt(loopLines, k)));
  }
  for (size_t k = 0; k < level.cannons.size(); ++k) {
    const core::LevelCannon& c = level.cannons[k];
    const CannonView v = cannonView(site, c);
    const int line = lineAt(cannonLines, k);
    if (v.barrelInRock) {
      f.cannons.push_back(format("Kanone Zeile %.0f bei %.2f %.2f: Lauf oder Muendung im Fels",
                                 line, c.pos.x, c.pos.y));
      continue;
    }
    if (v.clearance < kMuzzleClearance) {
      f.cannons.push_back(format("Kanone Zeile %.0f bei %.2f %.2f: Muendung nur %.2f m vom Fels",
                                 line, c.pos.x, c.pos.y, v.clearance));
    }
    if (v.open < kOpenShare) {
      f.cannons.push_back(format("Kanone Zeile %.0f bei %.2f %.2f: Schussfeld nur %.0f%% offen",
                                 line, c.pos.x, c.pos.y, 100.0 * v.open));
    }
  }
  return f;
}

std::vector<int> reportRockFaults(std::FILE* out, const std::vector<std::string>& texts, int first,
                                  int last, bool lines, bool fatal) {
  std::vector<int> failed;
  int crumbs = 0, thin = 0, cannons = 0;
  for (int n = first; n <= last && n <= static_cast<int>(texts.size()); ++n) {
    core::LevelData d;
    if (!core::parseLevel(texts[n - 1], &d, nullptr)) continue;
    const RockFaults f = rockFaults(texts[n - 1], d, game::siteFromLevel(d));
    if (lines) {
      for (const std::string& e : f.all())
        std::fprintf(out, "  %s level %d: %s\n", fatal ? "FEHLER" : "WARNUNG", n, e.c_str());
    }
    crumbs += f.crumbs.empty() ? 0 : 1;
    thin += f.thin.empty() ? 0 : 1;
    cannons += f.cannons.empty() ? 0 : 1;
    if (f.any()) failed.push_back(n);
  }
  std::fprintf(out,
               "Fels: %d Level mit Kruemeln unter %.0f m², %d mit Fels unter %.1f m in Reichweite, "
               "%d mit Kanonen ohne freien Lauf oder Schussfeld\n",
               crumbs, kMinOutlineArea, thin, kMinRockThickness, cannons);
  return failed;
}

}  // namespace levelkit
