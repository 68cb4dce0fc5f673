// The byte-level half of the file helpers: buffered streams and POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/fs.h"

namespace platform::fs {

namespace {

constexpr size_t kChunk = 65536;

bool tooLarge(const struct stat& st, std::size_t maxBytes) {
  return static_cast<std::uint64_t>(st.st_size) > maxBytes;
}

// The part of the file behind fd, which fstat has found to be a regular file of a size allowed.
ReadResult readOpen(int fd, std::size_t maxBytes, std::string* out) {
  char buf[kChunk];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadResult::Failed;
    if (got == 0) return ReadResult::Read;
    // It grew while it was read.
    if (out->size() + static_cast<size_t>(got) > maxBytes) return ReadResult::TooLarge;
    out->append(buf, static_cast<size_t>(got));
  }
}

// A flush that fails with these may have lost written data; others (EINVAL, EROFS, ENOTSUP)
// only say that this file system does not flush.
bool flushLostData(int err) {
  return err == EIO || err == ENOSPC || err == EDQUOT;
}

}  // namespace

bool readFile(const std::string& path, std::string* out) {
  if (out == nullptr) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out->clear();
  char buf[kChunk];
  for (;;) {
    const size_t got = std::fread(buf, 1, sizeof buf, f);
    if (got == 0) break;
    out->append(buf, got);
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return !failed;
}

bool writeFile(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // data() is valid even for an empty string, so one call covers every case.
  const size_t written = std::fwrite(data.data(), 1, data.size(), f);
  const bool closed = std::fclose(f) == 0;
  return written == data.size() && closed;
}

bool replaceAtomic(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

ReadResult readRegularFile(const std::string& path, std::size_t maxBytes, std::string* out) {
  out->clear();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ELOOP) return ReadResult::NotAFile;
    if (errno != ENOENT && errno != ENOTDIR) return ReadResult::Failed;
    // Nothing at all, or a link that leads nowhere.
    struct stat link;
    return ::lstat(path.c_str(), &link) == 0 ? ReadResult::NotAFile : ReadResult::Missing;
  }
  if (!S_ISREG(st.st_mode)) return ReadResult::NotAFile;
  if (tooLarge(st, maxBytes)) return ReadResult::TooLarge;
  // Not blocking, so that a FIFO put in the file's place since the look above cannot hang it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  ReadResult result = ReadResult::Read;
  if (::fstat(fd, &st) != 0) {
    result = ReadResult::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    result = ReadResult::NotAFile;
  } else if (tooLarge(st, maxBytes)) {
    result = ReadResult::TooLarge;
  } else {
    out->reserve(static_cast<size_t>(st.st_size));
    result = readOpen(fd, maxBytes, out);
  }
  ::close(fd);
  if (result != ReadResult::Read) out->clear();
  return result;
}

WriteResult writeNewFile(const std::string& path, const std::string& data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? WriteResult::Exists : WriteResult::Failed;
  bool ok = true;
  for (size_t off = 0; off < data.size();) {
    const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    off += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = !flushLostData(errno);
  // Linux has closed the file even when close reports EINTR.
  if (::close(fd) != 0 && errno != EINTR) ok = false;
  if (ok) return WriteResult::Written;
  // Made by this call, so it is ours to take away again.
  ::unlink(path.c_str());
  return WriteResult::Failed;
}

bool syncDir(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace platform::fs
