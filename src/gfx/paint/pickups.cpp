// Pickup painters: crates with their label colour and symbol, the fuel
// canister token, crystal clusters, gold-ore rocks, the coin and debris.
#include "gfx/paint/pickups.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"
#include "gfx/paint/hull.h"

namespace gfx {

namespace {

using namespace paint;

using core::kPi;

// The record of the fixed-size getters: the logical side, and the debris index.
struct FixedArgs {
  // The painters derive their lengths from this, so it must agree with the pixel size the getter
  // asks for.
  double size = 0.0;
  int index = 0;
};

// Drops a path in progress, then fills at once; nothing is left to outline afterwards.
void fillRounded(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t rgb,
                 double alpha = 1.0) {
  cairo_new_path(cr);
  roundedRect(cr, x, y, w, h, r);
  setRgb(cr, rgb, alpha);
  cairo_fill(cr);
}

// An ellipse path of radii rx, ry about (x, y), the matrix left as it was.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  // The new sub-path avoids a line from the previous point, but earlier parts of the path remain,
  // so callers start a new path themselves. With the matrix restored, a later stroke would have an
  // even width.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// Takes x, y pairs and reads the first one unchecked, so the list must not be empty. It replaces
// the current path and leaves the closed shape for the caller to paint.
void polygon(cairo_t* cr, std::initializer_list<double> xy) {
  cairo_new_path(cr);
  const double* p = xy.begin();
  cairo_move_to(cr, p[0], p[1]);
  for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
  cairo_close_path(cr);
}

// Surface wear and sheen belong on the body, not in the air around it: laid
// over what is already painted, they never show the sprite's box as a faint
// rectangle of scratches against a dark cave.
void bodyNoise(cairo_t* cr, const WorldBox& box, double cell, uint32_t seed, double alpha,
               uint32_t a, uint32_t b, double length, double spread) {
  // Works on what is already there, so call it after the body is painted. Afterwards the operator
  // is set to OVER, not to whatever the caller had before.
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  brushNoise(cr, box, cell, seed, alpha, a, b, length, spread);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// The dark foot on which crystals and ore stand.
void baseEllipse(cairo_t* cr) {
  cairo_new_path(cr);
  ellipse(cr, 0, 0, 0.7, 0.18);
  setRgb(cr, 0x3A3634);
  cairo_fill(cr);
}

// Works in plain pixels from 0 to size without the prologue, and data must be a FixedArgs record,
// not PaintArgs. At size 32 the radius is 14.72 and the rim stroke reaches 15.2 from the centre at
// 16, so it stays inside the square.
void paintCoin(cairo_t* cr, void* data) {
  const double e = static_cast<const FixedArgs*>(data)->size;
  const double c = 0.5 * e, R = 0.46 * e;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, R, 0, 2 * kPi);
  cairo_pattern_t* g = cairo_pattern_create_radial(c - 0.35 * R, c - 0.35 * R, 0.1 * R, c, c, R);
  addStop(g, 0, 0xFFF6C8);
  addStop(g, 0.45, 0xFFCF3A);
  addStop(g, 0.85, 0xC8880E);
  addStop(g, 1, 0x7A4C06);
  fillWith(cr, g);

  cairo_arc(cr, c, c, 0.74 * R, 0, 2 * kPi);
  strokeIn(cr, 0x8A5A08, 0.9, 0.05 * e);

  // Ten corners 36 degrees apart alternate between 0.46 R and 0.2 R, which makes five points. The
  // first angle is -90 degrees, which points up where y grows downwards. After cairo_new_path the
  // first cairo_line_to acts as a move.
  auto star = [&](double cx, double cy) {
    cairo_new_path(cr);
    for (int k = 0; k < 10; ++k) {
      const double a = k * kPi / 5 - kPi / 2;
      const double r = (k % 2 == 0 ? 0.46 : 0.2) * R;
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
  };
  // The dark copy, shifted by 0.025 of the size (0.8 pixels at 32), must come before the bright
  // star to read as its shadow.
  star(c + 0.025 * e, c + 0.025 * e);
  setRgb(cr, 0x7A4C06, 0.8);
  cairo_fill(cr);
  star(c, c);
  setRgb(cr, 0xFFE680);
  cairo_fill(cr);

  cairo_new_path(cr);
  cairo_arc(cr, c, c, R, 0, 2 * kPi);
  strokeIn(cr, 0x4A2C02, 0.9, 0.03 * e);
  cairo_restore(cr);
}

// Indexed directly by the debris index, which paintDebris first checks to be 0 to 5.
constexpr uint32_t kShardColours[6] = {0xE9E6DF, 0xE2591A, 0x6D7482, 0xF0B52E, 0xD0D3D8, 0x3A3E48};

void paintDebris(cairo_t* cr, void* data) {
  const FixedArgs& a = *static_cast<const FixedArgs*>(data);
  const double e = a.size, c = 0.5 * e;
  const int i = a.index;
  // Five to seven corners. The remainder of a negative number can be negative, so 3 is added and
  // the remainder taken again: -1 gives 2 and so 7 corners, 4 gives 1 and so 6.
  const int n = ((i % 3) + 3) % 3 + 5;
  // Seeded by the index alone, so an index keeps its shape on every repaint; index 2 starts from
  // 15851. Unsigned arithmetic makes large and negative indices wrap in a defined way.
  uint32_t s = uint32_t(i) * 7919u + 13u;
  cairo_new_path(cr);
  for (int k = 0; k < n; ++k) {
    const double u = unitDraw(s), v = unitDraw(s);
    // Draws between 0 and 1 shift a corner by at most 0.3 radians. Even with seven corners the
    // spacing is about 0.9, so neighbours cannot swap and the outline does not cross itself.
    const double ang = (u - 0.5) * 0.6 + k * 2 * kPi / n;
    const double r = (v * 0.25 + 0.22) * e;
    cairo_line_to(cr, c + r * std::cos(ang), c + 0.7 * r * std::sin(ang));
  }
  cairo_close_path(cr);

  // Only indices 0..5 are wreck shards with a colour of their own; anything
  // else, negative indices included, is a rock chip.
  const bool shard = i >= 0 && i < 6;
  // The bit test also works for negative odd indices, where i % 2 would give -1.
  const uint32_t colour = shard ? kShardColours[i] : (i & 1) ? 0xA59D90 : 0x7D776F;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, e, e);
  addStop(g, 0, colour);
  addStop(g, 1, 0x1A1C22);
  fillWith(cr, g, true);
  strokeIn(cr, 0x101114, 0.9, 0.05 * e);
  // A black glow, so it darkens a spot on the shard instead of lighting it.
  if (shard) lampGlow(cr, c + 0.1 * e, c + 0.1 * e, 0.3 * e, 0x000000, 0.5);
}

// One crystal: the x of its foot, its lean in radians, height and full width, then the dark and
// the light colour. A positive tilt leans the tip towards negative x, so the first one ends near x
// -0.65.
struct Prism {
  double x, tilt, h, w;
  uint32_t face, light;
};
// Listed from back to front: the tall third prism covers the two leaning ones, and the small last
// one stands before it.
constexpr Prism kPrisms[4] = {
    {-0.3, 0.42, 0.85, 0.26, 0x3B1D7A, 0xB98CFF},
    {0.32, -0.38, 0.95, 0.28, 0x125A7A, 0x8FF2FF},
    {-0.05, 0.08, 1.4, 0.36, 0x1C6B92, 0xC8FBFF},
    {0.12, -0.12, 0.7, 0.22, 0x4A2A8A, 0xE0C4FF},
};

void paintCrystal(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  for (const Prism& p : kPrisms) {
    cairo_save(cr);
    cairo_translate(cr, p.x, 0);
    cairo_rotate(cr, p.tilt);
    // The prism is drawn upright about its own axis and the matrix leans it. w is half the width
    // here, and the sides turn in at 0.78 of the height; the tallest has its shoulders at 1.092
    // and its tip at 1.4.
    const double h = p.h, w = p.w / 2;
    polygon(cr, {0, 0, w, 0, w, 0.78 * h, 0, h});
    setRgb(cr, p.face, 0.95);
    cairo_fill(cr);
    polygon(cr, {0, 0, -w, 0, -w, 0.78 * h, 0, h});
    // The left face brightens to white at the tip while the right one stays flat and dark, which
    // makes the shared edge at x 0 look raised.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    addStop(g, 0, p.face);
    addStop(g, 0.7, p.light);
    addStop(g, 1, 0xFFFFFF);
    fillWith(cr, g);
    cairo_move_to(cr, 0, 0.05);
    cairo_line_to(cr, 0, h);
    strokeIn(cr, 0xFFFFFF, 0.8, 0.025);
    cairo_move_to(cr, -w, 0);
    cairo_line_to(cr, -w, 0.78 * h);
    cairo_line_to(cr, 0, h);
    cairo_line_to(cr, w, 0.78 * h);
    cairo_line_to(cr, w, 0);
    strokeIn(cr, 0x10081E, 0.7, 0.02);
    cairo_restore(cr);
  }
  // Painted after the prisms to hide their flat lower ends, and before the glints, which must stay
  // on top.
  baseEllipse(cr);
  for (const auto& [x, y] : {std::array{-0.12, 1.15}, {0.38, 0.7}, {-0.42, 0.55}}) {
    lampGlow(cr, x, y, 0.12, 0xFFFFFF, 0.9);
  }
}

// The gold-ore rock: 13 points around (0, 0.55), lower half wider.
constexpr double kOre[13][2] = {
    {0, -0.248},      {0.2582, -0.1229}, {0.4229, 0.1507},   {0.5515, 0.4584}, {0.4591, 0.8464},
    {0.2886, 1.1046}, {0.0961, 1.2141},  {-0.1148, 1.3433},  {-0.296, 1.1189}, {-0.3652, 0.7858},
    {-0.579, 0.4538}, {-0.4343, 0.1399}, {-0.2646, -0.1398},
};

// Runs from edge midpoint to edge midpoint with both control points on the corner between them.
// Neighbouring curves share a direction where they meet, so the outline is smooth and rounds the
// corners off. The start lies between points 12 and 0, at about (-0.132, -0.194), and the modulo
// brings the last curve back there. Fill, clip and stroke use the path up, hence the repeated
// calls.
void rock(cairo_t* cr) {
  cairo_new_path(cr);
  auto mid = [](int a, int b, int k) { return 0.5 * (kOre[a][k] + kOre[b][k]); };
  cairo_move_to(cr, mid(12, 0, 0), mid(12, 0, 1));
  for (int k = 0; k < 13; ++k) {
    const int n = (k + 1) % 13;
    cairo_curve_to(cr, kOre[k][0], kOre[k][1], kOre[k][0], kOre[k][1], mid(k, n, 0), mid(k, n, 1));
  }
  cairo_close_path(cr);
}

void paintGoldOre(cairo_t* cr, void* data) {
  prologue(cr, argsOf(data));
  rock(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(-0.5, 1.3, 0.4, -0.05);
  addStop(g, 0, 0x8A7766);
  addStop(g, 0.45, 0x564638);
  addStop(g, 1, 0x1E1814);
  fillWith(cr, g);

  // The veins begin and end outside the rock, and the noise box is larger than it; the clip cuts
  // both at the outline.
  cairo_save(cr);
  rock(cr);
  cairo_clip(cr);
  brushNoise(cr, WorldBox{-0.6, -0.2, 0.6, 1.4}, 0.09, 601, 0.16, 0xD8C8B0, 0x0E0A08, 0.14, 1.2);
  struct Vein {
    double p[8];
    double w;
  };
  const Vein veins[3] = {
      {{-0.7, 0.3, -0.2, 0.55, 0.15, 0.4, 0.7, 0.85}, 0.11},
      {{-0.05, 0.47, 0, 0.8, -0.3, 0.95, -0.45, 1.3}, 0.07},
      {{0.25, 0.45, 0.35, 0.2, 0.2, 0.05, 0.4, -0.15}, 0.06},
  };
  for (const Vein& v : veins) {
    cairo_new_path(cr);
    cairo_move_to(cr, v.p[0], v.p[1]);
    cairo_curve_to(cr, v.p[2], v.p[3], v.p[4], v.p[5], v.p[6], v.p[7]);
    setRgb(cr, 0xE8E0CC, 0.5);
    cairo_set_line_width(cr, v.w);
    // The path is kept for a second pass: a wide pale seam first, then gold at 0.4 of that width
    // on top, 0.044 within 0.11 for the first vein.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(v.p[0], v.p[1], v.p[6], v.p[7]);
    addStop(gold, 0, 0xB07A10);
    addStop(gold, 0.5, 0xFFE27A);
    addStop(gold, 1, 0xC88A14);
    cairo_set_source(cr, gold);
    cairo_set_line_width(cr, 0.4 * v.w);
    cairo_stroke(cr);
    // Set through cairo_set_source and not fillWith, so the pattern has to be released here.
    cairo_pattern_destroy(gold);
  }
  cairo_restore(cr);

  for (const auto& [x, y, r] : {std::array{-0.22, 0.98, 0.1},
                                {0.16, 0.5, 0.12},
                                {-0.34, 0.4, 0.06},
                                {0.3, 1.0, 0.05},
                                {-0.02, 0.62, 0.045},
                                {0.36, 0.7, 0.04}}) {
    // The shadow goes down first, shifted right and down by a fraction of the radius, opposite to
    // the highlight at the nugget's upper left.
    fillDisc(cr, x + 0.25 * r, y - 0.3 * r, 1.05 * r, 0x0A0604, 0.55);
    cairo_new_path(cr);
    ellipse(cr, x, y, r, 0.85 * r);
    cairo_pattern_t* n =
        cairo_pattern_create_radial(x - 0.35 * r, y + 0.4 * r, 0.1 * r, x, y, 1.1 * r);
    addStop(n, 0, 0xFFFBE0);
    addStop(n, 0.3, 0xFFD54A);
    addStop(n, 0.75, 0xC8880E);
    addStop(n, 1, 0x6A4204);
    fillWith(cr, n);
  }

  for (const auto& [x, y, size, tilt] :
       {std::array{0.06, 1.27, 0.2, -0.2}, {0.27, 1.16, 0.13, -0.55}, {-0.16, 1.2, 0.11, 0.45}}) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, tilt);
    // Half the edge size, the unit for the cube's corners. Top, left and right faces meet at (0,
    // 0.4 o) and get lighter or darker gold, and the last polygon outlines all three together. The
    // cubes come after the clip is lifted because they stand out above the rock.
    const double o = size / 2;
    polygon(cr, {-o, o, 0, 1.6 * o, o, o, 0, 0.4 * o});
    setRgb(cr, 0xFFEAA0);
    cairo_fill(cr);
    polygon(cr, {-o, o, 0, 0.4 * o, 0, -o, -o, -0.4 * o});
    setRgb(cr, 0xE0A420);
    cairo_fill(cr);
    polygon(cr, {o, o, 0, 0.4 * o, 0, -o, o, -0.4 * o});
    setRgb(cr, 0x8A5A0A);
    cairo_fill(cr);
    polygon(cr, {-o, o, 0, 1.6 * o, o, o, o, -0.4 * o, 0, -o, -o, -0.4 * o});
    strokeIn(cr, 0x2A1804, 0.6, 0.012);
    cairo_restore(cr);
  }

  cairo_save(cr);
  rock(cr);
  // Clipping to the path and then stroking it shows just the inner half of the line, a light rim
  // 0.04 wide. The dark outline follows outside the clip so that it keeps its full width.
  cairo_clip_preserve(cr);
  strokeIn(cr, 0xD8B890, 0.35, 0.08);
  cairo_restore(cr);
  rock(cr);
  strokeIn(cr, 0x0C0806, 0.75, 0.025);
  baseEllipse(cr);
  for (const auto& [x, y] : {std::array{0.06, 1.4}, {0.12, 0.56}, {-0.25, 1.02}}) {
    lampGlow(cr, x, y, 0.1, 0xFFF4C0, 0.9);
  }
}

void paintCanister(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  // A shadow of the body, 0.03 to the right and 0.03 lower, so only a thin edge of it stays
  // visible.
  fillRounded(cr, -0.27, -0.49, 0.6, 0.76, 0.07, 0x000000, 0.35);
  cairo_new_path(cr);
  roundedRect(cr, -0.3, -0.46, 0.6, 0.76, 0.07);
  cairo_pattern_t* g = cairo_pattern_create_linear(-0.3, 0.3, 0.3, -0.46);
  addStop(g, 0, 0xFF8A4A);
  addStop(g, 0.45, 0xD0401E);
  addStop(g, 1, 0x6A1A0C);
  fillWith(cr, g, true);
  strokeIn(cr, 0x2A0A04, 0.9, 0.025);

  // The pressed cross is stroked twice: dark and shifted by 0.015 right and down, then light in
  // its true place. Swapping the passes would bury the light one.
  cairo_move_to(cr, -0.195, -0.375);
  cairo_line_to(cr, 0.225, 0.145);
  cairo_move_to(cr, -0.195, 0.145);
  cairo_line_to(cr, 0.225, -0.375);
  strokeIn(cr, 0x400C04, 0.6, 0.05);
  cairo_move_to(cr, -0.21, -0.36);
  cairo_line_to(cr, 0.21, 0.16);
  cairo_move_to(cr, -0.21, 0.16);
  cairo_line_to(cr, 0.21, -0.36);
  strokeIn(cr, 0xFFB080, 0.45, 0.05);

  fillRounded(cr, -0.28, -0.41, 0.56, 0.08, 0.02, 0xFFD24A, 0.9);
  cairo_new_path(cr);
  // Three posts in one path; the bar painted next overlaps their tops from 0.39 to 0.42 and joins
  // them into a handle.
  for (double x : {-0.2, -0.07, 0.06}) roundedRect(cr, x, 0.29, 0.1, 0.13, 0.03);
  setRgb(cr, 0x8A2A12);
  cairo_fill(cr);
  fillRounded(cr, -0.22, 0.39, 0.36, 0.06, 0.03, 0xC84A24);

  // The spout is built in its own turned frame, gradient and collar included, so all of it tilts
  // together. Without the restore, noise and glow below would be turned too.
  cairo_save(cr);
  cairo_translate(cr, 0.2, 0.32);
  cairo_rotate(cr, -0.5);
  cairo_new_path(cr);
  roundedRect(cr, -0.05, 0, 0.1, 0.16, 0.02);
  cairo_pattern_t* spout = cairo_pattern_create_linear(-0.05, 0.16, 0.05, 0);
  addStop(spout, 0, 0x8A919C);
  addStop(spout, 0.45, 0x4A505B);
  addStop(spout, 1, 0x1C1F26);
  fillWith(cr, spout);
  fillRounded(cr, -0.065, 0.13, 0.13, 0.06, 0.02, 0x2A2F3A);
  cairo_restore(cr);

  bodyNoise(cr, a.box, 0.08, 977, 0.12, 0xFFFFFF, 0x000000, 0.1, 0.6);
  lampGlow(cr, -0.14, 0.12, 0.22, 0xFFFFFF, 0.35);
}

// One colour per crate kind. paintCrate indexes it unchecked, so its variant must be 0 to 4;
// crateTexture sees to that.
constexpr uint32_t kLabelColours[5] = {0xF0B52E, 0x4A9AFF, 0xFF8A2A, 0xB06AFF, 0xE8443A};

void crateSymbol(cairo_t* cr, int kind, uint32_t label) {
  // The dark source is set once for all the symbols. They sit about (0, 0.45), the middle of the
  // label strip that paintCrate lays down just before. Case 0 changes the source through fillDisc,
  // so nothing dark may follow it there.
  setRgb(cr, 0x101114, 0.85);
  cairo_new_path(cr);
  switch (kind) {
    case 0:
      cairo_arc(cr, 0, 0.45, 0.09, 0, 2 * kPi);
      cairo_fill(cr);
      fillDisc(cr, 0, 0.45, 0.05, label);
      break;
    case 1:
      polygon(cr, {-0.08, 0.53, 0.08, 0.53, 0.08, 0.44, 0, 0.35, -0.08, 0.44});
      cairo_fill(cr);
      break;
    case 2:
      cairo_move_to(cr, 0, 0.55);
      cairo_curve_to(cr, 0.09, 0.44, 0.07, 0.36, 0, 0.36);
      cairo_curve_to(cr, -0.07, 0.36, -0.09, 0.44, 0, 0.55);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 3:
      polygon(cr, {0.03, 0.55, -0.06, 0.44, 0.01, 0.44, -0.03, 0.35, 0.07, 0.47, 0, 0.47});
      cairo_fill(cr);
      break;
    // Kind 4 and any other value: an arch whose ends at y 0.45 continue in two legs down to 0.38.
    default:
      cairo_set_line_width(cr, 0.04);
      cairo_arc(cr, 0, 0.45, 0.07, 0, kPi);
      cairo_stroke(cr);
      cairo_move_to(cr, -0.07, 0.45);
      cairo_line_to(cr, -0.07, 0.38);
      cairo_move_to(cr, 0.07, 0.45);
      cairo_line_to(cr, 0.07, 0.38);
      cairo_stroke(cr);
      break;
  }
}

void paintCrate(cairo_t* cr, void* data) {
  const PaintArgs& a = argsOf(data);
  prologue(cr, a);
  const int kind = a.variant;
  const uint32_t label = kLabelColours[kind];
  cairo_new_path(cr);
  roundedRect(cr, -0.45, 0, 0.9, 0.9, 0.05);
  cairo_pattern_t* g = cairo_pattern_create_linear(-0.45, 0.9, 0.45, 0);
  addStop(g, 0, 0x8E939C);
  addStop(g, 0.45, 0x4E535C);
  addStop(g, 1, 0x1D2026);
  fillWith(cr, g, true);
  strokeIn(cr, 0x0A0B0E, 0.9, 0.03);

  cairo_move_to(cr, -0.37, 0.08);
  cairo_line_to(cr, 0.37, 0.82);
  cairo_move_to(cr, -0.37, 0.82);
  cairo_line_to(cr, 0.37, 0.08);
  strokeIn(cr, 0x000000, 0.35, 0.06);

  fillRounded(cr, -0.39, 0.324, 0.78, 0.252, 0.03, label, 0.95);
  crateSymbol(cr, kind, label);

  // Corner plates of 0.14 lie flush with the body, since 0.31 + 0.14 = 0.45 and 0.76 + 0.14 = 0.9.
  // Each gets a rivet in its middle.
  for (double x : {-0.45, 0.31}) {
    for (double y : {0.0, 0.76}) {
      fillRounded(cr, x, y, 0.14, 0.14, 0.02, 0x30343C);
      rivet(cr, x + 0.07, y + 0.07, 0.025);
    }
  }
  // The kind is added to the seed so that the crates do not share one scratch pattern.
  bodyNoise(cr, a.box, 0.1, uint32_t(kind) + 841u, 0.1, 0xFFFFFF, 0x000000, 0.12, 0.6);
  lampGlow(cr, -0.25, 0.75, 0.25, 0xFFFFFF, 0.2);
}

}  // namespace

SDL_Texture* coinTexture() {
  static const std::string key = "coin";
  FixedArgs args{32};
  return fixedSize(key, 32, 32, paintCoin, args);
}

SDL_Texture* debrisTexture(int i) {
  // Keys for the first 256 indices are built once, on the first call. Other indices, negative ones
  // included, form the same kind of key on each call.
  static const std::array<std::string, 256> keys = [] {
    std::array<std::string, 256> k;
    for (int n = 0; n < 256; ++n) k[n] = "debris" + std::to_string(n);
    return k;
  }();
  FixedArgs args{48, i};
  if (i >= 0 && i < 256) return fixedSize(keys[i], 48, 48, paintDebris, args);
  return fixedSize("debris" + std::to_string(i), 48, 48, paintDebris, args);
}

SDL_Texture* crystalTexture(double ppu) {
  static const std::string key = "crystal";
  return motif(key, kCrystalBox, ppu, paintCrystal);
}

SDL_Texture* goldOreTexture(double ppu) {
  static const std::string key = "goldOre";
  return motif(key, kCrystalBox, ppu, paintGoldOre);
}

SDL_Texture* crateTexture(int kind, double ppu) {
  static const std::string keys[5] = {"crate0", "crate1", "crate2", "crate3", "crate4"};
  // Out-of-range kinds go to the nearest valid one, -1 to 0 and 9 to 4. Key and variant must both
  // use k, or a crate could be stored under another kind's key.
  const int k = kind < 0 ? 0 : kind > 4 ? 4 : kind;
  PaintArgs args{WorldBox{-0.5, -0.02, 0.5, 0.92}, ppu, k};
  return sprite(keys[k], args, paintCrate);
}

SDL_Texture* lootTexture(core::LootKind kind, double ppu) {
  static const std::string ship = "lootShip", shield = "lootShield", fuel = "lootFuel";
  if (kind == core::LootKind::SpareShip) return motif(ship, kLootBox, ppu, paintShipToken);
  if (kind == core::LootKind::Shield) return motif(shield, kLootBox, ppu, paintShieldCell);
  // Fuel is the fallback: a loot kind not tested above also gets the canister.
  return motif(fuel, kLootBox, ppu, paintCanister);
}

void paintCrystalArt(cairo_t* cr, double s) {
  artForm(cr, kCrystalBox, s, paintCrystal);
}

void paintGoldOreArt(cairo_t* cr, double s) {
  artForm(cr, kCrystalBox, s, paintGoldOre);
}

// Paints straight into the caller's context, into the square from the current origin to size, with
// the same painter as the texture.
void paintCoinArt(cairo_t* cr, double size) {
  FixedArgs args{size};
  paintCoin(cr, &args);
}

}  // namespace gfx
