#include "levelkit/options.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace levelkit {

LevelOptions parseLevelOptions(int argc, char** argv) {
  LevelOptions o;
  o.jobs = static_cast<int>(std::thread::hardware_concurrency());
  // A tool's options without a value may stand between these two.
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--levels") == 0) {
      if (std::sscanf(argv[++i], "%d-%d", &o.first, &o.last) == 1) o.last = o.first;
    } else if (std::strcmp(argv[i], "--jobs") == 0) {
      o.jobs = std::atoi(argv[++i]);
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
