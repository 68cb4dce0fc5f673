// Taking and releasing the single-instance lock with flock.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fs.h"

namespace platform {

namespace {

// An exclusive lock without waiting: 0 when taken, else the reason.
int tryLock(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

// The process id the holder wrote into the lock file, 0 when there is none to read.
int holderPid(const std::string& path) {
  const int f = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (f < 0) return 0;
  char buf[32] = {};
  const ssize_t got = ::pread(f, buf, 31, 0);
  ::close(f);
  return got > 0 ? static_cast<int>(std::strtol(buf, nullptr, 10)) : 0;
}

void release(std::int64_t& fd) {
  if (fd < 0) return;
  ::flock(static_cast<int>(fd), LOCK_UN);
  ::close(static_cast<int>(fd));
  fd = -1;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& lockPath) : path(lockPath) {
  const size_t sep = path.find_last_of("/\\");
  std::string folder = ".";
  if (sep == 0) folder = "/";
  if (sep != std::string::npos && sep != 0) {
    folder = path.substr(0, sep);
    fs::ensureDir(folder);
  }

  // The folder is opened read-only, so its lock works in a read-only folder too. A copy that
  // could open the lock file and one that could not still keep each other out through it.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int folderLock = dir >= 0 ? tryLock(dir) : errno;
  if (folderLock == 0) folderFd = dir;
  if (folderLock == EWOULDBLOCK) {
    ::close(dir);
    otherPid = holderPid(path);
    return;
  }
  if (dir >= 0 && folderLock != 0) ::close(dir);

  // Never through a link: one at the lock's name would have its target cut to a process id.
  const int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  const int fileLock = f >= 0 ? tryLock(f) : errno;
  if (fileLock == EWOULDBLOCK) {
    ::close(f);
    release(folderFd);
    otherPid = holderPid(path);
    return;
  }
  // A lock that cannot be made must not keep the game from starting.
  acquired = true;
  if (fileLock == 0) {
    fd = f;
    if (::ftruncate(f, 0) == 0) {
      const std::string pid = std::to_string(::getpid()) + "\n";
      const ssize_t written = ::write(f, pid.data(), pid.size());
      (void)written;
    }
    return;
  }
  if (f >= 0) ::close(f);
  if (folderFd < 0) {
    std::fprintf(stderr,
                 "[sperre] weder %s noch sein Ordner lie\u00dfen sich sperren \u2014 eine zweite "
                 "Kopie des Spiels w\u00fcrde nicht abgewiesen\n",
                 path.c_str());
  }
}

SingleInstance::~SingleInstance() {
  release(fd);
  release(folderFd);
}

}  // namespace platform
