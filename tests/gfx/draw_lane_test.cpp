// The draw lane: jobs run one at a time and their effects are seen after wait(), and text drawn
// on the lane is the main thread's text, from the same fonts and the same cached layouts.
#include "gfx/draw_lane.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gfx/draw.h"
#include "gfx/text_cache.h"

namespace {

struct Tally {
  std::vector<int> seen;  // plain memory: only wait() orders the lane's writes before the reads
  std::thread::id on;
};

void count(void* data) {
  auto& t = *static_cast<Tally*>(data);
  t.seen.push_back(static_cast<int>(t.seen.size()));
  t.on = std::this_thread::get_id();
}

TEST(DrawLane, RunsEachJobOnItsOwnThreadAndWaitShowsItsWork) {
  gfx::DrawLane lane;
  lane.wait();  // nothing started: returns at once
  Tally t;
  for (int i = 0; i < 200; ++i) {
    lane.start(count, &t);
    lane.wait();
    ASSERT_EQ(t.seen.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(t.seen.back(), i);
    EXPECT_NE(t.on, std::this_thread::get_id());
  }
}

TEST(DrawLane, LetGoOfWhileAJobIsUnwaitedForFinishesIt) {
  Tally t;
  {
    gfx::DrawLane lane;
    lane.start(count, &t);
  }
  EXPECT_EQ(t.seen.size(), 1u);
}

struct TextJob {
  cairo_t* cr;
  gfx::TextStyle style;
  PangoFontMap* fonts = nullptr;  // the thread's default map when it drew
};

void drawSample(void* data) {
  auto& j = *static_cast<TextJob*>(data);
  j.fonts = pango_cairo_font_map_get_default();
  gfx::drawText(j.cr, 20, 20, "Tank 250 kg · Schild 100 · Ψ ж", j.style);
}

TEST(DrawLane, DrawsTextWithTheMainThreadsFontsAndLayouts) {
  setenv("TQDELVEWICK_ASSET_DIR", QD_BIN_DIR, 1);
  gfx::registerBundledFonts();
  gfx::TextStyle style;
  style.size = 22;
  style.color = 0xffffff;
  cairo_surface_t* here = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 420, 60);
  cairo_surface_t* there = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 420, 60);
  TextJob a{cairo_create(here), style}, b{cairo_create(there), style};
  drawSample(&a);
  const gfx::detail::TextCacheCounts before = gfx::detail::textCacheCounts();
  {
    gfx::DrawLane lane;
    lane.start(drawSample, &b);
    lane.wait();
  }
  const gfx::detail::TextCacheCounts after = gfx::detail::textCacheCounts();
  // One set of loaded fonts for both threads, and the lane drew from the layout this thread
  // made: no new shaping, no new layout.
  EXPECT_EQ(b.fonts, a.fonts);
  EXPECT_EQ(after.misses, before.misses);
  EXPECT_EQ(after.layouts, before.layouts);
  EXPECT_GT(after.hits, before.hits);
  cairo_surface_flush(here);
  cairo_surface_flush(there);
  const unsigned char* p = cairo_image_surface_get_data(here);
  const unsigned char* q = cairo_image_surface_get_data(there);
  const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(here)) * 60;
  size_t inked = 0;
  for (size_t i = 3; i < bytes; i += 4) inked += p[i] != 0;
  EXPECT_GT(inked, 200u);
  EXPECT_EQ(std::memcmp(p, q, bytes), 0);
  cairo_destroy(a.cr);
  cairo_destroy(b.cr);
  cairo_surface_destroy(here);
  cairo_surface_destroy(there);
}

}  // namespace
