// The screen stack. Requests are only recorded; nav::update applies the last one after the top
// screen has drawn, so no screen is ever destroyed inside its own update.
#pragma once

#include <memory>

#include "app/ctx.h"
#include "app/screen.h"

namespace nav {

enum class Id : int {
  Menu = 0,
  Settings = 1,
  About = 2,
  Licenses = 3,
  Levels = 4,
  Hangar = 5,
  Gallery = 6,
  Flight = 7,
  Ending = 8,
};

// Makes the screen of a request. This layer knows no screen, so the screens' own library hands
// its switch over at start-up; without one, requests that make a screen change nothing.
using Factory = std::unique_ptr<app::Screen> (*)(Id id, int arg);
void setFactory(Factory factory);

void push(Id id, int arg);
void replace(Id id, int arg);
void pop();
void root(Id id, int arg);
bool empty();
// The top screen's world covers the whole window (Screen::coversWindow); false on an empty stack.
bool topCoversWindow();
// The top screen draws, then the one pending request is applied.
void update(app::Ctx& ctx);

// Destroys every screen and forgets the pending request (tests start from a clean stack).
void reset();

}  // namespace nav
