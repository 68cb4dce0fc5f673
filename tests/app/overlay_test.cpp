// The frame's overlay: made once per size, refused cleanly when it cannot be made, and composed
// over the world with cairo's premultiplied alpha.
#include "app/overlay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/child_process.h"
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

TEST(Overlay, SoftwareRendererFallsBackToOrdinaryBlending) {
  // It refuses the custom blend mode; the overlay still shows, with ordinary alpha blending.
  qdtest::SoftCanvas canvas(64, 48);
  const Rgba p = composedPixel(canvas, 10, 10);
  EXPECT_TRUE(qdtest::near({p.r, p.g, p.b, 255}, Rgba{64, 64, 164, 255}, 3)) << p;
  const Rgba clear = composedPixel(canvas, 50, 10);
  EXPECT_TRUE(qdtest::near({clear.r, clear.g, clear.b, 255}, Rgba{0, 0, 200, 255}, 2)) << clear;
  const Rgba orange = composedPixel(canvas, 50, 40);
  EXPECT_TRUE(qdtest::near({orange.r, orange.g, orange.b, 255}, Rgba{255, 128, 0, 255}, 2))
      << orange;
}

// A white square drawn into a cleared overlay, as the frame loop clears and draws it.
void frameWithSquare(app::Overlay& o, qdtest::SoftCanvas& canvas, double x, double y) {
  app::clearOverlay(o);
  cairo_t* cr = cairo_create(o.surface);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_rectangle(cr, x, y, 10, 10);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(o.surface);
  canvas.clear(0, 0, 200);
  app::copyOverlay(o, canvas.renderer());
}

TEST(Overlay, OnlyTilesInUseAreUploadedAndWhatMovedAwayIsGone) {
  qdtest::SoftCanvas canvas(300, 100);
  app::Overlay o;
  ASSERT_TRUE(app::ensureOverlay(o, canvas.renderer(), 300, 100));
  const int tiles = o.tilesX * o.tilesY;
  frameWithSquare(o, canvas, 5, 5);
  EXPECT_EQ(o.uploadedTiles, tiles) << "a new texture is uploaded whole";
  EXPECT_EQ(canvas.pixel(8, 8).b, 255);

  frameWithSquare(o, canvas, 200, 66);
  EXPECT_EQ(o.uploadedTiles, 2) << "the tile the square left and the one it came to";
  EXPECT_EQ(o.copies, 1);
  EXPECT_EQ(canvas.pixel(8, 8).r, 0) << "the old place shows the world again";
  EXPECT_EQ(canvas.pixel(205, 70).r, 255);
  // The surface was cleared where the square stood, though only its tiles were touched.
  const unsigned char* data = cairo_image_surface_get_data(o.surface);
  EXPECT_EQ(data[8 * cairo_image_surface_get_stride(o.surface) + 8 * 4 + 3], 0);

  frameWithSquare(o, canvas, 200, 66);
  EXPECT_EQ(o.uploadedTiles, 1) << "a still square is uploaded again, nothing else";
  app::destroyOverlay(o);
}

}  // namespace
