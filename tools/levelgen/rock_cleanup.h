// Rock a player can make sense of: the traced field freed of slivers, crumbs and pinholes before
// its outlines are made, and the measures that find what is left of them on outlines.
//
// The level's rock is the zero line of a field of many cave shapes sampled every half metre.
// Where two shapes of air come within a hand's breadth of each other (two worm tubes side by
// side, a gallery under the surface, a chamber's rim at a tube), the rock between them is thinner
// than the samples are apart and breaks into specks; where shapes meet at a slant they leave
// blades. Both come from no one shape, so they are mended on the sampled field as a whole.
#pragma once

#include <vector>

#include "core/contour.h"
#include "core/vec2.h"
#include "levelkit/rock_faults.h"

namespace levelgen {

// The smallest outline or hole of air in rock a level keeps (m²), and the thinnest rock (m), as
// the level check asks.
inline constexpr double kMinRockArea = levelkit::kMinOutlineArea;
inline constexpr double kMinRockWidth = levelkit::kMinRockThickness;

// Rock is kept where a ball of this radius fits inside it (m): wider than half the thinnest
// rock, since the outline's simplification may shave a little off what the field holds.
inline constexpr double kRockBall = 0.45;
// Outlines and holes under this area (m²) are taken out of the field, with room for the
// simplification of the outline to make one a little smaller.
inline constexpr double kCleanArea = 5.0;

// Cuts away all rock of the sampled field that no ball of `radius` inside the rock covers:
// slivers between caves and specks go, blade tips end round. Rock is never added, and rock a
// ball fits in everywhere keeps its outline. A sliver between two caves is cut, not thickened:
// more rock would narrow the passages beside it, which the caves were laid and proven to keep.
void cutThinRock(core::Grid* grid, double radius = kRockBall);

// Takes rock pieces smaller than `minArea` (m²) out of the field and fills holes of air smaller
// than that with rock.
void dropSmallPieces(core::Grid* grid, double minArea = kCleanArea);

// Both, in that order: what the generator does to the field before it traces the outlines.
void cleanRock(core::Grid* grid);

// Drops every outline that encloses less than `minArea` (m²): a speck of rock, or a hole that
// becomes rock. The last guard once the outlines are simplified and rounded.
void dropSmallLoops(std::vector<std::vector<core::Vec2>>* loops, double minArea = kMinRockArea);

// A place on an outline where the rock, measured straight in from its face, is thinner than
// asked: a sliver or the tip of a blade.
struct ThinSpot {
  core::Vec2 at;
  double width = 0.0;  // m across the rock there
};

// The thin places of a level's outlines (rock on the left of each): every 0.1 m along each
// face, the rock is measured along the face's inward normal. A corner of 60 degrees or more is
// a corner, no thin place; a sharper one is the tip of a blade.
// Only faces between `left` and `right` are measured: past a level's bounds no ship flies.
std::vector<ThinSpot> thinRock(const std::vector<std::vector<core::Vec2>>& loops,
                               double minWidth = kMinRockWidth, double left = -1e9,
                               double right = 1e9);

}  // namespace levelgen
