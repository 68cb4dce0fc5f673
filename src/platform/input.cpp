// Keyboard, controller and test-switch input turned into the held-action bits.
#include "platform/input.h"

#include <cstdlib>
#include <string_view>

namespace input {
namespace {

// The one controller in use, or null. It is opened only while this is null, so further pads are
// ignored until this one is removed.
SDL_GameController* g_pad = nullptr;
// The actions the test switch forces, read once on the first poll and kept for the run.
unsigned g_forcedActions = 0;
// Kept apart from the mask because 0 is also a valid result of the read.
bool g_forcedRead = false;

struct KeyBinding {
  SDL_Scancode key;
  unsigned action;
};

// Physical key positions, so the layout of the keyboard does not matter.
constexpr KeyBinding kKeys[] = {
    {SDL_SCANCODE_UP, Up},     {SDL_SCANCODE_W, Up},        {SDL_SCANCODE_LEFT, Left},
    {SDL_SCANCODE_A, Left},    {SDL_SCANCODE_RIGHT, Right}, {SDL_SCANCODE_D, Right},
    {SDL_SCANCODE_DOWN, Down}, {SDL_SCANCODE_S, Down},      {SDL_SCANCODE_SPACE, Laser},
    {SDL_SCANCODE_E, Arm},
};

struct ButtonBinding {
  SDL_GameControllerButton button;
  unsigned action;
};

constexpr ButtonBinding kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Up},       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Right}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Down},
    {SDL_CONTROLLER_BUTTON_A, Laser},          {SDL_CONTROLLER_BUTTON_B, Arm},
};

struct Word {
  std::string_view text;
  unsigned action;
};

constexpr Word kWords[] = {
    {"up", Up}, {"left", Left}, {"right", Right}, {"down", Down}, {"laser", Laser}, {"arm", Arm},
};

// Takes the first joystick that SDL knows as a game controller and opens.
void openFirstController() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // A failed open leaves g_pad null and the loop tries the next index.
    g_pad = SDL_GameControllerOpen(i);
    if (g_pad) return;
  }
}

}  // namespace

// Searches for each word as a case-sensitive substring, so no separator is needed: "left+up" gives
// Left | Up, and text without a known word gives 0.
unsigned forcedFromText(std::string_view text) {
  unsigned mask = 0;
  for (const Word& w : kWords) {
    if (text.find(w.text) != std::string_view::npos) mask |= w.action;
  }
  return mask;
}

unsigned keyActions(const std::uint8_t* keys, int count) {
  unsigned mask = 0;
  if (!keys) return mask;
  for (const KeyBinding& b : kKeys) {
    // The bound check keeps a scancode at or past count from reading beyond the array.
    if (b.key < count && keys[b.key]) mask |= b.action;
  }
  return mask;
}

void init() {
  if (!g_pad) openFirstController();
}

void handleEvent(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    if (!g_pad) openFirstController();
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    if (!g_pad) return;
    SDL_Joystick* stick = SDL_GameControllerGetJoystick(g_pad);
    // The removal event carries an instance ID, not a device index, so unplugging another pad
    // leaves this one open.
    if (stick && SDL_JoystickInstanceID(stick) == event.cdevice.which) {
      SDL_GameControllerClose(g_pad);
      // Cleared before the search, which leaves g_pad untouched when no controller is found; the
      // closed handle would otherwise stay in use.
      g_pad = nullptr;
      openFirstController();
    }
  }
}

unsigned heldActions() {
  if (!g_forcedRead) {
    const char* value = std::getenv("TQDELVEWICK_INPUT");
    g_forcedActions = value ? forcedFromText(value) : 0u;
    g_forcedRead = true;
  }
  // Keys and buttons only add bits, so a forced action stays held for the whole run.
  unsigned mask = g_forcedActions;
  int count = 0;
  // The array belongs to SDL and must not be freed; it changes as events are pumped.
  const std::uint8_t* keys = SDL_GetKeyboardState(&count);
  mask |= keyActions(keys, count);
  if (g_pad) {
    for (const ButtonBinding& b : kButtons) {
      if (SDL_GameControllerGetButton(g_pad, b.button)) mask |= b.action;
    }
  }
  return mask;
}

void shutdown() {
  if (g_pad) {
    SDL_GameControllerClose(g_pad);
    // Null makes a second call harmless and lets init open a pad again.
    g_pad = nullptr;
  }
}

// The handle is only lent: a removal event or shutdown closes it, so callers should not keep it.
SDL_GameController* openController() {
  return g_pad;
}

}  // namespace input
