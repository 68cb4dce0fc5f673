// Crystal contact: capsule distances and the push that keeps the hull out.
#include "game/crystals.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "game/levels.h"

namespace game {

namespace {

// The first 30 hull corners and their side midpoints, then the two feet.
constexpr int kMaxHullPoints = 30;
constexpr int kMaxTestPoints = 2 * kMaxHullPoints + 2;
constexpr double kClearance = 0.02;   // the deepest point ends this far outside the surface
constexpr double kSoftContact = 1.0;  // m/s; slower contacts only lose their inward speed
constexpr double kBounceBack = 1.35;  // a hard contact leaves at 0.35 of its inward speed

int testPoints(const core::ShipSpec& spec, const core::ShipState& ship,
               core::Vec2 (&out)[kMaxTestPoints]) {
  const int n = static_cast<int>(spec.hull.size());
  const int m = std::min(n, kMaxHullPoints);
  int count = 0;
  for (int i = 0; i < m; ++i) {
    out[count++] = ship.pos + spec.hull[i];
    out[count++] = ship.pos + (spec.hull[i] + spec.hull[(i + 1) % n]) * 0.5;
  }
  for (int k = 0; k < 2; ++k) {
    out[count++] = ship.pos + spec.feet[k] + core::Vec2{0.0, ship.footOffset[k]};
  }
  return count;
}

}  // namespace

Capsule crystalCapsule(const core::LevelDeco& deco) {
  const double rad = core::radians(deco.angle);
  const core::Vec2 u{std::cos(rad), std::sin(rad)};
  return {deco.pos + 0.15 * deco.size * u, deco.pos + 1.15 * deco.size * u, 0.42 * deco.size};
}

double capsuleDistance(const Capsule& c, core::Vec2 p, core::Vec2* closest) {
  const core::Vec2 ab = c.b - c.a;
  const double t = core::dot(p - c.a, ab) / std::max(core::lengthSq(ab), 1e-12);
  const core::Vec2 q = t < 0.0 ? c.a : t > 1.0 ? c.b : c.a + t * ab;
  if (closest) *closest = q;
  return core::length(p - q) - c.radius;
}

bool crystalContact(const Site& site, const core::ShipSpec& spec, core::ShipState& ship,
                    core::Vec2* contact, core::StepEvents* events,
                    const std::vector<std::uint8_t>* mined) {
  if (ship.phase == core::FlightPhase::Destroyed) return false;
  // Most sub-steps meet no crystal; the outline points are placed only once one is near.
  core::Vec2 pts[kMaxTestPoints];
  int count = -1;

  for (size_t k = 0; k < site.decos.size(); ++k) {
    const core::LevelDeco& deco = site.decos[k];
    if (deco.kind != static_cast<int>(core::DecoKind::Crystal)) continue;
    if (mined && k < mined->size() && (*mined)[k] != 0) continue;
    if (core::distance(deco.pos, ship.pos) > 2.0 * deco.size + 6.0) continue;

    if (count < 0) count = testPoints(spec, ship, pts);
    const Capsule cap = crystalCapsule(deco);
    double deepest = 0.0;
    core::Vec2 q;
    core::Vec2 c;
    bool hit = false;
    for (int i = 0; i < count; ++i) {
      core::Vec2 closest;
      const double d = capsuleDistance(cap, pts[i], &closest);
      if (d < 0.0 && (!hit || d < deepest)) {
        deepest = d;
        q = pts[i];
        c = closest;
        hit = true;
      }
    }
    if (!hit) continue;

    core::Vec2 n = q - c;
    const double len = core::length(n);
    n = len > 1e-9 ? n / len : core::Vec2{0.0, 1.0};
    ship.pos += n * (kClearance - deepest);
    const double vn = core::dot(ship.vel, n);
    if (vn < 0.0) {
      const double k = vn >= -kSoftContact ? vn : kBounceBack * vn;
      ship.vel -= k * n;
    }
    const core::Vec2 point = c + cap.radius * n;
    if (contact) *contact = point;
    if (vn < -kSoftContact) {
      core::takeHit(spec, ship, core::CrashCause::HullOnRock,
                    spec.crashDamagePerSpeed * -vn + spec.crashDamageBase, -vn, contact ? point : q,
                    events);
    }
    return true;
  }
  return false;
}

}  // namespace game
