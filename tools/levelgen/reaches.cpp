// Galleries that run on past a cave system's outer chambers, with halls along them.
#include "levelgen/reaches.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"

namespace levelgen {

namespace {

using core::kPi;
// Length of one round piece of a reach (m).
constexpr double kStep = 8.0;

// A chamber of semi-axes rx >= ry lies inside the round pieces of radius ry strung along its
// long axis, so the level is asked about five of them.
bool roomForChamber(core::Vec2 c, double rx, double ry, const RoomFor& room) {
  for (double k : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
    if (!room(c + core::Vec2{k * std::max(rx - ry, 0.0), 0.0}, ry)) return false;
  }
  return true;
}

Blob chamberAt(core::Vec2 c, double rx, double ry, const CaveStyle& style, Rng& rng) {
  const double lumpy = style.lumpy;
  Blob b{c,
         rx,
         ry,
         lumpy * rng.range(0.3, 0.9),
         lumpy * rng.range(0.2, 0.6),
         lumpy * rng.range(0.0, 0.4),
         rng.range(0, 2 * kPi),
         rng.range(0, 2 * kPi),
         rng.range(0, 2 * kPi)};
  // The world's crags on the halls of a reach too.
  b.jag = style.jag;
  b.pj = rng.range(0, 2 * kPi);
  return b;
}

}  // namespace

Reach reachOut(const GalleryEnd& e, const CaveStyle& style, double want, const RoomFor& room,
               Rng& rng) {
  Reach out;
  const double r = std::max(0.5 * kMinPassage + 1.0, e.r * rng.range(1.5, 2.0) * style.gallery);
  const double breathe = rng.range(0.0, style.breathe), bph = rng.range(0, 2 * kPi);
  double slope = style.slope * (rng.chance(0.5) ? 1.0 : -1.0) * rng.range(0.3, 1.0);
  const double wander = 0.3 * style.wind;
  // Its length counts from the chamber's rim.
  const double rim = e.at.x + e.out * e.half;
  core::Vec2 p = e.at;
  if (!room(p, r)) return out;
  double nextHall = rng.range(30.0, 55.0);
  // Halls as often as the world's galleries have them, and as large.
  const double hallChance = style.halls;
  // Titan's reaches meander up and down in bends of their own; triton's are strung with pockets.
  const bool meander = style.habit == Habit::Meanders;
  const double bend = kPi / rng.range(14.0, 20.0), bendAmp = 1.1 * r;
  const bool knobs = style.habit == Habit::Pockets;
  double went = 0.0;
  while (went < want) {
    core::Vec2 q = p + core::Vec2{e.out * kStep, kStep * (slope + rng.range(-wander, wander))};
    if (meander) q.y += bendAmp * (std::sin(bend * (went + kStep)) - std::sin(bend * went));
    const bool outside = e.out * (q.x - rim) > 0.0;
    if (!room(q, r)) {
      // Level, then a little down, before the reach ends here; from there on it runs level.
      q.y = p.y;
      if (!room(q, r)) {
        q.y = p.y - 0.5 * kStep;
        if (!room(q, r)) break;
      }
      slope = 0.0;
    }
    out.tubes.push_back({p, q, r * (1.0 + breathe * std::sin(went / 15.0 + bph))});
    // Europa's ice tubes run on hung with icicles, short enough to leave a squeeze under them.
    const double icicle = std::min(0.24 * r, 2.0 * r - kMinPassage - 3.0);
    if (style.habit == Habit::IceTubes && outside && icicle >= 1.5) {
      for (double s = rng.range(0.0, 2.0); s < kStep; s += rng.range(3.5, 5.5)) {
        const core::Vec2 at = p + (q - p) * (s / kStep);
        out.spikes.push_back(
            {at.x, at.y + r + 0.5, icicle * rng.range(0.6, 1.0) + 0.5, rng.range(0.8, 1.2)});
      }
    }
    if (outside) went += kStep;
    p = q;
    if (knobs && outside && rng.chance(0.45)) {
      const double pr = r * rng.range(1.35, 1.7);
      if (room(p, pr))
        out.blobs.push_back(chamberAt(p, pr * rng.range(0.9, 1.2), pr * 0.9, style, rng));
    }
    if (outside && went >= nextHall && went + 20.0 < want) {
      nextHall = went + rng.range(35.0, 60.0);
      if (!rng.chance(hallChance)) continue;
      const double rx = r * rng.range(2.0, 3.2) * style.hallSize,
                   ry = r * rng.range(1.2, 1.7) * style.hallSize;
      if (roomForChamber(p, rx, ry * (1.0 + style.lumpy), room))
        out.blobs.push_back(chamberAt(p, rx, ry, style, rng));
    }
  }
  if (went < kMinReach) return {};
  // It ends in a chamber where there is room for one, else in the rounded end of its gallery.
  const double rx = r * rng.range(1.4, 2.2), ry = r * rng.range(1.0, 1.3);
  const core::Vec2 c = p + core::Vec2{e.out * 0.5 * rx, 0.0};
  if (roomForChamber(c, rx, ry * (1.0 + style.lumpy), room))
    out.blobs.push_back(chamberAt(c, rx, ry, style, rng));
  out.length = went;
  return out;
}

}  // namespace levelgen
