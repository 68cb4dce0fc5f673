// The drivers without a window are refused unless SDL_VIDEODRIVER named them.
#include "app/video_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hands windowlessDriverLine the driver in use and the SDL_VIDEODRIVER text, and reads an empty
// answer as acceptance. offscreen, dummy and evdev are refused unless the request names that same
// driver as a whole entry of its comma-separated list, in either letter case. The last check pins
// the complete message, line end included.
TEST(VideoDriver, WindowlessDriverOnlyWhenAskedFor) {
  const struct {
    const char* current;
    const char* requested;  // null: SDL_VIDEODRIVER unset
    bool refused;
  } cases[] = {
      {"x11", nullptr, false},
      {"wayland", nullptr, false},
      {"KMSDRM", nullptr, false},
      {"offscreen", nullptr, true},
      {"dummy", nullptr, true},
      {"evdev", nullptr, true},
      {"offscreen", "", true},
      {"offscreen", "x11", true},
      {"offscreen", "offscreenx", true},
      {"offscreen", "offscreen", false},
      {"offscreen", "OffScreen", false},
      {"offscreen", "x11,offscreen", false},
      {"dummy", "wayland,dummy,x11", false},
      {"dummy", "offscreen", true},
      {nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    // A std::string must not be built from a null pointer, so unset values get a name first.
    SCOPED_TRACE(std::string(c.current != nullptr ? c.current : "(none)") + " asked " +
                 (c.requested != nullptr ? c.requested : "(unset)"));
    const std::string line = app::windowlessDriverLine(c.current, c.requested);
    EXPECT_EQ(!line.empty(), c.refused) << line;
  }
  EXPECT_EQ(app::windowlessDriverLine("offscreen", nullptr),
            "[video] kein Bildschirm erreichbar (DISPLAY, WAYLAND_DISPLAY): SDL bietet nur den "
            "Treiber \"offscreen\", der kein Fenster zeigt \u2014 das Spiel startet nicht "
            "(SDL_VIDEODRIVER=offscreen erlaubt ihn ausdr\u00fccklich)\n");
}

}  // namespace
