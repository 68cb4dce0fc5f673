// Interface scale, time step, geometry save pacing and the loop clock.
#include "app/frame_rules.h"

#include <algorithm>
#include <chrono>

namespace app {

double uiScale(double width, double height) {
  return std::clamp(std::min(height / 720.0, width / 1280.0), 0.7, 2.0);
}

double frameStep(double now, double previous) {
  return std::min(now - previous, 0.1);
}

bool GeometrySaver::due(double now) {
  if (!dirty || now - lastSave <= 2.0) return false;
  dirty = false;
  lastSave = now;
  return true;
}

double nowSeconds() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace app
