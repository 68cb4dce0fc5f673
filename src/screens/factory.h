// The factories of every screen and the switch the screen stack makes them with.
#pragma once

#include <memory>

#include "app/nav.h"
#include "app/screen.h"

namespace screens {

std::unique_ptr<app::Screen> makeMenu();
// arg kSettingsOverFlight: opened from the pause menu over a paused flight, whose difficulty
// cannot change under it.
inline constexpr int kSettingsOverFlight = 1;
std::unique_ptr<app::Screen> makeSettings(int arg = 0);
std::unique_ptr<app::Screen> makeAbout();
std::unique_ptr<app::Screen> makeLicenses();
std::unique_ptr<app::Screen> makeLevels();
// level: the level just finished, 0 when opened from the menu.
std::unique_ptr<app::Screen> makeHangar(int level);
std::unique_ptr<app::Screen> makeGallery();
// level: the level to fly; 0 or less is the built-in test field.
std::unique_ptr<app::Screen> makeFlight(int level);
// difficulty: the difficulty just completed, 0..3.
std::unique_ptr<app::Screen> makeEnding(int difficulty);

// The switch of nav::Id to factory, handed to nav::setFactory at start-up (the stack's own layer
// lies below the screens and cannot name them). Unknown ids make the menu.
std::unique_ptr<app::Screen> make(nav::Id id, int arg);

}  // namespace screens
