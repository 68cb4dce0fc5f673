// Launch to first presented frame of the real game program, measured from the moment it is
// spawned, on the GL renderer. Needs a display: xvfb-run -a -s "-screen 0 1280x720x24" ./bench.sh
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qdbench {
// The game sits in build/bin beside this program's build/bench.
inline std::string binDir() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("./x");
  return exe.substr(0, exe.find_last_of('/')) + "/../bin";
}
}  // namespace qdbench

#define QD_BIN_DIR qdbench::binDir()
#include "../tests/app/game_process.h"

namespace {

void BM_LaunchToFirstFrame(benchmark::State& state) {
  if (!qdtest::haveDisplay()) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  for (auto _ : state) {
    qdtest::GameHome home;
    qdtest::GameRun run(home, {}, {{"SDL_RENDER_DRIVER", "opengl"}, {"TQDELVEWICK_STATS", "1"}});
    if (!run.waitErr("[stats] erstes Bild", 1, 30)) {
      state.SkipWithError("no first frame within 30 s");
      break;
    }
    const double seconds =
        std::chrono::duration<double>(qdtest::Clock::now() - run.startedAt()).count();
    state.SetIterationTime(seconds);
    run.signal(SIGTERM);
    run.waitExit(30);
  }
}

BENCHMARK(BM_LaunchToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) {
                          return *std::max_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true);

}  // namespace
