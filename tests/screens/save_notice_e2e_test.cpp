// The saves' notice in the real program under X: a save set aside at start is told on the menu,
// and a flight completed with nowhere to save is told over the completed level, where the
// program logs it and the screenshot shows the panel's amber edge.
#include <cairo.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/game_process.h"
#include "app/own_display.h"

namespace {

using qdtest::GameHome;
using qdtest::GameRun;

// Pixels of the panel's amber edge (0xFFB070 over the dark panel) in the lower third.
int amberPixels(const std::string& png) {
  cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
  int n = -1;
  if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
    n = 0;
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    const int stride = cairo_image_surface_get_stride(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    for (int y = h * 2 / 3; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < w; ++x) {
        const int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
        n += r > 215 && g > 145 && g < 185 && b > 80 && b < 125;
      }
    }
  }
  cairo_surface_destroy(img);
  return n;
}

class SaveNoticeProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "no import tool";
    display_ = std::make_unique<qdtest::OwnServer>(1280, 720);
    if (display_->display().empty()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
  }
  std::map<std::string, std::string> on(std::map<std::string, std::string> env) const {
    env["DISPLAY"] = display_->display();
    env["SDL_RENDER_DRIVER"] = "software";
    return env;
  }
  // A screenshot of the test's display into png; the amber pixels in it, -1 without one.
  int shot(const std::string& png) const {
    const std::string cmd =
        "DISPLAY=" + display_->display() + " import -window root 'png:" + png + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return -1;
    return amberPixels(png);
  }
  // Takes screenshots until the panel shows (or the time-out) and keeps the last as png.
  int panelShown(GameRun& run, const std::string& png) const {
    int amber = -1;
    qdtest::waitFor(
        [&] {
          amber = shot(png);
          return amber > 200 || !run.alive();
        },
        10);
    return amber;
  }
  GameHome home;

 private:
  std::unique_ptr<qdtest::OwnServer> display_;
};

TEST_F(SaveNoticeProgram, SetAsideSaveIsToldOnTheMenu) {
  std::filesystem::create_directories(home.dataDir());
  {
    std::ofstream plain(home.progressFile(), std::ios::binary);
    plain << "format=1\nxp=500\n";
  }
  GameRun run(home, {"--size", "1280x720"}, on({}));
  const std::string line = "[hinweis] notice.set_aside: " + home.progressFile() + ".manipuliert\n";
  ASSERT_TRUE(run.waitOut(line)) << run.out() << run.err();
  const int amber = panelShown(run, "save_notice_menu_e2e.png");
  EXPECT_GT(amber, 200);
  EXPECT_TRUE(run.alive());
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(qdtest::countOf(run.out(), "[hinweis] "), 1) << run.out();
}

// The data folder cannot even be made (XDG_DATA_HOME names a file): every save fails, and the
// completed level tells it. No lock can be taken there either, which the game says too.
TEST_F(SaveNoticeProgram, FailedSaveIsToldWhenTheLevelIsComplete) {
  const std::string blocker = home.root() + "/not-a-folder";
  { std::ofstream(blocker) << "x"; }
  GameRun run(home, {"--size", "1280x720"},
              on({{"XDG_DATA_HOME", blocker},
                  {"TQDELVEWICK_SCREEN", "playing:1"},
                  {"TQDELVEWICK_AUTOWIN", "1"}}));
  const std::string saves = blocker + "/tqQuorvaleDelvewick/saves.dat";
  ASSERT_TRUE(run.waitOut("[hinweis] notice.save_failed: " + saves + "\n", 30))
      << run.out() << run.err();
  const int amber = panelShown(run, "save_notice_flight_e2e.png");
  EXPECT_GT(amber, 200);
  EXPECT_NE(run.err().find("[store] konnte " + saves + " nicht schreiben\n"), std::string::npos)
      << run.err();
  EXPECT_NE(run.err().find("[sperre] weder "), std::string::npos) << run.err();
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0);
}

}  // namespace
