// Drawing helpers and text on cairo image surfaces: the fit rule with DejaVu,
// anchors, shape geometry by pixel probes and the layout cache's reuse and bounds.
#include "gfx/draw.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "gfx/text_cache.h"
#include "platform/i18n.h"
#include "support/sprite_canvas.h"

namespace {

using qdtest::CairoCanvas;

// Bounding box of every pixel with some ink; false when the surface is blank.
bool inkBox(const CairoCanvas& c, int* x0, int* y0, int* x1, int* y1) {
  *x0 = c.w(), *y0 = c.h(), *x1 = -1, *y1 = -1;
  for (int y = 0; y < c.h(); ++y) {
    for (int x = 0; x < c.w(); ++x) {
      if (c.alpha(x, y) > 40) {
        *x0 = std::min(*x0, x), *x1 = std::max(*x1, x);
        *y0 = std::min(*y0, y), *y1 = std::max(*y1, y);
      }
    }
  }
  return *x1 >= 0;
}

class Text : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TQDELVEWICK_ASSET_DIR", QD_BIN_DIR, 1);
    gfx::registerBundledFonts();
  }
  gfx::TextStyle style(double size = 20) const {
    gfx::TextStyle s;
    s.family = "DejaVu Sans";
    s.size = size;
    return s;
  }
  double width(const gfx::TextStyle& s, const char* text = kSample) {
    double w = 0, h = 0;
    gfx::measureText(canvas.cr, text, s, &w, &h);
    return w;
  }
  static constexpr const char* kSample = "Rettungsflug bereit";
  CairoCanvas canvas{700, 120};
};

// File names are bytes: shown, each must be valid UTF-8, with its readable parts kept.
TEST(DisplayName, AnyFileNameShowsAsValidUtf8) {
  const struct {
    std::string path;
    std::string kept;  // a part the shown name keeps
    bool same;         // valid already: shown as it is
  } cases[] = {
      {"/data/tqQuorvaleDelvewick/saves.dat", "saves.dat", true},
      {"/home/j\xc3\xb6rg/saves.dat", "/home/j\xc3\xb6rg/", true},
      {"/home/j\xf6rg/saves.dat", "/saves.dat", false},
      {"/tmp/\xff\xfe/saves.dat.manipuliert", "/saves.dat.manipuliert", false},
      {"/tmp/\xc3/x", "/tmp/", false},
      {"", "", true},
  };
  for (const auto& c : cases) {
    const std::string shown = gfx::displayName(c.path);
    EXPECT_TRUE(g_utf8_validate(shown.data(), static_cast<gssize>(shown.size()), nullptr))
        << c.path;
    EXPECT_NE(shown.find(c.kept), std::string::npos) << c.path << " shown as " << shown;
    EXPECT_EQ(shown == c.path, c.same) << c.path << " shown as " << shown;
  }
}

TEST_F(Text, FitRuleShrinksToFitButNotBelowMinScaleAndCutsWhatStaysTooWide) {
  const double natural = width(style());
  ASSERT_GT(natural, 100);
  const struct {
    double maxWidthPart;  // of the natural width
    double factor;        // expected size factor; 0: cut with an ellipsis at maxWidth
  } cases[] = {{0, 1}, {2.0, 1}, {1.0, 1}, {0.75, 0.75}, {0.6, 0.6}, {0.5, 0}, {0.3, 0}};
  for (const auto& c : cases) {
    gfx::TextStyle s = style();
    s.maxWidth = c.maxWidthPart * natural;
    if (c.factor > 0) {
      EXPECT_NEAR(width(s), c.factor * natural, 0.02 * natural + 1)
          << "maxWidth " << c.maxWidthPart << " of natural";
    } else {
      EXPECT_LE(width(s), s.maxWidth) << "maxWidth " << c.maxWidthPart << " of natural";
      EXPECT_GT(width(s), s.maxWidth - 20) << "maxWidth " << c.maxWidthPart << " of natural";
    }
  }
  gfx::TextStyle s = style();
  s.maxWidth = -5;
  EXPECT_EQ(width(s), natural);  // a negative limit is no limit
}

// Hinted advances do not shrink in step with the size, so a size shrunk by the width's share
// can come out a few pixels too wide: the fit rule then shrinks further rather than cut the
// text, and only a text too wide at its smallest size is cut (and counted as drawn cut).
TEST_F(Text, AShrunkTextIsCutOnlyBelowItsSmallestSize) {
  const struct {
    const char* text;
    double size;
  } samples[] = {{kSample, 20}, {"Karaniwan", 14}, {"Chuyên nghiệp", 20}, {"Κανονικό", 13}};
  for (const auto& sample : samples) {
    gfx::TextStyle s = style(sample.size);
    s.bold = true;
    const double natural = width(s, sample.text);
    // The smallest size is 0.6 of the style's, or the legible size where that is larger.
    const double smallest = std::max(s.minScale, gfx::kLegiblePixels / sample.size);
    for (double part = 0.99; part > 0.3; part -= 0.02) {
      SCOPED_TRACE(std::string(sample.text) + " at " + std::to_string(part));
      s.maxWidth = std::floor(part * natural);
      const int cutBefore = gfx::detail::textCacheCounts().cutDrawn;
      gfx::drawText(canvas.cr, 0, 0, sample.text, s);
      const bool cut = gfx::detail::textCacheCounts().cutDrawn > cutBefore;
      EXPECT_LE(width(s, sample.text), s.maxWidth);
      // Hinting moves the widths of the smallest size a little either way.
      if (part > smallest + 0.03) {
        EXPECT_FALSE(cut) << "shrunk to " << width(s, sample.text);
      }
      if (part < smallest - 0.1) {
        EXPECT_TRUE(cut);
        EXPECT_EQ(gfx::detail::lastCutText(), sample.text);
      }
    }
  }
}

// The size a text is drawn at, from the height of its capital H's ink.
double inkHeight(cairo_t* cr, const gfx::TextStyle& s) {
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);
  gfx::drawText(cr, 4, 4, "H", s);
  cairo_surface_flush(target);
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  const int stride = cairo_image_surface_get_stride(target);
  int top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(target) + y * stride);
    for (int x = 0; x < w; ++x) {
      if ((row[x] >> 24) > 100) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  return bottom - top + 1;
}

TEST_F(Text, NoTextIsDrawnBelowTheLegibleSize) {
  // DejaVu's capitals stand 0.73 of the size high.
  const double legible = 0.73 * gfx::kLegiblePixels;
  const struct {
    const char* what;
    double size, maxWidth, userScale, deviceScale;
  } cases[] = {
      {"shrunk by the fit rule", 14, 8, 1, 1},
      {"small to begin with", 6, 0, 1, 1},
      {"in a half-size group", 14, 0, 0.5, 1},
      {"on a HiDPI surface", 6, 0, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CairoCanvas hidpi(120, 120);
    cairo_surface_set_device_scale(hidpi.s, c.deviceScale, c.deviceScale);
    cairo_scale(hidpi.cr, c.userScale, c.userScale);
    gfx::TextStyle s = style(c.size);
    s.maxWidth = c.maxWidth;
    const double drawn = inkHeight(hidpi.cr, s);
    EXPECT_GE(drawn, legible - 1);
    EXPECT_LE(drawn, legible + 2);
    // The size a caller places the text by is the size it is drawn at.
    EXPECT_DOUBLE_EQ(gfx::legibleSize(hidpi.cr, c.size),
                     std::max(c.size, gfx::kLegiblePixels / (c.userScale * c.deviceScale)));
  }
  // A large enough text keeps its size.
  EXPECT_NEAR(inkHeight(canvas.cr, style(30)), 0.73 * 30, 2);
}

TEST_F(Text, MeasureGivesWholePixelsAndEmptyTextHasAHeight) {
  double w = 0, h = 0;
  gfx::measureText(canvas.cr, "", style(), &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_GT(h, 15);
  gfx::measureText(canvas.cr, kSample, style(30), &w, &h);
  EXPECT_EQ(w, std::floor(w));
  EXPECT_EQ(h, std::floor(h));
  EXPECT_GT(h, 30);
}

TEST_F(Text, AnchorsPlaceTheInk) {
  const double w = width(style());
  const struct {
    int align;
    double left;
  } cases[] = {{0, 500}, {1, 500 - w / 2}, {2, 500 - w}};
  for (const auto& c : cases) {
    cairo_set_operator(canvas.cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(canvas.cr);
    cairo_set_operator(canvas.cr, CAIRO_OPERATOR_OVER);
    gfx::TextStyle s = style();
    s.align = c.align;
    if (c.align == 0) {
      gfx::drawText(canvas.cr, 100, 30, kSample, s);
    } else {
      gfx::drawText(canvas.cr, c.align == 1 ? 500 - w / 2 + w / 2 : 500, 30, kSample, s);
    }
    int x0, y0, x1, y1;
    ASSERT_TRUE(inkBox(canvas, &x0, &y0, &x1, &y1));
    const double left = c.align == 0 ? 100 : c.left;
    EXPECT_NEAR(x0, left, 3) << "align " << c.align;
    EXPECT_NEAR(x1, left + w, 4) << "align " << c.align;
    EXPECT_GE(y0, 30);  // the top of the layout is at y
    EXPECT_LT(y0, 30 + 10);
  }
}

TEST_F(Text, RightAlignedTextEndsAtX) {
  gfx::TextStyle s = style();
  s.align = 2;
  gfx::drawText(canvas.cr, 500, 20, "Hangar", s);
  int x0, y0, x1, y1;
  ASSERT_TRUE(inkBox(canvas, &x0, &y0, &x1, &y1));
  EXPECT_LE(x1, 500);
  EXPECT_GE(x1, 496);
}

TEST_F(Text, CenteredTextSitsAroundThePoint) {
  gfx::drawTextCentered(canvas.cr, 350, 60, "Mond", style(30));
  int x0, y0, x1, y1;
  ASSERT_TRUE(inkBox(canvas, &x0, &y0, &x1, &y1));
  EXPECT_NEAR((x0 + x1) / 2.0, 350, 3);
  EXPECT_NEAR((y0 + y1) / 2.0, 60, 5);  // ink sits a little above the layout's centre
}

TEST_F(Text, EmptyTextDrawsNothing) {
  gfx::drawText(canvas.cr, 10, 10, "", style());
  gfx::drawTextCentered(canvas.cr, 50, 50, "", style());
  int x0, y0, x1, y1;
  EXPECT_FALSE(inkBox(canvas, &x0, &y0, &x1, &y1));
}

TEST_F(Text, SameTextDrawnAgainIsNeitherShapedNorMeasuredAgain) {
  gfx::TextStyle s = style(17);
  s.maxWidth = 40;  // the fit rule's trial layout is kept as well
  gfx::drawText(canvas.cr, 0, 0, "Treibstoff 12", s);
  const auto before = gfx::detail::textCacheCounts();
  s.color = 0xFF0000;  // colour, alpha and anchor do not change the layout
  s.alpha = 0.5;
  s.align = 2;
  gfx::drawText(canvas.cr, 30, 10, "Treibstoff 12", s);
  double w = 0, h = 0;
  gfx::measureText(canvas.cr, "Treibstoff 12", s, &w, &h);
  // A context of its own with the same transform shares the layout.
  CairoCanvas other(10, 10);
  gfx::drawText(other.cr, 0, 0, "Treibstoff 12", s);
  const auto now = gfx::detail::textCacheCounts();
  EXPECT_EQ(now.misses, before.misses);
  EXPECT_EQ(now.hits, before.hits + 3);
  EXPECT_EQ(now.layouts, before.layouts);
  EXPECT_EQ(now.descriptions, before.descriptions);
  EXPECT_LE(w, 40 / 0.6 + 1);
}

TEST_F(Text, ChangedTextStyleFitOrTransformIsLaidOutAfresh) {
  const gfx::TextStyle base = style(17);
  gfx::drawText(canvas.cr, 0, 0, "Schild", base);
  struct Case {
    const char* what;
    void (*change)(gfx::TextStyle&, std::string&, cairo_t*);
  };
  const Case cases[] = {
      {"text", [](gfx::TextStyle&, std::string& t, cairo_t*) { t = "Schild!"; }},
      {"size", [](gfx::TextStyle& s, std::string&, cairo_t*) { s.size = 18; }},
      {"bold", [](gfx::TextStyle& s, std::string&, cairo_t*) { s.bold = true; }},
      {"italic", [](gfx::TextStyle& s, std::string&, cairo_t*) { s.italic = true; }},
      {"family", [](gfx::TextStyle& s, std::string&, cairo_t*) { s.family = "Noto Sans Thai"; }},
      {"fit", [](gfx::TextStyle& s, std::string&, cairo_t*) { s.maxWidth = 20; }},
      {"scale", [](gfx::TextStyle&, std::string&, cairo_t* cr) { cairo_scale(cr, 0.5, 0.5); }},
      {"device scale",
       [](gfx::TextStyle&, std::string&, cairo_t* cr) {
         cairo_surface_set_device_scale(cairo_get_target(cr), 2, 2);
       }},
  };
  for (const Case& c : cases) {
    gfx::TextStyle s = base;
    std::string text = "Schild";
    cairo_save(canvas.cr);
    c.change(s, text, canvas.cr);
    const auto before = gfx::detail::textCacheCounts();
    gfx::drawText(canvas.cr, 0, 0, text, s);
    EXPECT_EQ(gfx::detail::textCacheCounts().misses, before.misses + 1) << c.what;
    cairo_restore(canvas.cr);
    cairo_surface_set_device_scale(canvas.s, 1, 1);
  }
  // A translation alone keeps the layout.
  cairo_translate(canvas.cr, 13.5, 7.25);
  const auto before = gfx::detail::textCacheCounts();
  gfx::drawText(canvas.cr, 0, 0, "Schild", base);
  EXPECT_EQ(gfx::detail::textCacheCounts().misses, before.misses);
}

TEST_F(Text, CacheStaysBoundedUnderChangingNumbersAndKeepsTheRecentOnes) {
  const gfx::TextStyle s = style(15);
  gfx::drawText(canvas.cr, 0, 0, "Stufe", s);
  for (int i = 0; i < 3 * gfx::detail::kTextCacheCapacity; ++i) {
    gfx::drawText(canvas.cr, 0, 0, std::to_string(i), s);
    gfx::drawText(canvas.cr, 0, 0, "Stufe", s);  // used every frame, so never the oldest
    ASSERT_LE(gfx::detail::textCacheCounts().entries, gfx::detail::kTextCacheCapacity);
  }
  const auto before = gfx::detail::textCacheCounts();
  gfx::drawText(canvas.cr, 0, 0, "Stufe", s);
  gfx::drawText(canvas.cr, 0, 0, std::to_string(3 * gfx::detail::kTextCacheCapacity - 1), s);
  EXPECT_EQ(gfx::detail::textCacheCounts().misses, before.misses);
  gfx::drawText(canvas.cr, 0, 0, "0", s);  // long gone
  EXPECT_EQ(gfx::detail::textCacheCounts().misses, before.misses + 1);
}

TEST_F(Text, FontRegistrationAndLanguageSwitchStartAfresh) {
  const gfx::TextStyle s = style(15);
  const struct {
    const char* what;
    void (*change)();
  } cases[] = {
      {"fonts", [] { gfx::registerBundledFonts(); }},
      {"language", [] { i18n::setLanguage(i18n::effectiveLanguage() == "de" ? "fr" : "de"); }},
  };
  for (const auto& c : cases) {
    gfx::drawText(canvas.cr, 0, 0, "Hangar", s);
    c.change();
    const auto before = gfx::detail::textCacheCounts();
    gfx::drawText(canvas.cr, 0, 0, "Hangar", s);
    const auto now = gfx::detail::textCacheCounts();
    EXPECT_EQ(now.misses, before.misses + 1) << c.what;
    EXPECT_EQ(now.entries, 1) << c.what;
  }
}

// The glyph the CJK font shapes for the first character of text under the given language.
unsigned firstGlyph(cairo_t* cr, const char* language, const char* text) {
  i18n::setLanguage(language);
  gfx::TextStyle s;
  s.size = 24;
  int w = 0, h = 0;
  PangoLayout* layout = gfx::detail::cachedLayout(cr, text, s, &w, &h);
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
  const unsigned glyph = run != nullptr ? run->glyphs->glyphs[0].glyph : 0;
  pango_layout_iter_free(it);
  return glyph;
}

TEST_F(Text, HanCharactersTakeTheFormsOfTheLanguageInUse) {
  // Characters whose glyph differs between the language and Simplified Chinese.
  const struct {
    const char* language;
    const char* han;
  } cases[] = {{"ja", "直"}, {"ja", "誤"}, {"ja", "骨"}, {"zh_TW", "骨"}, {"zh_TW", "次"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.han);
    const unsigned own = firstGlyph(canvas.cr, c.language, c.han);
    const unsigned simplified = firstGlyph(canvas.cr, "zh", c.han);
    ASSERT_NE(own, 0u);
    EXPECT_NE(own, simplified);
    EXPECT_EQ(firstGlyph(canvas.cr, c.language, c.han), own);  // and back after the switch
  }
  i18n::setLanguage("en");
}

TEST_F(Text, CachedTextDrawsTheSameInkAsTheFirstDraw) {
  gfx::TextStyle s = style(22);
  s.maxWidth = 120;
  gfx::drawText(canvas.cr, 40, 20, kSample, s);
  int a0, b0, a1, b1;
  ASSERT_TRUE(inkBox(canvas, &a0, &b0, &a1, &b1));
  cairo_set_operator(canvas.cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(canvas.cr);
  cairo_set_operator(canvas.cr, CAIRO_OPERATOR_OVER);
  gfx::drawText(canvas.cr, 40, 20, kSample, s);
  int x0, y0, x1, y1;
  ASSERT_TRUE(inkBox(canvas, &x0, &y0, &x1, &y1));
  EXPECT_EQ(x0, a0);
  EXPECT_EQ(x1, a1);
  EXPECT_EQ(y0, b0);
  EXPECT_EQ(y1, b1);
  EXPECT_LE(x1 - x0, 125);
}

TEST_F(Text, UiFamilyCoversEveryScriptOfTheInterface) {
  const char* samples[] = {"Überflug Ωμέγα Привет",
                           "月面着陸 구조 飞船",
                           "هبوط آمن",
                           "נחיתה",
                           "चंद्रमा",
                           "চাঁদ",
                           "ดวงจันทร์"};
  PangoLayout* layout = pango_cairo_create_layout(canvas.cr);
  PangoFontDescription* desc = pango_font_description_from_string(gfx::kUiFamily);
  pango_font_description_set_absolute_size(desc, 20 * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  for (const char* text : samples) {
    pango_layout_set_text(layout, text, -1);
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << text;
    // Every run comes from a family of the list, not from a system fallback.
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
      if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it)) {
        PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
        const std::string family = pango_font_description_get_family(used);
        EXPECT_NE(std::string(gfx::kUiFamily).find(family), std::string::npos)
            << text << " drawn in " << family;
        pango_font_description_free(used);
      }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
  }
  pango_font_description_free(desc);
  g_object_unref(layout);
}

TEST(Shapes, RoundedRectRadiusIsLimitedToHalfTheShorterSide) {
  CairoCanvas c(80, 40);
  gfx::roundedRectPath(c.cr, {0, 0, 60, 30}, 40);  // becomes radius 15: a pill
  cairo_fill(c.cr);
  EXPECT_GT(c.alpha(1, 15), 200);  // the round end reaches the left edge mid-height
  EXPECT_GT(c.alpha(15, 1), 200);  // and the top edge
  EXPECT_EQ(c.alpha(3, 3), 0);     // the corner is cut away
  EXPECT_EQ(c.alpha(62, 15), 0);   // nothing outside the rectangle
  EXPECT_GT(c.alpha(58, 15), 200);

  CairoCanvas sq(20, 20);
  gfx::roundedRectPath(sq.cr, {2, 2, 10, 10}, 0);  // a plain rectangle
  cairo_fill(sq.cr);
  EXPECT_GT(sq.alpha(2, 2), 200);
  EXPECT_EQ(sq.alpha(12, 12), 0);
}

TEST(Shapes, ColourAndCircleAndLine) {
  CairoCanvas c(40, 40);
  gfx::fillCircle(c.cr, 20, 20, 10, 0xFF0000, 0.5);
  const uint32_t p = c.at(20, 20);
  EXPECT_NEAR(int(p >> 24), 128, 1);
  EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 1);  // premultiplied red
  EXPECT_EQ(int(p & 0xFFFF), 0);
  EXPECT_EQ(c.alpha(20, 8), 0);

  gfx::drawLine(c.cr, 0, 35.5, 40, 35.5, 1, 0xFFFFFF, 1);
  EXPECT_EQ(c.alpha(5, 35), 255);
  EXPECT_EQ(c.alpha(5, 33), 0);
}

TEST(Shapes, SoftShadowFadesOutAndKeepsThePath) {
  CairoCanvas c(100, 100);
  cairo_rectangle(c.cr, 30, 30, 40, 40);
  gfx::softShadowFromPath(c.cr, 4, 4, 8, 0x000000, 0.8);
  double x0, y0, x1, y1;
  cairo_path_extents(c.cr, &x0, &y0, &x1, &y1);
  EXPECT_EQ(x0, 30);  // the caller's path is back, unshifted
  EXPECT_EQ(x1, 70);
  // The shadow covers 34..74; the passes reach 1..8 pixels beyond its edge.
  const int inner = c.alpha(50, 50), near = c.alpha(76, 50), far = c.alpha(79, 50);
  EXPECT_NEAR(inner, 255 * (1 - std::pow(0.9, 8)), 3);  // eight fills of alpha / 8
  EXPECT_GT(inner, near);
  EXPECT_GT(near, far);
  EXPECT_GT(far, 0);
  EXPECT_EQ(c.alpha(83, 50), 0);
  EXPECT_EQ(c.alpha(50, 25), 0);  // shifted down: nothing above the original top
}

}  // namespace
