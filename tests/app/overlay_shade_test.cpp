// The overlay's smooth tiles: gradients and the vignette are drawn as shaded triangles, anything
// with an edge in it is not.
#include "app/overlay_shade.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/overlay.h"
#include "gfx/corner_sample.h"
#include "gfx/paint/masks.h"

namespace {

// A premultiplied ARGB word of straight colour rgb at alpha a.
std::uint32_t premultiplied(double r, double g, double b, double a) {
  // Rounds to nearest, so 0.5 gives 128. Nothing clamps: a value above 1 would spill into the next
  // channel's bits once shifted.
  const auto byte = [](double v) { return static_cast<std::uint32_t>(v * 255 + 0.5); };
  // Colour is multiplied by alpha before rounding: (0.1, 0.2, 0.6) at 0.8 packs alpha 204, red 20,
  // green 41, blue 122.
  return byte(a) << 24 | byte(r * a) << 16 | byte(g * a) << 8 | byte(b * a);
}

// One tile of pixels, clear until filled, with rows packed at kW * 4 bytes. quad holds nothing
// meaningful until smooth() has returned true.
struct Tile {
  static constexpr int kW = app::kOverlayTileW, kH = app::kOverlayTileH;
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(kW * kH, 0);
  SDL_Vertex quad[4];
  template <class F>
  void fill(F&& f) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) px[y * kW + x] = f(x + 0.5, y + 0.5);
  }
  bool smooth() {
    return app::smoothTile(reinterpret_cast<const unsigned char*>(px.data()), kW * 4, 0, 0, kW, kH,
                           quad);
  }
};

TEST(OverlayShade, GradientsAreSmoothAndTheirCornersCarryThem) {
  Tile t;
  // A panel's colour fading out to the right, and darkening downwards.
  t.fill([](double x, double y) {
    // Alpha runs from 0.8 at the top left to 0.4 at the top right, 0.7 at the bottom left and 0.3
    // at the bottom right, which is the order of the quad's corners 0 to 3.
    return premultiplied(0.1, 0.2, 0.6, 0.8 - 0.4 * x / Tile::kW - 0.1 * y / Tile::kH);
  });
  // Must stop the test on failure, since the checks below read quad.
  ASSERT_TRUE(t.smooth());
  EXPECT_NEAR(t.quad[0].color.a, 0.8 * 255, 1.5);
  EXPECT_NEAR(t.quad[1].color.a, 0.4 * 255, 1.5);
  EXPECT_NEAR(t.quad[3].color.a, 0.3 * 255, 1.5);
  EXPECT_NEAR(t.quad[2].color.b, 0.6 * 255, 2);  // straight colour, not premultiplied
  // The corner lies on the tile's outer edge, half a pixel beyond the last pixel centre.
  EXPECT_EQ(t.quad[3].position.x, Tile::kW);
  EXPECT_EQ(t.quad[3].position.y, Tile::kH);
}

TEST(OverlayShade, EdgesSpecksAndClearTilesAreNot) {
  // The sharp colour turn keeps alpha at 0.7 throughout, so the colour alone has to get it
  // refused.
  const struct {
    const char* what;
    std::uint32_t (*pixel)(double x, double y);
  } cases[] = {
      {"a panel's edge",
       [](double x, double) { return x < 20 ? premultiplied(0, 0, 0, 0.6) : 0u; }},
      {"a letter's speck",
       [](double x, double y) {
         return x > 30 && x < 32 && y > 6 && y < 9 ? premultiplied(1, 1, 1, 1)
                                                   : premultiplied(0, 0, 0, 0.5);
       }},
      {"a colour turning sharply",
       [](double x, double) { return premultiplied(x < 32 ? 1 : 0, 0, x < 32 ? 0 : 1, 0.7); }},
      {"nothing", [](double, double) { return 0u; }},
  };
  for (const auto& c : cases) {
    Tile t;
    t.fill(c.pixel);
    EXPECT_FALSE(t.smooth()) << c.what;
  }
}

// The premultiplied colour the quad's two triangles give at (x, y) inside it, channel k (0 blue,
// 1 green, 2 red, 3 alpha) as the renderer blends it.
double shadedAt(const SDL_Vertex q[4], double x, double y, int k) {
  const double s = (x - q[0].position.x) / (q[1].position.x - q[0].position.x);
  const double t = (y - q[0].position.y) / (q[2].position.y - q[0].position.y);
  double colour[4], alpha[4];
  for (int c = 0; c < 4; ++c) {
    // Ordered so that index k matches the byte at bit 8 * k of an ARGB word, which the comparison
    // with the tile's pixels relies on.
    const Uint8 b[4] = {q[c].color.b, q[c].color.g, q[c].color.r, q[c].color.a};
    colour[c] = b[k];
    alpha[c] = q[c].color.a;
  }
  // Alpha and straight colour are interpolated separately and multiplied afterwards. Halfway
  // between colour 0 at alpha 0 and colour 200 at alpha 255 this gives 100 * 127.5 / 255 = 50,
  // where interpolating premultiplied corners would give 100.
  const double a = gfx::shadedAt(alpha, s, t);
  return k == 3 ? a : gfx::shadedAt(colour, s, t) * a / 255;
}

// Bit 0 of parts stands for quads[0..3] and bit 1 for quads[4..7]. A value of 1 means either the
// whole tile or its left half; the first quad's positions tell which, and the pixel comparison
// catches a wrong extent.
TEST(OverlayShade, ATileWhoseFadeEndsInItsMiddleIsDrawnAsItsHalves) {
  const struct {
    const char* what;
    std::uint32_t (*pixel)(double x, double y);
    int parts;
  } cases[] = {
      {"a fade smooth throughout",
       [](double x, double) { return premultiplied(0, 0, 0, 0.5 - 0.004 * x); }, 1},
      {"a fade reaching nothing in the middle",
       [](double x, double) {
         return premultiplied(0, 0, 0, std::max(0.0, 0.3 - 0.3 * x / (Tile::kW / 2)));
       },
       1 << 0},
      {"a fade starting in the middle",
       [](double x, double) {
         return premultiplied(0, 0, 0, std::max(0.0, (x - Tile::kW / 2) * 0.012));
       },
       1 << 1},
      {"two fades meeting in the middle",
       [](double x, double) {
         return premultiplied(0, 0, 0, 0.2 + 0.006 * std::abs(x - Tile::kW / 2));
       },
       3},
      {"a panel's edge off the middle",
       [](double x, double) { return x < 20 ? premultiplied(0, 0, 0, 0.6) : 0u; }, 0},
      {"nothing", [](double, double) { return 0u; }, 0},
  };
  for (const auto& c : cases) {
    Tile t;
    t.fill(c.pixel);
    SDL_Vertex quads[8];
    const int parts = app::smoothParts(reinterpret_cast<const unsigned char*>(t.px.data()),
                                       Tile::kW * 4, 0, 0, Tile::kW, Tile::kH, quads);
    EXPECT_EQ(parts, c.parts) << c.what;
    // Every pixel is what the quads drawn give, clear where none is drawn.
    int off = 0;
    for (int y = 0; y < Tile::kH; ++y) {
      for (int x = 0; x < Tile::kW; ++x) {
        const std::uint32_t want = t.px[y * Tile::kW + x];
        for (int k = 0; k < 4; ++k) {
          double got = 0;
          for (int q = 0; q < 2; ++q) {
            const SDL_Vertex* quad = quads + 4 * q;
            // Testing x is enough because the halves lie side by side. The bit is checked first,
            // as a quad whose bit is unset may be uninitialised.
            if ((parts & (1 << q)) != 0 && x + 0.5 > quad[0].position.x &&
                x + 0.5 < quad[1].position.x)
              got = shadedAt(quad, x + 0.5, y + 0.5, k);
          }
          // Counts channels, not pixels, that are off by more than 2 levels. With parts 0 there is
          // no quad to compare, so the tile's pixels are skipped.
          off += parts != 0 && std::abs(got - static_cast<double>((want >> (8 * k)) & 255)) > 2;
        }
      }
    }
    EXPECT_EQ(off, 0) << c.what;
  }
}

TEST(OverlayShade, NearlyAllOfTheVignettesDarkTilesAreSmooth) {
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    gfx::paintVignetteInto(s, w, h);
    cairo_surface_flush(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int dark = 0, smooth = 0;
    // Steps over whole tiles; a partial one at the right or bottom edge is left out.
    for (int y = 0; y + Tile::kH <= h; y += Tile::kH) {
      for (int x = 0; x + Tile::kW <= w; x += Tile::kW) {
        // The stride is in bytes, so the row is found before the cast and x then counts 32-bit
        // pixels.
        const std::uint32_t corner =
            reinterpret_cast<const std::uint32_t*>(px + static_cast<size_t>(y) * stride)[x];
        if ((corner >> 24) < 8) continue;  // near the clear middle
        ++dark;
        SDL_Vertex quad[4];
        smooth += app::smoothTile(px, stride, x, y, x + Tile::kW, y + Tile::kH, quad);
      }
    }
    // Released before the assertion, which may leave the test early; px must not be read after
    // this.
    cairo_surface_destroy(s);
    // Keeps the share below from passing with nothing counted, as 0 >= 0 would.
    ASSERT_GT(dark, 100);
    EXPECT_GE(smooth, 0.95 * dark) << w << "x" << h;
  }
}

}  // namespace
