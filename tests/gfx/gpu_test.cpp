// Texture cache: lifecycle, resize, eviction order, scale, blend choice and the
// refusals that must come before any painting.
#include "gfx/gpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gfx/blit.h"
#include "gfx/gpu_state.h"
#include "support/child_process.h"
#include "support/gfx_harness.h"

namespace {

struct PaintLog {
  int calls = 0;
  double deviceScale = 0;
};

void countingPainter(cairo_t* cr, void* data) {
  auto* log = static_cast<PaintLog*>(data);
  ++log->calls;
  double sx = 0, sy = 0;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  log->deviceScale = sx;
}

// Half-transparent red, premultiplied by cairo.
void halfRed(cairo_t* cr, void*) {
  cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
  cairo_paint(cr);
}

class GpuCache : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
  }
  void TearDown() override { gfx::gpuShutdown(); }
  qdtest::SoftCanvas canvas{64, 64};
};

TEST_F(GpuCache, PaintsOnceThenHitsAndRepaintsOnResize) {
  PaintLog log;
  SDL_Texture* a = gfx::gpuTexture("ship", 64, 64, countingPainter, &log);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(gfx::gpuTexture("ship", 64, 64, countingPainter, &log), a);
  EXPECT_EQ(log.calls, 1);

  SDL_Texture* b = gfx::gpuTexture("ship", 65, 64, countingPainter, &log);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(gfx::detail::st().textures.size(), 1u);
  EXPECT_TRUE(gfx::gpuHas("ship", 65, 64));
  EXPECT_FALSE(gfx::gpuHas("ship", 64, 64));

  gfx::gpuDrop("ship");
  EXPECT_FALSE(gfx::gpuHas("ship", 65, 64));
  gfx::gpuDrop("absent");  // harmless
}

TEST_F(GpuCache, NothingWithoutRendererOrSize) {
  PaintLog log;
  EXPECT_EQ(gfx::gpuTexture("a", 0, 5, countingPainter, &log), nullptr);
  EXPECT_EQ(gfx::gpuTexture("a", 5, -1, countingPainter, &log), nullptr);
  gfx::gpuShutdown();
  EXPECT_EQ(gfx::gpuRenderer(), nullptr);
  EXPECT_EQ(gfx::gpuTexture("a", 5, 5, countingPainter, &log), nullptr);
  EXPECT_EQ(log.calls, 0);
  gfx::gpuInit(canvas.renderer());
  EXPECT_NE(gfx::gpuTexture("a", 5, 5, countingPainter, &log), nullptr);
  EXPECT_EQ(log.calls, 1);
}

TEST_F(GpuCache, ShutdownEmptiesTheCacheAndKeepsTheScale) {
  PaintLog log;
  gfx::gpuSetScale(2);
  gfx::gpuTexture("a", 4, 4, countingPainter, &log);
  gfx::gpuShutdown();
  EXPECT_TRUE(gfx::detail::st().textures.empty());
  EXPECT_EQ(gfx::gpuScale(), 2);
  gfx::gpuInit(canvas.renderer());
  EXPECT_FALSE(gfx::gpuHas("a", 4, 4));
}

TEST(GpuScale, OnlyFinitePositiveValuesAreTaken) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double in, want;
  } cases[] = {{0, 1}, {-1, 1}, {std::nan(""), 1}, {inf, 1}, {-inf, 1}, {1.5, 1.5}, {0.25, 0.25}};
  for (const auto& c : cases) {
    gfx::gpuSetScale(3);
    gfx::gpuSetScale(c.in);
    EXPECT_EQ(gfx::gpuScale(), c.want) << "input " << c.in;
  }
  gfx::gpuSetScale(1);
}

TEST_F(GpuCache, PainterDrawsInLogicalPixels) {
  PaintLog log;
  gfx::gpuSetScale(1.5);
  gfx::gpuTexture("s", 30, 30, countingPainter, &log);
  EXPECT_EQ(log.deviceScale, 1.5);
}

TEST_F(GpuCache, HitStampsTheEntryButHasDoesNot) {
  PaintLog log;
  gfx::gpuTexture("k", 2, 2, countingPainter, &log);
  auto& e = gfx::detail::st().textures.at("k");
  const auto made = e.stamp;
  gfx::gpuBeginFrame();
  gfx::gpuHas("k", 2, 2);
  EXPECT_EQ(e.stamp, made);
  gfx::gpuTexture("k", 2, 2, countingPainter, &log);
  EXPECT_EQ(e.stamp, made + 1);
}

// Fills the cache with 901 entries: "old<i>" from earlier frames, the last
// ones in the current frame.
void fill901(PaintLog& log) {
  for (int i = 0; i < 901; ++i) {
    if (i % 100 == 0) gfx::gpuBeginFrame();
    char key[16];
    std::snprintf(key, sizeof key, "e%03d", 900 - i);  // keys run against the frame order
    gfx::gpuTexture(key, 1, 1, countingPainter, &log);
  }
}

TEST_F(GpuCache, EvictionAt901DropsTheOldestThirdAndKeepsThisFrame) {
  PaintLog log;
  fill901(log);
  // Frame 1 holds e900..e801 (100 keys), frame 2 e800..e701, frame 3 e700..e601, ...
  gfx::gpuTexture("fresh", 1, 1, countingPainter, &log);
  const auto& tex = gfx::detail::st().textures;
  EXPECT_EQ(tex.size(), 601u + 1);
  // The 300 oldest are frames 1..3: e601..e900.
  EXPECT_FALSE(gfx::gpuHas("e601", 1, 1));
  EXPECT_FALSE(gfx::gpuHas("e900", 1, 1));
  EXPECT_TRUE(gfx::gpuHas("e600", 1, 1));
  EXPECT_TRUE(gfx::gpuHas("e000", 1, 1));  // painted in the current frame
  EXPECT_TRUE(gfx::gpuHas("fresh", 1, 1));
}

TEST_F(GpuCache, EvictionTiesGoInKeyOrder) {
  PaintLog log;
  gfx::gpuBeginFrame();
  for (int i = 0; i < 901; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "t%03d", 900 - i);
    gfx::gpuTexture(key, 1, 1, countingPainter, &log);
  }
  gfx::gpuBeginFrame();
  gfx::gpuTexture("z", 1, 1, countingPainter, &log);
  EXPECT_FALSE(gfx::gpuHas("t000", 1, 1));
  EXPECT_FALSE(gfx::gpuHas("t299", 1, 1));
  EXPECT_TRUE(gfx::gpuHas("t300", 1, 1));
}

// The scene takes its tiles in its update and draws them later in the frame: a texture this
// frame has asked for is never dropped under it, however many the frame asks for.
TEST_F(GpuCache, EvictionNeverDropsWhatThisFrameAskedFor) {
  PaintLog log;
  gfx::gpuBeginFrame();
  SDL_Texture* first = gfx::gpuTexture("t000", 1, 1, countingPainter, &log);
  for (int i = 1; i < 950; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "t%03d", i);
    gfx::gpuTexture(key, 1, 1, countingPainter, &log);
  }
  EXPECT_EQ(gfx::detail::st().textures.size(), 950u);
  EXPECT_EQ(gfx::gpuTexture("t000", 1, 1, countingPainter, &log), first);
  // The next frame makes room again, from the older ones.
  gfx::gpuBeginFrame();
  gfx::gpuTexture("t500", 1, 1, countingPainter, &log);
  gfx::gpuTexture("new", 1, 1, countingPainter, &log);
  EXPECT_LE(gfx::detail::st().textures.size(), 900u);
  EXPECT_TRUE(gfx::gpuHas("t500", 1, 1));
  EXPECT_TRUE(gfx::gpuHas("new", 1, 1));
}

TEST_F(GpuCache, ResizeAt901ErasesItselfFirstAndEvictsNothing) {
  PaintLog log;
  fill901(log);
  gfx::gpuTexture("e900", 2, 1, countingPainter, &log);
  EXPECT_EQ(gfx::detail::st().textures.size(), 901u);
  EXPECT_TRUE(gfx::gpuHas("e899", 1, 1));
}

TEST_F(GpuCache, BadSurfaceCountsAsFailedCreation) {
  PaintLog log;
  // cairo refuses sides over 32767: nothing painted, nothing cached.
  EXPECT_EQ(gfx::gpuTexture("huge", 40000, 1, countingPainter, &log), nullptr);
  EXPECT_EQ(log.calls, 0);
  EXPECT_FALSE(gfx::gpuHas("huge", 40000, 1));
}

TEST_F(GpuCache, SizeAboveRendererLimitIsRefusedBeforePainting) {
  PaintLog log;
  gfx::detail::st().maxW = 128;
  gfx::detail::st().maxH = 64;
  EXPECT_EQ(gfx::gpuTexture("big", 129, 8, countingPainter, &log), nullptr);
  EXPECT_EQ(gfx::gpuTexture("big", 8, 65, countingPainter, &log), nullptr);
  EXPECT_EQ(log.calls, 0);
  EXPECT_NE(gfx::gpuTexture("big", 128, 64, countingPainter, &log), nullptr);
}

TEST(GpuBlend, SoftwareRendererFallsBackToOrdinaryBlending) {
  qdtest::SoftCanvas canvas(8, 8);
  qdtest::StderrCapture err;
  gfx::gpuInit(canvas.renderer());
  EXPECT_NE(err.text().find("[gpu] kein vormultipliziertes Mischen — nehme das normale\n"),
            std::string::npos);
  SDL_Texture* t = gfx::gpuTexture("r", 2, 2, halfRed, nullptr);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(t, &mode);
  EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
  gfx::gpuShutdown();
}

TEST(GpuBlend, TextureRefusingTheModeGetsOrdinaryBlendingNotNone) {
  qdtest::SoftCanvas canvas(8, 8);
  gfx::gpuInit(canvas.renderer());
  // As if the probe had passed but this texture refuses the premultiplied mode.
  gfx::detail::st().blend = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  SDL_Texture* t = gfx::gpuTexture("r", 2, 2, halfRed, nullptr);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(t, &mode);
  EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
  gfx::gpuShutdown();
}

TEST(GpuBlendGl, PremultipliedHalfRedOverWhite) {
  qdtest::GlCanvas gl(32, 32);
  QD_REQUIRE_GL(gl);
  qdtest::StderrCapture err;
  gfx::gpuInit(gl.renderer());
  EXPECT_EQ(err.text().find("[gpu]"), std::string::npos) << gl.name();
  SDL_Texture* t = gfx::gpuTexture("r", 4, 4, halfRed, nullptr);
  ASSERT_NE(t, nullptr);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(t, &mode);
  EXPECT_EQ(mode, gfx::detail::st().blend);
  gl.clear(255, 255, 255);
  gfx::gpuBlit(t, 4, 4, 16, 16, 1.0);
  const qdtest::Rgba got = gl.pixel(10, 10);
  EXPECT_TRUE(qdtest::near({got.r, got.g, got.b, 255}, {255, 127, 127, 255}, 2)) << got;
  gfx::gpuShutdown();
}

TEST(GpuLimitGl, RequestOverTheRendererMaximumIsNull) {
  qdtest::GlCanvas gl(8, 8);
  QD_REQUIRE_GL(gl);
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(gl.renderer(), &info), 0);
  if (info.max_texture_width <= 0) GTEST_SKIP() << "renderer reports no limit";
  gfx::gpuInit(gl.renderer());
  PaintLog log;
  EXPECT_EQ(gfx::gpuTexture("wide", info.max_texture_width + 1, 1, countingPainter, &log), nullptr);
  EXPECT_EQ(log.calls, 0);
  gfx::gpuShutdown();
}

// Cairo's words into each texture format: red and blue trade places for the GL order only,
// alpha and green stay, row strides are honoured and the copy may be made in place.
TEST(GpuPixels, ConvertedIntoTheTextureFormatsOrder) {
  struct Case {
    Uint32 format;
    uint32_t in, out;
  };
  const Case cases[] = {
      {SDL_PIXELFORMAT_ABGR8888, 0x80ff4010, 0x801040ff},
      {SDL_PIXELFORMAT_ABGR8888, 0xff000000, 0xff000000},
      {SDL_PIXELFORMAT_ARGB8888, 0x80ff4010, 0x80ff4010},
  };
  for (const Case& c : cases) {
    // Two rows of six pixels (four a step and two after) in rows of eight, the rest left alone.
    uint32_t src[16], dst[16];
    for (int i = 0; i < 16; ++i) {
      src[i] = i % 8 < 6 ? c.in : 7;
      dst[i] = 1;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    gfx::gpuConvertPixels(s, 32, reinterpret_cast<unsigned char*>(dst), 32, 6, 2, c.format);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dst[i], i % 8 < 6 ? c.out : 1u) << std::hex << c.in;
    gfx::gpuConvertPixels(s, 32, reinterpret_cast<unsigned char*>(src), 32, 6, 2, c.format);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(src[i], i % 8 < 6 ? c.out : 7u) << i;
  }
  EXPECT_EQ(gfx::gpuTextureFormat(nullptr), SDL_PIXELFORMAT_ARGB8888);
  qdtest::SoftCanvas soft(4, 4);
  EXPECT_EQ(gfx::gpuTextureFormat(soft.renderer()), SDL_PIXELFORMAT_ARGB8888);
}

TEST(GpuCells, OpaqueAndClearCellsWithTheRingAroundThem) {
  // A 16 x 16 picture: cells of 2 x 2 pixels; alpha is the last byte of each pixel.
  auto picture = [](unsigned char alpha) { return std::vector<unsigned char>(16 * 16 * 4, alpha); };
  auto at = [](std::vector<unsigned char>& p, int x, int y) -> unsigned char& {
    return p[static_cast<size_t>(y) * 64 + 4 * x + 3];
  };
  auto bit = [](uint64_t m, int r, int c) { return ((m >> (8 * r + c)) & 1u) != 0; };

  auto full = picture(255);
  const gfx::CellMasks allOpaque = gfx::detail::cellMasks(full.data(), 64, 16, 16);
  EXPECT_EQ(allOpaque.opaque, ~uint64_t{0});
  EXPECT_EQ(allOpaque.clear, 0u);
  auto none = picture(0);
  const gfx::CellMasks allClear = gfx::detail::cellMasks(none.data(), 64, 16, 16);
  EXPECT_EQ(allClear.opaque, 0u);
  EXPECT_EQ(allClear.clear, ~uint64_t{0});

  // One pixel of 254 at (5, 5), in cell (row 2, column 2) at its bottom right: that cell is not
  // opaque, nor are the cells whose ring reaches it; the others stay opaque.
  at(full, 5, 5) = 254;
  const gfx::CellMasks one = gfx::detail::cellMasks(full.data(), 64, 16, 16);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const bool touched = (r == 2 || r == 3) && (c == 2 || c == 3);
      EXPECT_EQ(bit(one.opaque, r, c), !touched) << r << "," << c;
    }
  EXPECT_EQ(one.clear, 0u);
  // One faint pixel in the clear picture at the right edge: the edge cells lose their clearness.
  at(none, 15, 8) = 1;
  const gfx::CellMasks faint = gfx::detail::cellMasks(none.data(), 64, 16, 16);
  EXPECT_FALSE(bit(faint.clear, 4, 7));
  EXPECT_FALSE(bit(faint.clear, 3, 7));
  EXPECT_TRUE(bit(faint.clear, 4, 6));
  EXPECT_TRUE(bit(faint.clear, 5, 7));
  // Too small to cut, or no pixels: nothing known.
  EXPECT_EQ(gfx::detail::cellMasks(full.data(), 64, 7, 16).opaque, 0u);
  EXPECT_EQ(gfx::detail::cellMasks(nullptr, 64, 16, 16).clear, 0u);
}

}  // namespace
