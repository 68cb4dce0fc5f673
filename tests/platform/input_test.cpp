// Input: the forced-action switch, keys to actions, and controllers plugged in and out.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The forced mask is read once per run, so this test comes first in the file.
TEST(InputForced, SwitchHoldsActionsOnEveryCall) {
  // The overwrite flag replaces a value inherited from the shell. Up is bit 1 and left is bit 2,
  // so the text gives 3.
  setenv("TQDELVEWICK_INPUT", "up,left", 1);
  EXPECT_EQ(input::heldActions(), 3u);
  setenv("TQDELVEWICK_INPUT", "down", 1);  // never read again
  EXPECT_EQ(input::heldActions(), 3u);
  // Clearing the variable does not clear the mask: later calls to heldActions() in the same
  // process still contain 3.
  unsetenv("TQDELVEWICK_INPUT");
}

// Matching is by lower-case substring and needs no separators: "upward" holds "up" and gives 1,
// "laserarm" gives 16 + 32 = 48, "UP" gives 0. Bits are ORed, so a repeated word counts once.
TEST(InputForced, WordsAreFoundAnywhereInTheText) {
  struct Case {
    const char* text;
    unsigned mask;
  };
  const Case cases[] = {
      {"up,left", 3},
      {"upward", 1},
      {"laserarm", 48},
      {"", 0},
      {"right down", 12},
      {"nothing", 0},
      {"up,up,up", 1},
      {"arm;laser;up", 49},
      {"downright", 12},
      {"UP", 0},
      {"up left right down laser arm", 63},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(input::forcedFromText(c.text), c.mask) << '"' << c.text << '"';
  }
}

TEST(InputKeys, PhysicalKeysGiveTheirActions) {
  struct Case {
    std::vector<SDL_Scancode> held;
    unsigned mask;
  };
  const Case cases[] = {
      {{}, 0},
      {{SDL_SCANCODE_UP}, input::Up},
      {{SDL_SCANCODE_W}, input::Up},
      {{SDL_SCANCODE_W, SDL_SCANCODE_UP}, input::Up},
      {{SDL_SCANCODE_LEFT}, input::Left},
      {{SDL_SCANCODE_A}, input::Left},
      {{SDL_SCANCODE_RIGHT}, input::Right},
      {{SDL_SCANCODE_D}, input::Right},
      {{SDL_SCANCODE_DOWN}, input::Down},
      {{SDL_SCANCODE_S}, input::Down},
      {{SDL_SCANCODE_SPACE}, input::Laser},
      {{SDL_SCANCODE_E}, input::Arm},
      {{SDL_SCANCODE_Q, SDL_SCANCODE_RETURN, SDL_SCANCODE_Z}, 0},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_SPACE}, 22},
  };
  for (const Case& c : cases) {
    // The array is indexed by scancode and is new for each case, so no key stays held from the
    // case before.
    std::vector<std::uint8_t> keys(SDL_NUM_SCANCODES, 0);
    for (SDL_Scancode k : c.held) keys[k] = 1;
    EXPECT_EQ(input::keyActions(keys.data(), SDL_NUM_SCANCODES), c.mask);
  }
}

TEST(InputKeys, ShortStateArrayIsNotReadPastItsEnd) {
  // Every entry is held, but only A (4), D (7) and E (8) fit into the nine entries. W, S, space
  // and the arrows have higher scancodes and must add nothing, while E itself must still count.
  std::vector<std::uint8_t> keys(SDL_SCANCODE_E + 1, 1);  // E (8) is the last entry
  EXPECT_EQ(input::keyActions(keys.data(), static_cast<int>(keys.size())),
            input::Left | input::Right | input::Arm);
  EXPECT_EQ(input::keyActions(nullptr, 0), 0u);
}

// Hot-plugging with SDL's virtual joysticks.
class InputPads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    // The controller is let go while its device still exists and the subsystem is still running.
    input::shutdown();
    // Detaching a device shifts the indices after it, so the loop runs from the end. Real
    // controllers are left alone.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
    pump();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // Attaches a virtual game controller; returns its instance id, or -1.
  SDL_JoystickID attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // One bit for each button. With none left out, joystick button numbers equal the
    // SDL_CONTROLLER_BUTTON values, which ButtonsGiveTheirActions relies on.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return -1;
    pump();
    // Tests keep the instance id because a device index can change when another device goes.
    return SDL_JoystickGetDeviceInstanceID(index);
  }

  void detach(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
    }
    pump();
  }

  // Hands the hot-plug events to the input service, as the main loop does.
  static void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) input::handleEvent(e);
  }

  static SDL_JoystickID openId() {
    SDL_GameController* pad = input::openController();
    return pad ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) : -1;
  }
};

TEST_F(InputPads, InitOpensTheFirstController) {
  const SDL_JoystickID a = attach();
  ASSERT_GE(a, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(0));
  // The added event has already opened the pad and is used up, so after this init() has to find
  // the connected device by itself.
  input::shutdown();
  EXPECT_EQ(input::openController(), nullptr);
  input::init();
  EXPECT_EQ(openId(), a);
  input::shutdown();
  EXPECT_EQ(input::openController(), nullptr);
}

TEST_F(InputPads, PluggingAnotherKeepsTheOpenOne) {
  const SDL_JoystickID a = attach();
  ASSERT_GE(a, 0) << SDL_GetError();
  EXPECT_EQ(openId(), a);  // opened by the added event
  const SDL_JoystickID b = attach();
  ASSERT_GE(b, 0);
  EXPECT_EQ(openId(), a);
  detach(b);  // not the open one: nothing changes
  EXPECT_EQ(openId(), a);
}

TEST_F(InputPads, UnpluggingTheOpenOneSwitchesToAnother) {
  const SDL_JoystickID a = attach();
  const SDL_JoystickID b = attach();
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_EQ(openId(), a);
  // The added event for b came while a was open and will not come again; the switch has to look
  // through the devices still connected.
  detach(a);
  EXPECT_EQ(openId(), b);
  detach(b);
  EXPECT_EQ(input::openController(), nullptr);
}

TEST_F(InputPads, ButtonsGiveTheirActions) {
  ASSERT_GE(attach(), 0);
  SDL_GameController* pad = input::openController();
  ASSERT_NE(pad, nullptr);
  SDL_Joystick* stick = SDL_GameControllerGetJoystick(pad);
  // The forced mask is part of heldActions(), so results are compared with this baseline. After
  // InputForced has run it includes 3, and button A then gives 3 | 16 = 19.
  const unsigned before = input::heldActions();

  struct Case {
    SDL_GameControllerButton button;
    unsigned action;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, input::Up},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, input::Left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, input::Right},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, input::Down},
      {SDL_CONTROLLER_BUTTON_A, input::Laser},
      {SDL_CONTROLLER_BUTTON_B, input::Arm},
      {SDL_CONTROLLER_BUTTON_X, 0},
      {SDL_CONTROLLER_BUTTON_START, 0},
  };
  for (const Case& c : cases) {
    SDL_JoystickSetVirtualButton(stick, c.button, 1);
    // A virtual button's new state only shows after an update. The same holds for the release
    // below, which keeps one row's action out of the next.
    SDL_GameControllerUpdate();
    EXPECT_EQ(input::heldActions(), before | c.action) << "button " << c.button;
    SDL_JoystickSetVirtualButton(stick, c.button, 0);
    SDL_GameControllerUpdate();
  }
  EXPECT_EQ(input::heldActions(), before);
}

}  // namespace
