// Taking and releasing the single-instance lock with flock.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/fs.h"

namespace platform {

SingleInstance::SingleInstance(const std::string& lockPath) : path(lockPath) {
  const size_t sep = path.find_last_of("/\\");
  if (sep != std::string::npos && sep != 0) fs::ensureDir(path.substr(0, sep));

  const int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (f < 0) {
    // A lock that cannot be made must not keep the game from starting.
    acquired = true;
    return;
  }
  int rc;
  do {
    rc = ::flock(f, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    acquired = true;
    fd = f;
    if (::ftruncate(f, 0) == 0) {
      const std::string pid = std::to_string(::getpid()) + "\n";
      const ssize_t written = ::write(f, pid.data(), pid.size());
      (void)written;
    }
    return;
  }
  if (errno != EWOULDBLOCK) {
    // Locking itself is broken here (no lock support on this file system, say):
    // the same as a lock file that cannot be opened.
    ::close(f);
    acquired = true;
    return;
  }
  char buf[32] = {};
  const ssize_t got = ::pread(f, buf, 31, 0);
  if (got > 0) otherPid = static_cast<int>(std::strtol(buf, nullptr, 10));
  ::close(f);
}

SingleInstance::~SingleInstance() {
  if (fd >= 0) {
    ::flock(static_cast<int>(fd), LOCK_UN);
    ::close(static_cast<int>(fd));
    fd = -1;
  }
}

}  // namespace platform
