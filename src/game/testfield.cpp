// The test field's rock from a field function, and its pads and people.
#include "game/testfield.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/contour.h"

namespace game {

namespace {

// The hills fade out over kFlatRamp from kFlatLeft and back in from kFlatRight: the ground is
// exactly flat at 0 from kFlatLeft + kFlatRamp to kFlatRight, and the base pad stands on it.
constexpr double kFlatLeft = -46.0;
constexpr double kFlatRight = 30.0;
constexpr double kFlatRamp = 8.0;
constexpr double kOutlineTolerance = 0.02;

double smoothStep(double t) {
  if (t < 0.0) return 0.0;
  if (t > 1.0) return 1.0;
  return t * t * (3.0 - 2.0 * t);
}

// Rises from a to a + w and falls from b to b + w.
double band(double x, double a, double b, double w) {
  return smoothStep((x - a) / w) * (1.0 - smoothStep((x - b) / w));
}

double groundHeight(double x) {
  const double h0 =
      0.55 * std::sin(0.11 * x) + 0.35 * std::sin(0.27 * x + 1.3) + 0.18 * std::sin(0.63 * x + 0.4);
  // No hills under the pad, and only a trace of them under the mesa and the mound.
  const double flat = band(x, kFlatLeft, kFlatRight, kFlatRamp);
  const double c1 = 0.85 * band(x, 66.0, 90.0, 4.0);
  const double c2 = 0.85 * band(x, -97.0, -62.0, 4.0);
  const double hills = h0 * (1.0 - flat) * (1.0 - c1) * (1.0 - c2);

  const double leftWall = 140.0 * (1.0 - smoothStep((x + 200.0) / 50.0));
  const double rightWall = 150.0 * smoothStep((x - 470.0) / 60.0);
  const double lowRise = 4.0 * band(x, 42.0, 58.0, 8.0);
  const double mesa = 14.0 * band(x, 65.5, 92.0, 2.5);
  const double shallowRise = 2.5 * band(x, 119.0, 150.0, 6.0);
  const double pit = 9.0 * band(x, 125.0, 145.0, 5.0);
  const double mound = 6.0 * band(x, -103.0, -60.0, 8.0);

  double g = hills + leftWall + rightWall + lowRise + mesa;
  g = (shallowRise - pit) + g;
  return g + mound;
}

// The slab's centre height is also the pillar's top.
constexpr double kSlabY = 22.0;

// The simplified outline may lean its one long segment over the flat stretch by up to the
// tolerance, leaving the pad's rock millimetres under the pad: a ship set down resting on the
// pad would hang in the air and touch down at the start. The ends of the flat stretch go back
// into every segment that spans them near height 0, so the rock under the pad is exactly flat.
void keepFlatStretch(std::vector<core::Vec2>& outline) {
  const double ends[] = {kFlatLeft + kFlatRamp, kFlatRight};
  std::vector<core::Vec2> kept;
  kept.reserve(outline.size() + 2);
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const core::Vec2 a = outline[i];
    const core::Vec2 b = outline[(i + 1) % outline.size()];
    kept.push_back(a);
    // In the direction of the segment, so the two ends go in in order.
    const bool rightward = b.x > a.x;
    for (int k = 0; k < 2; ++k) {
      const double x = ends[rightward ? k : 1 - k];
      if (!(std::min(a.x, b.x) < x && x < std::max(a.x, b.x))) continue;
      const double y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
      if (std::abs(y) <= kOutlineTolerance) kept.push_back({x, 0.0});
    }
  }
  outline.swap(kept);
}

Site build() {
  Site s;
  s.body = core::kWorlds[0];
  s.padX0 = -9.0;
  s.padX1 = 9.0;
  s.padY = 0.0;
  s.boundsLeft = -200.0;
  s.boundsRight = 530.0;
  s.shelterX = -25.5;
  s.level = 0;
  // floorY, skyTop and terrainTop keep the values of a fresh site.

  const core::Grid grid = core::makeGrid(-200.0, -80.0, 530.0, 175.0, 0.5, testFieldValue);
  s.outlines = core::contours(grid, kOutlineTolerance);
  for (std::vector<core::Vec2>& outline : s.outlines) keepFlatStretch(outline);
  buildTerrain(s);

  // Mesa, pit, slab top, mound.
  for (double x : {84.0, 137.5, 236.0, -80.0}) {
    double gy = 0.0;
    if (!s.terrain.groundBelow({x, 200.0}, 400.0, &gy, nullptr)) gy = 0.0;
    s.stranded.push_back({x, gy});
  }
  return s;
}

}  // namespace

double testFieldValue(double x, double y) {
  const double ground = groundHeight(x) - y;

  const double dx = x - 245.0;
  const double dy = y - kSlabY;
  const double th = std::atan2(dy, dx);
  const double rx = 26.0 + 1.5 * std::sin(3.0 * th + 0.7);
  const double ry = (y > kSlabY ? 3.2 : 4.5) + 0.6 * std::sin(5.0 * th + 1.1);
  const double r = std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
  const double slab = std::min(ry, rx) * (1.0 - r);

  const double pillar =
      y <= kSlabY ? 3.1 + 0.75 * std::sin(0.8 * y + 1.0) + 0.06 * (kSlabY - y) - std::abs(x - 262.0)
                  : -1.0;
  return std::max(pillar, std::max(slab, ground));
}

const Site& testField() {
  static const Site site = build();
  return site;
}

}  // namespace game
