// The frame loop: one pass per frame until a quit request, a termination signal or an empty
// stack, then the shutdown that saves and releases everything.
#pragma once

#include <SDL.h>

#include <csignal>

namespace app {

struct LoopSetup {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  int showDelayMs = 0;         // above 0: the window was created hidden and is shown after this
  bool sizeRequested = false;  // a size came from the command line
  const volatile std::sig_atomic_t* terminate = nullptr;  // set by the termination handler
};

// Runs the loop, then the shutdown: both save files written, audio, input and the graphics
// backend stopped, overlay, renderer and window destroyed, SDL quit.
void runFrameLoop(const LoopSetup& setup);

}  // namespace app
