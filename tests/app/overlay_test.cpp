// The frame's overlay: made once per size, refused cleanly when it cannot be made, and composed
// over the world with cairo's premultiplied alpha.
#include "app/overlay.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gfx/batch.h"
#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/paint/masks.h"
#include "support/child_process.h"
#include "support/gfx_harness.h"

namespace {

using qdtest::Rgba;

TEST(Overlay, KeptWhileTheSizeStaysAndRemadeWhenItChanges) {
  qdtest::SoftCanvas canvas(64, 48);
  ASSERT_NE(canvas.renderer(), nullptr);
  app::Overlay o;
  ASSERT_TRUE(app::ensureOverlay(o, canvas.renderer(), 64, 48));
  cairo_surface_t* first = o.surface;
  ASSERT_TRUE(app::ensureOverlay(o, canvas.renderer(), 64, 48));
  EXPECT_EQ(o.surface, first);
  ASSERT_TRUE(app::ensureOverlay(o, canvas.renderer(), 32, 24));
  EXPECT_EQ(o.w, 32);
  EXPECT_EQ(o.h, 24);
  EXPECT_EQ(cairo_image_surface_get_width(o.surface), 32);
  app::destroyOverlay(o);
  EXPECT_EQ(o.surface, nullptr);
  EXPECT_EQ(o.texture, nullptr);
}

TEST(Overlay, RefusedWhenTheSurfaceOrTheTextureCannotBeMade) {
  qdtest::SoftCanvas canvas(64, 48);
  app::Overlay o;
  ASSERT_TRUE(app::ensureOverlay(o, canvas.renderer(), 64, 48));
  // Beyond cairo's largest image: no surface, and the old pair is gone too.
  EXPECT_FALSE(app::ensureOverlay(o, canvas.renderer(), 40000, 40));
  EXPECT_EQ(o.surface, nullptr);
  EXPECT_EQ(o.texture, nullptr);
  // No renderer: no texture, and the surface made for it is not kept.
  EXPECT_FALSE(app::ensureOverlay(o, nullptr, 64, 48));
  EXPECT_EQ(o.surface, nullptr);
  EXPECT_EQ(o.texture, nullptr);
  app::copyOverlay(o, canvas.renderer());  // harmless without an overlay
  EXPECT_TRUE(app::ensureOverlay(o, canvas.renderer(), 64, 48)) << "recovers on a later frame";
  app::destroyOverlay(o);
}

// Half-transparent white over the left half of the overlay and an orange corner, copied over a
// blue frame.
template <class Canvas>
Rgba composedPixel(Canvas& canvas, int x, int y) {
  app::Overlay o;
  if (!app::ensureOverlay(o, canvas.renderer(), 64, 48)) return Rgba{-1, -1, -1, -1};
  cairo_t* cr = cairo_create(o.surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
  cairo_rectangle(cr, 0, 0, 32, 48);
  cairo_fill(cr);
  // Opaque orange at the bottom right: red and blue must stay where cairo put them.
  cairo_set_source_rgb(cr, 1, 0.5, 0);
  cairo_rectangle(cr, 40, 32, 24, 16);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(o.surface);
  canvas.clear(0, 0, 200);
  app::copyOverlay(o, canvas.renderer());
  const Rgba p = canvas.pixel(x, y);
  app::destroyOverlay(o);
  return p;
}

TEST(Overlay, ComposedWithPremultipliedAlphaOnGl) {
  // In a child process: the GL driver leaves allocations behind when its module is unloaded,
  // which the sanitizer build's leak checker would charge to this program.
  const std::string report = qdtest::inChild([]() -> std::string {
    qdtest::GlCanvas canvas(64, 48);
    if (!canvas.ok()) return "skip: " + canvas.why();
    std::ostringstream r;
    // 128 grey added to half the blue; straight alpha would halve the grey once more.
    const Rgba p = composedPixel(canvas, 10, 10);
    if (!qdtest::near({p.r, p.g, p.b, 255}, Rgba{128, 128, 228, 255}, 3)) r << "half white " << p;
    const Rgba clear = composedPixel(canvas, 50, 10);
    if (!qdtest::near({clear.r, clear.g, clear.b, 255}, Rgba{0, 0, 200, 255}, 2)) {
      r << " clear " << clear;
    }
    const Rgba orange = composedPixel(canvas, 50, 40);
    if (!qdtest::near({orange.r, orange.g, orange.b, 255}, Rgba{255, 128, 0, 255}, 2)) {
      r << " orange " << orange;
    }
    return r.str();
  });
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

TEST(Overlay, SoftwareRendererShowsThePremultipliedPictureWithStraightAlpha) {
  // It refuses the custom blend mode: the overlay goes to its texture un-premultiplied, and
  // ordinary blending gives what GL shows (half the white added to half the blue, not a quarter).
  qdtest::SoftCanvas canvas(64, 48);
  const Rgba p = composedPixel(canvas, 10, 10);
  EXPECT_TRUE(qdtest::near({p.r, p.g, p.b, 255}, Rgba{128, 128, 228, 255}, 2)) << p;
  const Rgba clear = composedPixel(canvas, 50, 10);
  EXPECT_TRUE(qdtest::near({clear.r, clear.g, clear.b, 255}, Rgba{0, 0, 200, 255}, 2)) << clear;
  const Rgba orange = composedPixel(canvas, 50, 40);
  EXPECT_TRUE(qdtest::near({orange.r, orange.g, orange.b, 255}, Rgba{255, 128, 0, 255}, 2))
      << orange;
}

// One HUD-like frame as the frame loop makes it: the overlay cleared, squares of 10 pixels
// drawn, the upload copied over a blue world.
struct Square {
  double x, y;
  double r, g, b;
};

template <class Canvas>
void frameWith(app::Overlay& o, Canvas& canvas, std::initializer_list<Square> squares,
               bool preparedAside = false) {
  app::clearOverlay(o);
  cairo_t* cr = cairo_create(o.surface);
  for (const Square& s : squares) {
    cairo_set_source_rgba(cr, s.r, s.g, s.b, 1);
    cairo_rectangle(cr, s.x, s.y, 10, 10);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(o.surface);
  // As the flight does it: readied on another thread, only sent and copied on this one.
  if (preparedAside) std::thread([&o] { app::prepareOverlay(o); }).join();
  canvas.clear(0, 0, 200);
  app::copyOverlay(o, canvas.renderer());
}

// Runs frames through the overlay and reports every upload count or pixel that is off, so the
// same story can be told on the software renderer and on GL (where the texture's byte order
// differs from cairo's and the upload goes through the conversion).
template <class Canvas>
std::string tileStory(Canvas& canvas, bool aside) {
  std::ostringstream r;
  app::Overlay o;
  if (!app::ensureOverlay(o, canvas.renderer(), 300, 100)) return "no overlay";
  auto expect = [&r](const char* what, int got, int want) {
    if (got != want) r << what << ": " << got << " not " << want << "; ";
  };
  auto expectPixel = [&r, &canvas](const char* what, int x, int y, Rgba want) {
    const Rgba p = canvas.pixel(x, y);
    if (!qdtest::near({p.r, p.g, p.b, 255}, want, 2)) r << what << ": " << p << "; ";
  };
  const Rgba world{0, 0, 200, 255}, white{255, 255, 255, 255}, red{255, 0, 0, 255};
  const Square a{5, 5, 1, 1, 1}, b{200, 66, 1, 1, 1}, redB{200, 66, 1, 0, 0};

  frameWith(o, canvas, {a, b}, aside);
  expect("new texture", o.uploadedTiles, o.tilesX * o.tilesY);
  expectPixel("a", 8, 8, white);

  frameWith(o, canvas, {a, b}, aside);
  expect("unchanged frame", o.uploadedTiles, 0);
  expect("unchanged frame's copies", o.copies, 2);
  expectPixel("a kept", 8, 8, white);
  expectPixel("b kept", 205, 70, white);
  expectPixel("between", 100, 50, world);

  frameWith(o, canvas, {a, redB}, aside);
  expect("b turned red", o.uploadedTiles, 1);
  expectPixel("a after b changed", 8, 8, white);
  expectPixel("b red", 205, 70, red);

  frameWith(o, canvas, {redB}, aside);
  expect("a gone", o.uploadedTiles, 1);
  expect("a gone, copies", o.copies, 1);
  expectPixel("a's place", 8, 8, world);
  expectPixel("b after a went", 205, 70, red);
  const unsigned char* data = cairo_image_surface_get_data(o.surface);
  if (data[8 * cairo_image_surface_get_stride(o.surface) + 8 * 4 + 3] != 0) {
    r << "a's place not cleared on the surface; ";
  }

  // Across a corner of four tiles: all four, and none of the empty ones.
  frameWith(o, canvas, {redB, Square{60, 28, 1, 1, 1}}, aside);
  expect("square on a tile corner", o.uploadedTiles, 4);
  expectPixel("on the corner", 65, 33, white);
  frameWith(o, canvas, {redB, Square{60, 28, 1, 1, 1}}, aside);
  expect("still on the corner", o.uploadedTiles, 0);
  expectPixel("still on the corner", 62, 30, white);

  // Moved by one pixel inside the same tiles: the picture differs, so they are uploaded.
  frameWith(o, canvas, {redB, Square{61, 28, 1, 1, 1}}, aside);
  expect("moved a pixel", o.uploadedTiles, 4);
  expectPixel("its old first column", 60, 33, world);
  expectPixel("its new last column", 70, 33, white);

  // A preparation is for the frame it was made in: the next clear forgets it.
  app::prepareOverlay(o);
  frameWith(o, canvas, {redB, Square{100, 50, 1, 1, 1}}, false);
  expectPixel("drawn after a forgotten preparation", 105, 55, white);
  app::destroyOverlay(o);
  return r.str();
}

TEST(Overlay, OnlyTilesThatChangedAreUploadedOnTheSoftwareRenderer) {
  qdtest::SoftCanvas canvas(640, 200);
  ASSERT_TRUE(canvas.ok()) << canvas.why();
  EXPECT_EQ(tileStory(canvas, false), "");
  EXPECT_EQ(tileStory(canvas, true), "");
}

TEST(Overlay, OnlyTilesThatChangedAreUploadedOnGl) {
  const std::string report = qdtest::inChild([]() -> std::string {
    qdtest::GlCanvas canvas(640, 200);
    if (!canvas.ok()) return "skip: " + canvas.why();
    return tileStory(canvas, false) + tileStory(canvas, true);
  });
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

// The vignette laid in under the interface against the world's own vignette copy: frames of a
// striped world, an interface of see-through and opaque pieces over the vignette's dark edge,
// the vignette folded in or drawn by the world, at a device scale. Reports every frame whose
// picture differs from the world's way by more than 3 levels of a channel anywhere, every
// upload count that is off, and a vignette shaded as triangles where the renderer should not
// (shades: GL should) or not where it should.
template <class Canvas>
std::string foldStory(Canvas& canvas, double scale, bool shades) {
  // Wide enough that the vignette changes by no more across a tile than in a game's window.
  constexpr int W = 640, H = 200;
  std::ostringstream r;
  gfx::gpuInit(canvas.renderer());
  gfx::gpuSetScale(scale);
  const double w = W / scale, h = H / scale;
  app::Overlay ref, folded;
  if (!app::ensureOverlay(ref, canvas.renderer(), W, H) ||
      !app::ensureOverlay(folded, canvas.renderer(), W, H)) {
    return "no overlay";
  }
  auto world = [&] {
    for (int i = 0; i < 10; ++i) {
      SDL_SetRenderDrawColor(canvas.renderer(), static_cast<Uint8>(25 * i), 200,
                             static_cast<Uint8>(255 - 20 * i), 255);
      const SDL_Rect band{W / 10 * i, 0, W / 10, H};
      SDL_RenderFillRect(canvas.renderer(), &band);
    }
  };
  auto worldVignette = [&] {
    const gfx::GpuBatch batch;
    SDL_Texture* v = gfx::vignetteTexture(w, h);
    gfx::gpuFilterFor(v, 0, 0, w, h);
    gfx::gpuBlit(v, 0, 0, w, h, 1);
  };
  // The interface of a frame: a see-through white panel over the top-left corner, an opaque
  // orange box on the right edge, a fading bar along the bottom; the second kind moves the box.
  auto interface = [&](app::Overlay& o, int kind) {
    app::clearOverlay(o);
    cairo_t* cr = cairo_create(o.surface);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_rectangle(cr, 0, 0, 0.3 * w, 0.4 * h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 0.5, 0);
    cairo_rectangle(cr, kind == 0 ? 0.8 * w : 0.7 * w, 0.3 * h, 0.15 * w, 0.3 * h);
    cairo_fill(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0.2, 0.9, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0.2, 0.9, 1, 0);
    cairo_set_source(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_rectangle(cr, 0, 0.85 * h, w, 0.1 * h);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(o.surface);
  };
  auto picture = [&] {
    std::vector<uint32_t> px(static_cast<size_t>(W) * H);
    SDL_RenderReadPixels(canvas.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), W * 4);
    return px;
  };
  const struct {
    int kind;
    bool fold;
  } frames[] = {{0, true}, {0, true}, {1, true}, {1, false}, {1, false}, {0, true}};
  for (size_t f = 0; f < std::size(frames); ++f) {
    // The world's way: its own vignette, then the interface over it.
    world();
    worldVignette();
    interface(ref, frames[f].kind);
    app::copyOverlay(ref, canvas.renderer());
    const std::vector<uint32_t> want = picture();
    // Folded: the world without it, the overlay with it under the interface (asked for after
    // the interface was drawn, as may happen).
    world();
    interface(folded, frames[f].kind);
    if (frames[f].fold) {
      if (!app::foldVignette(folded, w, h, scale)) r << "frame " << f << " not folded; ";
    } else {
      worldVignette();
    }
    app::copyOverlay(folded, canvas.renderer());
    // GL draws the vignette where no interface lies as shaded triangles, the software renderer
    // copies it as the texture holds it.
    if (frames[f].fold && folded.shadeIndices.empty() == shades)
      r << "frame " << f << (shades ? " not shaded; " : " shaded; ");
    const std::vector<uint32_t> got = picture();
    int off = 0, worst = 0;
    for (size_t k = 0; k < got.size(); ++k) {
      const int d = qdtest::channelDiff(got[k], want[k]);
      worst = std::max(worst, d);
      off += d > 3;
    }
    if (off > 0) r << "frame " << f << ": " << off << " pixels off, by up to " << worst << "; ";
    // The corner is darkened at all: the comparison sees the vignette.
    if (qdtest::unpackArgb(got.back()).r > 200) r << "frame " << f << ": no vignette; ";
  }
  // An unchanged folded frame uploads nothing.
  world();
  interface(folded, 0);
  app::foldVignette(folded, w, h, scale);
  app::copyOverlay(folded, canvas.renderer());
  world();
  interface(folded, 0);
  app::foldVignette(folded, w, h, scale);
  app::copyOverlay(folded, canvas.renderer());
  if (folded.uploadedTiles != 0) r << "unchanged folded frame uploaded " << folded.uploadedTiles;
  app::destroyOverlay(ref);
  app::destroyOverlay(folded);
  gfx::gpuShutdown();
  return r.str();
}

TEST(Overlay, FoldedVignetteShowsTheWorldsPictureOnTheSoftwareRenderer) {
  for (const double scale : {1.0, 1.5}) {
    qdtest::SoftCanvas canvas(640, 200);
    ASSERT_TRUE(canvas.ok()) << canvas.why();
    EXPECT_EQ(foldStory(canvas, scale, false), "") << "at " << scale;
  }
}

TEST(Overlay, FoldedVignetteShowsTheWorldsPictureOnGl) {
  const std::string report = qdtest::inChild([]() -> std::string {
    std::string r;
    for (const double scale : {1.0, 1.5}) {
      qdtest::GlCanvas canvas(640, 200);
      if (!canvas.ok()) return "skip: " + canvas.why();
      const std::string story = foldStory(canvas, scale, true);
      if (!story.empty()) r += "at " + std::to_string(scale) + ": " + story + "\n";
    }
    return r;
  });
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

}  // namespace
