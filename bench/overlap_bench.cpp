// The near-copy check at the best shift: one pair of levels, and one candidate against 99
// levels, as the generator weighs every seed; the candidate is the level with the most cave.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "game/level_cache.h"
#include "levelgen/overlap.h"

namespace {

levelgen::CaveAir airOf(int n) {
  core::LevelData d;
  core::parseLevel(game::kLevelTexts[n - 1], &d, nullptr);
  return levelgen::caveAir(d);
}

void BM_OverlapOnePair(benchmark::State& state) {
  const levelgen::CaveAir a = airOf(67), b = airOf(72);
  for (auto _ : state) benchmark::DoNotOptimize(levelgen::overlapShare(a, b));
}
BENCHMARK(BM_OverlapOnePair)->Unit(benchmark::kMillisecond);

void BM_OverlapAgainst99Levels(benchmark::State& state) {
  std::vector<levelgen::CaveAir> all;
  for (int n = 1; n <= game::kLevelTextCount; ++n) all.push_back(airOf(n));
  const auto most = std::max_element(all.begin(), all.end(), [](const auto& p, const auto& q) {
    return p.cells.size() < q.cells.size();
  });
  const levelgen::CaveAir candidate = *most;
  all.erase(most);
  for (auto _ : state) {
    double worst = 0.0;
    for (const auto& e : all) worst = std::max(worst, levelgen::overlapShare(candidate, e));
    benchmark::DoNotOptimize(worst);
  }
}
BENCHMARK(BM_OverlapAgainst99Levels)->Unit(benchmark::kMillisecond);

// The cave air of one level: the rock grid, the sorted cells, their bits and blocks.
void BM_CaveAir(benchmark::State& state) {
  core::LevelData d;
  core::parseLevel(game::kLevelTexts[71], &d, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(levelgen::caveAir(d));
}
BENCHMARK(BM_CaveAir)->Unit(benchmark::kMillisecond);

}  // namespace
