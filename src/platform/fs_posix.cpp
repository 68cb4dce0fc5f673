// The byte-level half of the file helpers: buffered streams and POSIX calls.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/fs.h"

namespace platform::fs {

namespace {

constexpr size_t kChunk = 65536;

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

}  // namespace platform::fs
