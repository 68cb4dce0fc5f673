// Ground-mark painters, one style per world, on world-aligned grids and lines.
#include "gfx/paint/marks.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "gfx/paint/framework.h"

namespace gfx {

namespace {

using core::kPi;

// Cell styles reach this far beyond the box, so a mark whose cell lies just
// outside a tile still paints its part inside.
constexpr double kCellReach = 6;

constexpr double kVentCell = 7.5;
constexpr uint32_t kVentSeed = 412;

using paint::addStop;
using paint::cellHash;
using paint::setRgb;

double draw(uint32_t& state) {
  return paint::unitDraw(state);
}

// Calls fn(row, column, state) for every cell of side g that can reach the box
// grown by kCellReach, rows outer, state seeded from the cell.
template <typename Fn>
void eachCell(const WorldBox& box, double g, uint32_t seed, Fn fn) {
  const int r0 = int(std::floor((box.y0 - kCellReach) / g));
  const int r1 = int(std::floor((box.y1 + kCellReach) / g));
  const int c0 = int(std::floor((box.x0 - kCellReach) / g));
  const int c1 = int(std::floor((box.x1 + kCellReach) / g));
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      uint32_t state = cellHash(seed, row, col);
      fn(row, col, state);
    }
  }
}

// True when a mark within distance r of (x, y) can touch the box. The box is
// the surface, so a mark that cannot reach it would paint nothing: skipping it
// saves the path and raster set-up for the cells of the margin.
bool reaches(const WorldBox& box, double x, double y, double r) {
  return x + r > box.x0 && x - r < box.x1 && y + r > box.y0 && y - r < box.y1;
}

// A soft round stain: rgb at alpha a in the middle, 0.6a at 0.6 of the radius,
// clear at the rim. Every stain has the same profile, so it is painted once per
// paint into a small mask and stretched to each stain's radius, which costs a
// fraction of a radial gradient per stain.
class Blotches {
 public:
  explicit Blotches(const WorldBox& box) : box_(box) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 2 * kHalf, 2 * kHalf);
    cairo_t* cr = cairo_create(surface_);
    cairo_pattern_t* g = cairo_pattern_create_radial(kHalf, kHalf, 0, kHalf, kHalf, kHalf);
    addStop(g, 0, 0xFFFFFF, 1);
    addStop(g, 0.6, 0xFFFFFF, 0.6);
    addStop(g, 1, 0xFFFFFF, 0);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    pattern_ = cairo_pattern_create_for_surface(surface_);
    cairo_pattern_set_filter(pattern_, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern_, CAIRO_EXTEND_NONE);
  }
  ~Blotches() {
    cairo_pattern_destroy(pattern_);
    cairo_surface_destroy(surface_);
  }
  Blotches(const Blotches&) = delete;
  Blotches& operator=(const Blotches&) = delete;

  void operator()(cairo_t* cr, uint32_t rgb, double x, double y, double r, double a) const {
    if (!(r > 0) || !reaches(box_, x, y, r)) return;
    // Pattern space: the profile's centre at (x, y), its half side at r.
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, kHalf / r, kHalf / r);
    cairo_matrix_translate(&m, -x + r, -y + r);
    cairo_pattern_set_matrix(pattern_, &m);
    setRgb(cr, rgb, a);
    cairo_mask(cr, pattern_);
  }

 private:
  static constexpr int kHalf = 64;
  WorldBox box_;
  cairo_surface_t* surface_ = nullptr;
  cairo_pattern_t* pattern_ = nullptr;
};

// Adds an ellipse centred at (x, y) with radii (rx, ry), turned by angle, as a
// new sub-path.
void addEllipse(cairo_t* cr, double x, double y, double rx, double ry, double angle = 0) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

void segment(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// Parallel lines along (c, s) spaced S apart, covering the box with two spare
// lines on each side. Every line starts at the same whole along coordinate u0.
// Points are computed from their along and across coordinates alone, never
// from the box, so every box gets bit-identical points and decisions for them.
struct LineFamily {
  double c = 1, s = 0;
  int k0 = 0, k1 = -1;
  double u0 = 0;
  double ulen = 0;
  double spacing = 1;

  // The point at along coordinate u, across coordinate v.
  core::Vec2 point(double u, double v) const { return {u * c - v * s, u * s + v * c}; }
};

LineFamily lineFamily(const WorldBox& box, double c, double s, double spacing) {
  double vmin = INFINITY, vmax = -INFINITY, umin = INFINITY, umax = -INFINITY;
  for (auto [x, y] :
       {std::pair{box.x0, box.y0}, {box.x1, box.y0}, {box.x0, box.y1}, {box.x1, box.y1}}) {
    const double u = x * c + y * s;
    const double v = -x * s + y * c;
    vmin = std::min(vmin, v);
    vmax = std::max(vmax, v);
    umin = std::min(umin, u);
    umax = std::max(umax, u);
  }
  LineFamily f;
  f.c = c;
  f.s = s;
  f.spacing = spacing;
  f.k0 = int(std::floor(vmin / spacing)) - 2;
  f.k1 = int(std::floor(vmax / spacing)) + 2;
  f.u0 = std::floor(umin) - 4;
  f.ulen = std::ceil(umax) + 4 - f.u0;
  return f;
}

// callisto: craters with rays, a light floor and a dark pit.
void craters(cairo_t* cr, const WorldBox& box, const WorldLook& look, const Blotches& blotch) {
  eachCell(box, 3.4, 402, [&](int row, int col, uint32_t& q) {
    if (draw(q) > 0.55) return;
    const double x = (col + draw(q)) * 3.4;
    const double y = (row + draw(q)) * 3.4;
    const double r = 0.25 + 0.9 * draw(q) * draw(q);
    if (!reaches(box, x, y, 3.4 * r + 0.1)) return;  // the longest ray and its width
    blotch(cr, look.marks[0], x, y, 2.6 * r, 0.15);
    for (int i = 0; i < 7; ++i) {
      const double t = 2 * kPi * draw(q);
      const double len = (1.6 + 1.8 * draw(q)) * r;
      const double width = 0.08 + 0.08 * draw(q);
      segment(cr, x + r * std::cos(t), y + r * std::sin(t), x + len * std::cos(t),
              y + len * std::sin(t));
      setRgb(cr, look.marks[0], 0.22);
      cairo_set_line_width(cr, width);
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
    addEllipse(cr, x, y, r, 0.8 * r);
    setRgb(cr, look.marks[0], 0.42);
    cairo_fill(cr);
    addEllipse(cr, x + 0.12 * r, y - 0.1 * r, 0.7 * r, 0.55 * r);
    setRgb(cr, look.marks[1], 0.32);
    cairo_fill(cr);
  });
}

// europa: long wavy double-edged cracks in two directions, dashed, and soft stains.
void cracks(cairo_t* cr, const WorldBox& box, const WorldLook& look, const Blotches& blotch) {
  struct Dir {
    double angle, spacing;
  };
  const Dir dirs[2] = {{-0.23, 7.5}, {0.42, 11}};
  for (int f = 0; f < 2; ++f) {
    const LineFamily fam =
        lineFamily(box, std::cos(dirs[f].angle), std::sin(dirs[f].angle), dirs[f].spacing);
    const double u0 = fam.u0;
    for (int k = fam.k0; k <= fam.k1; ++k) {
      uint32_t q = cellHash(403, f, k);
      if (draw(q) > 0.7) continue;
      const double o = 3 * (draw(q) - 0.5);
      const double amp = 4 + 5 * draw(q);
      const double fq = 0.06 + 0.06 * draw(q);
      const double ph = 6.28 * draw(q);
      const double on = 25 + 40 * draw(q);
      const double off = 8 + 25 * draw(q);
      const double wf = 0.5 + 0.6 * draw(q);
      const double across = k * fam.spacing + o;
      auto at = [&](double u, double e) {
        const double w = amp * std::sin(0.25 * fq * u + ph) +
                         0.6 * std::sin(1.7 * fq * u + 2.3 * ph) + 0.15 * std::sin(0.9 * u + ph);
        return fam.point(u, across + w + e);
      };
      // Dashes of on-length `on` start at every whole multiple of on + off of
      // the along coordinate. Measured along the line's direction rather than
      // along the wave, they sit at the same world place in every tile.
      const double period = on + off;
      const double uEnd = u0 + fam.ulen;
      auto trace = [&](double e) {
        cairo_new_path(cr);
        for (double d = std::floor(u0 / period) * period; d < uEnd; d += period) {
          const double ds = std::max(u0, d);
          const double de = std::min(uEnd, d + on);
          if (de <= ds) continue;
          const core::Vec2 first = at(ds, e);
          cairo_move_to(cr, first.x, first.y);
          // The wave's samples at every half unit of the along coordinate.
          for (double u = std::floor(2 * ds) / 2 + 0.5; u < de; u += 0.5) {
            const core::Vec2 p = at(u, e);
            cairo_line_to(cr, p.x, p.y);
          }
          const core::Vec2 last = at(de, e);
          cairo_line_to(cr, last.x, last.y);
        }
      };
      trace(0);
      setRgb(cr, look.marks[1], 0.22);
      cairo_set_line_width(cr, 2.2 * wf);
      cairo_stroke(cr);
      for (double side : {-1.0, 1.0}) {
        const double width = 0.12 + 0.08 * draw(q);
        trace(side * 0.45 * wf);
        setRgb(cr, look.marks[0], 0.5);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
      }
    }
  }
  eachCell(box, 9, 404, [&](int row, int col, uint32_t& q) {
    if (draw(q) > 0.35) return;
    const double r = 2 + 3 * draw(q);
    const double y = (row + draw(q)) * 9;
    const double x = (col + draw(q)) * 9;
    blotch(cr, look.marks[1], x, y, r, 0.16);
  });
}

// One tapering fissure from p, continuing the cell's draws; may branch once
// into a shorter, thinner fissure, which may branch again.
void crack(cairo_t* cr, const WorldLook& look, uint32_t& q, core::Vec2 p, double angle, int n,
           double w) {
  constexpr int kMaxPoints = 11;
  core::Vec2 pts[kMaxPoints + 1];
  pts[0] = p;
  const int m = std::min(n, kMaxPoints);
  for (int i = 1; i <= m; ++i) {
    angle += 1.1 * (draw(q) - 0.5);
    const double step = 0.35 + 0.5 * draw(q);
    pts[i] = {pts[i - 1].x + step * std::cos(angle), pts[i - 1].y + step * std::sin(angle)};
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  for (int j = 1; j <= m; ++j) {
    const double wj = (1 - 0.8 * j / (m + 1)) * w;
    segment(cr, pts[j - 1].x - 0.06, pts[j - 1].y + 0.07, pts[j].x - 0.06, pts[j].y + 0.07);
    setRgb(cr, look.marks[1], 0.3);
    cairo_set_line_width(cr, 0.7 * wj);
    cairo_stroke(cr);
    segment(cr, pts[j - 1].x, pts[j - 1].y, pts[j].x, pts[j].y);
    setRgb(cr, look.marks[0], 0.62);
    cairo_set_line_width(cr, wj);
    cairo_stroke(cr);
  }
  if (n >= 4 && draw(q) < 0.6) {
    const int b = 1 + int(draw(q) * (m - 1));
    const double sign = draw(q) < 0.5 ? -1 : 1;
    const double turn = 0.7 + 0.5 * draw(q);
    crack(cr, look, q, pts[b], angle + sign * turn, n / 2, 0.55 * w);
  }
}

// titania: branching fissures.
void fissures(cairo_t* cr, const WorldBox& box, const WorldLook& look, const Blotches& /*blotch*/) {
  eachCell(box, 4.2, 405, [&](int row, int col, uint32_t& q) {
    if (draw(q) > 0.45) return;
    const double jitter = draw(q);
    const core::Vec2 start{(col + draw(q)) * 4.2, (row + draw(q)) * 4.2};
    const double w = 0.14 + 0.12 * draw(q);
    const int n = 5 + int(5 * draw(q));
    const double angle = 1.2 + 0.5 * (jitter - 0.5) + (draw(q) >= 0.5 ? kPi : 0);
    crack(cr, look, q, start, angle, n, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  });
}

// ganymede: a patchwork of grooves in two directions, made of unit segments at whole
// along coordinates.
void grooves(cairo_t* cr, const WorldBox& box, const WorldLook& look, const Blotches& /*blotch*/) {
  const core::Vec2 dirs[2] = {{0.9838436927881214, 0.17902957342582418},
                              {0.8775825618903728, -0.479425538604203}};
  for (int pass = 0; pass < 2; ++pass) {
    const LineFamily fam = lineFamily(box, dirs[pass].x, dirs[pass].y, 0.9);
    for (int k = fam.k0; k <= fam.k1; ++k) {
      // u0 is whole, so the walk from it visits the whole along coordinates.
      // Touching unit segments are stroked as one run: with round caps the
      // run covers exactly what its segments would, at a fraction of the cost.
      cairo_new_path(cr);
      double runStart = 0;
      bool inRun = false;
      const double across = k * fam.spacing;
      auto endRun = [&](double u) {
        const core::Vec2 a = fam.point(runStart, across);
        const core::Vec2 b = fam.point(u, across);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        inRun = false;
      };
      const double uEnd = fam.u0 + fam.ulen;
      double u = fam.u0;
      for (; u < uEnd; u += 1) {
        const auto [x, y] = fam.point(u, across);
        const double s1 = std::sin(2.1 * pass + 0.05 * x);
        const double s2 = std::sin(0.07 * y + 1.3 + pass);
        const bool on = (s1 * s2 > 0) == (pass == 0);
        if (on && !inRun) {
          runStart = u;
          inRun = true;
        } else if (!on && inRun) {
          endRun(u);
        }
      }
      if (inRun) endRun(u);
      const bool odd = k % 2 != 0;
      setRgb(cr, look.marks[odd ? 0 : 1], 0.36);
      cairo_set_line_width(cr, odd ? 0.3 : 0.18);
      cairo_stroke(cr);
    }
  }
}

// triton: wind streaks fading downwind, and pink frost.
void streaks(cairo_t* cr, const WorldBox& box, const WorldLook& look, const Blotches& blotch) {
  eachCell(box, 3.2, 406, [&](int row, int col, uint32_t& q) {
    if (draw(q) > 0.6) return;
    const double x = (col + draw(q)) * 3.2;
    const double y = (row + draw(q)) * 3.2;
    const double len = 1.4 + 3.2 * draw(q);
    const double b = 0.18 + 0.4 * draw(q);
    const double rot = -0.35 + 0.2 * draw(q);
    if (!reaches(box, x, y, len + b)) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rot);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 0.3 * len, b, 0.7 * len, 0.7 * b, len, 0.05);
    cairo_curve_to(cr, 0.7 * len, -0.5 * b, 0.3 * len, -0.8 * b, 0, 0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, len, 0);
    addStop(g, 0, look.marks[0], 0.85);
    addStop(g, 1, look.marks[1], 0);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
    cairo_restore(cr);
  });
  eachCell(box, 8, 407, [&](int row, int col, uint32_t& q) {
    if (draw(q) > 0.4) return;
    const double r = 2 + 2.5 * draw(q);
    const double y = (row + draw(q)) * 8;
    const double x = (col + draw(q)) * 8;
    blotch(cr, 0xFFC8D0, x, y, r, 0.18);
  });
}

// The grid hash before it is made odd: the dune phase reads its low 16 bits,
// bit 0 included.
uint32_t rawCellHash(uint32_t seed, int row, int col) {
  uint32_t h = (seed * 0xCB1AB31Fu) ^ (uint32_t(row) * 0xD8163841u) ^ (uint32_t(col) * 0x8DA6B343u);
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// Adds the dune wave of line k as a new path, lifted by dy (the crest): its
// samples at every half unit of the along coordinate.
void wavyLine(cairo_t* cr, const LineFamily& fam, int k, double dy, double ph) {
  const double a = fam.u0 + dy * fam.s;  // the along coordinate of the lifted start
  cairo_new_path(cr);
  const int steps = int(2 * fam.ulen);
  for (int i = 0; i <= steps; ++i) {
    const double t = 0.5 * i;
    const double z = 0.22 * (a + t);
    const double w = 0.35 * std::sin(ph + z) + 0.1225 * std::sin(2.7 * z + 1.7 * ph);
    const core::Vec2 p = fam.point(fam.u0 + t, k * fam.spacing + w);
    cairo_line_to(cr, p.x, p.y + dy);
  }
}

// titan: dune troughs with amber crests.
void dunes(cairo_t* cr, const WorldBox& box, const WorldLook& look, const Blotches& /*blotch*/) {
  const LineFamily fam = lineFamily(box, 0.9982005399352042, 0.059964006479444595, 1.7);
  for (int k = fam.k0; k <= fam.k1; ++k) {
    const double ph = 6.28 * double(rawCellHash(408, 0, k) & 0xFFFFu) / 65535;
    wavyLine(cr, fam, k, 0, ph);
    setRgb(cr, look.marks[0], 0.24);
    cairo_set_line_width(cr, 0.55);
    cairo_stroke(cr);
    wavyLine(cr, fam, k, 0.42, ph);
    setRgb(cr, look.marks[1], 0.22);
    cairo_set_line_width(cr, 0.18);
    cairo_stroke(cr);
  }
}

// pluto: merged ice plates with a cold rim, or reddish patches.
void plates(cairo_t* cr, const WorldBox& box, const WorldLook& look, const Blotches& blotch) {
  eachCell(box, 7, 409, [&](int row, int col, uint32_t& q) {
    const double x = (col + draw(q)) * 7;
    const double y = (row + draw(q)) * 7;
    if (draw(q) < 0.45) {
      // Offsets of up to 1.7 and radii of up to 3 keep a plate within 5.2.
      if (!reaches(box, x, y, 5.2)) return;
      cairo_new_path(cr);
      for (int i = 0; i < 4; ++i) {
        const double rot = 0.3 * (draw(q) - 0.5);
        const double ry = 0.35 + 0.35 * draw(q);
        const double rx = 1.2 + 1.8 * draw(q);
        const double oy = 0.8 * (draw(q) - 0.5);
        const double ox = 3.4 * (draw(q) - 0.5);
        addEllipse(cr, x + ox, y + oy, rx, ry, rot);
      }
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      setRgb(cr, look.marks[0], 0.32);
      cairo_fill_preserve(cr);
      setRgb(cr, 0xB8C8E8, 0.3);
      cairo_set_line_width(cr, 0.06);
      cairo_stroke(cr);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    } else if (draw(q) < 0.5) {
      blotch(cr, look.marks[1], x, y, 1.5 + 2.5 * draw(q), 0.3);
    }
  });
}

// eris: pale blue stains under a fine frost sparkle.
void frost(cairo_t* cr, const WorldBox& box, const WorldLook& look, const Blotches& blotch) {
  eachCell(box, 6, 410, [&](int row, int col, uint32_t& q) {
    if (draw(q) >= 0.5) return;
    const double r = 2 + 2 * draw(q);
    const double y = (row + draw(q)) * 6;
    const double x = (col + draw(q)) * 6;
    blotch(cr, look.marks[1], x, y, r, 0.25);
  });
  eachCell(box, 0.9, 411, [&](int row, int col, uint32_t& q) {
    if (draw(q) > 0.35) return;
    const double x = (col + draw(q)) * 0.9;
    const double y = (row + draw(q)) * 0.9;
    const double rho = 0.03 + 0.06 * draw(q);
    if (!reaches(box, x, y, 4 * rho + 0.02)) return;
    cairo_new_path(cr);
    cairo_arc(cr, x, y, rho, 0, 2 * kPi);
    setRgb(cr, look.marks[0], 0.85);
    cairo_fill(cr);
    if (draw(q) < 0.2) {
      cairo_move_to(cr, x - 4 * rho, y);
      cairo_line_to(cr, x + 4 * rho, y);
      cairo_move_to(cr, x, y - 4 * rho);
      cairo_line_to(cr, x, y + 4 * rho);
      setRgb(cr, look.marks[0], 0.5);
      cairo_set_line_width(cr, 0.02);
      cairo_stroke(cr);
    }
  });
}

// What one io cell holds.
enum class IoCell { Bare, Vent, SulphurPatch, GreenPatch };

// The feature of one io cell; position and strength are written for every kind.
IoCell ioVent(int column, int row, core::Vec2* pos, double* strength) {
  uint32_t q = cellHash(kVentSeed, row, column);
  pos->x = (column + draw(q)) * kVentCell;
  pos->y = (row + draw(q)) * kVentCell;
  *strength = 0.6 + 1.3 * draw(q);
  if (draw(q) < 0.45) return IoCell::Vent;
  if (draw(q) < 0.5) return draw(q) < 0.5 ? IoCell::SulphurPatch : IoCell::GreenPatch;
  return IoCell::Bare;
}

// io: vents with bright halos and dark mouths, and sulphur patches.
void vents(cairo_t* cr, const WorldBox& box, const WorldLook& look, const Blotches& blotch) {
  const int r0 = int(std::floor((box.y0 - kCellReach) / kVentCell));
  const int r1 = int(std::floor((box.y1 + kCellReach) / kVentCell));
  const int c0 = int(std::floor((box.x0 - kCellReach) / kVentCell));
  const int c1 = int(std::floor((box.x1 + kCellReach) / kVentCell));
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      core::Vec2 p;
      double v = 0;
      switch (ioVent(col, row, &p, &v)) {
        case IoCell::Vent:
          blotch(cr, 0xFFF6C8, p.x, p.y, 3.4 * v, 0.28);
          blotch(cr, look.marks[1], p.x, p.y, 2.2 * v, 0.5);
          if (!reaches(box, p.x, p.y, v)) break;
          cairo_new_path(cr);
          addEllipse(cr, p.x, p.y, v, 0.75 * v, p.x);
          setRgb(cr, look.marks[0], 0.85);
          cairo_fill(cr);
          break;
        case IoCell::SulphurPatch:
          blotch(cr, 0xE07A1A, p.x, p.y, 2.5 * v, 0.22);
          break;
        case IoCell::GreenPatch:
          blotch(cr, 0x8AB040, p.x, p.y, 2.5 * v, 0.22);
          break;
        case IoCell::Bare:
          break;
      }
    }
  }
}

using Style = void (*)(cairo_t*, const WorldBox&, const WorldLook&, const Blotches&);

// The marks of each world; the moon's rock has none, nor has a world the table does not know.
Style styleOf(core::World world) {
  using core::World;
  switch (world) {
    case World::Moon:
      return nullptr;
    case World::Callisto:
      return craters;
    case World::Europa:
      return cracks;
    case World::Titania:
      return fissures;
    case World::Ganymede:
      return grooves;
    case World::Triton:
      return streaks;
    case World::Titan:
      return dunes;
    case World::Pluto:
      return plates;
    case World::Eris:
      return frost;
    case World::Io:
      return vents;
  }
  return nullptr;
}

}  // namespace

namespace paint {

void paintGroundMark(cairo_t* cr, const WorldBox& box, const WorldLook& look) {
  const Style style = styleOf(look.world);
  if (style == nullptr) return;
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const Blotches blotch(box);
  style(cr, box, look, blotch);
  cairo_restore(cr);
}

}  // namespace paint

void groundVents(const WorldLook& look, const WorldBox& box, std::vector<core::Vec2>& positions,
                 std::vector<double>& strengths) {
  positions.clear();
  strengths.clear();
  if (look.world != core::World::Io) return;
  const int r0 = int(std::floor(box.y0 / kVentCell)) - 1;
  const int r1 = int(std::floor(box.y1 / kVentCell)) + 1;
  const int c0 = int(std::floor(box.x0 / kVentCell)) - 1;
  const int c1 = int(std::floor(box.x1 / kVentCell)) + 1;
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      core::Vec2 p;
      double v = 0;
      if (ioVent(col, row, &p, &v) == IoCell::Vent) {
        positions.push_back(p);
        strengths.push_back(v);
      }
    }
  }
}

}  // namespace gfx
