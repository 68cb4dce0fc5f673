// How one SDL event of the frame turns into the per-frame context and the window settings.
#pragma once

#include <SDL.h>

#include "app/ctx.h"
#include "game/records.h"

namespace app {

// What the loop itself has to do after the frame's events.
struct FrameEvents {
  bool running = true;         // cleared by a quit request or Ctrl+Q
  bool saveSettings = false;   // F11 changed the setting: save at once
  bool geometryDirty = false;  // window size, position or maximised state changed
};

// windowFlags: SDL_GetWindowFlags of the game window now. sizeRequested: a size came from the
// command line, so moves and resizes stay out of the settings.
void mapEvent(const SDL_Event& event, Uint32 windowFlags, bool sizeRequested, Ctx& ctx,
              game::Settings& settings, FrameEvents& out);

}  // namespace app
