// The pause menu over a frozen flight: resume, restart the level, the settings, or leave for the
// main menu carrying the shield damage along.
#include <array>
#include <cmath>
#include <string>

#include "app/nav.h"
#include "app/widgets.h"
#include "hud/pad.h"
#include "platform/audio.h"
#include "platform/i18n.h"
#include "screens/factory.h"
#include "screens/flight/flight.h"

namespace screens {

namespace {

constexpr double kButtonW = 320;
constexpr double kButtonH = 50;
constexpr double kButtonStep = 62;  // height and gap

struct PauseButton {
  const char* label;
  ui::Style style;
  const char* keycap;  // nullptr: none
};

constexpr std::array<PauseButton, 4> kButtons{{
    {"pause.resume", ui::Style::Primary, "P"},
    {"pause.restart", ui::Style::Normal, "R"},
    {"menu.settings", ui::Style::Normal, nullptr},
    {"pause.menu", ui::Style::Normal, nullptr},
}};

}  // namespace

void Flight::drawPauseMenu(app::Ctx& ctx) {
  const double u = ctx.scale;
  const double x0 = ctx.width / 2 - kButtonW / 2 * u;
  const double y0 = ctx.height / 2 - 88 * u;
  // Kept for the run: assigning a label of the same language reuses the room, so the menu
  // draws without allocating once it has been shown.
  static std::string title;
  static std::array<std::string, kButtons.size()> labels;
  static std::string keycap;

  ui::dim(ctx, 0.55);
  ui::begin(ctx, shown_.pauseFocus);

  const gfx::TextStyle t{gfx::kUiFamily, std::round(32 * u), true, false, 0xffffff, 1, 1, 0, 0.6};
  title = i18n::T("pause.title");
  gfx::drawText(ctx.cr, ctx.width / 2, y0 - 70 * u, title, t);

  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    const PauseButton& b = kButtons[i];
    const gfx::Rect r{x0, y0 + kButtonStep * u * static_cast<double>(i), kButtonW * u,
                      kButtonH * u};
    labels[i] = i18n::T(b.label);
    if (ui::button(ctx, shown_.pauseFocus, r, labels[i], b.style)) {
      switch (i) {
        case 0:
          run_.paused = false;
          break;
        case 1:
          restartLevel();
          break;
        case 2:
          // A running flight keeps its ship and track, so the difficulty stays locked there.
          nav::push(nav::Id::Settings, kSettingsOverFlight);
          break;
        default:
          leaveToMenu();
          break;
      }
    }
    if (b.keycap != nullptr) {
      keycap = b.keycap;
      gfx::drawKeycap(ctx.cr, r.x + r.w - 30 * u, r.y + 25 * u, 22 * u, keycap, 1);
    }
  }

  ui::end(shown_.pauseFocus);
}

void Flight::leaveToMenu() {
  // The frame saves the shield damage carried on before the menu replaces the flight.
  session_.leave();
  audio::setThrusters(0, 0);
  nav::root(nav::Id::Menu, 0);
}

}  // namespace screens
