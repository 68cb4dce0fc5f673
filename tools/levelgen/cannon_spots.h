// Where a cannon may stand: its barrel in open air clear of the rock, and its fire open over the
// cave or sky it guards, not into the far face of the notch it stands in.
#pragma once

#include "core/terrain.h"
#include "core/vec2.h"

namespace levelgen {

// Along a cannon's barrel from its foot (m): the pivot the barrel turns on, the point the threat
// estimate takes its fire from, and the mouth, as the game draws and fires it.
inline constexpr double kCannonPivot = 0.62;
inline constexpr double kCannonFire = 1.4;
inline constexpr double kCannonMouth = 2.2;
// Air the fire point and the mouth keep between themselves and any rock (m).
inline constexpr double kCannonClearance = 1.0;
// Open air the fire must have (m): along the aim, and along most of the field of fire.
inline constexpr double kCannonOpenAim = 5.0;
inline constexpr double kCannonOpenField = 4.0;
// How far a cannon's aim may turn from the face it stands on (degrees).
inline constexpr double kCannonTurn = 50.0;

// Distance from p to the nearest rock face, or `upTo` when none is nearer.
double rockClearance(const core::Terrain& rock, core::Vec2 p, double upTo);

// A cannon standing at `pos`, its barrel at `angle` degrees: the barrel from its pivot to its
// mouth lies in air, the fire point and the mouth keep kCannonClearance from rock, the aim is open
// for kCannonOpenAim and most of the field of fire (the game's half field of 75 degrees either
// side) for kCannonOpenField.
bool cannonClear(const core::Terrain& rock, core::Vec2 pos, double angle);

// An aim for a cannon standing at `pos` on a face whose outward normal is `normal`: `want` when
// that is clear, else the clear angle nearest to it within kCannonTurn of the normal, in whole
// degrees. False when there is none: the spot is no place for a cannon.
bool aimCannon(const core::Terrain& rock, core::Vec2 pos, core::Vec2 normal, double want,
               double* angle);

}  // namespace levelgen
