// Where a cannon may stand: its barrel in open air clear of the rock, and its fire open over the
// cave or sky it guards, not into the far face of the notch it stands in.
#pragma once

#include "core/terrain.h"
#include "core/vec2.h"
#include "game/levels.h"

namespace levelgen {

// Along a cannon's barrel from its foot (m): the pivot the barrel turns on and the mouth, as the
// game draws and fires it. The point the threat estimate takes its fire from, 1.4 m along, and
// what it needs are the level check's (levelkit/rock_faults.h).
inline constexpr double kCannonPivot = 0.62;
inline constexpr double kCannonMouth = 2.2;
// Air the mouth keeps between itself and any rock (m), as the fire point does.
inline constexpr double kCannonClearance = 1.0;
// Open air along the aim from the fire point (m).
inline constexpr double kCannonOpenAim = 5.0;
// How far a cannon's aim may turn from the face it stands on (degrees).
inline constexpr double kCannonTurn = 50.0;

// Distance from p to the nearest rock face, or `upTo` when none is nearer.
double rockClearance(const core::Terrain& rock, core::Vec2 p, double upTo);

// A cannon standing at `pos`, its barrel at `angle` degrees, is clear: the level check finds its
// barrel in air, its fire point clear of rock and its field of fire open; and the barrel on to
// its mouth lies in air too, the mouth keeps kCannonClearance from rock and the aim is open for
// kCannonOpenAim.
bool cannonClear(const game::Site& site, core::Vec2 pos, double angle);

// An aim for a cannon standing at `pos` on a face whose outward normal is `normal`: `want` when
// that is clear, else the clear angle nearest to it within kCannonTurn of the normal, in whole
// degrees. False when there is none: the spot is no place for a cannon.
bool aimCannon(const game::Site& site, core::Vec2 pos, core::Vec2 normal, double want,
               double* angle);

}  // namespace levelgen
