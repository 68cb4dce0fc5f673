// Level loading costs: reading a large level text and building its site, and
// tracing the test field's rock.

#include <benchmark/benchmark.h>

#include <string>

#include "core/contour.h"
#include "core/level.h"
#include "game/levels.h"
#include "game/testfield.h"

namespace {

// A level text of about 36 KB, the size of the largest built-in levels: the test
// field's rock plus crystals and enemies along the ground.
const std::string& bigLevelText() {
  // Built on the first call and kept for the process. The benchmarks call this before their timed
  // loops, so building it is not measured.
  static const std::string text = [] {
    const game::Site& field = game::testField();
    core::LevelData d;
    d.level = 77;
    d.world = "pluto";
    d.seed = 77042;
    d.boundsLeft = field.boundsLeft;
    d.boundsRight = field.boundsRight;
    d.padX0 = field.padX0;
    d.padX1 = field.padX1;
    d.shelterX = field.shelterX;
    d.hasOutpost = true;
    d.outpost = {300, 2};
    d.stranded = field.stranded;
    d.loops = field.outlines;
    // Twelve from x = -150 to 400, one every 50.
    for (int i = 0; i < 12; ++i) d.cannons.push_back({{-150.0 + 50 * i, 3}, 80, 2.5, 0.5});
    for (int i = 0; i < 6; ++i) d.soldiers.push_back({-100.0 + 80 * i, -90.0 + 80 * i, 1});
    for (int i = 0; i < 5; ++i) d.crates.push_back({{-60.0 + 90 * i, 1}, i % 5, 20});
    for (int i = 0; i < 4; ++i)
      d.loot.push_back(
          {{-120.0 + 150 * i, 2}, i % 2 ? core::LootKind::Shield : core::LootKind::Fuel});
    std::string t;
    // Adds one deco at a time and serializes again until the text reaches 36 * 1024 = 36864 bytes;
    // the assignment in the condition leaves t matching the final d. Decos step 7.37 to the right,
    // and after 95 of them x wraps back by 700: i = 94 gives 502.78 and i = 95 gives -189.85, just
    // beside the first at -190, so rows do not land on the same spots.
    for (int i = 0; (t = core::serializeLevel(d)).size() < 36 * 1024; ++i)
      d.decos.push_back({i % 3,
                         {-190.0 + (i * 7.37) - 700 * (i / 95), 1.0 + (i % 11) * 0.31},
                         static_cast<double>((i * 37) % 360),
                         0.8 + (i % 5) * 0.1});
    return t;
  }();
  return text;
}

// A fresh LevelData per iteration, so its construction and destruction count towards the time as
// well.
void BM_ParseLevel(benchmark::State& state) {
  const std::string& text = bigLevelText();
  for (auto _ : state) {
    core::LevelData d;
    benchmark::DoNotOptimize(core::parseLevel(text, &d, nullptr));
    benchmark::DoNotOptimize(d.loops.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseLevel)->Unit(benchmark::kMicrosecond);

// The same parse followed by the site build; the difference from BM_ParseLevel is roughly the
// build alone.
void BM_ParseAndBuildSite(benchmark::State& state) {
  const std::string& text = bigLevelText();
  for (auto _ : state) {
    core::LevelData d;
    core::parseLevel(text, &d, nullptr);
    game::Site s = game::siteFromLevel(d);
    benchmark::DoNotOptimize(s.shade.data());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAndBuildSite)->Unit(benchmark::kMicrosecond);

void BM_SerializeLevel(benchmark::State& state) {
  core::LevelData d;
  // Parsed once ahead of the loop, so only the writing is timed, on data that has been through the
  // parser.
  core::parseLevel(bigLevelText(), &d, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(core::serializeLevel(d));
}
BENCHMARK(BM_SerializeLevel)->Unit(benchmark::kMicrosecond);

// The sampling the test field's rock is traced from.
core::Grid testFieldGrid() {
  return core::makeGrid(-200, -80, 530, 175, 0.5, game::testFieldValue);
}

void BM_ContoursOfTestField(benchmark::State& state) {
  // Sampled outside the loop, so the time is the tracing alone; BM_TestFieldGrid measures the
  // sampling.
  const core::Grid grid = testFieldGrid();
  std::size_t outlines = 0, points = 0;
  for (auto _ : state) {
    const auto loops = core::contours(grid, 0.02);
    outlines = loops.size();
    // Reset per iteration, so the counter reports the points of one tracing and not the sum over
    // the run.
    points = 0;
    for (const auto& l : loops) points += l.size();
    benchmark::DoNotOptimize(loops.data());
  }
  state.counters["outlines"] = static_cast<double>(outlines);
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ContoursOfTestField)->Unit(benchmark::kMillisecond);

// The other half of tracing the rock: evaluating the field over the grid that
// BM_ContoursOfTestField takes ready-made.
void BM_TestFieldGrid(benchmark::State& state) {
  for (auto _ : state) {
    const core::Grid grid = testFieldGrid();
    benchmark::DoNotOptimize(grid.values.data());
  }
}
BENCHMARK(BM_TestFieldGrid)->Unit(benchmark::kMillisecond);

}  // namespace
