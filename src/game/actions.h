// The held-action bits of a flight, one set for the input, the pad, the sub-step and the autopilot.
#pragma once

namespace game {

// The low four bits select the ship's thrusters 0..3 in core::step.
inline constexpr unsigned kActUp = 1;
inline constexpr unsigned kActLeft = 2;
inline constexpr unsigned kActRight = 4;
inline constexpr unsigned kActDown = 8;
inline constexpr unsigned kActThrusters = kActUp | kActLeft | kActRight | kActDown;
inline constexpr unsigned kActLaser = 16;
inline constexpr unsigned kActArm = 32;

}  // namespace game
