// Level files: what is not a regular file is named as such, never opened for reading.
#include "levelkit/level_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace levelkit {

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "ein Ordner";
  if (S_ISFIFO(mode)) return "eine Pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "ein Geraet";
  if (S_ISSOCK(mode)) return "ein Socket";
  return "keine gewoehnliche Datei";
}

}  // namespace

bool readLevelFile(const std::string& path, std::string* text, std::string* error) {
  // Non-blocking, so that opening a FIFO without a writer returns at once and fstat can
  // name it; a regular file reads the same either way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = std::string("nicht lesbar: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    *error = std::string("nicht lesbar: ") + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    *error = std::string("ist ") + kindOf(st.st_mode) + ", keine Leveldatei";
  } else if (st.st_size > kMaxLevelFileBytes) {
    *error = "zu gross fuer eine Leveldatei (" + std::to_string(st.st_size) +
             " Bytes, hoechstens " + std::to_string(kMaxLevelFileBytes) + ")";
  } else {
    std::string got;
    got.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    ok = true;
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        *error = std::string("nicht lesbar: ") + std::strerror(errno);
        ok = false;
        break;
      }
      got.append(buf, static_cast<size_t>(n));
      // A file that grows while it is read is held to the same cap.
      if (static_cast<std::int64_t>(got.size()) > kMaxLevelFileBytes) {
        *error = "zu gross fuer eine Leveldatei (waechst beim Lesen)";
        ok = false;
        break;
      }
    }
    if (ok) *text = std::move(got);
  }
  ::close(fd);
  return ok;
}

}  // namespace levelkit
