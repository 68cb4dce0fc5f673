// llvmpipe's thread count: one per share of the largest window's pixels, unless the user set it.
#include "app/raster_threads.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace app {

int rasterThreads(long long largest, int cpus) {
  cpus = std::max(cpus, 1);
  const long long wanted =
      (std::max(largest, 0LL) + kPixelsPerRasterThread - 1) / kPixelsPerRasterThread;
  return static_cast<int>(std::min<long long>(std::max(wanted, 2LL), cpus));
}

long long largestWindowPixels(SDL_Window* window) {
  long long largest = 0;
  if (window != nullptr) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    largest = static_cast<long long>(w) * h;
  }
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(i, &mode) == 0)
      largest = std::max(largest, static_cast<long long>(mode.w) * mode.h);
  }
  return largest;
}

int limitRasterThreads(SDL_Window* window) {
  const char* set = std::getenv("LP_NUM_THREADS");
  if (set != nullptr && set[0] != '\0') return 0;
  const int threads = rasterThreads(largestWindowPixels(window), SDL_GetCPUCount());
  // The program's first change to its environment: glibc keeps the array it started with, so
  // a thread reading a variable meanwhile reads that one.
  if (setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0) != 0) return 0;
  return threads;
}

}  // namespace app
