// The base of every screen on the stack.
#pragma once

#include "app/ctx.h"

namespace app {

class Screen {
 public:
  // The stack is destroyed after main has returned, long after SDL_Quit: a screen's destructor
  // must not touch SDL, cairo or GPU handles (the backend has released them by then).
  virtual ~Screen() = default;
  // Draws the whole screen onto ctx.cr and handles its input; called once per frame on the top
  // screen only.
  virtual void update(Ctx& ctx) = 0;
  // The screen above this one was popped.
  virtual void resumed() {}
  // Every frame of this screen draws opaque pixels over the whole window before anything else
  // (a world with its sky and rock): the frame loop then leaves the window uncleared. Asked
  // before each frame.
  virtual bool coversWindow() const { return false; }
};

}  // namespace app
