// How often the loop starts a frame: at the display's rate, at most 60 a second where the display
// tells none, on deadlines of the steady clock.
#pragma once

namespace app {

// The rate held where the display does not tell its own (a virtual X server tells none, and its
// presents would otherwise run a little faster than any real screen).
inline constexpr int kUnknownDisplayHz = 60;
// Where the present waits for the display, the loop's own deadlines sit this much faster than
// its rate: they only hold a driver that does not wait, and never slip a frame behind one that
// does (the rate the display tells is rounded to whole hertz).
inline constexpr double kWaitingPresentMargin = 1.05;

// Seconds between frame starts for a display that tells refreshHz (0 or less: it tells none),
// when presentWaits (the renderer presents in step with the display).
double framePeriod(int refreshHz, bool presentWaits);

// Frame k of a run starts no sooner than origin + k * period: the deadlines never drift, whatever
// each sleep overshoots. A frame that comes more than a period after its deadline starts a new
// run from then instead of hurrying the next ones to catch up.
struct FramePacer {
  double period = 0;  // 0: no deadlines
  double origin = 0;
  long long count = 0;
  bool running = false;

  // A new period starts a new run of deadlines.
  void setPeriod(double seconds);
  // The loop is about to start a frame at now: the time to wait for (now or earlier: at once).
  double startAt(double now);
};

// Sleeps (no busy wait) until the clock of nowSeconds() reaches t; returns at once when it has.
void sleepUntil(double t);

}  // namespace app
