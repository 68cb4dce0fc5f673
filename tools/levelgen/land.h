// The lie of the land a level is built on: the flat ground the base needs, the
// shoulders that lead from it to the rest of the level, and the walls at the
// bounds. Drawn anew for every level, in the manner of its world's rock.
#pragma once

#include <vector>

#include "levelgen/shapes.h"

namespace levelgen {

// The pad and the buildings beside it need level rock at height 0 over at
// least this stretch; the core ends a few metres beyond it, so the traced
// outline's simplification cannot tilt its last metres.
inline constexpr double kBaseFlatLeft = -37.5;
inline constexpr double kBaseFlatRight = 32.5;

// How one side of the base meets the land beyond it.
enum class ShoulderKind { Slope, Cliff, Steps, Rim };
// How the land meets one bound of the level.
enum class WallKind { Ramp, Cliff, Steps, Ridge, Broken, Overhang };

struct Shoulder {
  ShoulderKind kind = ShoulderKind::Slope;
  double edge = 0;   // where the flat core ends
  double width = 0;  // how far out the land reaches its own height
  double rise = 0;   // the land beyond, relative to the base (negative: the base is a mesa)
  double bump = 0;   // a bank raised at the shoulder (Rim)
  int steps = 1;
};

struct Wall {
  WallKind kind = WallKind::Ramp;
  double height = 0;  // above the land at its foot
  double width = 0;   // from the bound to the foot
  double reach = 0;   // how far an overhang juts out past the foot
  int steps = 1;
  double ph = 0;
};

struct Land {
  Shoulder left, right;
  Wall wallL, wallR;
  double boundL = 0, boundR = 0;

  // Height of the land without roughness: the base at 0, the shoulders, the
  // sides' own level.
  double level(double x) const;
  // 1 where the land keeps the base's flatness, 0 where the world's roughness
  // shows fully.
  double smooth(double x) const;
  // How far up its wall x stands (0 at the foot, 1 at the top); dir picks
  // the wall.
  double wallShare(double x, int dir) const;
  // The walls' height above the land at x.
  double walls(double x) const {
    return wallL.height * wallShare(x, -1) + wallR.height * wallShare(x, 1);
  }
  // The side's own level (the shoulder's rise) that features there stand on.
  double sideLevel(int dir) const { return dir > 0 ? right.rise : left.rise; }
  // Where features may start on each side: past the shoulder.
  double featureStart(int dir) const;
  // How much room a wall keeps from its bound.
  double wallFoot(int dir) const {
    const Wall& w = dir > 0 ? wallR : wallL;
    return w.width + w.reach;
  }
  // Rock slabs hanging out from overhanging walls.
  std::vector<Box> overhangs(double wob, double freq) const;
};

// Draws level n's land (world `decade`, bounds left..right). `gentle` keeps
// the first level's ground easy.
Land makeLand(int decade, double left, double right, bool gentle, double hScale, Rng& rng);

}  // namespace levelgen
