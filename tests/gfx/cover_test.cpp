// The cover count: each copy's pixels inside the target, per texture, blend mode and shape, only
// while counting is on and afresh each frame.
#include <gtest/gtest.h>

#include "gfx/blit.h"
#include "gfx/cover.h"
#include "gfx/gpu.h"
#include "gfx/light_map.h"
#include "gfx/target.h"
#include "support/gfx_harness.h"

namespace {

void paintWhite(cairo_t* cr, void*) {
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_paint(cr);
}

struct Cover : ::testing::Test {
  qdtest::SoftCanvas canvas{200, 100};
  SDL_Texture* tex = nullptr;

  void SetUp() override {
    ASSERT_TRUE(canvas.ok()) << canvas.why();
    gfx::gpuInit(canvas.renderer());
    gfx::gpuSetScale(1);
    tex = gfx::gpuTexture("white", 16, 16, paintWhite, nullptr);
    ASSERT_NE(tex, nullptr);
    gfx::gpuCountCover(true);
    gfx::gpuBeginFrame();
  }
  void TearDown() override {
    gfx::gpuCountCover(false);
    gfx::gpuShutdown();
  }
  static int entries(const gfx::GpuCoverEntry** e) { return gfx::gpuCover(e); }
};

TEST_F(Cover, CountsThePixelsInsideTheTarget) {
  const struct {
    double x, y, w, h, pixels;
  } cases[] = {{10, 10, 20, 30, 600},   // inside
               {-10, 0, 20, 10, 100},   // half off the left edge
               {190, 90, 20, 20, 100},  // a quarter inside the bottom-right corner
               {300, 10, 20, 20, 0}};   // beyond the right edge
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    gfx::gpuBeginFrame();
    gfx::gpuBlit(tex, c.x, c.y, c.w, c.h, 1);
    const gfx::GpuCoverEntry* e = nullptr;
    ASSERT_EQ(entries(&e), 1);
    EXPECT_EQ(e[0].tex, tex);
    EXPECT_TRUE(e[0].rect);
    EXPECT_EQ(e[0].copies, 1);
    EXPECT_NEAR(e[0].pixels, c.pixels, 1e-3);
  }
}

TEST_F(Cover, KeepsKindsApartAndAddsUpCopiesOfOneKind) {
  gfx::gpuBlit(tex, 0, 0, 10, 10, 1);
  gfx::gpuBlit(tex, 20, 0, 10, 10, 0.5);
  gfx::gpuBlitRotated(tex, 100, 50, 20, 20, 45, 1);
  gfx::gpuBlitAdditive(tex, 0, 50, 10, 10, 0xffffff, 1);
  gfx::gpuFillRect(0, 0, 4, 5, 0x102030, 1);
  const gfx::GpuCoverEntry* e = nullptr;
  ASSERT_EQ(entries(&e), 4);
  EXPECT_EQ(e[0].copies, 2);
  EXPECT_NEAR(e[0].pixels, 200, 1e-3);
  // A turned square covers its own area, whatever the angle.
  EXPECT_EQ(e[1].tex, tex);
  EXPECT_FALSE(e[1].rect);
  EXPECT_NEAR(e[1].pixels, 400, 0.1);
  EXPECT_EQ(e[2].mode, SDL_BLENDMODE_ADD);
  EXPECT_EQ(e[3].tex, nullptr);
  EXPECT_EQ(e[3].mode, SDL_BLENDMODE_NONE);
  EXPECT_NEAR(e[3].pixels, 20, 1e-3);

  // Each frame counts afresh; nothing is counted while counting is off.
  gfx::gpuBeginFrame();
  EXPECT_EQ(entries(&e), 0);
  gfx::gpuCountCover(false);
  gfx::gpuBlit(tex, 0, 0, 10, 10, 1);
  EXPECT_EQ(entries(&e), 0);
}

// The light map's one-shade tiles multiply the frame as fills: their pixels are counted with
// the copied tiles, or the table would leave out half of what darkness costs in a cave.
TEST_F(Cover, CountsTheLightMapsMultipliedShades) {
  gfx::LightPixels map;
  map.stretch = true;
  map.fullW = 200;
  map.fullH = 100;
  map.runs = {{{0, 0, 64, 64}, 0x404040, true},
              {{64, 0, 64, 64}, 0x202020, true},
              {{128, 0, 64, 64}, 0, false}};
  gfx::gpuLightMapMultiply(tex, map, 0);
  const gfx::GpuCoverEntry* e = nullptr;
  ASSERT_EQ(entries(&e), 2);
  EXPECT_EQ(e[0].tex, nullptr);
  EXPECT_EQ(e[0].mode, SDL_BLENDMODE_MOD);
  EXPECT_EQ(e[0].copies, 2);
  EXPECT_NEAR(e[0].pixels, 2 * 64 * 64, 1e-3);
  EXPECT_EQ(e[1].tex, tex);
  EXPECT_NEAR(e[1].pixels, 64 * 64, 1e-3);
}

// The tally weighs a pass drawn afresh against a copy of a kept picture of it: it counts, inside
// the target, only what is drawn between its ends, whether or not the cover table counts too.
TEST_F(Cover, TallyCountsWhatIsDrawnBetweenItsEndsByHowItIsWritten) {
  for (const bool table : {false, true}) {
    SCOPED_TRACE(table);
    gfx::gpuCountCover(table);
    gfx::gpuBlit(tex, 0, 0, 10, 10, 1);
    gfx::gpuTallyBegin();
    gfx::gpuBlitPartOpaque(tex, 0, 0, 20, 10, 0, 0, 20, 10);
    gfx::gpuBlit(tex, 190, 0, 20, 10, 1);  // half off the right edge
    gfx::gpuBlitAdditive(tex, 0, 50, 10, 10, 0xffffff, 1);
    gfx::gpuFillRect(0, 0, 4, 5, 0x102030, 1);
    gfx::gpuFillRect(0, 0, 4, 5, 0x102030, 0.5);
    const gfx::GpuTally t = gfx::gpuTallyEnd();
    gfx::gpuBlit(tex, 0, 0, 10, 10, 1);
    EXPECT_NEAR(t.copied, 200, 1e-3);
    EXPECT_NEAR(t.blended, 200, 1e-3);
    EXPECT_NEAR(t.filled, 40, 1e-3);
    const gfx::GpuCoverEntry* e = nullptr;
    EXPECT_EQ(entries(&e) > 0, table);
    gfx::gpuTallyBegin();
    const gfx::GpuTally none = gfx::gpuTallyEnd();
    EXPECT_EQ(none.copied + none.blended + none.filled, 0);
  }
  EXPECT_EQ(gfx::gpuAreaInTarget(SDL_Rect{190, 90, 20, 20}), 100);
  EXPECT_EQ(gfx::gpuAreaInTarget(SDL_Rect{-300, 0, 20, 20}), 0);
}

}  // namespace
