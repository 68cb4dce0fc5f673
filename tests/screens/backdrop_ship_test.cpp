// The menu backdrop through a software renderer: a ship upgrade bought while the menu runs
// shows on the backdrop ship in the very next frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/upgrades.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "support/screen_harness.h"

namespace {

struct SoftwareStage {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  SoftwareStage() {
    if (renderer) gfx::gpuInit(renderer);
  }
  ~SoftwareStage() {
    gfx::gpuShutdown();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // One backdrop frame of dt seconds, with every finished background paint uploaded first.
  void frame(app::Ctx& ctx, double dt) {
    gfx::gpuBeginFrame();
    gfx::gpuPumpAsync(64);
    SDL_RenderClear(renderer);
    ctx.dt = dt;
    screens::drawBackdrop(ctx);
    SDL_RenderFlush(renderer);
  }
  // The pixels of the ship's neighbourhood: it rests at x = 0, which the camera keeps in view.
  std::vector<uint32_t> around(int x0, int y0, int w, int h) const {
    std::vector<uint32_t> out;
    for (int y = y0; y < y0 + h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      out.insert(out.end(), row + x0, row + x0 + w);
    }
    return out;
  }
};

TEST(BackdropShip, ABoughtUpgradeShowsInTheNextFrame) {
  qdtest::ScreenHarness h;  // data folder and fonts
  SoftwareStage stage;
  ASSERT_NE(stage.renderer, nullptr) << SDL_GetError();
  app::Ctx& ctx = h.ctx();
  game::Progress& progress = *store::progress();
  progress.upgrades = {};
  // Let the tiles paint and the intro cover lift (it lifts after at most 3 s).
  for (int i = 0; i < 40; ++i) stage.frame(ctx, 0.1);
  // Frames of dt 0 hold the camera still, so only the ship can change.
  stage.frame(ctx, 0);
  const std::vector<uint32_t> plain = stage.around(400, 300, 480, 300);
  stage.frame(ctx, 0);
  ASSERT_EQ(stage.around(400, 300, 480, 300), plain) << "the picture is not still";

  progress.upgrades.fill(3);
  stage.frame(ctx, 0);
  const std::vector<uint32_t> upgraded = stage.around(400, 300, 480, 300);
  int changed = 0;
  for (size_t i = 0; i < plain.size(); ++i) changed += plain[i] != upgraded[i];
  EXPECT_GT(changed, 200) << "the ship shows no new part";

  progress.upgrades = {};
  stage.frame(ctx, 0);
  EXPECT_EQ(stage.around(400, 300, 480, 300), plain);
}

}  // namespace
