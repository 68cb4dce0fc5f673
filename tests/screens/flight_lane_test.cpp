// The flight beside its overlay lane, as the frame loop runs it on a software renderer: a busy
// level under fire, paused and resumed, with the HUD drawn and its upload readied on the lane
// while the world is drawn here. The thread sanitizer runs this program too.
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/overlay.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/flight/flight.h"
#include "support/screen_harness.h"

namespace {

constexpr int kW = 640, kH = 360;

struct LoopStage {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  app::Overlay overlay;
  LoopStage() {
    if (renderer) gfx::gpuInit(renderer);
    if (renderer) app::ensureOverlay(overlay, renderer, kW, kH);
  }
  ~LoopStage() {
    app::destroyOverlay(overlay);
    gfx::gpuShutdown();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // The frame loop's pass around the screen's update.
  void frame(app::Ctx& ctx, screens::Flight& f) {
    gfx::gpuBeginFrame();
    gfx::gpuPumpAsync(gfx::kPumpUploads, gfx::kPumpMs);
    SDL_RenderClear(renderer);
    app::clearOverlay(overlay);
    cairo_t* cr = cairo_create(overlay.surface);
    ctx.cr = cr;
    ctx.overlay = &overlay;
    f.update(ctx);
    cairo_destroy(cr);
    ctx.cr = nullptr;
    ctx.overlay = nullptr;
    cairo_surface_flush(overlay.surface);
    app::copyOverlay(overlay, renderer);
    SDL_RenderFlush(renderer);
    app::clearFrameInputs(ctx);
    ctx.time += ctx.dt;
  }
  // Where the overlay drew this frame, the texture's copy holds the same bytes; elsewhere the
  // surface is transparent.
  int tilesOffUpload() const {
    const auto* data = cairo_image_surface_get_data(overlay.surface);
    const int stride = cairo_image_surface_get_stride(overlay.surface);
    const auto* held = reinterpret_cast<const unsigned char*>(overlay.uploaded.data());
    int off = 0;
    for (int y = 0; y < kH; ++y) {
      if (std::memcmp(data + static_cast<size_t>(y) * stride,
                      held + static_cast<size_t>(y) * kW * 4, static_cast<size_t>(kW) * 4) != 0) {
        ++off;
      }
    }
    return off;
  }
  int inkedPixels() const {
    const auto* data = cairo_image_surface_get_data(overlay.surface);
    const int stride = cairo_image_surface_get_stride(overlay.surface);
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += data[static_cast<size_t>(y) * stride + x * 4 + 3] != 0;
    return n;
  }
};

TEST(FlightLane, HudDrawnBesideTheWorldIsWhatIsUploadedPausedOrNot) {
  qdtest::ScreenHarness h(kW, kH, 0.7);  // fonts and a data folder
  LoopStage stage;
  ASSERT_NE(stage.renderer, nullptr) << SDL_GetError();
  ASSERT_NE(stage.overlay.surface, nullptr);
  *store::progress() = game::Progress{};
  screens::testSwitches() = screens::TestSwitches{};
  screens::testSwitches().spawn = "enemy";
  screens::testSwitches().fuelInf = true;
  app::Ctx ctx;
  ctx.width = kW;
  ctx.height = kH;
  ctx.scale = 0.7;
  ctx.dt = 1.0 / 60;
  {
    screens::Flight f(64);
    for (int i = 0; i < 600 && !f.scene().introFading(); ++i) stage.frame(ctx, f);
    ASSERT_TRUE(f.scene().introFading());
    for (int i = 0; i < 150; ++i) {
      // Climb and drift so the guards have a target and the HUD's numbers move.
      ctx.held = (i / 20) % 2 == 0 ? 1u : 4u;
      if (i == 90 || i == 110) ctx.pause = true;  // into the menu and out again
      stage.frame(ctx, f);
      ASSERT_EQ(stage.tilesOffUpload(), 0) << "frame " << i;
    }
    EXPECT_GT(stage.inkedPixels(), kW * kH / 50);
  }
  screens::testSwitches() = screens::TestSwitches{};
}

}  // namespace
