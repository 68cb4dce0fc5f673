// The event table of the frame loop.
#include "app/events.h"

namespace app {

namespace {

// Sorts SDL events into three places: one-frame inputs in ctx, lasting window state in settings,
// and requests to the loop in FrameEvents. mapEvent picks the key, controller or window helper by
// event type and handles quit and the mouse itself. Results build up over a frame's events, so ctx
// must be cleared before the first. For keys, pause and restart take only the first press while
// navigation also takes repeats, and Escape gives both pause and Back.
void mapKey(const SDL_KeyboardEvent& k, Ctx& ctx, game::Settings& settings, FrameEvents& out) {
  const SDL_Keycode key = k.keysym.sym;
  const bool first = k.repeat == 0;
  // A held F11 must not flicker between window and fullscreen.
  if (key == SDLK_F11) {
    if (first) {
      settings.fullscreen = !settings.fullscreen;
      out.saveSettings = true;
    }
    return;
  }
  if (key == SDLK_q && (k.keysym.mod & KMOD_CTRL) != 0) out.running = false;
  if (first && (key == SDLK_p || key == SDLK_ESCAPE || key == SDLK_PAUSE)) ctx.pause = true;
  if (first && key == SDLK_r) ctx.restart = true;
  switch (key) {
    case SDLK_UP:
    case SDLK_w:
      ctx.keys.push_back(UiKey::Up);
      break;
    case SDLK_DOWN:
    case SDLK_s:
      ctx.keys.push_back(UiKey::Down);
      break;
    case SDLK_LEFT:
    case SDLK_a:
      ctx.keys.push_back(UiKey::Left);
      break;
    case SDLK_RIGHT:
    case SDLK_d:
      ctx.keys.push_back(UiKey::Right);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      ctx.keys.push_back(UiKey::Confirm);
      break;
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
      ctx.keys.push_back(UiKey::Back);
      break;
    default:
      break;
  }
}

// Fills the same key list as the keyboard, so readers of ctx.keys need not tell the devices apart.
// Unlike Escape, B gives Back without pause.
void mapController(Uint8 button, Ctx& ctx) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      ctx.keys.push_back(UiKey::Confirm);
      break;
    case SDL_CONTROLLER_BUTTON_B:
      ctx.keys.push_back(UiKey::Back);
      break;
    case SDL_CONTROLLER_BUTTON_START:
      ctx.pause = true;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      ctx.keys.push_back(UiKey::Up);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      ctx.keys.push_back(UiKey::Down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      ctx.keys.push_back(UiKey::Left);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      ctx.keys.push_back(UiKey::Right);
      break;
    default:
      break;
  }
}

void mapWindow(const SDL_WindowEvent& w, Uint32 flags, bool sizeRequested, Ctx& ctx,
               game::Settings& settings, FrameEvents& out) {
  // Only a plain window's own geometry is worth remembering for the next start.
  const bool plain =
      !settings.fullscreen &&
      (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) == 0 &&
      !sizeRequested;
  // plain needs both fullscreen tests: F11 flips the setting before the loop changes the window,
  // so on leaving fullscreen the flags still report it, and on entering it the setting is already
  // ahead of the flags.
  switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      ctx.focusLost = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (plain) {
        settings.windowW = w.data1;
        settings.windowH = w.data2;
        out.geometryDirty = true;
      }
      break;
    case SDL_WINDOWEVENT_MOVED:
      if (plain) {
        settings.windowX = w.data1;
        settings.windowY = w.data2;
        settings.hasWindowPos = true;
        out.geometryDirty = true;
      }
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Recorded whether or not plain holds; the stored window size and position stay untouched
      // here.
      settings.maximized = true;
      out.geometryDirty = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      settings.maximized = false;
      out.geometryDirty = true;
      break;
    default:
      break;
  }
}

}  // namespace

void mapEvent(const SDL_Event& e, Uint32 windowFlags, bool sizeRequested, Ctx& ctx,
              game::Settings& settings, FrameEvents& out) {
  switch (e.type) {
    case SDL_QUIT:
      out.running = false;
      break;
    case SDL_KEYDOWN:
      mapKey(e.key, ctx, settings, out);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Press and release are separate flags, so a click that begins and ends within one frame
      // still shows both.
      if (e.button.button == SDL_BUTTON_LEFT) ctx.mousePressed = true;
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) ctx.mouseReleased = true;
      break;
    case SDL_MOUSEWHEEL:
      // A flipped wheel reports the opposite sign and is negated back. Steps add up: events of 1
      // and 2 in one frame give 3.
      ctx.wheel += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      mapController(e.cbutton.button, ctx);
      break;
    case SDL_WINDOWEVENT:
      mapWindow(e.window, windowFlags, sizeRequested, ctx, settings, out);
      break;
    default:
      break;
  }
}

}  // namespace app
