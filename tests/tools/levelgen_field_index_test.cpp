// The rock field read through its index is the field asked of every shape, to the last bit,
// wherever the shapes lie and however they overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "levelgen/field_index.h"
#include "levelgen/shapes.h"

namespace {

using levelgen::Blob;
using levelgen::Box;
using levelgen::Island;
using levelgen::Rng;
using levelgen::Spike;
using levelgen::Tube;

struct Shapes {
  std::vector<Box> air, slabs, inner;
  std::vector<Blob> blobs;
  std::vector<Tube> tubes, rockTubes;
  std::vector<Spike> spikes;
  std::vector<Island> islands;
  // The view is built from the addresses of these vectors, so this object must outlive the view
  // and stay where it is while the view is in use.
  levelgen::FieldShapes view() const {
    return {&air, &blobs, &slabs, &tubes, &spikes, &inner, &islands, &rockTubes};
  }
};

// Shapes of every kind scattered over a box of 300 x 160 m, crowded enough to overlap.
Shapes scattered(std::uint64_t seed, int count) {
  Rng r(seed);
  Shapes s;
  // Braced initialisers are evaluated left to right, here and in the shapes below, so the draws
  // come in a fixed order and a seed names one scene.
  const auto at = [&r] { return core::Vec2{r.range(-150.0, 150.0), r.range(-140.0, 20.0)}; };
  const auto box = [&](double size) {
    const core::Vec2 c = at();
    Box b{c.x,
          c.x + r.range(2.0, size),
          c.y,
          c.y + r.range(2.0, 0.5 * size),
          r.range(0.0, 2.0),
          r.range(0.0, 6.0)};
    b.dome = r.range(-2.0, 4.0);
    b.bevel = r.chance(0.3) ? r.range(0.0, 3.0) : 0.0;
    b.side = r.range(-2.0, 2.0);
    return b;
  };
  for (int k = 0; k < count; ++k) {
    s.air.push_back(box(30.0));
    s.slabs.push_back(box(12.0));
    s.inner.push_back(box(8.0));
    const core::Vec2 a = at();
    s.tubes.push_back(
        {a, a + core::Vec2{r.range(-40.0, 40.0), r.range(-30.0, 30.0)}, r.range(3.0, 9.0)});
    // Starts at the same point as the carved tube above, so rock and air contend for the same
    // place in every round.
    s.rockTubes.push_back(
        {a, a + core::Vec2{r.range(-6.0, 6.0), r.range(-6.0, 6.0)}, r.range(1.0, 3.0)});
    Blob b{at(),
           r.range(4.0, 25.0),
           r.range(3.0, 15.0),
           r.range(-0.2, 0.2),
           r.range(-0.1, 0.1),
           r.range(-0.05, 0.05),
           r.range(0.0, 6.0),
           r.range(0.0, 6.0),
           r.range(0.0, 6.0)};
    // Half the blobs get a floor up to 0.8 of ry below their centre: centre -50, ry 10 and a draw
    // of 0.5 put it at -55. The rest get one far below any sampled point.
    b.floor = r.chance(0.5) ? b.c.y - r.range(0.0, 0.8) * b.ry : -1e9;
    b.jag = r.chance(0.4) ? r.range(0.0, 0.3) : 0.0;
    b.pj = r.range(0.0, 6.0);
    s.blobs.push_back(b);
    if (k % 4 == 0) {
      const core::Vec2 c = at();
      s.spikes.push_back({c.x, c.y, r.range(2.0, 9.0), r.range(0.5, 3.0)});
      s.islands.push_back(
          {c.x + 20.0, r.range(6.0, 20.0), c.y, r.range(2.0, 8.0), r.range(0.0, 6.0)});
    }
  }
  return s;
}

// The field as every shape says it, none skipped.
double everyShape(const Shapes& s, double ground, double x, double y) {
  double f = ground - y;
  for (const auto& b : s.air) f = std::min(f, -b.value(x, y));
  for (const auto& b : s.blobs) f = std::min(f, -b.value(x, y));
  for (const auto& b : s.slabs) f = std::max(f, b.value(x, y));
  for (const auto& t : s.tubes) f = std::min(f, -t.value(x, y));
  for (const auto& k : s.spikes) f = std::max(f, k.value(x, y));
  for (const auto& b : s.inner) f = std::max(f, b.value(x, y));
  for (const auto& i : s.islands) f = std::max(f, i.value(x, y));
  for (const auto& t : s.rockTubes) f = std::max(f, t.value(x, y));
  return f;
}

TEST(FieldIndex, GivesTheFieldOfEveryShapeToTheLastBit) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const Shapes s = scattered(seed, 60);
    const levelgen::FieldShapes v = s.view();
    // The index covers part of the shapes' box: points outside it are asked the plain way.
    const levelgen::FieldIndex index(v, -120.0, -130.0, 120.0, 10.0);
    int differ = 0, points = 0;
    // Steps of 0.5 are exact in binary, so the samples land right on the index's edges, such as x
    // = 120, as well as on both sides.
    for (double y = -150.0; y <= 30.0; y += 0.5) {
      for (double x = -160.0; x <= 160.0; x += 0.5) {
        // Ground runs between 2 and 8 with x and is handed over at each query, so the index has to
        // work with a changing ground.
        const double ground = 5.0 + 3.0 * std::sin(0.05 * x);
        const double want = everyShape(s, ground, x, y);
        const double plain = levelgen::fieldOf(v, ground, x, y);
        const double got = index.at(ground, x, y);
        // At most three messages are printed per seed, while differ goes on counting both
        // comparisons.
        if (plain != want && differ < 3) ADD_FAILURE() << x << " " << y << " plain " << plain;
        differ += plain == want ? 0 : 1;
        if (want != got && differ < 3) ADD_FAILURE() << x << " " << y << " want " << want << " got " << got;
        differ += want == got ? 0 : 1;
        ++points;
      }
    }
    EXPECT_EQ(differ, 0) << "seed " << seed << " of " << points << " points";
  }
}

}  // namespace
