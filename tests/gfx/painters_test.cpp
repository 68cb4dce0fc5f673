// The checks every painter shares, one row of the painter table each: a getter gives its documented
// sizes under its one key and serves its painter's picture; a picture depends on its arguments
// alone, so a repaint comes back pixel for pixel; an art function leaves the caller's cairo
// context as it found it.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/gpu.h"
#include "gfx/painter_registry.h"
#include "gfx/sprite_probe.h"
#include "support/sprite_canvas.h"

namespace {

using qdtest::ArtRow;
using qdtest::AskedSize;
using qdtest::Picture;
using qdtest::TextureRow;

class Textures : public qdtest::SpriteTest, public ::testing::WithParamInterface<TextureRow> {};
class Sizes : public Textures {};
class Pictures : public Textures {};
class Repaints : public Textures {};

std::vector<TextureRow> rowsWhere(bool (*keep)(const TextureRow&)) {
  std::vector<TextureRow> out;
  for (const TextureRow& r : qdtest::textureRows())
    if (keep(r)) out.push_back(r);
  return out;
}

std::string rowName(const ::testing::TestParamInfo<TextureRow>& info) {
  return info.param.name;
}

TEST_P(Sizes, GetterGivesItsDocumentedSizesUnderItsOneKey) {
  const TextureRow& row = GetParam();
  const AskedSize* last = nullptr;
  for (const AskedSize& s : row.sizes) {
    SCOPED_TRACE(::testing::Message() << "ppu " << s.ppu << " scale " << s.scale);
    // A tiny size is asked right after the documented one, so it is a fresh paint at that ppu.
    if (s.w == 1 && s.h == 1 && last != &row.sizes.front()) {
      last = &row.sizes.front();
      gfx::gpuSetScale(last->scale);
      ASSERT_NE(row.get(last->ppu), nullptr);
    }
    gfx::gpuSetScale(s.scale);
    SDL_Texture* t = row.get(s.ppu);
    ASSERT_NE(t, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, s.w);
    EXPECT_EQ(h, s.h);
    EXPECT_TRUE(gfx::gpuHas(row.key, s.w, s.h));
    EXPECT_EQ(row.get(s.ppu), t) << "a second request is a cache hit";
    if (last != nullptr && (last->w != s.w || last->h != s.h)) {
      EXPECT_FALSE(gfx::gpuHas(row.key, last->w, last->h)) << "the key holds one size only";
    }
    last = &s;
  }
}

TEST_P(Pictures, GetterServesItsPaintersPicture) {
  const TextureRow& row = GetParam();
  const Picture got = read(row.get(row.ppu));
  gfx::paint::PaintArgs args = row.args;
  args.ppu = row.ppu;
  const qdtest::SpriteCanvas want(row.paint, args);
  ASSERT_EQ(got.w, want.width());
  ASSERT_EQ(got.h, want.height());
  EXPECT_EQ(got.px, want.boxPixels());
}

// Dropped and repainted, or repainted after another size, a texture comes back pixel for pixel;
// a painter run twice paints the same bytes.
TEST_P(Repaints, AreIdentical) {
  const TextureRow& row = GetParam();
  if (row.get) {
    const Picture first = read(row.get(row.ppu));
    ASSERT_GT(first.w, 0);
    gfx::gpuDrop(row.key);
    EXPECT_FALSE(gfx::gpuHas(row.key, first.w, first.h));
    EXPECT_EQ(read(row.get(row.ppu)), first) << "after a drop";
    gfx::gpuSetScale(1.5);
    ASSERT_NE(row.get(row.ppu), nullptr);
    gfx::gpuSetScale(1);
    EXPECT_EQ(read(row.get(row.ppu)), first) << "after another size";
  }
  if (row.paint != nullptr) {
    const qdtest::SpriteCanvas a(row.paint, row.args), b(row.paint, row.args);
    EXPECT_EQ(a.bytes(), b.bytes());
  }
}

INSTANTIATE_TEST_SUITE_P(Painters, Sizes, ::testing::ValuesIn(rowsWhere([](const TextureRow& r) {
                           return !r.sizes.empty();
                         })),
                         rowName);
INSTANTIATE_TEST_SUITE_P(Painters, Pictures, ::testing::ValuesIn(rowsWhere([](const TextureRow& r) {
                           return r.get && r.paint != nullptr;
                         })),
                         rowName);
INSTANTIATE_TEST_SUITE_P(Painters, Repaints,
                         ::testing::ValuesIn(rowsWhere([](const TextureRow&) { return true; })),
                         rowName);

// Cairo state that a caller of an art function relies on.
struct CairoState {
  cairo_matrix_t matrix;
  double clip[4];
  cairo_pattern_t* source;
  double lineWidth;
  cairo_line_cap_t cap;
  cairo_line_join_t join;
  cairo_fill_rule_t fill;
  cairo_operator_t op;
  std::vector<double> dash;
  double dashOffset;
};

CairoState stateOf(cairo_t* cr) {
  CairoState s;
  cairo_get_matrix(cr, &s.matrix);
  cairo_clip_extents(cr, &s.clip[0], &s.clip[1], &s.clip[2], &s.clip[3]);
  s.source = cairo_get_source(cr);
  s.lineWidth = cairo_get_line_width(cr);
  s.cap = cairo_get_line_cap(cr);
  s.join = cairo_get_line_join(cr);
  s.fill = cairo_get_fill_rule(cr);
  s.op = cairo_get_operator(cr);
  s.dash.resize(size_t(cairo_get_dash_count(cr)));
  cairo_get_dash(cr, s.dash.data(), &s.dashOffset);
  return s;
}

class Arts : public ::testing::TestWithParam<ArtRow> {};

TEST_P(Arts, LeaveTheContextAsItWas) {
  const ArtRow& row = GetParam();
  qdtest::CairoCanvas c(row.w, row.h);
  cairo_t* cr = c.cr;
  // A clip, a transform and every stroke and fill setting of the caller's own.
  cairo_rectangle(cr, 3, 3, row.w - 6, row.h - 6);
  cairo_clip(cr);
  row.place(cr);
  cairo_pattern_t* source = cairo_pattern_create_rgba(0.1, 0.2, 0.3, 0.4);
  cairo_set_source(cr, source);
  const double dashes[2] = {0.3, 0.2};
  cairo_set_dash(cr, dashes, 2, 0.1);
  cairo_set_line_width(cr, 0.77);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  const CairoState before = stateOf(cr);

  row.paint(cr);

  ASSERT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  const CairoState after = stateOf(cr);
  EXPECT_EQ(std::memcmp(&before.matrix, &after.matrix, sizeof before.matrix), 0);
  EXPECT_EQ(std::vector<double>(before.clip, before.clip + 4),
            std::vector<double>(after.clip, after.clip + 4));
  EXPECT_EQ(after.source, source);
  EXPECT_EQ(after.lineWidth, 0.77);
  EXPECT_EQ(after.cap, CAIRO_LINE_CAP_SQUARE);
  EXPECT_EQ(after.join, CAIRO_LINE_JOIN_BEVEL);
  EXPECT_EQ(after.fill, CAIRO_FILL_RULE_EVEN_ODD);
  EXPECT_EQ(after.op, CAIRO_OPERATOR_ADD);
  EXPECT_EQ(after.dash, std::vector<double>(dashes, dashes + 2));
  EXPECT_EQ(after.dashOffset, 0.1);
  cairo_pattern_destroy(source);
}

INSTANTIATE_TEST_SUITE_P(Painters, Arts, ::testing::ValuesIn(qdtest::artRows()),
                         [](const ::testing::TestParamInfo<ArtRow>& info) {
                           return info.param.name;
                         });

}  // namespace
