// Half-transparent pictures on both renderers: GL blends cairo's premultiplied pixels as they
// are; the software renderer refuses that blend mode and is sent them in straight alpha. Either
// way a plain, tinted or partial copy over a known colour comes out as premultiplied blending
// gives it, and an additive copy as GL's additive blending of premultiplied pixels gives it, for
// textures painted here and by the paint workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "gfx/paint/cover.h"
#include "gfx/paint/masks.h"
#include "gfx/target.h"
#include "gfx/workers.h"
#include "support/gfx_harness.h"

namespace {

using qdtest::Rgba;

constexpr int kSide = 16;
constexpr Rgba kBack{200, 100, 50, 255};

// A soft blue at 0.45 opacity over the left 12 columns; the rest is left transparent.
void paintSoft(cairo_t* cr) {
  cairo_set_source_rgba(cr, 0.2, 0.6, 1.0, 0.45);
  cairo_rectangle(cr, 0, 0, 12, kSide);
  cairo_fill(cr);
}

// The premultiplied pixel cairo makes of paintSoft.
Rgba painted() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
  cairo_t* cr = cairo_create(s);
  paintSoft(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const Rgba p = qdtest::unpackArgb(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)));
  cairo_surface_destroy(s);
  return p;
}

struct Kind {
  const char* what;
  void (*draw)(SDL_Texture*);
  // What premultiplied blending gives over back for the premultiplied pixel p.
  Rgba (*want)(const Rgba& p, const Rgba& back);
};

int clampByte(double v) {
  return std::clamp(static_cast<int>(v + 0.5), 0, 255);
}

// Colour p x k (per channel) over back at opacity p.a x f.
Rgba over(const Rgba& p, const Rgba& back, double kr, double kg, double kb, double f) {
  const double keep = 1 - p.a / 255.0 * f;
  return Rgba{clampByte(p.r * kr * f + back.r * keep), clampByte(p.g * kg * f + back.g * keep),
              clampByte(p.b * kb * f + back.b * keep), 255};
}

constexpr double kFade = 153 / 255.0;  // alphaByte(0.6)

// SRC_ALPHA, ONE on the premultiplied colour tinted by rgb x strength (0x80FF40 at 0.5): GL's
// additive blending weighs the colour by alpha once more.
Rgba added(const Rgba& p, const Rgba& b) {
  const double a = p.a / 255.0;
  return Rgba{clampByte(b.r + p.r * (64 / 255.0) * a), clampByte(b.g + p.g * (128 / 255.0) * a),
              clampByte(b.b + p.b * (32 / 255.0) * a), 255};
}

const Kind kKinds[] = {
    {"plain", [](SDL_Texture* t) { gfx::gpuBlit(t, 0, 0, kSide, kSide, 0.6); },
     [](const Rgba& p, const Rgba& b) { return over(p, b, 1, 1, 1, kFade); }},
    {"tinted", [](SDL_Texture* t) { gfx::gpuBlitTinted(t, 0, 0, kSide, kSide, 0xFF8040, 0.6); },
     [](const Rgba& p, const Rgba& b) { return over(p, b, 1, 128 / 255.0, 64 / 255.0, kFade); }},
    {"partial",
     [](SDL_Texture* t) { gfx::gpuBlitPart(t, 0, 0, kSide, kSide, 0.6, false, 0, 0, 14, kSide); },
     [](const Rgba& p, const Rgba& b) { return over(p, b, 1, 1, 1, kFade); }},
    {"additive", [](SDL_Texture* t) { gfx::gpuBlitAdditive(t, 0, 0, kSide, kSide, 0x80FF40, 0.5); },
     added},
    {"additive, by the turning copy",
     [](SDL_Texture* t) {
       gfx::gpuBlitAdditiveRotated(t, kSide / 2.0, kSide / 2.0, kSide, kSide, 0, 0x80FF40, 0.5);
     },
     added},
};

// The texture of paintSoft under key, painted on this thread or by the workers, there as a
// picture that may be added or not.
SDL_Texture* softTexture(bool onWorkers, bool addable = true) {
  if (!onWorkers) {
    return gfx::gpuTexture(
        "soft", kSide, kSide, [](cairo_t* cr, void*) { paintSoft(cr); }, nullptr);
  }
  const std::string key = addable ? "soft:async" : "soft:tile";
  gfx::gpuPaintAsync(key, kSide, kSide, paintSoft, true, addable);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!gfx::gpuHas(key, kSide, kSide) && std::chrono::steady_clock::now() < until) {
    if (gfx::gpuPumpAsync(1) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return gfx::gpuTexture(key, kSide, kSide, nullptr, nullptr);
}

template <typename Canvas>
class StraightAlpha : public ::testing::Test {
 protected:
  void SetUp() override {
    QD_REQUIRE_GL(canvas);
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
  }
  void TearDown() override { gfx::gpuShutdown(); }
  Canvas canvas{32, 32};
};
TYPED_TEST_SUITE(StraightAlpha, qdtest::BothRenderers, qdtest::RendererName);

TYPED_TEST(StraightAlpha, HalfTransparentCopiesComeOutAsPremultipliedBlendingGivesThem) {
  constexpr bool gl = std::is_same_v<TypeParam, qdtest::GlCanvas>;
  // Only the renderer that refuses premultiplied blending is sent straight alpha.
  EXPECT_EQ(gfx::gpuStraightAlpha(), !gl);
  const Rgba p = painted();
  ASSERT_GT(p.a, 0);
  ASSERT_LT(p.a, 255);
  for (const bool onWorkers : {false, true}) {
    SDL_Texture* tex = softTexture(onWorkers);
    ASSERT_NE(tex, nullptr) << onWorkers;
    for (const Kind& k : kKinds) {
      const std::string what = std::string(k.what) + (onWorkers ? " (workers)" : "");
      this->canvas.clear(kBack.r, kBack.g, kBack.b);
      k.draw(tex);
      const Rgba got = this->canvas.pixel(4, 4);
      const Rgba want = k.want(p, kBack);
      EXPECT_TRUE(qdtest::near({got.r, got.g, got.b, 255}, want, 2))
          << what << ": " << got << " want " << want;
      // No alpha, no colour: the transparent columns leave the background as it was.
      const Rgba clear = this->canvas.pixel(13, 4);
      EXPECT_TRUE(qdtest::near({clear.r, clear.g, clear.b, 255}, kBack, 0)) << what << clear;
    }
  }
}

TYPED_TEST(StraightAlpha, OnlyHalfTransparentPicturesThatMayBeAddedGetAnAddedForm) {
  constexpr bool gl = std::is_same_v<TypeParam, qdtest::GlCanvas>;
  SDL_Texture* soft = softTexture(false);
  SDL_Texture* opaque = gfx::gpuTexture(
      "opaque", kSide, kSide,
      [](cairo_t* cr, void*) {
        cairo_set_source_rgb(cr, 0.2, 0.6, 1.0);
        cairo_paint(cr);
      },
      nullptr);
  ASSERT_NE(soft, nullptr);
  ASSERT_NE(opaque, nullptr);
  // Where straight and premultiplied pixels are one, the texture itself is added.
  EXPECT_EQ(gfx::detail::addedForm(opaque), opaque);
  EXPECT_EQ(gfx::detail::addedForm(soft) != soft, !gl);
  SDL_Texture* painted = softTexture(true);
  SDL_Texture* tile = softTexture(true, false);
  ASSERT_NE(painted, nullptr);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(gfx::detail::addedForm(painted) != painted, !gl);
  EXPECT_EQ(gfx::detail::addedForm(tile), tile);
  // A new size paints and uploads the picture again, with a new added form.
  SDL_Texture* larger = gfx::gpuTexture(
      "soft", kSide, 2 * kSide, [](cairo_t* cr, void*) { paintSoft(cr); }, nullptr);
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(gfx::detail::addedForm(larger) != larger, !gl);
}

// The game's glow and light cone added over a grey world and into a dark light map: as much
// light on both renderers. Their pixels differ a little where the software renderer samples a
// stretched or turned copy elsewhere; the light each adds may not.
TEST(StraightAlphaGlows, AddedMasksGiveAsMuchLightOnBothRenderers) {
  constexpr int kW = 96, kH = 64;
  qdtest::SoftCanvas soft(kW, kH);
  qdtest::GlCanvas gl(kW, kH);
  QD_REQUIRE_GL(soft);
  QD_REQUIRE_GL(gl);
  // The glow on the left half, the cone on the right.
  static constexpr gfx::TargetDraw added = [](void*) {
    gfx::gpuBlitAdditive(gfx::glowTexture(), 0, 8, 48, 48, 0xfff0dc, 0.75);
    gfx::gpuBlitAdditiveRotated(gfx::coneTexture(), 72, 32, 40, 60, 20, 0xfff4e0, 1);
  };
  const gfx::TargetDraw lit = [](void*) {
    SDL_Renderer* r = gfx::gpuRenderer();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 36, 36, 36, 255);
    SDL_RenderClear(r);
    added(nullptr);
  };
  for (const int way : {0, 1, 2}) {
    const bool map = way == 1;
    const char* what = way == 0   ? "onto the window"
                       : way == 1 ? "through a light map"
                                  : "onto the window, painted under the cover";
    // The light added per half, summed over the channels.
    double light[2][2] = {};
    int i = 0;
    for (SDL_Renderer* r : {soft.renderer(), gl.renderer()}) {
      gfx::gpuSetScale(1);
      gfx::gpuInit(r);
      if (way == 2) {
        // As the game paints them while a scene's intro cover is up: on the workers.
        {
          gfx::paint::CoverPaints cover(true);
          EXPECT_EQ(gfx::glowTexture(), nullptr);
          EXPECT_EQ(gfx::coneTexture(), nullptr);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (gfx::paint::coverPaintsPending() > 0 && std::chrono::steady_clock::now() < until) {
          if (gfx::gpuPumpAsync(1) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(gfx::paint::coverPaintsPending(), 0);
      }
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, 90, 80, 70, 255);
      SDL_RenderClear(r);
      if (map) {
        SDL_Texture* t = gfx::gpuRenderTarget("lightmap", kW, kH, lit, nullptr, true);
        ASSERT_NE(t, nullptr) << what;
        gfx::gpuBlitMultiply(t, 0, 0, kW, kH);
      } else {
        added(nullptr);
      }
      const auto at = [&](int x, int y) { return i == 0 ? soft.pixel(x, y) : gl.pixel(x, y); };
      // What the corner, which no light reaches, shows: the world, or through the map its dark.
      const Rgba base = at(0, 0);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          const Rgba p = at(x, y);
          light[i][x < kW / 2 ? 0 : 1] += p.r + p.g + p.b - (base.r + base.g + base.b);
        }
      }
      gfx::gpuShutdown();
      ++i;
    }
    for (int half : {0, 1}) {
      const char* mask = half == 0 ? "glow" : "cone";
      ASSERT_GT(light[1][half], 1000) << what << ", " << mask << " adds no light on GL";
      EXPECT_NEAR(light[0][half] / light[1][half], 1, 0.1)
          << what << ", " << mask << ": software " << light[0][half] << " against GL "
          << light[1][half];
    }
  }
}

TEST(StraightAlphaPixels, UnpremultipliedWithRoundingInEitherByteOrder) {
  const struct {
    uint32_t in, want;
  } cases[] = {
      {0x00000000u, 0x00000000u},  // transparent stays zero
      {0xFF102030u, 0xFF102030u},  // opaque is untouched
      {0x80402000u, 0x80804000u},  // 64 x 255 / 128 = 127.5 rounds up to 128
      {0x73174573u, 0x733399FFu},  // cairo's soft blue at 0.45
      {0x01010001u, 0x01FF00FFu},
      {0x40FF4000u, 0x40FFFF00u},  // colour above alpha (not premultiplied) is held at 255
  };
  for (const auto& c : cases) {
    uint32_t out = 0;
    gfx::gpuConvertPixels(reinterpret_cast<const unsigned char*>(&c.in), 4,
                          reinterpret_cast<unsigned char*>(&out), 4, 1, 1, SDL_PIXELFORMAT_ARGB8888,
                          true);
    EXPECT_EQ(out, c.want) << std::hex << c.in;
    // Red first in memory: the same values with red and blue traded.
    const uint32_t swapped =
        (c.want & 0xFF00FF00u) | ((c.want >> 16) & 0xFFu) | ((c.want & 0xFFu) << 16);
    gfx::gpuConvertPixels(reinterpret_cast<const unsigned char*>(&c.in), 4,
                          reinterpret_cast<unsigned char*>(&out), 4, 1, 1, SDL_PIXELFORMAT_ABGR8888,
                          true);
    EXPECT_EQ(out, swapped) << std::hex << c.in;
  }
  // Without straight, the pixels keep their premultiplied colour.
  const uint32_t half = 0x80402000u;
  uint32_t out = 0;
  gfx::gpuConvertPixels(reinterpret_cast<const unsigned char*>(&half), 4,
                        reinterpret_cast<unsigned char*>(&out), 4, 1, 1, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(out, half);
}

}  // namespace
