// Where a cannon may stand and aim: clear of the rock, its fire open.
#include "levelgen/cannon_spots.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/angles.h"
#include "levelkit/rock_faults.h"

namespace levelgen {

namespace {

core::Vec2 along(double degrees) {
  const double a = core::radians(degrees);
  return {std::cos(a), std::sin(a)};
}

double segmentDistance(core::Vec2 p, core::Vec2 a, core::Vec2 b) {
  const core::Vec2 ab = b - a;
  const double len2 = core::dot(ab, ab);
  const double t = len2 > 0.0 ? std::clamp(core::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  return core::distance(p, a + ab * t);
}

}  // namespace

double rockClearance(const core::Terrain& rock, core::Vec2 p, double upTo) {
  double best = upTo;
  if (rock.cols == 0) return best;
  const int c0 = rock.cellX(p.x - upTo), c1 = rock.cellX(p.x + upTo);
  const int r0 = rock.cellY(p.y - upTo), r1 = rock.cellY(p.y + upTo);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const std::vector<int>* list = rock.cell(c, r);
      if (!list) continue;
      for (int e : *list) {
        const core::Terrain::Edge& edge = rock.edges[static_cast<std::size_t>(e)];
        best = std::min(best, segmentDistance(p, edge.a, edge.b));
      }
    }
  }
  return best;
}

bool cannonClear(const game::Site& site, core::Vec2 pos, double angle) {
  const core::Terrain& rock = site.terrain;
  const core::Vec2 d = along(angle);
  const core::Vec2 fire = pos + d * levelkit::kBarrelLength, mouth = pos + d * kCannonMouth;
  // The barrel on past the fire point, which the level check leaves to the drawing.
  if (rock.segmentHits(pos + d * kCannonPivot, mouth) || rock.inside(mouth)) return false;
  for (const core::Vec2 p : {fire, 0.5 * (fire + mouth), mouth}) {
    if (rockClearance(rock, p, kCannonClearance) < kCannonClearance) return false;
  }
  if (rock.segmentHits(fire, fire + d * kCannonOpenAim)) return false;
  // What the level check asks, last: it weighs every edge of the level.
  const levelkit::CannonView v = levelkit::cannonView(site, {pos, angle, 3.0, 0.0});
  return !v.barrelInRock && v.clearance >= levelkit::kMuzzleClearance &&
         v.open >= levelkit::kOpenShare;
}

bool aimCannon(const game::Site& site, core::Vec2 pos, core::Vec2 normal, double want,
               double* angle) {
  const double face = core::degrees(std::atan2(normal.y, normal.x));
  // The wanted aim as a turn from the normal, within what the mount allows.
  double off = want - face;
  off -= 360.0 * std::round(off / 360.0);
  off = std::round(std::clamp(off, -kCannonTurn, kCannonTurn));
  // The nearest turns first, on both sides of the wanted one, in steps of 5 degrees.
  for (double step = 0.0; step <= 2.0 * kCannonTurn; step += 5.0) {
    for (const double t : {off - step, off + step}) {
      if (std::abs(t) > kCannonTurn + 1e-9) continue;
      const double a = std::round(face + t);
      if (!cannonClear(site, pos, a)) continue;
      *angle = a;
      return true;
    }
  }
  return false;
}

}  // namespace levelgen
