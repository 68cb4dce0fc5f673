// What a player's screen shows round a ship held still in the air: the camera's ground rule
// and dead zone, shared by the scene's camera and by the tools that fly without a screen, so
// that the proof aims at what the flight screen lets the player aim at.
#pragma once

#include "core/flight.h"
#include "core/vec2.h"
#include "game/combat.h"
#include "game/levels.h"

namespace game {

// The camera's dead zone, as shares of the view's width and height: the camera stays put
// while the point it looks at moves within it.
inline constexpr double kDeadZoneShareX = 0.1;
inline constexpr double kDeadZoneShareY = 0.12;

// The camera's ground rule: with the feet `altitude` m over the ground, the view looks
// *down m below the ship (0.55 m per metre, at most 7.28), so that the ground under it stays
// in sight. False from 22 m up and for a negative altitude (no ground found): no rule then.
bool groundLookDown(double altitude, double* down);

// The feet's height over the ground straight below a ship at pos, searched as the camera
// does: from 0.6 m above the feet, 30 m deep. -1 when there is no ground that near.
double feetAltitude(const Site& site, const core::ShipSpec& spec, core::Vec2 pos);

// The view round a ship held still at pos, where the camera settles: restViewAround
// lowered by the ground rule.
Gear::View restView(const Site& site, const core::ShipSpec& spec, core::Vec2 pos);

// How far a settled camera may rest from where it looks, across and up (m): a view may lie
// this far to either side of restView.
core::Vec2 restDeadZone();

}  // namespace game
