// Terrain tile painter: rock gradient, strata, brush noise, ground marks,
// pebbles, lit and shaded rock edges and boulders, every detail seeded from
// its world grid cell so that neighbouring tiles continue each other.
#include "gfx/paint/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"
#include "gfx/paint/marks.h"
#include "gfx/workers.h"
#include "gfx/worldlook.h"

namespace gfx {

namespace {

using paint::addStop;
using paint::brushNoiseRaster;
using paint::cellHash;
using paint::RasterTarget;
using paint::setRgb;
using paint::unitDraw;

using core::kPi;

// Everything a worker needs, captured by value; the site is immutable.
struct TileJob {
  // Not owned. A copy of the job copies just this pointer, so a queued paint still reads the
  // caller's site.
  const game::Site* site = nullptr;
  WorldBox box;
  double ppu = 0;
};

// The product gpuScale() * ppu is device pixels per world unit, so t is the tile's side in the
// world. With a scale of 2 and ppu 8, t = 512 / 16 = 32, and tile (1, -1) covers x 32 to 64 and y
// -32 to 0. Callers must rule out a ppu that is not > 0 before this division.
WorldBox tileBox(int tx, int ty, double ppu) {
  const double t = kTilePixels / (gpuScale() * ppu);
  return WorldBox{tx * t, ty * t, (tx + 1) * t, (ty + 1) * t};
}

// Compares bounding boxes alone, so true can also come back for a tile that a polygon's box
// overlaps but its rock does not. The margin of 3 keeps tiles with no rock of their own that still
// show the top of a boulder standing on the ground below.
bool nearRock(const game::Site& site, const WorldBox& b) {
  for (const core::Polygon& p : site.terrain.polygons) {
    if (p.lo.x - 3 > b.x1 || b.x0 > p.hi.x + 3 || p.lo.y - 3 > b.y1 || b.y0 > p.hi.y + 3) continue;
    return true;
  }
  return false;
}

// The matrix is restored before the caller strokes, so the squeeze shapes the path but not the
// line width. Neither radius may be 0, as cairo cannot invert such a scale and the context would
// stay in an error state.
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry, double a0, double a1) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, a0, a1);
  cairo_restore(cr);
}

// Each line is seeded from its index i alone, so every tile it crosses gets the same phase, height
// and width. With draws from 0 to 1 a line strays at most 0.9 + 0.25 from y, plus half its width
// of 0.85, which the cull margin of 3 covers.
void strata(cairo_t* cr, const WorldBox& b, const WorldLook& L) {
  for (int i = -30; i <= 11; ++i) {
    const double y = 3.3 * i;
    if (y < b.y0 - 3 || y > b.y1 + 3) continue;
    uint32_t s = cellHash(5, 0, i);
    const double p = 6.28 * unitDraw(s);
    const double a = 0.3 + 0.6 * unitDraw(s);
    const double width = 0.35 + 0.5 * unitDraw(s);
    // Sampled at whole world units so that every tile bends the line at the
    // same points and neighbours meet exactly.
    cairo_new_path(cr);
    for (double x = std::floor(b.x0) - 1; x <= b.x1 + 1; x += 1) {
      cairo_line_to(cr, x, y + a * std::sin(0.13 * x + p) + 0.25 * std::sin(0.57 * x + 2 * p));
    }
    // The lowest bit alternates the two colours for negative i as well, where i % 2 would give -1
    // for odd lines.
    setRgb(cr, (i & 1) == 0 ? L.strata[0] : L.strata[1], 0.1);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  }
}

// Walks the cells of a 2.6 unit grid that touch the box grown by 2, so a pebble centred in the
// next tile still paints its part here. For x from 32 to 64 the columns run from floor(30 / 2.6) =
// 11 to floor(66 / 2.6) = 25.
void pebbles(cairo_t* cr, const WorldBox& b, const WorldLook& L) {
  constexpr double g = 2.6;
  const int r0 = int(std::floor((b.y0 - 2) / g)), r1 = int(std::floor((b.y1 + 2) / g));
  const int c0 = int(std::floor((b.x0 - 2) / g)), c1 = int(std::floor((b.x1 + 2) / g));
  cairo_set_line_width(cr, 0.05);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      uint32_t s = cellHash(21, r, c);
      // The look scales the share of cells that hold a pebble: a factor of 1 gives about 45 in 100
      // for evenly spread draws. The order of the draws from here on is part of the picture; an
      // added or moved draw changes every later value of the cell.
      if (unitDraw(s) > 0.45 * L.pebbles) continue;
      const double x = (c + unitDraw(s)) * g, y = (r + unitDraw(s)) * g;
      const double u4 = unitDraw(s), u5 = unitDraw(s);
      // The product of two draws favours small pebbles: 0.5 and 0.5 give 0.12 + 0.45 * 0.25 =
      // 0.2325, while the largest radius is 0.57.
      const double rx = 0.12 + 0.45 * u4 * u5;
      const double ry = (0.45 + 0.2 * unitDraw(s)) * rx;
      cairo_new_path(cr);
      ellipsePath(cr, x, y, rx, ry, 0, 2 * kPi);
      setRgb(cr, 0x1A1A20, 0.28);
      cairo_fill(cr);
      ellipsePath(cr, x, y - 0.25 * ry, 0.9 * rx, 0.7 * ry, 1.05 * kPi, 1.95 * kPi);
      setRgb(cr, 0xF2EADB, 0.3);
      cairo_stroke(cr);
    }
  }
}

// Strokes each outline edge by how it faces a fixed light from the upper left. The strokes
// straddle the outline; paintTerrain's final fill cuts away the half outside the rock. The widest
// reaches 1.1 units from its edge, within the cull margin of 2.
void rockEdges(cairo_t* cr, const game::Site& site, const WorldBox& b, const WorldLook& L) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const auto& loop : site.outlines) {
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
      // The first point pairs with the last, which closes the loop. An empty loop never gets here,
      // so n - 1 cannot wrap.
      const core::Vec2 a = loop[i == 0 ? n - 1 : i - 1], e = loop[i];
      if (std::fmax(a.x, e.x) < b.x0 - 2 || std::fmin(a.x, e.x) > b.x1 + 2 ||
          std::fmax(a.y, e.y) < b.y0 - 2 || std::fmin(a.y, e.y) > b.y1 + 2) {
        continue;
      }
      const double len = std::hypot(e.x - a.x, e.y - a.y);
      // Repeated points and one-point loops give length 0, which must not reach the division
      // below.
      if (!(len > 0)) continue;
      // The two constants form a unit vector, so k runs from -1 to 1. An edge running towards -x
      // gives 0.892 and is lit; the same edge run towards +x gives -0.892 and is shaded. The
      // lighting therefore depends on the direction in which a loop lists its points.
      const double k = (-(e.x - a.x) * 0.8924127761526156 - (e.y - a.y) * 0.4512199429985135) / len;
      cairo_new_path(cr);
      cairo_move_to(cr, a.x, a.y);
      cairo_line_to(cr, e.x, e.y);
      if (k > 0) {
        setRgb(cr, L.edgeGlow, 0.3 * k);
        cairo_set_line_width(cr, 1.6);
        // The path is kept for the next, narrower stroke, so the wide glow lies under the rim and
        // the thin line ends on top.
        cairo_stroke_preserve(cr);
        setRgb(cr, L.litRim, 0.45 * k);
        cairo_set_line_width(cr, 0.55);
        cairo_stroke_preserve(cr);
        setRgb(cr, L.litLine, 0.75 * k);
        cairo_set_line_width(cr, 0.16);
        cairo_stroke(cr);
      } else {
        setRgb(cr, L.shadeRim, 0.45 * -k);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke_preserve(cr);
        setRgb(cr, L.shadeLine, 0.18 * -k);
        cairo_set_line_width(cr, 0.18);
        cairo_stroke(cr);
      }
    }
  }
}

// Considers one boulder for each column 3 units wide, seeded by the column alone. The ground
// shadow reaches furthest, 2.4 * sz or about 1.75 units to the right for the largest size of 0.73,
// so columns within 3 units of the box are enough.
void boulders(cairo_t* cr, const game::Site& site, const WorldBox& b, const WorldLook& L) {
  const int c0 = int(std::floor((b.x0 - 3) / 3)), c1 = int(std::floor((b.x1 + 3) / 3));
  for (int c = c0; c <= c1; ++c) {
    uint32_t s = cellHash(31, 0, c);
    if (unitDraw(s) > 0.55) continue;
    const double x = (c + unitDraw(s)) * 3;
    if (x > -48 && x < 40) continue;  // keep the home base clear
    double g = 0;
    core::Vec2 normal;
    if (!site.terrain.groundBelow(core::Vec2{x, b.y1 + 40}, 200, &g, &normal)) continue;
    // For a unit normal, 0.8 limits boulders to slopes of up to about 37 degrees. The height
    // margin of 2 lets a boulder rooted just under the tile paint its top here.
    if (normal.y < 0.8 || g < b.y0 - 2 || g > b.y1 + 2) continue;
    const double u3 = unitDraw(s), u4 = unitDraw(s);
    const double sz = 0.18 + 0.55 * u3 * u4;
    cairo_new_path(cr);
    cairo_move_to(cr, x - sz, g - 0.1);
    cairo_curve_to(cr, x - 1.1 * sz, g + 0.7 * sz, x - 0.3 * sz, g + 1.05 * sz, x + 0.2 * sz,
                   g + sz);
    cairo_curve_to(cr, x + 0.9 * sz, g + 0.9 * sz, x + 1.15 * sz, g + 0.3 * sz, x + sz, g - 0.1);
    cairo_close_path(cr);
    cairo_pattern_t* grad = cairo_pattern_create_linear(x - sz, g + sz, x + sz, g);
    addStop(grad, 0, L.boulders[0]);
    addStop(grad, 0.5, L.boulders[1]);
    addStop(grad, 1, L.boulders[2]);
    cairo_set_source(cr, grad);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this releases only the one made here.
    cairo_pattern_destroy(grad);
    setRgb(cr, 0x17161B, 0.6);
    cairo_set_line_width(cr, 0.04);
    cairo_stroke(cr);
    cairo_new_path(cr);
    ellipsePath(cr, x + 1.3 * sz, g - 0.02, 1.1 * sz, 0.12, 0, 2 * kPi);
    setRgb(cr, 0x0C0D14, 0.3);
    cairo_fill(cr);
  }
}

// Puts all loops into a single path, because the even-odd rule can leave holes open only when it
// sees every loop at once. The callers set that rule before they fill.
void outlinePath(cairo_t* cr, const game::Site& site) {
  cairo_new_path(cr);
  for (const auto& loop : site.outlines) {
    if (loop.empty()) continue;
    cairo_move_to(cr, loop[0].x, loop[0].y);
    for (size_t i = 1; i < loop.size(); ++i) cairo_line_to(cr, loop[i].x, loop[i].y);
    cairo_close_path(cr);
  }
}

// The 8 x 8 pixel blocks of a w x h tile that hold any rock, grown by one
// block: noise strokes anywhere else would be cut away by the final fill.
std::vector<uint8_t> rockBlocks(const game::Site& site, const WorldBox& b, double ppu, int w, int h,
                                double dsx, int& bw, int& bh) {
  // Rounded up so that a partial last block counts: 512 pixels give 64 blocks, 513 give 65.
  bw = (w + 7) / 8;
  bh = (h + 7) / 8;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, bw, bh);
  cairo_t* cr = cairo_create(s);
  // One mask pixel stands for 8 x 8 tile pixels, so the scale is an eighth of the device scale.
  // The mask surface has no device scale of its own, hence dsx is multiplied in here.
  paint::prologue(cr, paint::PaintArgs{b, ppu * dsx / 8});
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  outlinePath(cr, site);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<uint8_t> grown(size_t(bw) * bh, 0);
  for (int y = 0; y < bh; ++y) {
    for (int x = 0; x < bw; ++x) {
      // Antialiasing leaves a partly covered block above 0, so blocks the outline only crosses
      // count as rock too. Rows are stride bytes apart, which may be more than bw.
      if (data[size_t(y) * stride + x] == 0) continue;
      for (int yy = std::max(0, y - 1); yy <= std::min(bh - 1, y + 1); ++yy)
        for (int xx = std::max(0, x - 1); xx <= std::min(bw - 1, x + 1); ++xx)
          grown[size_t(yy) * bw + xx] = 1;
    }
  }
  cairo_surface_destroy(s);
  return grown;
}

// The key of a tile, built in one reused buffer (the tile getters run every frame).
const std::string& tileKey(int tx, int ty) {
  // The next call overwrites this buffer, so the returned reference is good only until then, and
  // calls must stay on one thread.
  static std::string key;
  key.assign("terrain:");
  key += std::to_string(tx);  // short enough to stay inside the string object
  key += ':';
  key += std::to_string(ty);
  return key;
}

}  // namespace

namespace paint {

void paintTerrain(cairo_t* cr, const game::Site& site, const WorldBox& b, double ppu) {
  const WorldLook& L = *worldLook(site.body.name);
  cairo_surface_t* target = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  if (w <= 0 || h <= 0) return;
  double dsx = 1, dsy = 1;
  cairo_surface_get_device_scale(target, &dsx, &dsy);

  // The rock's detail goes onto a layer of the tile's own, which is then filled
  // through the outlines once: clipping every stroke against all outlines of
  // the site would cost far more than the strokes, and the noise is drawn
  // straight into the layer's pixels.
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_set_device_scale(layer, dsx, dsy);
  cairo_t* lc = cairo_create(layer);
  prologue(lc, PaintArgs{b, ppu});

  // Set in world heights, so the colour runs on across tile borders: the stop at 0.22 lies at y =
  // 30 - 0.22 * 110 = 5.8. Above 30 and below -80 the end colours continue.
  cairo_pattern_t* rock = cairo_pattern_create_linear(0, 30, 0, -80);
  addStop(rock, 0, L.rock[0]);
  addStop(rock, 0.22, L.rock[1]);
  addStop(rock, 0.45, L.rock[2]);
  addStop(rock, 1, L.rock[3]);
  cairo_set_source(lc, rock);
  cairo_paint(lc);
  cairo_pattern_destroy(rock);
  strata(lc, b, L);

  // Cairo must finish its drawing before the pixels are touched directly, and must be told of the
  // change by the mark_dirty call after the noise.
  cairo_surface_flush(layer);
  RasterTarget px;
  px.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(layer));
  px.w = w;
  px.h = h;
  px.stride = cairo_image_surface_get_stride(layer) / 4;
  // World x maps to x * sx + ox, and y1 lands on row 0 because rows run down. With x0 = 32, ppu 8
  // and dsx 2, x = 40 gives 40 * 16 - 512 = pixel 128.
  px.sx = ppu * dsx;
  px.ox = -b.x0 * ppu * dsx;
  px.sy = -ppu * dsy;
  px.oy = b.y1 * ppu * dsy;
  const std::vector<uint8_t> blocks = rockBlocks(site, b, ppu, w, h, dsx, px.blocksW, px.blocksH);
  px.blocks = blocks.data();
  brushNoiseRaster(px, b, 1.4, 11, 0.14, L.noiseLight, L.noiseDark, 2.2, 0.6);
  brushNoiseRaster(px, b, 0.55, 12, 0.1, L.noiseLight, L.noiseDark, 0.8, 1.2);
  cairo_surface_mark_dirty(layer);

  paint::paintGroundMark(lc, b, L);
  pebbles(lc, b, L);
  rockEdges(lc, site, b, L);
  cairo_destroy(lc);

  cairo_save(cr);
  // The source is set before prologue changes the matrix, since cairo fixes a source to the matrix
  // in force at that moment. This keeps the layer pixel for pixel on the target while the outlines
  // are given in world units.
  cairo_set_source_surface(cr, layer, 0, 0);
  prologue(cr, PaintArgs{b, ppu});
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  outlinePath(cr, site);
  cairo_fill(cr);
  cairo_surface_destroy(layer);

  // Boulders stand above the outline, so they go straight onto the target after the cut; on the
  // layer they would lose all but their base.
  boulders(cr, site, b, L);
  cairo_restore(cr);
}

}  // namespace paint

bool terrainTileEmpty(const game::Site& site, int tx, int ty, double ppu) {
  if (!(ppu > 0)) return true;
  return !nearRock(site, tileBox(tx, ty, ppu));
}

SDL_Texture* terrainTile(const game::Site& site, int tx, int ty, double ppu, bool urgent,
                         CellMasks* cells) {
  // Cleared before the early returns, so a caller never keeps the masks of an earlier tile.
  if (cells != nullptr) *cells = CellMasks{};
  // Written this way round so that NaN is refused along with zero and negative values.
  if (!(ppu > 0)) return nullptr;
  const WorldBox box = tileBox(tx, ty, ppu);
  if (!nearRock(site, box)) return nullptr;
  const std::string& key = tileKey(tx, ty);
  if (SDL_Texture* tex = gpuCached(key, kTilePixels, kTilePixels, cells)) return tex;
  const TileJob job{&site, box, ppu};
  // The job is captured by value because box is gone from this stack by the time a worker paints.
  gpuPaintAsync(
      key, kTilePixels, kTilePixels,
      [job](cairo_t* cr) { paint::paintTerrain(cr, *job.site, job.box, job.ppu); }, urgent);
  return nullptr;
}

}  // namespace gfx
