// The real program opened on the hangar by the start switches: TAB=gear shows the equipment
// tab. Read from screenshots of the display: only the equipment tab draws cyan stage pips,
// only the ship tab orange level pips.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/game_process.h"

namespace {

using qdtest::GameHome;
using qdtest::GameRun;

struct PipPixels {
  int cyan = 0;    // 3ae0ff, filled equipment stages
  int orange = 0;  // ff8a2a, filled upgrade levels
};

bool near(int r, int g, int b, uint32_t rgb) {
  return std::abs(r - static_cast<int>(rgb >> 16)) < 12 &&
         std::abs(g - static_cast<int>((rgb >> 8) & 0xFF)) < 12 &&
         std::abs(b - static_cast<int>(rgb & 0xFF)) < 12;
}

// A screenshot of the whole display; false when none could be taken.
bool countPips(const std::string& png, PipPixels* out) {
  const std::string cmd = "import -window root 'png:" + png + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return false;
  }
  *out = PipPixels{};
  const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
  const int stride = cairo_image_surface_get_stride(img);
  const unsigned char* data = cairo_image_surface_get_data(img);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      const int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
      if (near(r, g, b, 0x3AE0FF)) ++out->cyan;
      if (near(r, g, b, 0xFF8A2A)) ++out->orange;
    }
  }
  cairo_surface_destroy(img);
  return true;
}

// Runs the hangar after level 37 with everything bought; waits until the wanted tab shows.
PipPixels runHangar(bool gearTab) {
  GameHome home;
  std::map<std::string, std::string> env = {{"TQDELVEWICK_SCREEN", "hangar:37"},
                                            {"TQDELVEWICK_GEAR", "all"},
                                            {"TQDELVEWICK_STATS", "1"},
                                            {"SDL_RENDER_DRIVER", "software"}};
  if (gearTab) env["TQDELVEWICK_TAB"] = "gear";
  GameRun run(home, {}, env);
  PipPixels pips;
  EXPECT_TRUE(run.waitErr("[stats] erstes Bild")) << run.err();
  const std::string shot = home.root() + "/shot.png";
  // Nine full equipment cards show several hundred cyan pixels, eight upgrade cards as
  // many orange ones; a handful of either may come from anything else on screen.
  qdtest::waitFor(
      [&] {
        if (!countPips(shot, &pips)) return true;
        return (gearTab ? pips.cyan : pips.orange) > 300 || !run.alive();
      },
      20);
  EXPECT_TRUE(run.alive()) << run.err();
  run.signal(SIGTERM);
  EXPECT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0) << run.err();
  return pips;
}

TEST(HangarProgram, GearSwitchOpensTheEquipmentTab) {
  if (!qdtest::haveDisplay()) GTEST_SKIP() << "no display for the game window";
  if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "no import tool";
  const PipPixels gear = runHangar(true);
  EXPECT_GT(gear.cyan, 300);
  EXPECT_LT(gear.orange, gear.cyan / 4);
  const PipPixels ship = runHangar(false);
  EXPECT_GT(ship.orange, 300);
  EXPECT_LT(ship.cyan, ship.orange / 4);
}

}  // namespace
