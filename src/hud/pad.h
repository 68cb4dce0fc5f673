// The on-screen control pad of the flight HUD: four direction squares in a diamond in one
// bottom corner, the round fire and grab buttons in the other; its layout, the pointer hit test
// that turns a held pointer into action bits, and the drawing of its buttons and key caps.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "app/ctx.h"
#include "gfx/draw.h"
#include "hud/hud_caches.h"

namespace gfx {

struct PadLayout {
  Rect dirs[4];  // in the order of the thrust bits: 0 up, 1 left, 2 right, 3 down
  Rect fire;     // bounding square of the round laser button
  Rect grab;     // bounding square of the round arm button, always the outer one
};

// What the pad shows this frame, taken from the HUD's frame record.
struct PadState {
  uint32_t actions = 0;     // input::Action bits held now
  bool landedIdle = false;  // resting on the ground: the up square invites a take-off
  bool hasLaser = false;
  bool laserReady = false;
  double laserCharge = -1;  // 0..1 shown as a ring, negative for none
  bool hasArm = false;
  bool crateInReach = false;  // the grab button pulses
};

// Key-cap labels of the four squares: up, left, right, down.
inline constexpr const char* kPadKey[4] = {"W", "A", "D", "S"};

PadLayout padLayout(const app::Ctx& ctx);

// The one action bit under the held pointer (16 fire, 32 grab, 1 up, 2 left, 4 right, 8 down,
// in that order of precedence), or 0 when the button is up or over nothing. laser and arm say
// whether those buttons are there at all.
uint32_t hudPointerActions(const app::Ctx& ctx, bool laser, bool arm);

// One round action button inside r; ring is a charge 0..1 or negative for no ring; icon 0 is
// the reticle, any other the claw.
void drawRoundButton(cairo_t* cr, const Rect& r, bool lit, bool ready, double ring, bool pulse,
                     double time, uint32_t colour, int icon);
// Adds a closed arrowhead path pointing up (0), left (1), right (2) or down (3); neither fills
// nor strokes.
void arrowPath(cairo_t* cr, double cx, double cy, double size, int dir);
// A key cap of height h centred on (cx, cy); an empty text draws a space-bar cap.
void drawKeycap(cairo_t* cr, double cx, double cy, double h, const std::string& text, double alpha);

// The pad step of the HUD: squares, round buttons and their key caps. The still parts are
// painted once into sprites and copied; main thread only.
void drawPad(const app::Ctx& ctx, const PadState& state, PadSprites& sprites);

namespace detail {
// The same pad painted stroke by stroke, without sprites (the reference of the pad tests).
void drawPadDirect(const app::Ctx& ctx, const PadState& state);
}  // namespace detail

}  // namespace gfx
