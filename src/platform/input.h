// The player's held actions from keyboard, controller and test switch.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "game/actions.h"

// The player's held actions from the keyboard, one game controller and the test
// switch "TQDELVEWICK_INPUT". Polled once per frame; the only events looked at
// are controller hot-plugs.
namespace input {

// Bits of the held-action mask. The low four select the thrusters.
enum Action : unsigned {
  Up = game::kActUp,
  Left = game::kActLeft,
  Right = game::kActRight,
  Down = game::kActDown,
  Laser = game::kActLaser,
  Arm = game::kActArm,
};

// Opens a controller when none is open.
void init();
// Reacts to controllers being plugged in or pulled out; ignores everything else.
void handleEvent(const SDL_Event& event);
// Forced actions, held keys and the open controller's buttons, as Action bits.
unsigned heldActions();
// Closes the open controller.
void shutdown();

// The actions a test switch value forces: each action word found anywhere in
// the text sets its bit (no separators needed).
unsigned forcedFromText(std::string_view text);
// The actions of the held keys in an SDL keyboard state array of count entries.
unsigned keyActions(const std::uint8_t* keys, int count);
// The open controller, null when none is open (for diagnostics and tests).
SDL_GameController* openController();

}  // namespace input
