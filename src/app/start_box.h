// The message box shown at start-up before any window exists (a second copy refused), in a
// process group of its own, so that a termination signal ends the box together with the game.
#pragma once

#include <csignal>

namespace app {

// Shows an information box with title and body and waits until it is closed. Returns 0 when
// it was closed or could not be shown, or when stop (the termination handler's flag) was set
// before the wait began, or the termination signal (SIGTERM, SIGINT, SIGHUP) that ended the
// wait; the box and every process it started are gone by then.
int showStartBox(const char* title, const char* body, const volatile std::sig_atomic_t& stop);

}  // namespace app
