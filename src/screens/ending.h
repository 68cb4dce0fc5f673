// The ending screen's timeline rules, open to the tests.
#pragma once

namespace screens {

// Fireworks are due at clock t when t has reached *next; the next ones are then set 4.2 s after
// this frame, so a long frame fires once and the rhythm restarts from it.
bool fireworksDue(double t, double* next);

}  // namespace screens
