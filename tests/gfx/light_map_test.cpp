// The light map made on the CPU against the one the GL renderer drew before: the band, glows and
// turned cones, at both map resolutions, both filters and odd sizes; the map stretched to the
// view against the renderer's filtered stretch; and the map's texture.
#include "gfx/light_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "gfx/corner_sample.h"
#include "gfx/gpu.h"
#include "gfx/target.h"
#include "support/gfx_harness.h"
#include "support/light_map_reference.h"

namespace gfx {
namespace {

// A band whose line runs at y0 and swings by amp over the view's width, 12 pixels a column.
void band(LightList& L, double spanW, double y0, double amp) {
  const int n = std::max(static_cast<int>(spanW / 12), 2);
  for (int i = 0; i <= n; ++i) {
    const double x = i * spanW / n;
    const double y = y0 + amp * std::sin(0.21 * i) * std::cos(0.05 * i);
    L.xs.push_back(x);
    L.ya.push_back(y);
    L.yb.push_back(y + 68);
  }
  L.bandRgb = 0x000000;
  L.bandAlpha = 0.86;
}

const struct Picture {
  const char* what;
  std::function<void(LightList&, double w, double h)> fill;
} kPictures[] = {
    {"a flat band", [](LightList& L, double w, double) { band(L, w, 40.3, 0); }},
    {"a band rising and falling steeply",
     [](LightList& L, double w, double) { band(L, w, 60, 45); }},
    {"no band: white", [](LightList&, double, double) {}},
    {"glows of every size, some reaching off the map",
     [](LightList& L, double w, double h) {
       band(L, w, -200, 0);
       L.glows = {{-40, -30, 160, 160, 0xfff0dc, 0.75},
                  {w / 2 - 3, h / 2 - 3, 6.4, 6.4, 0xffffff, 1},
                  {w - 90, h - 70, 180, 180, 0x7ac8ff, 0.5},
                  {w / 3, 20.7, 97.3, 97.3, 0xff4a30, 1.7},
                  {-500, -500, 1300, 1300, 0xffc080, 0.4},
                  {w + 5, 10, 40, 40, 0xffffff, 1},
                  {30.25, h - 33.5, 57.5, 57.5, 0x6affb0, 0.5}};
     }},
    {"cones turned every way, three copies and one",
     [](LightList& L, double w, double h) {
       band(L, w, 30, 10);
       const double angles[] = {0, 37, 90, 143.5, 180, -65, 211.5, 300};
       for (int i = 0; i < 8; ++i) {
         const double cx = (0.15 + 0.1 * i) * w, cy = (i % 2 != 0 ? 0.3 : 0.7) * h;
         L.cones.push_back({cx, cy, 0.9 * 90, 90, angles[i], 0xfff4e0, 1, i % 2 != 0 ? 1 : 3});
         if (i % 3 == 0) L.cones.push_back({cx, cy, 1.6 * 90, 90, angles[i], 0xfff4e0, 0.6, 1});
       }
       L.cones.push_back({w / 2, h / 2, 0.9 * 700, 700, 71, 0xfff4e0, 1, 3});  // past the edges
     }},
    {"everything over everything, saturating",
     [](LightList& L, double w, double h) {
       band(L, w, 50, 20);
       for (int i = 0; i < 12; ++i)
         L.glows.push_back({w / 2 - 60 + 7 * i, h / 2 - 60, 120, 120, 0xffb060, 0.8});
       L.cones.push_back({w / 2, h / 2 + 40, 0.9 * 160, 160, -12, 0xfff4e0, 1, 3});
     }},
};

const struct Size {
  int w, h;  // logical pixels
  double scale;
} kSizes[] = {{320, 180, 1}, {321, 181, 1}, {321, 181, 1.5}, {200, 113, 2}};

// A smooth tile's triangles (top left, top right, bottom left; top right, bottom right, bottom
// left) at device point (x, y), each channel rounded as the renderer rounds it.
std::uint32_t shadedAt(const LightPixels::SmoothTile& t, double x, double y) {
  std::uint32_t word = 0xFF000000u;
  for (const int shift : {16, 8, 0}) {
    double c[4];
    for (int k = 0; k < 4; ++k) c[k] = static_cast<double>((t.corner[k] >> shift) & 0xFFu);
    const double v = gfx::shadedAt(c, (x - t.at.x) / t.at.w, (y - t.at.y) / t.at.h);
    word |= static_cast<std::uint32_t>(std::lround(v)) << shift;
  }
  return word;
}

// body(z, gl, fw, fh) on a GL window of each size, fw x fh device pixels, the backend started on
// it at the size's scale and the renderer filtering linearly, as the game's does.
template <class Body>
void onGlWindows(std::initializer_list<Size> sizes, Body&& body) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  for (const Size& z : sizes) {
    const int fw = static_cast<int>(std::ceil(z.w * z.scale));
    const int fh = static_cast<int>(std::ceil(z.h * z.scale));
    qdtest::GlCanvas gl(fw, fh);
    QD_REQUIRE_GL(gl);
    gpuInit(gl.renderer());
    gpuSetScale(z.scale);
    body(z, gl, fw, fh);
    gpuShutdown();
  }
}

std::string traceOf(const Picture& s, const Size& z) {
  char what[160];
  std::snprintf(what, sizeof what, "%s, %dx%d at %g", s.what, z.w, z.h, z.scale);
  return what;
}

struct LightMapGl : ::testing::Test {
  void TearDown() override {
    gpuShutdown();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
  }
};

TEST_F(LightMapGl, TheCpuMapIsTheDrawnOneWithinThreeLevels) {
  for (const bool smooth : {true, false}) {
    // The masks are filtered as the renderer's default filter has it when the backend starts.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, smooth ? "linear" : nullptr);
    for (const Size& z : kSizes) {
      qdtest::GlCanvas gl(static_cast<int>(std::ceil(z.w * z.scale)),
                          static_cast<int>(std::ceil(z.h * z.scale)));
      QD_REQUIRE_GL(gl);
      gpuInit(gl.renderer());
      gpuSetScale(z.scale);
      // Half the view's pixels a side as on GL, and all of them as on the software renderer.
      for (const int k : {2, 1}) {
        for (const Picture& s : kPictures) {
          char what[160];
          std::snprintf(what, sizeof what, "%s, %dx%d at %g, a map pixel of %d, %s", s.what, z.w,
                        z.h, z.scale, k, smooth ? "filtered" : "nearest");
          SCOPED_TRACE(what);
          LightPixels m;
          m.scale = z.scale;
          m.divisor = k;
          m.w = static_cast<int>(std::ceil(z.w * z.scale / k));
          m.h = static_cast<int>(std::ceil(z.h * z.scale / k));
          m.smooth = smooth;
          LightList L;
          s.fill(L, m.w * k / z.scale, m.h * k / z.scale);
          paintLightMap(L, &m);
          const std::vector<std::uint32_t> drawn = qdtest::drawnLightMap(L, z.w, z.h, k);
          ASSERT_EQ(drawn.size(), m.px.size());
          const qdtest::MapDiff d = qdtest::diffOf(m, drawn, 3);
          if (smooth) {
            EXPECT_LE(d.worst, 3) << d.over << " pixels off, the first at " << d.x << "," << d.y
                                  << ": " << std::hex << d.cpu << " for " << d.drawn;
          } else {
            // Sampled nearest (only where the renderer's default is, as in the tools), a pixel
            // whose texture coordinate falls right on a texel's edge may take the texel beside
            // the one the rasteriser took: a step of the mask, never more, and seldom.
            EXPECT_LE(d.worst, 24);
            EXPECT_LE(d.over, static_cast<int>(m.px.size() / 100))
                << "the first at " << d.x << "," << d.y << ": " << std::hex << d.cpu << " for "
                << d.drawn;
          }
        }
      }
      gpuShutdown();
    }
  }
}

TEST_F(LightMapGl, TheStretchedMapIsTheFilteredOneWithinThreeLevels) {
  // Odd window sizes leave the map's last column or row half outside the view; the device rows
  // above the first one stretched must be white in the filtered picture too.
  onGlWindows({{995, 560, 1}, {1001, 563, 1}, {321, 181, 1.5}, {320, 180, 1}},
              [](const Size& z, qdtest::GlCanvas&, int fw, int fh) {
                for (const Picture& s : kPictures) {
                  SCOPED_TRACE(traceOf(s, z));
                  LightPixels m;
                  m.scale = z.scale;
                  m.divisor = 2;
                  m.w = (fw + 1) / 2;
                  m.h = (fh + 1) / 2;
                  m.stretch = true;
                  m.fullW = fw;
                  m.fullH = fh;
                  LightList L;
                  s.fill(L, m.w * 2 / z.scale, m.h * 2 / z.scale);
                  paintLightMap(L, &m);
                  ASSERT_EQ(m.full.size(), static_cast<std::size_t>(fw) * fh);
                  const std::vector<std::uint32_t> filtered = qdtest::filteredLightMap(m);
                  ASSERT_EQ(filtered.size(), m.full.size());
                  // The view as the runs show it: white where there is none, a shade's fill, or the
                  // stretched pixels copied.
                  std::vector<std::uint32_t> shown(m.full.size(), 0xFFFFFFFFu);
                  for (const LightRun& run : m.runs) {
                    for (int y = run.at.y; y < run.at.y + run.at.h; ++y) {
                      for (int x = run.at.x; x < run.at.x + run.at.w; ++x) {
                        const std::size_t i = static_cast<std::size_t>(y) * fw + x;
                        ASSERT_EQ(shown[i], 0xFFFFFFFFu) << "runs overlap at " << x << "," << y;
                        shown[i] = run.uniform ? run.shade : m.full[i];
                      }
                    }
                  }
                  // A smooth tile as its two triangles shade it at the pixels' middles.
                  for (const LightPixels::SmoothTile& t : m.smoothTiles) {
                    for (int y = t.at.y; y < t.at.y + t.at.h; ++y) {
                      for (int x = t.at.x; x < t.at.x + t.at.w; ++x) {
                        const std::size_t i = static_cast<std::size_t>(y) * fw + x;
                        ASSERT_EQ(shown[i], 0xFFFFFFFFu)
                            << "a smooth tile lies on a run at " << x << "," << y;
                        shown[i] = shadedAt(t, x + 0.5, y + 0.5);
                      }
                    }
                  }
                  const qdtest::MapDiff d = qdtest::diffOf(shown, filtered, fw, 0, 3);
                  EXPECT_LE(d.worst, 3) << d.over << " pixels off, the first at " << d.x << ","
                                        << d.y << ": " << std::hex << d.cpu << " for " << d.drawn;
                }
              });
}

// The whole multiply on GL over a white window, its shades, smooth tiles and copies as the
// renderer draws them, against the map the renderer filtered up; a gentle picture has smooth
// tiles.
TEST_F(LightMapGl, TheMultipliedMapIsTheFilteredOneWithinThreeLevels) {
  onGlWindows(
      {{995, 560, 1}, {321, 181, 1.5}}, [](const Size& z, qdtest::GlCanvas& gl, int fw, int fh) {
        std::size_t smooth = 0;
        for (const Picture& s : kPictures) {
          SCOPED_TRACE(traceOf(s, z));
          LightMap map;
          s.fill(map.list, z.w, z.h);
          SDL_Texture* tex = gpuLightMap(map.list, z.w, z.h, &map.pixels);
          ASSERT_NE(tex, nullptr);
          ASSERT_TRUE(map.pixels.stretch);
          smooth += map.pixels.smoothTiles.size();
          const std::vector<std::uint32_t> filtered = qdtest::filteredLightMap(map.pixels);
          ASSERT_EQ(filtered.size(), static_cast<std::size_t>(fw) * fh);
          gl.clear(255, 255, 255);
          gpuLightMapMultiply(tex, map.pixels, 0);
          const std::vector<std::uint32_t> shown = qdtest::readTarget(fw, fh);
          const qdtest::MapDiff d = qdtest::diffOf(shown, filtered, fw, 0, 3);
          EXPECT_LE(d.worst, 3) << d.over << " pixels off, the first at " << d.x << "," << d.y
                                << ": " << std::hex << d.cpu << " for " << d.drawn;
        }
        EXPECT_GT(smooth, 0u) << "the glows' rims and the band's ramps multiply as triangles";
      });
}

TEST(LightMap, LightsAddInTheirColourAndSaturate) {
  // No renderer is needed to paint; the masks come from their painters.
  LightPixels m;
  m.w = 64;
  m.h = 64;
  LightList L;
  band(L, 64, 200, 0);  // below the map: all white
  paintLightMap(L, &m);
  EXPECT_EQ(m.px[32 * 64 + 32], 0xFFFFFFFFu);
  L.clear();
  band(L, 64, -100, 0);  // above it: all the band's dark, 14 % left
  L.glows = {{0, 0, 64, 64, 0xff0000, 1}};
  paintLightMap(L, &m);
  EXPECT_EQ(m.px[2 * 64 + 2], 0xFF242424u) << std::hex << m.px[2 * 64 + 2];
  const std::uint32_t mid = m.px[32 * 64 + 32];
  EXPECT_EQ(mid & 0xFFFF, 0x2424u) << "no green or blue added" << std::hex << mid;
  EXPECT_GT((mid >> 16) & 0xFF, 200u) << "red near full at the glow's middle";
  // A word's red sits where the texture format wants it.
  m.swapRB = true;
  paintLightMap(L, &m);
  EXPECT_EQ(m.px[32 * 64 + 32], (mid & 0xFF00FF00u) | ((mid >> 16) & 0xFF) | ((mid & 0xFF) << 16));
  // Three copies of a cone saturate at white near its apex.
  L.glows.clear();
  L.cones = {{32, 32, 58, 64, 0, 0xffffff, 1, 3}};
  paintLightMap(L, &m);
  EXPECT_EQ(m.px[6 * 64 + 32], 0xFFFFFFFFu) << std::hex << m.px[6 * 64 + 32];
  EXPECT_EQ(m.px[6 * 64 + 2], 0xFF242424u) << "clear beside the apex";
}

TEST(LightMapTexture, UploadedOnceAFrameIntoOneStreamingTexture) {
  for (const bool gl : {false, true}) {
    SCOPED_TRACE(gl ? "GL" : "software");
    std::unique_ptr<qdtest::SoftCanvas> soft;
    std::unique_ptr<qdtest::GlCanvas> glc;
    SDL_Renderer* r = nullptr;
    if (gl) {
      glc = std::make_unique<qdtest::GlCanvas>(321, 181);
      if (!glc->ok()) continue;
      r = glc->renderer();
    } else {
      soft = std::make_unique<qdtest::SoftCanvas>(321, 181);
      r = soft->renderer();
    }
    gpuInit(r);
    gpuSetScale(1);
    LightMap map;
    band(map.list, 330, 60, 0);
    SDL_Texture* first = gpuLightMap(map.list, 321, 181, &map.pixels);
    ASSERT_NE(first, nullptr);
    const SmoothMapSize size = gpuSmoothMapSize(321, 181);
    EXPECT_EQ(map.pixels.w, size.w);
    EXPECT_EQ(map.pixels.h, size.h);
    int access = -1, w = 0, h = 0;
    SDL_QueryTexture(first, nullptr, &access, &w, &h);
    EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING);
    // The view's pixels, copied texel for pixel without filtering.
    EXPECT_EQ(w, 321);
    EXPECT_EQ(h, 181);
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(first, &mode);
    EXPECT_EQ(mode, SDL_ScaleModeNearest);
    EXPECT_EQ(map.pixels.stretch, gl);
    EXPECT_EQ(gpuLightMap(map.list, 321, 181, &map.pixels), first) << "kept between frames";
    EXPECT_NE(gpuLightMap(map.list, 400, 181, &map.pixels), nullptr) << "made again for a new size";
    EXPECT_EQ(map.pixels.w, gpuSmoothMapSize(400, 181).w);
    EXPECT_EQ(gpuLightMap(map.list, 0, 181, &map.pixels), nullptr) << "nothing for no view";
    gpuShutdown();
  }
}

}  // namespace
}  // namespace gfx
