// The start-up box in a child process: SDL's box waits in a loop that a signal handler
// cannot break (and on X11 forks a helper of its own), so the game waits here instead, on
// the box's end or a termination signal, whichever comes first.
#include "app/start_box.h"

#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace app {

namespace {

constexpr int kEnding[] = {SIGTERM, SIGINT, SIGHUP};

[[noreturn]] void runBox(const char* title, const char* body, pid_t parent, const sigset_t& mask) {
  ::setpgid(0, 0);
  // The game's handlers only set a flag: the box must die of a termination signal.
  for (int s : kEnding) ::signal(s, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  // A game killed outright takes the box along too.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(0);
  ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, body, nullptr);
  ::_exit(0);
}

}  // namespace

int showStartBox(const char* title, const char* body, const volatile std::sig_atomic_t& stop) {
  // Blocked before the fork, so that neither the box's end nor a signal can slip in before
  // the wait below; the wait takes them as they come.
  sigset_t waitFor, before;
  sigemptyset(&waitFor);
  for (int s : kEnding) sigaddset(&waitFor, s);
  sigaddset(&waitFor, SIGCHLD);
  ::pthread_sigmask(SIG_BLOCK, &waitFor, &before);
  // A signal taken by the handler before the block would otherwise leave the box waiting.
  if (stop != 0) {
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return 0;
  }

  const pid_t parent = ::getpid();
  const pid_t box = ::fork();
  if (box == 0) runBox(title, body, parent, before);
  if (box < 0) {
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, body, nullptr);
    return 0;
  }
  // Set from both sides, so that the group exists whichever process runs first.
  ::setpgid(box, box);
  int ended = 0;
  bool closed = false;
  while (!closed && ended == 0) {
    const int sig = ::sigwaitinfo(&waitFor, nullptr);
    if (sig == SIGCHLD) {
      closed = ::waitpid(box, nullptr, WNOHANG) == box;
    } else if (sig > 0) {
      ended = sig;
    } else if (errno != EINTR) {
      break;
    }
  }
  if (!closed) {
    // The whole group: SDL's own helper and a dialog program it started go with the box.
    ::kill(-box, SIGTERM);
    while (::waitpid(box, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return ended;
}

}  // namespace app
