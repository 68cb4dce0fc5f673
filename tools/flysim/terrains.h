// The fixed grounds qd-flysim flies over without a level: flat, or a walled valley with a pad.
#pragma once

#include "core/terrain.h"

namespace flysim {

// Ground at height 0 from x -500 to 500.
core::Terrain flatTerrain();
// A valley with a flat pad around x 0, a block to hop over at x 40..60 and walls at both ends.
core::Terrain hillsTerrain();

}  // namespace flysim
