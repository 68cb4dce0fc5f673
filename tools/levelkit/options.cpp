// The level tools' shared options: the range of levels and the threads.
#include "levelkit/options.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "toolargs/toolargs.h"

namespace levelkit {

LevelOptions parseLevelOptions(int argc, char** argv) {
  LevelOptions o;
  o.jobs = static_cast<int>(std::thread::hardware_concurrency());
  // A tool's options without a value may stand between these two.
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--levels") == 0) {
      const std::string_view v = argv[++i];
      // A dash after the first character parts the two ends.
      const size_t dash = v.find('-', 1);
      const bool read = dash == std::string_view::npos
                            ? toolargs::parseInt(v, &o.first) && toolargs::parseInt(v, &o.last)
                            : toolargs::parseInt(v.substr(0, dash), &o.first) &&
                                  toolargs::parseInt(v.substr(dash + 1), &o.last);
      if (!read) o.ok = toolargs::badValue("--levels", v, "A-B oder A, ganze Zahlen");
    } else if (std::strcmp(argv[i], "--jobs") == 0) {
      if (!toolargs::parseInt(argv[++i], &o.jobs))
        o.ok = toolargs::badValue("--jobs", argv[i], "eine ganze Zahl");
    }
  }
  o.first = std::max(o.first, 1);
  o.last = std::min(o.last, kLevels);
  o.jobs = std::max(o.jobs, 1);
  return o;
}

void forEachLevel(const LevelOptions& options, const std::function<void(int)>& work) {
  const int count = options.last - options.first + 1;
  std::atomic<int> next{options.first};
  const auto worker = [&] {
    for (int n = next++; n <= options.last; n = next++) work(n);
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < std::min(options.jobs, std::max(count, 1)); ++i) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
}

}  // namespace levelkit
