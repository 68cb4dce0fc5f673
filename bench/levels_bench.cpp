// game::level for all built-in levels from a cold cache: parse and site build.
// The cache lives for the whole process, so each process measures it once.
#include <benchmark/benchmark.h>

#include "game/level_cache.h"

namespace {

void BM_AllLevelsColdCache(benchmark::State& state) {
  for (auto _ : state) {
    for (int n = 1; n <= game::levelCount(); ++n) benchmark::DoNotOptimize(&game::level(n));
  }
}
// One iteration: after it the cache is warm and a second one would measure lookups.
BENCHMARK(BM_AllLevelsColdCache)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WarmLookup(benchmark::State& state) {
  for (int n = 1; n <= game::levelCount(); ++n) game::level(n);
  int n = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&game::level(n));
    n = n % game::levelCount() + 1;
  }
}
BENCHMARK(BM_WarmLookup);

}  // namespace
