// Frame deadlines at the display's rate and the sleep to them.
#include "app/frame_pace.h"

#include <chrono>
#include <thread>

#include "app/frame_rules.h"

namespace app {

// Turns a refresh rate into frame deadlines and sleeps to them: 60 Hz gives 1/60 s, or 1/63 s when
// the present waits.
double framePeriod(int refreshHz, bool presentWaits) {
  if (refreshHz <= 0) return 1.0 / kUnknownDisplayHz;
  return 1.0 / (presentWaits ? refreshHz * kWaitingPresentMargin : refreshHz);
}

void FramePacer::setPeriod(double seconds) {
  if (seconds == period) return;
  period = seconds;
  running = false;
}

double FramePacer::startAt(double now) {
  if (period <= 0) return now;
  if (running) {
    const double at = origin + static_cast<double>(++count) * period;
    // With period 0.01 and a deadline of 5.01, a now of 5.015 keeps the run, 5.025 starts a new
    // one.
    if (at >= now - period) return at;
  }
  running = true;
  origin = now;
  count = 0;
  return now;
}

void sleepUntil(double t) {
  const double left = t - nowSeconds();
  if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

}  // namespace app
