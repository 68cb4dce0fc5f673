// The world camera of one scene: follows a point with look-ahead, ground rule,
// speed zoom, dead zone and shake, and snaps its final position to device pixels.
#pragma once

#include "core/vec2.h"

namespace gfx {

// A plain record of fifteen doubles. Every world drawing maps a point (x, y) to
// ((x - snapped.x) * scale + viewW / 2, viewH / 2 - (y - snapped.y) * scale).
struct Camera {
  core::Vec2 center;         // smoothed view centre, before shake and snapping
  double scale = 20;         // logical pixels per world unit after the speed zoom
  double baseScale = 20;     // viewH / game::kViewHeight; every texture is asked at this scale
  double viewW = 0;          // logical pixels, written by the scene
  double viewH = 0;          // logical pixels, written by the scene
  core::Vec2 shake;          // current shake offset in world units
  double shakeTime = 0;      // seconds of shake left
  double shakeStrength = 0;  // world units of offset per second of shakeTime
  core::Vec2 lookAhead;      // smoothed look-ahead offset
  double zoom = 1;           // device pixel ratio, used only for snapping
  core::Vec2 snapped;        // centre plus shake, rounded to device pixels

  // One frame towards target. dt 0 freezes the smoothing; snap jumps to the goal
  // without dead zone; altitude < 0 turns the ground rule off.
  void follow(core::Vec2 target, core::Vec2 velocity, double dt, bool snap, double altitude);
  // Offset starts at amplitude and falls linearly to 0 over duration (> 0).
  void addShake(double amplitude, double duration);
};

}  // namespace gfx
