// The per-frame context: everything the frame loop hands the top screen, its widgets and the HUD.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace app {

struct Overlay;

// Interface navigation keys, in the order the screens index them.
enum class UiKey : int { Up = 0, Down = 1, Left = 2, Right = 3, Confirm = 4, Back = 5 };

struct Ctx {
  cairo_t* cr = nullptr;  // overlay of this frame, scaled to logical pixels
  // The overlay cr draws on, where the frame copies it to the screen: a screen may ready its
  // upload itself once it has drawn everything (prepareOverlay). Null where nothing is copied.
  Overlay* overlay = nullptr;
  double width = 0;  // logical pixels
  double height = 0;
  double time = 0;   // seconds since the frame loop began
  double dt = 0;     // seconds since the previous drawn frame, at most 0.1
  double scale = 1;  // interface scale against the 1280 x 720 reference layout
  double mouseX = 0;
  double mouseY = 0;
  bool mouseDown = false;
  bool mousePressed = false;   // a left press came this frame
  bool mouseReleased = false;  // a left release came this frame: the click
  double wheel = 0;            // vertical wheel steps of this frame, positive away from the user
  std::vector<UiKey> keys;     // in event order, key repeats included
  bool clickTaken = false;     // a widget has used this frame's click
  std::uint32_t held = 0;      // input::Action bits held now
  bool pause = false;
  bool restart = false;
  bool focusLost = false;
  bool padLeft = false;
  bool quit = false;  // never cleared once set
};

// Empties what belongs to a single frame; quit and the held state stay.
void clearFrameInputs(Ctx& ctx);

}  // namespace app
