// The built-in test field, level 0.
#pragma once

#include "game/levels.h"

namespace game {

// The built-in test level (level 0): its rock comes from a field function, not
// from a level text. Built on the first call; the same object for the whole run.
const Site& testField();

// The test field's field function: positive inside rock, negative in the air.
double testFieldValue(double x, double y);

}  // namespace game
