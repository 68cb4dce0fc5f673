// The frame loop's event table.
#include "app/events.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds hand-built SDL events one at a time through app::mapEvent and checks what each leaves
// behind: the frame's inputs in Ctx, the Settings, and the running, saveSettings and geometryDirty
// flags of FrameEvents. Two helpers build the key and window events, and Frame holds the three
// targets together. Nothing is cleared between feeds, so results add up within one Frame, and a
// check that needs a clean start makes a new one.
SDL_Event key(SDL_Keycode sym, bool repeat = false, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The meaning of a and b depends on the event: width and height for SIZE_CHANGED, x and y for
// MOVED. Events that carry no numbers leave them 0.
SDL_Event window(Uint8 what, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

// The defaults of feed stand for a plain window whose size was not asked for at the start, the one
// state in which size and position events reach the settings.
struct Frame {
  app::Ctx ctx;
  game::Settings settings;
  app::FrameEvents out;
  void feed(const SDL_Event& e, Uint32 flags = 0, bool sizeRequested = false) {
    app::mapEvent(e, flags, sizeRequested, ctx, settings, out);
  }
};

using K = app::UiKey;

// Navigation keys act again on each repeat, while pause and restart answer only the first press.
// Esc is both: a press gives Back and pause, a repeat gives Back alone.
TEST(Events, KeysTable) {
  const struct {
    const char* what;
    SDL_Event event;
    std::vector<K> keys;
    bool pause, restart, running;
  } cases[] = {
      {"Esc", key(SDLK_ESCAPE), {K::Back}, true, false, true},
      {"Esc repeat", key(SDLK_ESCAPE, true), {K::Back}, false, false, true},
      {"P", key(SDLK_p), {}, true, false, true},
      {"P repeat", key(SDLK_p, true), {}, false, false, true},
      {"Pause key", key(SDLK_PAUSE), {}, true, false, true},
      {"R", key(SDLK_r), {}, false, true, true},
      {"R repeat", key(SDLK_r, true), {}, false, false, true},
      {"Down repeat", key(SDLK_DOWN, true), {K::Down}, false, false, true},
      {"W", key(SDLK_w), {K::Up}, false, false, true},
      {"A", key(SDLK_a), {K::Left}, false, false, true},
      {"D repeat", key(SDLK_d, true), {K::Right}, false, false, true},
      {"Space", key(SDLK_SPACE), {K::Confirm}, false, false, true},
      {"keypad Enter", key(SDLK_KP_ENTER), {K::Confirm}, false, false, true},
      {"Backspace", key(SDLK_BACKSPACE, true), {K::Back}, false, false, true},
      {"Ctrl+Q", key(SDLK_q, false, KMOD_LCTRL), {}, false, false, false},
      {"right Ctrl+Q repeat", key(SDLK_q, true, KMOD_RCTRL), {}, false, false, false},
      {"Q alone", key(SDLK_q), {}, false, false, true},
      {"Alt+Q", key(SDLK_q, false, KMOD_LALT), {}, false, false, true},
      {"X", key(SDLK_x), {}, false, false, true},
  };
  for (const auto& c : cases) {
    Frame f;
    f.feed(c.event);
    EXPECT_EQ(f.ctx.keys, c.keys) << c.what;
    EXPECT_EQ(f.ctx.pause, c.pause) << c.what;
    EXPECT_EQ(f.ctx.restart, c.restart) << c.what;
    EXPECT_EQ(f.out.running, c.running) << c.what;
    EXPECT_FALSE(f.out.saveSettings) << c.what;
    // Settings must equal a default-built one, so a key in this table that changed a single field
    // would fail here.
    EXPECT_EQ(f.settings, game::Settings{}) << c.what;
  }
}

TEST(Events, KeyRepeatsAddUpInOrder) {
  Frame f;
  f.feed(key(SDLK_DOWN));
  f.feed(key(SDLK_DOWN, true));
  f.feed(key(SDLK_DOWN, true));
  f.feed(key(SDLK_RETURN));
  // The parentheses around the vector keep the macro from splitting its braces at the commas.
  EXPECT_EQ(f.ctx.keys, (std::vector<K>{K::Down, K::Down, K::Down, K::Confirm}));
}

TEST(Events, F11TogglesOnceAndAsksForASave) {
  Frame f;
  f.feed(key(SDLK_F11));
  EXPECT_TRUE(f.settings.fullscreen);
  EXPECT_TRUE(f.out.saveSettings);
  f.feed(key(SDLK_F11, true));
  f.feed(key(SDLK_F11, true));
  EXPECT_TRUE(f.settings.fullscreen) << "a held F11 must not flicker";
  f.feed(key(SDLK_F11));
  EXPECT_FALSE(f.settings.fullscreen);
  EXPECT_TRUE(f.ctx.keys.empty());
  EXPECT_FALSE(f.ctx.pause);
}

TEST(Events, MouseControllerAndQuit) {
  Frame f;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  f.feed(e);
  EXPECT_FALSE(f.ctx.mousePressed);
  e.button.button = SDL_BUTTON_LEFT;
  f.feed(e);
  EXPECT_TRUE(f.ctx.mousePressed);
  EXPECT_FALSE(f.ctx.mouseReleased);
  // The button field still says left from the press above, so only the type changes.
  e.type = SDL_MOUSEBUTTONUP;
  f.feed(e);
  EXPECT_TRUE(f.ctx.mouseReleased);

  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = 2;
  f.feed(w);
  w.wheel.y = -3;
  f.feed(w);
  w.wheel.y = 1;
  // A flipped wheel counts with its sign reversed, so the sum is 2 - 3 - 1 = -2.
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  f.feed(w);
  EXPECT_DOUBLE_EQ(f.ctx.wheel, -2);

  SDL_Event c{};
  c.type = SDL_CONTROLLERBUTTONDOWN;
  // X comes last and maps to nothing: seven presses give six keys.
  for (Uint8 b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_DPAD_UP,
                  SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                  SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_X}) {
    c.cbutton.button = b;
    f.feed(c);
  }
  EXPECT_EQ(f.ctx.keys, (std::vector<K>{K::Confirm, K::Back, K::Up, K::Down, K::Left, K::Right}));
  // Controller B gives Back without pausing, unlike Esc; pausing is left to Start.
  EXPECT_FALSE(f.ctx.pause);
  c.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  f.feed(c);
  EXPECT_TRUE(f.ctx.pause);

  EXPECT_TRUE(f.out.running);
  SDL_Event q{};
  q.type = SDL_QUIT;
  f.feed(q);
  EXPECT_FALSE(f.out.running);
}

TEST(Events, FocusLost) {
  for (Uint8 what : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST}) {
    // A new Frame for each event, or the flag set by the first would hide a miss by the second.
    Frame f;
    f.feed(window(what));
    EXPECT_TRUE(f.ctx.focusLost);
  }
  Frame f;
  f.feed(window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(f.ctx.focusLost);
}

TEST(Events, GeometryIntoTheSettings) {
  Frame f;
  f.feed(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 620));
  f.feed(window(SDL_WINDOWEVENT_MOVED, 40, 70));
  EXPECT_EQ(f.settings.windowW, 1000);
  EXPECT_EQ(f.settings.windowH, 620);
  EXPECT_EQ(f.settings.windowX, 40);
  EXPECT_EQ(f.settings.windowY, 70);
  EXPECT_TRUE(f.settings.hasWindowPos);
  EXPECT_TRUE(f.out.geometryDirty);
}

TEST(Events, GeometryKeptOutUnlessAPlainWindow) {
  // Each row departs from the plain window in one respect only, so a failure names the condition
  // that let the geometry through.
  const struct {
    const char* what;
    Uint32 flags;
    bool fullscreenSetting, sizeRequested;
  } cases[] = {
      {"size from the command line", 0, false, true},
      {"fullscreen setting", 0, true, false},
      {"fullscreen window", SDL_WINDOW_FULLSCREEN_DESKTOP, false, false},
      {"maximised", SDL_WINDOW_MAXIMIZED, false, false},
      {"minimised", SDL_WINDOW_MINIMIZED, false, false},
  };
  for (const auto& c : cases) {
    Frame f;
    f.settings.fullscreen = c.fullscreenSetting;
    // Copied after the fullscreen setting is applied, so the comparison sees only what the two
    // events change.
    const game::Settings before = f.settings;
    f.feed(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 620), c.flags, c.sizeRequested);
    f.feed(window(SDL_WINDOWEVENT_MOVED, 40, 70), c.flags, c.sizeRequested);
    EXPECT_EQ(f.settings, before) << c.what;
    EXPECT_FALSE(f.out.geometryDirty) << c.what;
  }
}

// Both feeds pass sizeRequested as true, which keeps size and position out of the settings but
// must not hold back the maximised state.
TEST(Events, MaximisedAndRestoredAlwaysCount) {
  Frame f;
  f.feed(window(SDL_WINDOWEVENT_MAXIMIZED), SDL_WINDOW_MAXIMIZED, true);
  EXPECT_TRUE(f.settings.maximized);
  EXPECT_TRUE(f.out.geometryDirty);
  // Cleared by hand, so that the check below proves the restore event sets it again by itself.
  f.out.geometryDirty = false;
  f.feed(window(SDL_WINDOWEVENT_RESTORED), 0, true);
  EXPECT_FALSE(f.settings.maximized);
  EXPECT_TRUE(f.out.geometryDirty);
  EXPECT_EQ(f.settings.windowW, 0);
}

}  // namespace
