// The small rules of one frame pass: interface scale, time step, geometry save pacing.
#pragma once

namespace app {

// clamp(min(height / 720, width / 1280), 0.7, 2) for a logical size.
double uiScale(double width, double height);
// Seconds since the previous drawn frame, capped so a stall never feeds a large step.
double frameStep(double now, double previous);

// Window geometry is written at most once every 2 s while it changes, and once more after the
// last change. The clock is passed in.
struct GeometrySaver {
  bool dirty = false;
  double lastSave = 0;
  void changed() { dirty = true; }
  // True when a save is due at now; the caller then saves.
  bool due(double now);
};

// Seconds on the steady clock since the first call.
double nowSeconds();

}  // namespace app
