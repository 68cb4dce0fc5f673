// The software rasterizer's thread count: sized by the pixels, bounded by the processors, and
// the player's own choice kept.
#include "app/raster_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Checks the thread count first as plain arithmetic, then through LP_NUM_THREADS. The table
// divides the pixels by 230400, rounds up, raises the result to two and then caps it at the
// processor count: one pixel over 1280 x 720 gives 5, while a single processor gives 1. The
// fixture tests change the process environment, so the variable is saved before each of them and
// put back after it.
TEST(RasterThreads, OnePerQuarterOfA720pWindowAtLeastTwoAtMostTheProcessors) {
  const struct {
    long long pixels;
    int cpus;
    int want;
  } cases[] = {
      {1280 * 720, 16, 4},   {1280 * 720 + 1, 16, 5}, {1920 * 1080, 16, 9},
      {3840 * 2160, 16, 16}, {640 * 360, 16, 2},      {0, 16, 2},
      {-5, 16, 2},           {1920 * 1080, 4, 4},     {1280 * 720, 1, 1},
      {1280 * 720, 0, 1},    {1280 * 720, -3, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::rasterThreads(c.pixels, c.cpus), c.want) << c.pixels << " px, " << c.cpus;
  }
}

// Restores LP_NUM_THREADS as the test found it.
class RasterEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string below, because the pointer from getenv may go stale once setenv changes
    // the variable.
    const char* v = std::getenv("LP_NUM_THREADS");
    had_ = v != nullptr;
    if (had_) saved_ = v;
  }
  void TearDown() override {
    if (had_)
      setenv("LP_NUM_THREADS", saved_.c_str(), 1);
    else
      unsetenv("LP_NUM_THREADS");
  }
  bool had_ = false;
  std::string saved_;
};

TEST_F(RasterEnv, APlayersCountIsKept) {
  setenv("LP_NUM_THREADS", "7", 1);
  EXPECT_EQ(app::limitRasterThreads(nullptr), 0);
  EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
}

TEST_F(RasterEnv, SizedForTheWindowOrTheWholeDesktopWhicheverIsLarger) {
  unsetenv("LP_NUM_THREADS");
  ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "dummy", 1), 0);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  // One window smaller than the desktop, one larger.
  for (const int scale : {1, 3}) {
    // The round before left its own count behind, which would be kept like a player's choice.
    unsetenv("LP_NUM_THREADS");
    // Scale 1 gives half the desktop each way, so the desktop decides; scale 3 gives one and a
    // half times, so the window decides.
    const int w = desktop.w * scale / 2, h = desktop.h * scale / 2;
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    const long long largest =
        std::max(static_cast<long long>(w) * h, static_cast<long long>(desktop.w) * desktop.h);
    const int want = app::rasterThreads(largest, SDL_GetCPUCount());
    EXPECT_EQ(app::limitRasterThreads(window), want) << w << "x" << h;
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_EQ(std::getenv("LP_NUM_THREADS"), std::to_string(want));
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
}

}  // namespace
