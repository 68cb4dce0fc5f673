// Lander painters: the hull with its fixed thrusters, the spring legs, ramp and hatch slot, and the
// ship miniature that the spare-ship token carries.
#include "gfx/paint/hull.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "core/angles.h"
#include "gfx/gpu.h"
#include "gfx/paint/framework.h"

namespace gfx {

using namespace paint;

namespace {

// One gradient stop. Leaving out alpha gives an opaque stop, so most gradient lists below name
// only offset and colour.
struct Stop {
  double offset;
  uint32_t rgb;
  double alpha = 1;
};

// The caller owns the returned pattern and normally hands it straight to useSource, which releases
// it. Cairo fixes the coordinates to the user space in force when the pattern becomes the source,
// not when it is created.
cairo_pattern_t* linear(double x0, double y0, double x1, double y1,
                        std::initializer_list<Stop> stops) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  for (const Stop& s : stops) addStop(g, s.offset, s.rgb, s.alpha);
  return g;
}

// Stops run from the first circle to the second. Cairo's default padding carries the last stop on
// beyond the outer circle, so a glow that must fade out has to end at alpha 0.
cairo_pattern_t* radial(double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                        std::initializer_list<Stop> stops) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
  for (const Stop& s : stops) addStop(g, s.offset, s.rgb, s.alpha);
  return g;
}

// Sets the pattern as source and drops it; cairo keeps its own reference.
void useSource(cairo_t* cr, cairo_pattern_t* g) {
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

// Fills whatever sub-paths have been gathered and clears the path. Shapes collected for one call
// are covered once, so a translucent colour does not darken where they overlap in the same
// direction.
void fillRgb(cairo_t* cr, uint32_t rgb, double alpha = 1) {
  setRgb(cr, rgb, alpha);
  cairo_fill(cr);
}

// Clears the path as well, so a shape that needs a second stroke must be added again. The width is
// in the user space current at the stroke.
void strokeRgb(cairo_t* cr, uint32_t rgb, double alpha, double width) {
  setRgb(cr, rgb, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Takes two corners instead of cairo's corner and size, and only adds to the path, so several
// rectangles can share one fill.
void rectXY(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// The new sub-path keeps cairo from drawing a line from the current point to the start of the arc.
// Unlike fillDisc it leaves earlier sub-paths in place.
void disc(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, core::kTwoPi);
}

void polygon(cairo_t* cr, std::initializer_list<core::Vec2> pts) {
  bool first = true;
  for (const core::Vec2& p : pts) {
    if (first)
      cairo_move_to(cr, p.x, p.y);
    else
      cairo_line_to(cr, p.x, p.y);
    first = false;
  }
  cairo_close_path(cr);
}

// Symmetric about x = 0; added to the path twice by the hull painter (skin and outline).
void bodyPath(cairo_t* cr) {
  // The outline runs from the lower left along the foot, up the right side and back down the left.
  // The left half repeats the right half's points in reverse with x negated, so a change on one
  // side must be made on the other.
  cairo_move_to(cr, -1.42, -0.6);
  cairo_line_to(cr, 1.42, -0.6);
  cairo_curve_to(cr, 1.52, -0.6, 1.58, -0.52, 1.62, -0.38);
  cairo_line_to(cr, 1.7, 0.1);
  cairo_curve_to(cr, 1.72, 0.3, 1.55, 0.62, 1.25, 1.02);
  cairo_curve_to(cr, 1.05, 1.28, 0.85, 1.46, 0.55, 1.5);
  cairo_line_to(cr, -0.55, 1.5);
  cairo_curve_to(cr, -0.85, 1.46, -1.05, 1.28, -1.25, 1.02);
  cairo_curve_to(cr, -1.55, 0.62, -1.72, 0.3, -1.7, 0.1);
  cairo_line_to(cr, -1.62, -0.38);
  cairo_curve_to(cr, -1.58, -0.52, -1.52, -0.6, -1.42, -0.6);
  cairo_close_path(cr);
}

// Lies inside the hull outline: its top edge is at 1.4, the hull's at 1.5. The canopy painter adds
// it twice, because clipping uses the path up.
void canopyPath(cairo_t* cr) {
  cairo_move_to(cr, -1.1, 0.98);
  cairo_line_to(cr, 1.1, 0.98);
  cairo_curve_to(cr, 0.95, 1.2, 0.8, 1.36, 0.5, 1.4);
  cairo_line_to(cr, -0.5, 1.4);
  cairo_curve_to(cr, -0.8, 1.36, -0.95, 1.2, -1.1, 0.98);
  cairo_close_path(cr);
}

void mainNozzle(cairo_t* cr) {
  auto bell = [cr] {
    cairo_move_to(cr, -0.3, -0.58);
    cairo_line_to(cr, 0.3, -0.58);
    cairo_curve_to(cr, 0.34, -0.8, 0.42, -0.94, 0.46, -1);
    cairo_line_to(cr, -0.46, -1);
    cairo_curve_to(cr, -0.42, -0.94, -0.34, -0.8, -0.3, -0.58);
    cairo_close_path(cr);
  };
  bell();
  useSource(cr, linear(-0.46, 0, 0.46, 0,
                       {{0, 0x4A505C}, {0.28, 0xD7DBE2}, {0.45, 0x8F96A3}, {1, 0x2C3039}}));
  // The path is kept so that the heat tint and the outline fall on exactly the same bell.
  cairo_fill_preserve(cr);
  // Heat tint: the bell glows violet at the mouth, fading to bare metal at the throat.
  useSource(
      cr, linear(0, -1, 0, -0.6, {{0, 0x6A46C8, 0.55}, {0.35, 0xC7843A, 0.35}, {1, 0xC7843A, 0}}));
  cairo_fill_preserve(cr);
  strokeRgb(cr, 0x15171D, 0.9, 0.035);

  for (int k = 0; k < 5; ++k) {
    const double y = -0.66 - 0.075 * k;
    // t runs from 0 at the throat (y -0.58) to 1 at the mouth (y -1), and the half width grows
    // with its square from 0.3 to 0.46, close to the bell's curve. For k = 4, y is -0.96, t about
    // 0.90 and w about 0.43.
    const double t = (-0.58 - y) / 0.42;
    const double w = 0.3 + 0.16 * t * t;
    line(cr, -w, y, w, y);
  }
  strokeRgb(cr, 0x1B1E25, 0.45, 0.018);

  rectXY(cr, -0.47, -1.02, 0.47, -0.975);
  fillRgb(cr, 0x101216);
}

// Each pod starts at x = 1.45, well inside the hull edge near 1.7. The skin painted later hides
// that inner end.
void sidePods(cairo_t* cr) {
  for (double s : {-1.0, 1.0}) {
    polygon(cr, {{1.45 * s, 0.3},
                 {1.8 * s, 0.3},
                 {1.9 * s, 0.36},
                 {1.9 * s, -0.04},
                 {1.8 * s, 0.02},
                 {1.45 * s, 0.02}});
    useSource(cr, linear(0, 0.36, 0, -0.04, {{0, 0xE3E6EA}, {0.45, 0x9AA1AD}, {1, 0x3C414C}}));
    cairo_fill_preserve(cr);
    strokeRgb(cr, 0x161920, 0.9, 0.03);
    // For s = -1 the products swap order (-1.8 and -1.9), so fmin and fmax put the smaller x first
    // on both sides.
    rectXY(cr, std::fmin(1.8 * s, 1.9 * s), -0.02, std::fmax(1.8 * s, 1.9 * s), 0.34);
    fillRgb(cr, 0x14161B);
  }
}

// The base at y = 1.46 sits below the hull's top edge at 1.5, so the skin covers the joint.
void topThruster(cairo_t* cr) {
  polygon(cr,
          {{-0.22, 1.46}, {0.22, 1.46}, {0.16, 1.66}, {0.12, 1.76}, {-0.12, 1.76}, {-0.16, 1.66}});
  useSource(cr, linear(-0.22, 0, 0.22, 0, {{0, 0x5D6470}, {0.3, 0xD8DCE3}, {1, 0x343944}}));
  cairo_fill_preserve(cr);
  strokeRgb(cr, 0x161920, 0.9, 0.03);
}

void antenna(cairo_t* cr) {
  // The mast's foot is inside the hull outline and disappears under the skin; only the part above
  // the shoulder stays visible.
  line(cr, -0.85, 1.2, -0.85, 1.95);
  strokeRgb(cr, 0x3A3F4A, 1, 0.045);
  line(cr, -0.83, 1.22, -0.83, 1.93);
  strokeRgb(cr, 0x9AA1AD, 1, 0.02);
  // The dish is a bowl open upwards: the lower half of a flat ellipse.
  cairo_save(cr);
  cairo_translate(cr, -0.85, 1.62);
  cairo_scale(cr, 0.17, 0.0765);
  cairo_new_path(cr);
  // With y up, the angles from pi to 2 pi sweep the lower half. The path survives the restore,
  // which only drops the flattening scale, so the fill below still sees the squashed bowl.
  cairo_arc(cr, 0, 0, 1, core::kPi, core::kTwoPi);
  cairo_close_path(cr);
  cairo_restore(cr);
  fillRgb(cr, 0xC8CCD3);
}

void emblem(cairo_t* cr) {
  const double cx = -0.62, cy = 0.27, rIn = 0.0825, rOut = 0.15;
  // Both circles run the same way round, so the winding rule would fill the hole too; even-odd
  // leaves a ring. The rule is set back afterwards for the fills that follow.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  disc(cr, cx, cy, rOut);
  disc(cr, cx, cy, rIn);
  fillRgb(cr, 0xFFFFFF);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (int i = 0; i < 4; ++i) {
    // Each orange segment is 0.56 rad wide and centred on a diagonal: the first spans about 0.505
    // to 1.065 around 45 degrees. The outer arc goes forward and the inner one back, which closes
    // a piece of the ring.
    const double a0 = i * core::kPi / 2 + core::kPi / 4 - 0.28;
    const double a1 = a0 + 0.56;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, rOut, a0, a1);
    cairo_arc_negative(cr, cx, cy, rIn, a1, a0);
    cairo_close_path(cr);
  }
  fillRgb(cr, 0xE2591A);
  disc(cr, cx, cy, rOut);
  strokeRgb(cr, 0x2A2F3A, 0.6, 0.015);
}

// Everything painted on the skin, clipped to the hull outline by the caller.
void skinDetail(cairo_t* cr) {
  // The bands and lines deliberately run past the hull to x = 1.8 and y = -0.62; the caller's clip
  // trims them to the curved outline.
  hazard(cr, -1.8, -0.62, 1.8, -0.3, 0.3);
  line(cr, -1.8, -0.3, 1.8, -0.3);
  strokeRgb(cr, 0x30343E, 0.8, 0.03);

  rectXY(cr, -1.8, 0.12, 1.8, 0.42);
  useSource(cr, linear(-1.7, 0, 1.7, 0, {{0, 0xF4782B}, {0.55, 0xE2591A}, {1, 0x9C370C}}));
  cairo_fill(cr);
  // These white lines stand 0.045 clear of the orange band's edges at 0.12 and 0.42.
  line(cr, -1.8, 0.075, 1.8, 0.075);
  line(cr, -1.8, 0.465, 1.8, 0.465);
  strokeRgb(cr, 0xFFFFFF, 0.85, 0.022);

  for (double x : {-0.95, -0.25, 0.45, 1.1}) {
    line(cr, x, -0.3, x, 1);
    strokeRgb(cr, 0x4E5666, 0.55, 0.02);
    // Shifted by exactly the line width, so the light line lies against the left edge of the dark
    // seam and gives it relief.
    line(cr, x - 0.02, -0.3, x - 0.02, 1);
    strokeRgb(cr, 0xFFFFFF, 0.35, 0.02);
  }

  for (int k = 0; k <= 16; ++k) {
    const double x = -1.45 + 0.18 * k;
    rivet(cr, x, -0.2, 0.022);
    // The hull narrows towards the top, so the upper row keeps only the rivets from x = -0.91 to
    // 0.89, while the lower row runs from -1.45 to 1.43.
    if (std::fabs(x) < 1.05) rivet(cr, x, 0.92, 0.02);
  }

  rectXY(cr, 0.55, 0.55, 0.97, 0.83);
  strokeRgb(cr, 0x59606E, 0.6, 0.02);
  for (int i = 0; i < 4; ++i) cairo_rectangle(cr, -1.4 + 0.09 * i, 0.58, 0.05, 0.24);
  fillRgb(cr, 0x2C313B, 0.7);

  emblem(cr);
  // Comes after the markings so that they are textured along with the skin. It leaves round line
  // caps set, which the caller's restore undoes.
  brushNoise(cr, WorldBox{-1.8, -0.7, 1.8, 1.6}, 0.22, 77, 0.07, 0xFFFFFF, 0x3A4252, 0.35, 0.5);

  // The three gradients below darken the foot around the nozzle, shade the lower right and warm
  // the upper left. Each is painted over the whole clip, so without the caller's clip they would
  // spill across the sprite.
  useSource(cr, radial(0, -0.65, 0.1, 0, -0.65, 1, {{0, 0x1A1A1E, 0.55}, {1, 0x1A1A1E, 0}}));
  cairo_paint(cr);
  useSource(cr, linear(0.2, 0.9, 1.7, -0.4, {{0, 0x1B2436, 0}, {1, 0x1B2436, 0.5}}));
  cairo_paint(cr);
  useSource(cr,
            radial(-0.95, 0.85, 0.05, -0.95, 0.85, 0.9, {{0, 0xFFF6E0, 0.35}, {1, 0xFFF6E0, 0}}));
  cairo_paint(cr);
}

void canopy(cairo_t* cr) {
  canopyPath(cr);
  useSource(cr, linear(-0.6, 1.42, 0.5, 0.95, {{0, 0xA7ECF7}, {0.35, 0x3F97BD}, {1, 0x0B2436}}));
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // Both glints overshoot the glass at 0.98 and 1.4, so their ends are cut by the clip and not by
  // their own edges.
  polygon(cr, {{-0.7, 1.42}, {-0.42, 1.42}, {-0.78, 0.96}, {-0.96, 0.96}});
  fillRgb(cr, 0xFFFFFF, 0.45);
  polygon(cr, {{-0.3, 1.42}, {-0.2, 1.42}, {-0.52, 0.96}, {-0.62, 0.96}});
  fillRgb(cr, 0xFFFFFF, 0.22);
  // The disc reaches down to 1.06 and the block up to 1.08. Filling them together keeps that
  // overlap from showing as a darker strip.
  disc(cr, 0.32, 1.17, 0.11);
  rectXY(cr, 0.18, 0.96, 0.46, 1.08);
  fillRgb(cr, 0x08141D, 0.55);
  cairo_restore(cr);

  // The frame is stroked after the clip is gone; inside it, the outer half of the line would be
  // lost.
  canopyPath(cr);
  strokeRgb(cr, 0x262C38, 1, 0.055);
  line(cr, -0.36, 0.98, -0.306, 1.4);
  line(cr, 0.36, 0.98, 0.306, 1.4);
  strokeRgb(cr, 0x262C38, 1, 0.04);
}

// A strut drawn as a dark line with a lit metal line over it.
void strut(cairo_t* cr, core::Vec2 a, core::Vec2 b, double dark, double lit,
           cairo_pattern_t* metal) {
  // Takes over metal and releases it, so each call needs a fresh pattern. The dark edge on either
  // side is half the difference of the widths: 0.2 and 0.15 leave 0.025.
  line(cr, a.x, a.y, b.x, b.y);
  strokeRgb(cr, 0x151820, 0.95, dark);
  line(cr, a.x, a.y, b.x, b.y);
  useSource(cr, metal);
  cairo_set_line_width(cr, lit);
  cairo_stroke(cr);
}

cairo_pattern_t* legMetal(double x0, double y0, double x1, double y1) {
  return linear(x0, y0, x1, y1, {{0, 0xE8EBEF}, {0.5, 0x9198A5}, {1, 0x3F4450}});
}

// A rectangle in a frame placed at (x, y) and turned by angle.
void turnedRect(cairo_t* cr, double x, double y, double angle, double x0, double y0, double x1,
                double y1, uint32_t rgb) {
  // The turned frame is needed only while the path is built. Path points keep their place through
  // the restore, and a flat colour does not depend on the frame.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  rectXY(cr, x0, y0, x1, y1);
  cairo_restore(cr);
  fillRgb(cr, rgb);
}

// The art form for the left leg pair: the same piece with the context mirrored in x.
void mirroredArt(cairo_t* cr, const WorldBox& box, double s, Painter painter) {
  // Flips about the anchor at the current origin, so the left pair lands opposite the right one
  // with its gradients mirrored too.
  cairo_save(cr);
  cairo_scale(cr, -1, 1);
  artForm(cr, box, s, painter);
  cairo_restore(cr);
}

}  // namespace

void paintShipBody(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  // Must come before any drawing, since all the coordinates below are world units with y up.
  prologue(cr, a);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  // Nozzle, pods, thruster and antenna go first so that the skin covers their inner ends.
  mainNozzle(cr);
  sidePods(cr);
  topThruster(cr);
  antenna(cr);

  bodyPath(cr);
  useSource(cr, linear(-1.4, 1.5, 1.5, -0.6, {{0, 0xFBF7EE}, {0.45, 0xDCDCD8}, {1, 0x7D8698}}));
  cairo_fill_preserve(cr);
  // The clip uses up the outline kept by the fill. The save and restore confine both the clip and
  // the line caps changed by the skin detail, and the outline is added again for the final stroke.
  cairo_save(cr);
  cairo_clip(cr);
  skinDetail(cr);
  cairo_restore(cr);

  canopy(cr);

  bodyPath(cr);
  strokeRgb(cr, 0x161A24, 0.9, 0.045);
  cairo_move_to(cr, -1.68, 0.12);
  cairo_curve_to(cr, -1.55, 0.62, -1.2, 1.1, -0.55, 1.47);
  strokeRgb(cr, 0xFFFAF0, 0.6, 0.03);
}

void paintLegUpper(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

  // The brace's foot lies 0.03 from the line between hip and knee, within the main strut's half
  // width. Drawing the brace first lets the strut cover its end.
  const core::Vec2 hip{1.3, -0.5}, knee{1.86, -1.3}, braceFoot{1.62, -1};
  strut(cr, {0.88, -0.56}, braceFoot, 0.12, 0.07, legMetal(0.81, -0.49, 0.95, -0.63));
  strut(cr, hip, knee, 0.2, 0.15, legMetal(1.15, -0.35, 1.45, -0.65));
  // The angle is the direction from the knee to the lower leg's end at (2, -1.62), that is
  // atan2(-0.32, 0.14). It has to be worked out again if either point moves.
  turnedRect(cr, knee.x, knee.y, -1.15839, -0.06, -0.11, 0.18, 0.11, 0x2B2F38);
  for (const core::Vec2& p : {hip, knee, braceFoot}) {
    disc(cr, p.x, p.y, 0.075);
    fillRgb(cr, 0x1C1F26);
    disc(cr, p.x - 0.015, p.y + 0.015, 0.035);
    fillRgb(cr, 0xC9CED6);
  }
  // Centred halfway between hip and knee and turned along that strut, atan2(-0.8, 0.56), so it
  // also depends on both points.
  turnedRect(cr, 1.58, -0.9, -0.96007, -0.05, -0.08, 0.05, 0.08, 0xF0B52E);
}

void paintLegLower(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

  // The rod starts slightly above the knee at y = -1.3, so the two separately drawn leg sprites
  // overlap there and show no gap.
  line(cr, 1.88, -1.22, 2, -1.62);
  strokeRgb(cr, 0x151820, 1, 0.1);
  line(cr, 1.88, -1.22, 2, -1.62);
  useSource(cr, linear(1.85, 0, 2.03, 0, {{0, 0xFFFFFF}, {0.4, 0xB4BCC8}, {1, 0x5A6170}}));
  cairo_set_line_width(cr, 0.065);
  cairo_stroke(cr);

  cairo_move_to(cr, 1.7, -1.7);
  cairo_curve_to(cr, 1.74, -1.6, 1.86, -1.58, 2, -1.58);
  cairo_curve_to(cr, 2.14, -1.58, 2.26, -1.6, 2.3, -1.7);
  cairo_close_path(cr);
  useSource(cr, linear(0, -1.58, 0, -1.7, {{0, 0xC9CED6}, {1, 0x3A3F4A}}));
  cairo_fill_preserve(cr);
  strokeRgb(cr, 0x14161C, 1, 0.03);

  // Painted last to cover the rod's end where it meets the foot pad.
  disc(cr, 2, -1.6, 0.05);
  fillRgb(cr, 0x1C1F26);
}

void paintRamp(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);

  roundedRect(cr, -0.02, -0.06, 1.42, 0.12, 0.03);
  useSource(cr, linear(0, 0.06, 0, -0.06, {{0, 0xD9DDE3}, {0.4, 0x8A92A0}, {1, 0x3A3F4A}}));
  cairo_fill_preserve(cr);
  strokeRgb(cr, 0x14161C, 1, 0.02);
  hazard(cr, 1.05, -0.055, 1.38, 0.055, 0.12);
  // The last cleat spans 1.0 to 1.05 and so stops exactly where the warning band begins.
  for (int i = 0; i < 9; ++i) rectXY(cr, 0.12 + 0.11 * i, 0.035, 0.17 + 0.11 * i, 0.055);
  fillRgb(cr, 0xFFFFFF, 0.5);
  // The pin sits on the sprite's origin, at mid-thickness of the plate, which runs from -0.06 to
  // 0.06.
  disc(cr, 0, 0, 0.06);
  fillRgb(cr, 0x1C1F26);
  disc(cr, -0.01, 0.01, 0.025);
  fillRgb(cr, 0xC9CED6);
}

void paintHatchSlot(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);

  roundedRect(cr, 0.55, -0.62, 0.86, 0.3, 0.04);
  useSource(cr, linear(0, -0.32, 0, -0.62, {{0, 0xFFD08A}, {0.35, 0x8A5A2A}, {1, 0x1A1210}}));
  cairo_fill_preserve(cr);
  strokeRgb(cr, 0x101216, 1, 0.03);
  rectXY(cr, 1.05, -0.48, 1.1, -0.34);
  rectXY(cr, 0.7, -0.42, 0.9, -0.38);
  fillRgb(cr, 0x2A1C12, 0.8);
}

void paintShipArt(cairo_t* cr, double s) {
  // Order sets the overlap: lower legs over upper legs, and the hull last so that it hides the
  // inner ends of the struts.
  mirroredArt(cr, kLegUpperBox, s, paintLegUpper);
  mirroredArt(cr, kLegLowerBox, s, paintLegLower);
  artForm(cr, kLegUpperBox, s, paintLegUpper);
  artForm(cr, kLegLowerBox, s, paintLegLower);
  artForm(cr, kShipBodyBox, s, paintShipBody);
}

void paintShipToken(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  const double ppu = a.ppu;
  // No prologue runs here, so the world origin is placed by hand: y is flipped, hence the top edge
  // y1 gives cy. A box starting at x0 = -0.5 with ppu 40 would put cx at 20.
  const double cx = -a.box.x0 * ppu, cy = a.box.y1 * ppu, r = 0.53 * ppu;

  disc(cr, cx, cy, r);
  useSource(cr, radial(cx - 0.3 * r, cy - 0.35 * r, 0.1 * r, cx, cy, r,
                       {{0, 0xFFF6C8, 0.55}, {0.7, 0xFFC23A, 0.35}, {1, 0xB07810, 0.85}}));
  cairo_fill(cr);
  // The rim's outer edge is at 0.95 x 0.53 + 0.025 = 0.5285 units, just inside the disc's 0.53.
  disc(cr, cx, cy, 0.95 * r);
  strokeRgb(cr, 0xFFE27A, 0.95, 0.05 * ppu);

  cairo_save(cr);
  // Positive y is down here, so the ship sits 0.08 units below the middle. At 0.17 scale its feet,
  // 2.3 units out, land about 0.39 units to either side.
  cairo_translate(cr, cx, cy + 0.08 * ppu);
  paintShipArt(cr, 0.17 * ppu);
  cairo_restore(cr);

  // The gloss is painted over the ship, so the miniature seems to lie beneath the token's surface.
  const double gx = cx - 0.45 * r, gy = cy - 0.5 * r;
  disc(cr, gx, gy, 0.3 * r);
  useSource(cr, radial(gx, gy, 0, gx, gy, 0.3 * r,
                       {{0, 0xFFFFFF, 0.8}, {0.35, 0xFFFFFF, 0.28}, {1, 0xFFFFFF, 0}}));
  cairo_fill(cr);
}

void paintShieldCell(cairo_t* cr, void* data) {
  const auto& a = *static_cast<const PaintArgs*>(data);
  prologue(cr, a);

  auto hexagon = [cr](double radius) {
    for (int k = 0; k < 6; ++k) {
      // Starting at 30 degrees puts corners at the top and bottom and leaves the left and right
      // sides vertical. The radius is measured to the corners.
      const double ang = core::kPi / 6 + k * core::kPi / 3;
      if (k == 0)
        cairo_move_to(cr, radius * std::cos(ang), radius * std::sin(ang));
      else
        cairo_line_to(cr, radius * std::cos(ang), radius * std::sin(ang));
    }
    cairo_close_path(cr);
  };

  hexagon(0.48);
  useSource(cr, linear(-0.48, 0.48, 0.48, -0.48, {{0, 0xB8C2D0}, {0.45, 0x5A6474}, {1, 0x1C222C}}));
  cairo_fill_preserve(cr);
  strokeRgb(cr, 0x0A0D12, 0.9, 0.025);

  hexagon(0.36);
  useSource(cr,
            radial(-0.08, 0.1, 0.02, 0, 0, 0.42, {{0, 0xE8F6FF}, {0.35, 0x6AC0FF}, {1, 0x0C3A8A}}));
  cairo_fill(cr);

  cairo_move_to(cr, 0, 0.2);
  cairo_curve_to(cr, 0.08, 0.16, 0.14, 0.16, 0.16, 0.15);
  cairo_line_to(cr, 0.16, 0);
  cairo_curve_to(cr, 0.15, -0.1, 0.06, -0.17, 0, -0.21);
  cairo_curve_to(cr, -0.06, -0.17, -0.15, -0.1, -0.16, 0);
  cairo_line_to(cr, -0.16, 0.15);
  cairo_curve_to(cr, -0.14, 0.16, -0.08, 0.16, 0, 0.2);
  cairo_close_path(cr);
  fillRgb(cr, 0xFFFFFF, 0.85);

  for (int k = 0; k < 6; ++k) {
    // Same angles as the corners; at 0.42 the rivets sit midway between the inner hexagon's 0.36
    // and the outer one's 0.48.
    const double ang = core::kPi / 6 + k * core::kPi / 3;
    rivet(cr, 0.42 * std::cos(ang), 0.42 * std::sin(ang), 0.025);
  }
  brushNoise(cr, a.box, 0.08, 1213, 0.08, 0xFFFFFF, 0x000000, 0.1, 0.6);

  cairo_move_to(cr, -0.22, 0.12);
  cairo_curve_to(cr, -0.18, 0.24, -0.06, 0.3, 0.06, 0.29);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokeRgb(cr, 0xFFFFFF, 0.55, 0.035);
}

SDL_Texture* shipBodyTexture(double ppu) {
  // The box passed here sets both the texture's size and the painter's world mapping, so art
  // reaching outside it is cut off. The key must belong to this sprite alone, or two pictures
  // would share one cache entry.
  return motif("ship", kShipBodyBox, ppu, paintShipBody);
}
SDL_Texture* legUpperTexture(double ppu) {
  return motif("legU", kLegUpperBox, ppu, paintLegUpper);
}
SDL_Texture* legLowerTexture(double ppu) {
  return motif("legL", kLegLowerBox, ppu, paintLegLower);
}
SDL_Texture* rampTexture(double ppu) {
  return motif("ramp", kRampBox, ppu, paintRamp);
}
SDL_Texture* hatchSlotTexture(double ppu) {
  return motif("hatchSlot", kHatchSlotBox, ppu, paintHatchSlot);
}

}  // namespace gfx
