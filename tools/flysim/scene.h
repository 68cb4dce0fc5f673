#pragma once

#include <string>

#include "core/flight.h"
#include "core/terrain.h"

namespace flysim {

// The lander of the hangar's first visit, written out here so the tool needs
// nothing but the physics.
core::ShipSpec demoShip();

// Ground at height 0 from x -500 to 500.
core::Terrain flatTerrain();
// A valley with a flat pad around x 0, a block to hop over at x 40..60 and walls at both ends.
core::Terrain hillsTerrain();

}  // namespace flysim
