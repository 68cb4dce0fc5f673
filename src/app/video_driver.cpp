// Refusing a video driver that shows no window unless SDL_VIDEODRIVER asked for it.
#include "app/video_driver.h"

#include <strings.h>

#include <string_view>

namespace app {

namespace {

constexpr const char* kWindowless[] = {"offscreen", "dummy", "evdev"};

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// SDL reads SDL_VIDEODRIVER as a comma list of names and matches them without case.
bool named(std::string_view list, std::string_view driver) {
  while (true) {
    const size_t comma = list.find(',');
    if (sameName(list.substr(0, comma), driver)) return true;
    if (comma == std::string_view::npos) return false;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string windowlessDriverLine(const char* current, const char* requested) {
  if (current == nullptr) return {};
  bool windowless = false;
  for (const char* name : kWindowless) windowless = windowless || sameName(current, name);
  if (!windowless || (requested != nullptr && named(requested, current))) return {};
  return std::string(
             "[video] kein Bildschirm erreichbar (DISPLAY, WAYLAND_DISPLAY): SDL bietet "
             "nur den Treiber \"") +
         current +
         "\", der kein Fenster zeigt \u2014 das Spiel startet nicht (SDL_VIDEODRIVER=" + current +
         " erlaubt ihn ausdr\u00fccklich)\n";
}

}  // namespace app
