// Design checks of a level's enemies: who sees a point and how much a path can cost.
#pragma once

#include <vector>

#include "core/vec2.h"
#include "game/levels.h"

namespace game {

// Design checks of a level's enemies, as written in the level and at normal
// difficulty. The running game does not call them.

// Some enemy position (guards skipped when ignoreGuards) can see p.
bool exposed(const Site& site, core::Vec2 p, bool ignoreGuards);

// The damage the enemies can deal to a ship flying the path at speed (m/s).
// 0 for a path of fewer than two points and for a speed that is not above 0.
double worstCaseDamage(const Site& site, const std::vector<core::Vec2>& path, double speed,
                       bool ignoreGuards);

// The largest damage of one wave when the outpost's guards are fought with the
// stage-1 laser in waves that each stay within *budget (no limit when null).
// *hidden (when given) receives the guards that no attack position can hit.
double outpostFightDamage(const Site& site, int* hidden, const double* budget);

}  // namespace game
